// The simulated D2XX library through its entry points, bound by the driver's own binding: the
// device table, handles, EEPROM, lines, transfers, faults, call log and virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/usb/d2xx.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The greeting of firmware 1.05: a packet of length 3 with code 0x90 and payload 01 05.
const std::string kGreeting105("\x04\x03\x90\x01\x05\x97", 6);

// The library bound as the driver binds it, and its control interface: one world.
class SimulatedD2xx : public ::testing::Test {
protected:
    // The body runs after all members are built. The reset empties the simulated world, so the
    // first device a test adds has index 0, which the tests rely on.
    SimulatedD2xx() { sim.reset(); }

    D2xxHandle open(int index)
    {
        D2xxHandle handle = nullptr;
        EXPECT_EQ(d2xx().FT_Open(index, &handle), kD2xxOk);
        return handle;
    }
    // The index travels as the pointer value itself, not as the address of a variable. The buffer
    // starts zeroed, so a refused call that writes nothing yields an empty text.
    std::string listText(std::uintptr_t index, D2xxWord form, D2xxStatus expected = kD2xxOk)
    {
        char buffer[256] = {};
        EXPECT_EQ(d2xx().FT_ListDevicesByIndex(reinterpret_cast<void *>(index), buffer, form),
                  expected);
        return buffer;
    }
    std::uint32_t queued(D2xxHandle handle)
    {
        D2xxWord count = 0;
        EXPECT_EQ(d2xx().FT_GetQueueStatus(handle, &count), kD2xxOk);
        return count;
    }
    // The text is made count bytes long and then cut to what arrived, so asking for 100 bytes with
    // 6 queued returns 6.
    std::string read(D2xxHandle handle, D2xxWord count)
    {
        std::string bytes(count, '\0');
        D2xxWord got = 0;
        EXPECT_EQ(d2xx().FT_Read(handle, bytes.data(), count, &got), kD2xxOk);
        bytes.resize(got);
        return bytes;
    }
    // The bytes are taken by value to give the call a writable buffer. The result may be smaller
    // than their number although the status is good.
    D2xxWord write(D2xxHandle handle, std::string bytes)
    {
        D2xxWord written = 0;
        EXPECT_EQ(d2xx().FT_Write(handle, bytes.data(), static_cast<D2xxWord>(bytes.size()),
                                  &written),
                  kD2xxOk);
        return written;
    }
    const D2xxEntries &d2xx() const { return binding.entries(); }

    // Members are built in the order they are declared, so the variable must come before the
    // binding, which finds its library through it. Both sim and binding use the same library file
    // and therefore see the same devices and clock.
    const test::ScopedEnv variable{kD2xxVariable, QVX_FTD2XX_SIM};
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    D2xxBinding binding;
};

TEST_F(SimulatedD2xx, BindsEveryEntryPoint)
{
    EXPECT_TRUE(binding.driversLoaded());
}

// This test does without the fixture, whose variable names the complete library. A missing
// function leaves its own pointer null and the whole binding incomplete, while the other functions
// are still bound.
TEST(SimulatedD2xxVariant, WithoutFtGetStatusLeavesTheBindingIncomplete)
{
    const test::ScopedEnv variable(kD2xxVariable, QVX_FTD2XX_SIM_NOGETSTATUS);
    const D2xxBinding binding;
    EXPECT_FALSE(binding.driversLoaded());
    EXPECT_NE(binding.entries().FT_ListDevices, nullptr);
    EXPECT_NE(binding.entries().FT_SetBreakOn, nullptr);
    EXPECT_EQ(binding.entries().FT_GetStatus, nullptr);
}

