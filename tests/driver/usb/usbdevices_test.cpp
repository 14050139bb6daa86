/*
 * Runs the driver's device listing and single-unit checks against the simulated D2XX library. Each
 * test first builds the world through sim, by adding devices, holding them open or injecting a
 * failing status, then calls the driver and compares its answer, in places also the library's call
 * log. The order of the addDevice calls matters, because a reported index is the device's place
 * among all devices added, not among the units found.
 */
#include "driver/usb/usbdevices.h"

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/driver/support/driverlibrary.h"
#include "tests/driver/usb/simulatedusb.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

using test::ListedUnit;

class UsbListing : public test::SimulatedUsb {
protected:
    // GetDeviceInfo into the IDE's 129 records.
    std::vector<ListedUnit> list(bool expected = true)
    {
        std::vector<TUsbDeviceInfo> records(kMaxListedDevices);
        // The start value is above any real result: if the call left count alone, the clamp below
        // would pass on 129 records instead of none.
        std::uint32_t count = 0xFFFF;
        EXPECT_EQ(GetDeviceInfo(count, records.data()), expected);
        return test::listedUnits(records.data(), std::min(count, kMaxListedDevices));
    }
};

TEST_F(UsbListing, ListsTheUnitsFirstEachWithItsOwnIndex)
{
    sim.addDevice(sim::icdV40("QV40A001"));
    sim.addDevice(sim::foreignFtdi());
    sim.addDevice(sim::icdV("QV00B001"));
    // The foreign device is not listed but still takes index 1, so the second unit has index 2.
    EXPECT_THAT(list(), ElementsAre(ListedUnit{"QVX ICD-V40", "QV40A001", 0},
                                    ListedUnit{"QVX ICD-V", "QV00B001", 2}));
}

TEST_F(UsbListing, GivesTheListingsTextsAndSkipsAUnitHeldOpenElsewhere)
{
    // The description that identifies the unit and the text expected in the listing differ here,
    // which shows which of the two is reported.
    sim.addDevice({0x0403, 0xF9D2, "QVX TAVRO", "QVT0C001", "QVX TAVRO A"});
    const int held = sim.addDevice(sim::icdV40("QV40A002"));
    sim.setHeldOpen(held, true);
    EXPECT_THAT(list(), ElementsAre(ListedUnit{"QVX TAVRO A", "QVT0C001", 0}));
}

TEST_F(UsbListing, OnlyTheUnitsIdsAndExactDescriptionsCount)
{
    sim.addDevice({0x0403, 0xF9D0, "QVX ICD-V40", "A", "one"});
    sim.addDevice({0x0404, 0xF9D0, "QVX ICD-V40", "B", "other vendor"});
    sim.addDevice({0x0403, 0xF9D3, "QVX ICD-V40", "C", "other product"});
    sim.addDevice({0x0403, 0xF9D0, "qvx icd-v40", "D", "other case"});
    sim.addDevice({0x0403, 0xF9D0, "QVX ICD-V40 ", "E", "longer"});
    // Product id and description are matched independently: 0xF9D2 came with a TAVRO above and is
    // accepted here with an ICD-V. The index is 5 because the four rejected devices keep 1 to 4.
    sim.addDevice({0x0403, 0xF9D2, "QVX ICD-V", "F", "any of the three with any id"});
    EXPECT_THAT(list(), ElementsAre(ListedUnit{"one", "A", 0},
                                    ListedUnit{"any of the three with any id", "F", 5}));
}

TEST_F(UsbListing, WithNoDevicesListsNothingAndSucceeds)
{
    EXPECT_TRUE(list().empty());
}

TEST_F(UsbListing, AFailedCountGivesNothing)
{
    sim.addDevice(sim::icdV40());
    // A matching device is present, so the empty list comes from the failing call and not from an
    // empty world.
    sim.injectStatus("FT_ListDevices", 4);
    EXPECT_TRUE(list(false).empty());
}

TEST_F(UsbListing, ExaminesNoMoreDevicesThanTheCallerHasRecordsFor)
{
    for (int i = 0; i < 140; ++i)
        sim.addDevice(sim::icdV40("U" + std::to_string(i)));
    // The caller's 129 records, followed by a guard the listing must not touch.
    std::vector<TUsbDeviceInfo> records(kMaxListedDevices + 1);
    std::memset(&records.back(), 0xA5, sizeof(TUsbDeviceInfo));
    const TUsbDeviceInfo guard = records.back();
    std::uint32_t count = 0;
    EXPECT_TRUE(GetDeviceInfo(count, records.data()));
    EXPECT_EQ(count, 129u);
    EXPECT_EQ(std::memcmp(&records.back(), &guard, sizeof guard), 0);
    // Every device here matches, so record number and device index agree: the last record, 128,
    // holds device 128.
    EXPECT_EQ(records[128].Index, 128);
    // Index 129 is the first device without a record; it must not even be opened.
    EXPECT_THAT(sim.callLog(), Not(Contains("FT_Open(129)")));
}

struct SingleUnitCase {
    const char *name;
    std::vector<sim::DeviceSpec> devices;
    bool heldOpen;
    bool icdv;
    bool tavro;
};

class SingleUnitChecks : public test::SimulatedUsb,
                         public ::testing::WithParamInterface<SingleUnitCase> {};

TEST_P(SingleUnitChecks, AnswerTrueOnlyForExactlyOneMatchingUnitThatOpens)
{
    // The row's heldOpen applies to each of its devices, and both checks then run on the same
    // world.
    for (const sim::DeviceSpec &device : GetParam().devices)
        sim.setHeldOpen(sim.addDevice(device), GetParam().heldOpen);
    EXPECT_EQ(IcdvCheck(), GetParam().icdv);
    EXPECT_EQ(TavroCheck(), GetParam().tavro);
}

// DebuggerAndTavro is false for both checks: the one unit allowed is counted over both kinds, not
// per kind. ICD-V40 and ICD-V both satisfy IcdvCheck.
const SingleUnitCase kSingleUnitCases[] = {
    {"NoDevice", {}, false, false, false},
    {"OneIcdV40", {sim::icdV40()}, false, true, false},
    {"OneIcdV", {sim::icdV()}, false, true, false},
    {"OneTavro", {sim::tavro()}, false, false, true},
    {"TwoDebuggers", {sim::icdV40("A"), sim::icdV40("B")}, false, false, false},
    {"DebuggerAndTavro", {sim::icdV40(), sim::tavro()}, false, false, false},
    {"ForeignDevice", {sim::foreignFtdi()}, false, false, false},
    {"OtherVendor", {{0x0404, 0xF9D0, "QVX ICD-V40", "A", "QVX ICD-V40"}}, false, false, false},
    {"HeldOpenElsewhere", {sim::icdV40()}, true, false, false},
};
// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, SingleUnitChecks, ::testing::ValuesIn(kSingleUnitCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(UsbListing, AnUnreadableEepromFailsTheCheck)
{
    sim.addDevice(sim::icdV40());
    // The injected status is used up by the first check, so the second one succeeds with nothing
    // else changed.
    sim.injectStatus("FT_EE_Read", 4);
    EXPECT_FALSE(IcdvCheck());
    EXPECT_TRUE(IcdvCheck());
    EXPECT_THAT(sim.callLog(), Contains("FT_Close()"));
}

} // namespace
} // namespace qvx
