// The driver proxy end to end, as a person meets it: qvxicdv.dll over the simulated unit lists
// the unit, connects, detects the target and runs it freely until the person disables the
// debugger from a handler that the driver's wait pumps; or until the unit is unplugged.
#include "ide/debugger/core/dbgproxy.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/abi/shortstring.h"
#include "testing/devdb/standarddb.h"
#include "tests/driver/support/endtoend.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/ide/debugger/proxy/testpump.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

using test::TestPump;

std::string text(const QvxShortString &buffer)
{
    return ReadShortString(buffer);
}

class ProxyEndToEnd : public test::DriverEndToEnd {
protected:
    ProxyEndToEnd() { TestPump::clear(); }
    ~ProxyEndToEnd() override
    {
        proxy.reset();
        TestPump::clear();
    }

    // Listed, connected and detected through the proxy; then the PIC16F877A's executive, a
    // debug download and a reset: the target halted in the debugger.
    void haltedInTheDebugger()
    {
        useScenario("debugger 1.05 with PIC16F877A");
        proxy = std::make_unique<DbgProxy>(build.library, &TestPump::pump);
        ASSERT_TRUE(proxy->SetDirectory(""));
        std::uint32_t count = 0;
        std::array<TUsbDeviceInfo, 129> devices{};
        ASSERT_TRUE(proxy->GetDeviceInfo(&count, devices.data()));
        ASSERT_EQ(count, 1u);
        EXPECT_FALSE(ReadShortString(devices[0].Description).empty());

        QvxShortString error{};
        ASSERT_TRUE(proxy->EstablishCommunication1(settingsFile(build.port, build.baud), error))
            << text(error);
        QvxShortString name{};
        ASSERT_TRUE(proxy->GetTargetName(name, 0, error)) << text(error);
        EXPECT_EQ(text(name), "PIC16F877A");

        const devdb::InfoData info = devdb::info877aData();
        sim.setExecutive(units[0], info.execAddress,
                         info.execImage.substr(0, 2 * info.execLength));
        sim.setFreeRunAddress(units[0], info.execAddress);
        sim.setRamMap(units[0], devdb::ramMapBytes(info));
        // t16.hex with the DEBUG bit (0x0800) of its configuration word clear.
        auto bytes = test::hexBytes(std::string(QVX_DRIVER_FIXTURES) + "/t16.hex");
        bytes.at(0x400F) &= 0xF7;
        const std::string program =
            test::writeHexFile(work.dir(), "t16debug.hex", test::hexRecords(bytes));
        std::uint8_t debugMode = 1;
        ASSERT_TRUE(proxy->DownloadToTarget(program, &debugMode, nullptr, error)) << text(error);
        ASSERT_TRUE(proxy->Reset(error)) << text(error);
    }

    // Queues action for the first pump call once the virtual clock has reached at.
    void atVirtualTime(std::int64_t at, std::function<void()> action)
    {
        TestPump::queue().push_back([this, at, action] {
            if (sim.now() < at)
                atVirtualTime(at, action);
            else
                action();
        });
    }

    struct Run {
        bool threwUnloadRequest = false;
        bool result = false;
        QvxShortString error{};
    };
    Run go()
    {
        Run run;
        std::int32_t pc = -1;
        std::uint16_t w = 0;
        std::uint8_t halted = 0xEE;
        try {
            run.result = proxy->Go2(&pc, &w, &halted, run.error, 0);
        } catch (const RequestUnloadException &) {
            run.threwUnloadRequest = true;
        }
        return run;
    }

    std::unique_ptr<DbgProxy> proxy;
};

TEST_F(ProxyEndToEnd, DisablingTheDebuggerWhileTheTargetRunsStopsItOnceAndFreesTheDriver)
{
    ASSERT_NO_FATAL_FAILURE(haltedInTheDebugger());
    const int unit = units[0];
    sim.setRunPath(unit, {0x20, 0x21, 0x22, 0x23}, 3); // no breakpoint: runs until stopped
    const int stops = sim.unitStops(unit);
    bool firstAnswer = true;
    atVirtualTime(sim.now() + 50, [&] { firstAnswer = proxy->RequestUnload(); });

    const Run run = go();
    EXPECT_TRUE(run.threwUnloadRequest) << text(run.error);
    EXPECT_FALSE(firstAnswer) << "Go2 was still waiting in the driver";
    EXPECT_EQ(sim.unitStops(unit), stops + 1) << "one stop byte";
    EXPECT_FALSE(sim.targetRunning(unit));
    EXPECT_EQ(proxy->CallsInProgress(), 0);
    EXPECT_TRUE(proxy->RequestUnload());

    bool ranInsideUnload = false;
    TestPump::queue().push_back([&] { ranInsideUnload = true; });
    proxy.reset();
    EXPECT_FALSE(ranInsideUnload);
    EXPECT_FALSE(driver.lock()) << "the freed proxy left no busy flag behind";
}

TEST_F(ProxyEndToEnd, AUnitUnpluggedDuringARunEndsItWithTheDriversTextAndTheProxyIsFreed)
{
    ASSERT_NO_FATAL_FAILURE(haltedInTheDebugger());
    const int unit = units[0];
    sim.setRunPath(unit, {0x20, 0x21, 0x22, 0x23}, 3);
    sim.addTrigger(unit, sim::TriggerPoint{sim::TriggerKind::AtTime, -1, 50},
                   sim::TriggerAction::Unplug);

    const Run run = go();
    EXPECT_FALSE(run.threwUnloadRequest);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(text(run.error), "Could not run the target: No response from the ICD");
    EXPECT_EQ(proxy->CallsInProgress(), 0);
    EXPECT_TRUE(proxy->RequestUnload());
    proxy.reset();
    EXPECT_FALSE(driver.lock());
}

} // namespace
} // namespace qvx