TEST_F(SimulatedD2xx, ListsTheAttachedDevicesByNumberSerialNumberAndDescription)
{
    sim.addDevice(sim::icdV40("QV40A001"));
    // The last field is the listing's description and the third the one in the EEPROM. Both the
    // serial number and the 80 letters are too long on purpose: fields of 16 and 64 bytes with a
    // closing zero leave 15 and 63 characters.
    sim.addDevice({0x0403, 0x6001, "FT232R USB UART", "A-SERIAL-NUMBER-LONGER-THAN-15",
                   std::string(80, 'D')});
    // The start value differs from the expected one, so the check proves that the call wrote the
    // count.
    D2xxWord count = 99;
    EXPECT_EQ(d2xx().FT_ListDevices(&count, nullptr, kListNumberOnly), kD2xxOk);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(listText(0, kListByIndexSerialNumber), "QV40A001");
    EXPECT_EQ(listText(0, kListByIndexDescription), "QVX ICD-V40");
    // The listing's texts have the sizes of the EEPROM's fields.
    EXPECT_EQ(listText(1, kListByIndexSerialNumber), "A-SERIAL-NUMBER");
    EXPECT_EQ(listText(1, kListByIndexDescription), std::string(63, 'D'));
    // Index 2 is one past the two devices and is answered with 2; a listing form that is not
    // supported is answered with 6.
    EXPECT_EQ(listText(2, kListByIndexDescription, 2), "");
    EXPECT_EQ(listText(0, 0x40000007, 6), "");
}

TEST_F(SimulatedD2xx, OpensByIndexSerialNumberOrDescriptionOncePerDevice)
{
    // The order of adding fixes the indexes: 0 is free, 1 is held by another program and 2 is
    // opened by its serial number below. A device in use answers 3, whoever holds it, and one that
    // is not found answers 2.
    sim.addDevice(sim::icdV40("QV40A001"));
    const int held = sim.addDevice(sim::icdV("QV00B001"));
    sim.setHeldOpen(held, true);
    sim.addDevice(sim::tavro("QVT0C001"));
    D2xxHandle handle = nullptr;
    EXPECT_EQ(d2xx().FT_Open(1, &handle), 3u) << "held open by another program";
    EXPECT_EQ(d2xx().FT_Open(3, &handle), 2u);
    const D2xxHandle first = open(0);
    EXPECT_EQ(d2xx().FT_Open(0, &handle), 3u) << "already open";
    std::string serial = "QVT0C001", description = "QVX ICD-V40";
    EXPECT_EQ(d2xx().FT_OpenEx(serial.data(), kOpenBySerialNumber, &handle), kD2xxOk);
    EXPECT_EQ(d2xx().FT_OpenEx(description.data(), kOpenByDescription, &handle), 3u);
    EXPECT_EQ(d2xx().FT_Close(first), kD2xxOk);
    // The same description was refused with 3 just before; closing the first handle is what frees
    // the device.
    EXPECT_EQ(d2xx().FT_OpenEx(description.data(), kOpenByDescription, &handle), kD2xxOk);
    std::string unknown = "QVX NOTHING";
    EXPECT_EQ(d2xx().FT_OpenEx(unknown.data(), kOpenByDescription, &handle), 2u);
    // The device is open again under a new handle by now, yet the old handle stays invalid.
    EXPECT_EQ(d2xx().FT_Close(first), 1u) << "a handle closed before";
}

TEST_F(SimulatedD2xx, ReadsTheEepromIdsAndTextsIntoTheCallersBlock)
{
    // The listing has a different description from the EEPROM, so the check below shows which of
    // the two FT_EE_Read returns.
    sim.addDevice({0x0403, 0xF9D1, "QVX ICD-V", "QV00B001", "listed otherwise"});
    const D2xxHandle handle = open(0);
    // The caller owns these buffers, and the call receives only pointers without sizes, so they
    // must be large enough for the EEPROM's fields.
    char manufacturer[32], manufacturerId[16], description[64], serialNumber[16];
    D2xxProgramData data;
    data.Manufacturer = manufacturer;
    data.ManufacturerId = manufacturerId;
    data.Description = description;
    data.SerialNumber = serialNumber;
    ASSERT_EQ(d2xx().FT_EE_Read(handle, &data), kD2xxOk);
    EXPECT_EQ(data.VendorId, 0x0403);
    EXPECT_EQ(data.ProductId, 0xF9D1);
    EXPECT_STREQ(description, "QVX ICD-V");
    EXPECT_STREQ(serialNumber, "QV00B001");
    // The first call passed with the signature the block has by default; clearing one half of it
    // is enough to have the block refused.
    data.Signature2 = 0;
    EXPECT_EQ(d2xx().FT_EE_Read(handle, &data), 6u) << "a block without its signature";
}

TEST_F(SimulatedD2xx, AResetThroughTheLinesBringsTheGreetingAtVirtualTime)
{
    const int unit = sim.addDevice(sim::icdV40());
    const D2xxHandle handle = open(0);
    // The rate is set before the reset so that the greeting arrives readable. Clearing DTR,
    // waiting and setting it again counts as one boot.
    ASSERT_EQ(d2xx().FT_SetBaudRate(handle, 19200), kD2xxOk);
    ASSERT_EQ(d2xx().FT_ClrDtr(handle), kD2xxOk);
    sim.advance(100);
    ASSERT_EQ(d2xx().FT_SetDtr(handle), kD2xxOk);
    const std::int64_t resetAt = sim.now();
    EXPECT_EQ(sim.unitBoots(unit), 1);
    // Each empty poll moves time on by 1 ms, never past a poller's deadline in one go; the
    // poll that reaches the greeting's time finds it.
    for (std::int64_t ms = 1; ms <= 20; ++ms) {
        ASSERT_EQ(queued(handle), 0u) << ms;
        ASSERT_EQ(sim.now(), resetAt + ms);
    }
    // The twentieth empty poll moved the clock to 20 ms after the reset. This one finds the six
    // bytes there, and since it is not empty it leaves the time alone.
    EXPECT_EQ(queued(handle), 6u);
    EXPECT_EQ(sim.now(), resetAt + 20);
    EXPECT_EQ(read(handle, 100), kGreeting105);
}

TEST_F(SimulatedD2xx, WritesReachTheUnitAtItsRate)
{
    const int unit = sim.addDevice(sim::icdV40());
    const D2xxHandle handle = open(0);
    ASSERT_EQ(d2xx().FT_SetBaudRate(handle, 19200), kD2xxOk);
    EXPECT_EQ(write(handle, std::string("\x04\x01\x10\x11", 4)), 4u);
    EXPECT_EQ(sim.unitReceived(unit), std::string("\x04\x01\x10\x11", 4));
    sim.clearUnitReceived(unit);
    // At a rate that is not the unit's own, the byte still arrives but with another value. The
    // test asks only that it differs and that there is one, not what it becomes.
    ASSERT_EQ(d2xx().FT_SetBaudRate(handle, 115200), kD2xxOk);
    write(handle, "\x06");
    EXPECT_NE(sim.unitReceived(unit), "\x06");
    EXPECT_EQ(sim.unitReceived(unit).size(), 1u);
    // The largest 32-bit number is refused as a rate with 7, and the rate set before stays in
    // force.
    EXPECT_EQ(d2xx().FT_SetBaudRate(handle, static_cast<D2xxWord>(-1)), 7u);
    EXPECT_EQ(sim.hostBaud(unit), 115200u);
}

TEST_F(SimulatedD2xx, AWriteLimitTakesPartOfEachWrite)
{
    const int unit = sim.addDevice(sim::icdV40());
    sim.setWriteLimit(unit, 2);
    const D2xxHandle handle = open(0);
    d2xx().FT_SetBaudRate(handle, 19200);
    // The call reports success although only two of the four bytes were taken. The rest is not
    // sent later, so a caller has to compare the count and send it again.
    EXPECT_EQ(write(handle, std::string("\x04\x01\x10\x11", 4)), 2u);
    EXPECT_EQ(sim.unitReceived(unit), std::string("\x04\x01", 2));
}

TEST_F(SimulatedD2xx, PurgesReceivedBytesAndReportsCtsAndPower)
{
    const int unit = sim.addDevice(sim::icdV40());
    const D2xxHandle handle = open(0);
    d2xx().FT_SetBaudRate(handle, 19200);
    sim.unitSend(unit, "\x07\x07");
    EXPECT_EQ(queued(handle), 2u);
    EXPECT_EQ(d2xx().FT_Purge(handle, kPurgeReceive), kD2xxOk);
    EXPECT_EQ(queued(handle), 0u);
    D2xxWord modem = 0;
    sim.setUnitCts(unit, false);
    EXPECT_EQ(d2xx().FT_GetModemStatus(handle, &modem), kD2xxOk);
    // Comparing the whole word, not single bits, shows that DSR stays on while CTS follows the
    // unit and that no other bit is set.
    EXPECT_EQ(modem, kModemDsr);
    sim.setUnitCts(unit, true);
    d2xx().FT_GetModemStatus(handle, &modem);
    EXPECT_EQ(modem, kModemCts | kModemDsr);
}

TEST_F(SimulatedD2xx, InjectedStatusesAnswerTheNextCallsAndAreLogged)
{
    sim.addDevice(sim::icdV40());
    const D2xxHandle handle = open(0);
    // Status 4 is given to the next two calls of this function, and the third works normally
    // again.
    sim.injectStatus("FT_GetStatus", 4, 2);
    D2xxWord received, transmit, events;
    EXPECT_EQ(d2xx().FT_GetStatus(handle, &received, &transmit, &events), 4u);
    EXPECT_EQ(d2xx().FT_GetStatus(handle, &received, &transmit, &events), 4u);
    EXPECT_EQ(d2xx().FT_GetStatus(handle, &received, &transmit, &events), kD2xxOk);
    d2xx().FT_SetDataCharacteristics(handle, 8, 0, 0);
    // The list must match exactly, in order. A status is written behind the call only when it is
    // not the good one.
    EXPECT_THAT(sim.callLog(), ElementsAre("FT_Open(0)", "FT_GetStatus() = 4",
                                           "FT_GetStatus() = 4", "FT_GetStatus()",
                                           "FT_SetDataCharacteristics(8,0,0)"));
    // Calls are left out by function name, whatever their status, so a test can ignore polling
    // whose number of calls varies.
    EXPECT_THAT(sim.callLogExcept("FT_GetStatus"),
                ElementsAre("FT_Open(0)", "FT_SetDataCharacteristics(8,0,0)"));
}

TEST_F(SimulatedD2xx, AnUnpluggedDeviceLeavesTheListAndItsHandleDies)
{
    sim.addDevice(sim::icdV40("FIRST"));
    const int second = sim.addDevice(sim::icdV("SECOND"));
    const D2xxHandle handle = open(1);
    sim.unplug(second);
    D2xxWord count = 0, received, transmit, events;
    d2xx().FT_ListDevices(&count, nullptr, kListNumberOnly);
    EXPECT_EQ(count, 1u);
    // The handle of an unplugged device is still known: calls on it answer 4, unlike the 1 for a
    // closed handle, and it can still be closed properly.
    EXPECT_EQ(d2xx().FT_GetStatus(handle, &received, &transmit, &events), 4u);
    EXPECT_EQ(d2xx().FT_SetDtr(handle), 4u);
    EXPECT_EQ(d2xx().FT_Close(handle), kD2xxOk);
    // The device returns to its old place at index 1, but it has to be opened again to be used.
    sim.replug(second);
    EXPECT_EQ(listText(1, kListByIndexSerialNumber), "SECOND");
    const D2xxHandle again = open(1);
    EXPECT_EQ(d2xx().FT_GetStatus(again, &received, &transmit, &events), kD2xxOk);
    EXPECT_THAT(sim.trace(), HasSubstr("unit 1: unplugged"));
}

TEST_F(SimulatedD2xx, TheClockFunctionsShareTheWorldsTime)
{
    // Loading the same file once more gives the module already in the process, so its clock
    // functions act on the world that sim controls.
    DynamicLibrary library = std::move(*DynamicLibrary::load(QVX_FTD2XX_SIM));
    const auto now = library.function<std::int64_t (*)()>("qvx_clock_now_ms");
    const auto sleep = library.function<void (*)(std::int64_t)>("qvx_clock_sleep_ms");
    ASSERT_TRUE(now && sleep);
    const std::int64_t start = now();
    // The sleep moves virtual time by exactly 50000 ms, and both views of the clock must show the
    // same new value.
    sleep(50000);
    EXPECT_EQ(now(), start + 50000);
    EXPECT_EQ(sim.now(), start + 50000);
}

} // namespace
} // namespace qvx
