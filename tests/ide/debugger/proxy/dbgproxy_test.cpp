// The driver proxy over the fake driver: binding and its failures, the call guard and the
// unload request while a run waits in the driver, the progress relay, and the busy rule the
// fake shares with the real drivers.
#include "ide/debugger/core/dbgproxy.h"

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/abi/shortstring.h"
#include "driver/connection/commandframe.h"
#include "testing/fakedriver/fakedriver.h"
#include "tests/ide/debugger/proxy/loadedlibrary.h"
#include "tests/ide/debugger/proxy/testpump.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"

namespace qvx {
namespace {

using test::LoadedLibrary;
using test::TestPump;
using ::testing::HasSubstr;

std::string fakeDriver(const char *variant, const char *file = "qvxicdv.dll")
{
    return std::string(QVX_BUILD_DIR) + "/testing/fakedriver/" + variant + "/" + file;
}
const std::string kUsb = fakeDriver("usb");
const std::string kBusyPrefix =
    "Cannot perform command, the ICD is still executing the last command: ";

std::string text(const QvxShortString &buffer)
{
    return ReadShortString(buffer);
}

// The fake's controls, found through a handle of the test's own that lasts one look-up: it
// must not keep the library loaded once the proxy frees it.
class FakeControls {
public:
    explicit FakeControls(std::string path) : m_path(std::move(path)) {}
    bool loaded() const { return LoadedLibrary::isLoaded(m_path); }
    template <class Function>
    Function get(const char *name) const
    {
        const auto function = LoadedLibrary(m_path).function<Function>(name);
        if (!function)
            throw std::logic_error(std::string("fake control missing: ") + name);
        return function;
    }
    std::string log() const { return get<decltype(&FAKE_LOG)>("FAKE_LOG")(); }
    void clearLog() const { get<decltype(&FAKE_CLEAR_LOG)>("FAKE_CLEAR_LOG")(); }
    void reset() const { get<decltype(&FAKE_RESET)>("FAKE_RESET")(); }
    void fail(const char *name, const char *text) const
    {
        get<decltype(&FAKE_FAIL)>("FAKE_FAIL")(name, text);
    }
    int count(const char *exportName) const
    {
        const std::string all = log();
        const std::string line = std::string(exportName) + "\n";
        int n = 0;
        for (std::size_t at = all.find(line); at != std::string::npos;
             at = all.find(line, at + 1))
            n += at == 0 || all[at - 1] == '\n';
        return n;
    }

private:
    std::string m_path;
};

class DbgProxyTest : public ::testing::Test {
protected:
    DbgProxyTest() { TestPump::clear(); }
    ~DbgProxyTest() override
    {
        proxy.reset();
        TestPump::clear();
    }

    // A fake loaded afresh by the proxy, and its controls.
    FakeControls load(const std::string &path = kUsb)
    {
        proxy = std::make_unique<DbgProxy>(path, &TestPump::pump);
        return FakeControls(path);
    }

    std::unique_ptr<DbgProxy> proxy;
};

std::string loadFailure(const std::string &path)
{
    try {
        DbgProxy proxy(path, &TestPump::pump);
    } catch (const RequestUnloadException &) {
        return "RequestUnloadException";
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return "loaded";
}

std::string invalidLibrary(const std::string &path, const char *function)
{
    return "The file \"" + path + "\" doesn't seem to be a valid QVX debugging library. " +
           "The function " + function + " couldn't be found";
}

std::string notFound(const std::string &path)
{
    return "Couldn't load the debugging library. The file \"" + path + "\" couldn't be found.";
}

TEST_F(DbgProxyTest, BindingHandsThePumpOverBeforeTheFirstCallAndAsksTheName)
{
    const FakeControls fake = load();
    ASSERT_TRUE(fake.loaded());
    EXPECT_EQ(fake.log(), "DBG_SET_MESSAGE_PUMP\nDBG_NAME\n")
        << "nothing but the pump and the name is called while binding";
    EXPECT_EQ(fake.get<decltype(&FAKE_PUMP)>("FAKE_PUMP")(), &TestPump::pump);
    EXPECT_NE(proxy->Entries().DBG_GET_DEVICE_INFO, nullptr) << "ZOR-EDI lists its USB units";
    EXPECT_NE(proxy->Entries().DBG_CLEAR_RAM_BREAK, nullptr);
    EXPECT_EQ(proxy->CallsInProgress(), 0);
}

// Which file binds, and the exact failure of each that does not. A failed load leaves nothing
// loaded behind.
TEST_F(DbgProxyTest, EachLibraryBindsOrFailsWithItsOwnMessage)
{
    struct Row {
        std::string path;
        std::string failure; // "" loads
        bool deviceInfo;
    };
    const std::string missing = std::string(QVX_BUILD_DIR) + "/testing/fakedriver/none.dll";
    const Row rows[] = {
        {kUsb, "", true},
        {fakeDriver("serial", "qvxicd.dll"), "", false},
        // Exports the symbol, but only "ZOR-EDI" has it bound.
        {fakeDriver("simulator"), "", false},
        // The first missing name in binding order, though DBG_CLEAR_RAM_BREAK and
        // DBG_GET_DEVICE_INFO are missing too.
        {fakeDriver("noram"), invalidLibrary(fakeDriver("noram"), "DBG_SET_RAM_BREAK"), false},
        {fakeDriver("noinfo"), invalidLibrary(fakeDriver("noinfo"), "DBG_GET_DEVICE_INFO"), false},
        {fakeDriver("nopump"), invalidLibrary(fakeDriver("nopump"), "DBG_SET_MESSAGE_PUMP"),
         false},
        {fakeDriver("notdriver"), invalidLibrary(fakeDriver("notdriver"), "DBG_NAME"), false},
        {missing, notFound(missing), false},
        // dlopen("") would be the test program itself.
        {"", notFound(""), false},
        {std::string(QVX_BUILD_DIR) + "/testing/fakedriver", notFound(std::string(QVX_BUILD_DIR) +
                                                                         "/testing/fakedriver"),
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        if (row.failure.empty()) {
            DbgProxy loaded(row.path, &TestPump::pump);
            EXPECT_EQ(loaded.Entries().DBG_GET_DEVICE_INFO != nullptr, row.deviceInfo);
            std::uint32_t count = 99;
            EXPECT_EQ(loaded.GetDeviceInfo(&count, nullptr), row.deviceInfo)
                << "false without calling anything when unbound";
        } else {
            EXPECT_EQ(loadFailure(row.path), row.failure);
        }
        if (!row.path.empty()) {
            EXPECT_FALSE(LoadedLibrary::isLoaded(row.path)) << "freed again";
        }
    }
}

// The person disables the debugger while the target runs: the unload request from a handler
// that the driver's pump runs stops the run once, the run's wrapper raises on its way out, and
// the library goes without running the IDE's handlers inside its unload.
TEST_F(DbgProxyTest, AnUnloadRequestedWhileGo2WaitsStopsTheRunOnceAndRaisesOnReturn)
{
    const FakeControls fake = load();
    fake.clearLog();
    bool firstAnswer = true;
    std::int32_t callsSeen = -1;
    TestPump::queue().push_back([] {});
    TestPump::queue().push_back([&] {
        callsSeen = proxy->CallsInProgress();
        firstAnswer = proxy->RequestUnload();
    });
    std::int32_t pc = -1;
    std::uint16_t w = 0;
    std::uint8_t halted = 0xEE;
    QvxShortString error{};
    EXPECT_THROW(proxy->Go2(&pc, &w, &halted, error, 1), RequestUnloadException);
    EXPECT_EQ(callsSeen, 1) << "Go2 was on the stack";
    EXPECT_FALSE(firstAnswer);
    EXPECT_EQ(fake.count("DBG_STOP"), 1);
    EXPECT_EQ(fake.log(), "DBG_GO2\nDBG_STOP\n");
    EXPECT_EQ(halted, 0) << "stopped, not at a breakpoint";
    EXPECT_FALSE(proxy->Go2Running());
    EXPECT_EQ(proxy->CallsInProgress(), 0);
    EXPECT_TRUE(proxy->RequestUnload());
    EXPECT_EQ(fake.count("DBG_STOP"), 1) << "a later poll sends no second stop";

    // Every guarded call now raises before it reaches the driver.
    EXPECT_THROW(proxy->Reset(error), RequestUnloadException);
    EXPECT_THROW(proxy->GetName(error), RequestUnloadException);
    EXPECT_EQ(fake.log(), "DBG_GO2\nDBG_STOP\n");
    EXPECT_EQ(proxy->CallsInProgress(), 0);

    // The direct exports are neither counted nor refused.
    double volts = 0;
    EXPECT_EQ(proxy->Entries().DBG_READ_VDD(0, &volts, error, 255), 1);
    EXPECT_EQ(volts, 5.0);
    EXPECT_EQ(proxy->CallsInProgress(), 0);

    // A handler queued now would run inside the unload's wait if the driver still had the pump.
    bool ranInsideUnload = false;
    TestPump::queue().push_back([&] { ranInsideUnload = true; });
    const int calls = TestPump::calls();
    proxy.reset();
    EXPECT_FALSE(ranInsideUnload);
    EXPECT_EQ(TestPump::calls(), calls);
    EXPECT_FALSE(LoadedLibrary::isLoaded(kUsb));
}

TEST_F(DbgProxyTest, FreeingHandsTheDriverANullPumpBeforeTheUnload)
{
    const FakeControls fake = load();
    // Held over the proxy's end so that the fake can be read afterwards.
    const LoadedLibrary hold(kUsb);
    fake.clearLog();
    proxy.reset();
    EXPECT_EQ(fake.log(), "DBG_SET_MESSAGE_PUMP NULL\n") << "no export is called on the way out";
    EXPECT_EQ(fake.get<decltype(&FAKE_PUMP)>("FAKE_PUMP")(), nullptr);
}

// While Go2 holds the driver's flag, a guarded call from a handler is counted, answered by the
// driver's own refusal, and leaves the counter as it found it.
TEST_F(DbgProxyTest, CallsFromThePumpDuringARunAreCountedAndAnsweredByTheDriver)
{
    const FakeControls fake = load();
    const std::int32_t path[] = {0x10, 0x11, 0x12};
    fake.get<decltype(&FAKE_SET_RUN_PATH)>("FAKE_SET_RUN_PATH")(path, 3);
    fake.get<decltype(&FAKE_SET_USER_STREAM)>("FAKE_SET_USER_STREAM")("Hi");
    static std::string output;
    output.clear();
    ASSERT_TRUE(proxy->SetTargetOutput([](std::uint8_t ch) { output += char(ch); }));
    QvxShortString error{};
    ASSERT_TRUE(proxy->SetBreak1(0x12, error, 0, 0)) << text(error);

    QvxShortString nestedError{};
    bool nestedRead = true, nestedInput = false;
    std::int32_t callsDuring = -1;
    TestPump::queue().push_back([&] {
        std::uint8_t byte = 0;
        nestedRead = proxy->ReadRam(0x20, 1, &byte, nestedError);
        QvxShortString inputError{};
        nestedInput = proxy->SendTargetInput('y', inputError);
        callsDuring = proxy->CallsInProgress();
    });
    std::int32_t pc = -1;
    std::uint16_t w = 0;
    std::uint8_t halted = 0;
    ASSERT_TRUE(proxy->Go2(&pc, &w, &halted, error, 1)) << text(error);
    EXPECT_EQ(pc, 0x12);
    EXPECT_EQ(halted, 1);
    EXPECT_EQ(output, "Hi");
    EXPECT_FALSE(nestedRead);
    EXPECT_EQ(text(nestedError), kBusyPrefix + "DBG_GO2");
    EXPECT_TRUE(nestedInput) << "the target input runs inside a run";
    EXPECT_EQ(fake.get<decltype(&FAKE_TARGET_INPUT)>("FAKE_TARGET_INPUT")(), std::string("y"));
    EXPECT_EQ(callsDuring, 1);
    EXPECT_EQ(proxy->CallsInProgress(), 0);
}

// The relay hands each report on while enabled, and answers false once an unload is asked,
// whatever the caller's callback would say.
TEST_F(DbgProxyTest, ADownloadIsToldToStopAtItsNextReportAfterTheRequest)
{
    const FakeControls fake = load();
    static std::vector<std::string> reports;
    static DbgProxy *current = nullptr;
    reports.clear();
    current = proxy.get();
    const auto progress = [](std::int32_t percent, std::int32_t, const std::uint8_t *text) {
        reports.push_back(std::to_string(percent) + " " + ReadShortString(text));
        if (percent == 50)
            current->RequestUnload();
        return std::uint8_t(1);
    };
    std::uint8_t debugMode = 1;
    QvxShortString error{};
    ASSERT_TRUE(proxy->DownloadToTarget("a.hex", &debugMode, nullptr, error)) << text(error);
    EXPECT_EQ(fake.get<decltype(&FAKE_PROGRESS_REPORTS)>("FAKE_PROGRESS_REPORTS")(), 5)
        << "no callback of the caller's: every report is answered true";

    EXPECT_THROW(proxy->DownloadToTarget("a.hex", &debugMode, progress, error),
                 RequestUnloadException);
    EXPECT_THAT(reports, ::testing::ElementsAre("0 Programming", "25 Programming",
                                                "50 Programming"));
    EXPECT_EQ(fake.get<decltype(&FAKE_PROGRESS_REPORTS)>("FAKE_PROGRESS_REPORTS")(), 4)
        << "the report after the request got false and ended the download";
    EXPECT_EQ(text(error), "Download cancelled");
    EXPECT_TRUE(proxy->RequestUnload());
}

// Texts the driver writes reach the caller, cut to 255 characters; the verification results'
// failure text too, though the wrapper hands the driver a copy.
TEST_F(DbgProxyTest, FailureTextsReachTheCallerThroughEveryKindOfWrapper)
{
    const FakeControls fake = load();
    const std::string longText(300, 'x');
    fake.fail("DBG_RESET", longText.c_str());
    QvxShortString error{};
    EXPECT_FALSE(proxy->Reset(error));
    EXPECT_EQ(text(error), longText.substr(0, 255));

    fake.fail("DBG_ESTABLISH_COMMUNICATION1", "No ICD found");
    EXPECT_FALSE(proxy->EstablishCommunication1(std::string(400, 'p'), error));
    EXPECT_EQ(text(error), "No ICD found");

    fake.get<decltype(&FAKE_SET_VERIFICATION)>("FAKE_SET_VERIFICATION")("Verified OK");
    std::int32_t needed = 0;
    QvxShortString verifyError{};
    ASSERT_TRUE(proxy->GetVerificationResults(nullptr, 0, &needed, verifyError));
    ASSERT_EQ(needed, 12);
    std::vector<std::uint8_t> results(needed);
    ASSERT_TRUE(proxy->GetVerificationResults(results.data(), needed, &needed, verifyError));
    EXPECT_STREQ(reinterpret_cast<const char *>(results.data()), "Verified OK");
    fake.fail("DBG_GET_VERIFICATION_RESULTS", "No verification has been run");
    EXPECT_FALSE(proxy->GetVerificationResults(nullptr, 0, &needed, verifyError));
    EXPECT_EQ(text(verifyError), "No verification has been run");
    EXPECT_EQ(proxy->CallsInProgress(), 0);
}

// Each wrapper hands the export its arguments in the export's order: what the fake's target
// gives back shows a swapped or dropped argument.
TEST_F(DbgProxyTest, TheWrappersReachTheSimulatedTargetWithTheirArgumentsInOrder)
{
    const FakeControls fake = load();
    fake.get<decltype(&FAKE_SET_TARGET)>("FAKE_SET_TARGET")(6, "PIC24FJ128GA010", 0x200, 0x1234);
    QvxShortString error{};

    QvxShortString name{};
    ASSERT_TRUE(proxy->GetTargetName(name, 1, error));
    EXPECT_EQ(text(name), "PIC24FJ128GA010");

    const std::uint8_t ram[] = {0x11, 0x22, 0x33};
    const std::uint8_t valid[] = {1, 0, 1};
    fake.get<decltype(&FAKE_SET_MEMORY)>("FAKE_SET_MEMORY")(FAKE_RAM_VALID, 0x40, 3, valid);
    ASSERT_TRUE(proxy->WriteRam(0x40, 3, ram, error));
    std::array<std::uint8_t, 3> readBack{};
    ASSERT_TRUE(proxy->ReadRam(0x40, 3, readBack.data(), error));
    EXPECT_THAT(readBack, ::testing::ElementsAre(0x11, 0x22, 0x33));
    std::array<std::uint8_t, 0x43> validity{};
    ASSERT_TRUE(proxy->ValidRam(0x40, 3, validity.data(), error));
    EXPECT_THAT(std::vector<std::uint8_t>(validity.begin() + 0x40, validity.end()),
                ::testing::ElementsAre(1, 0, 1))
        << "indexed by RAM address";

    const std::uint8_t eeprom[] = {0xA5, 0x5A};
    ASSERT_TRUE(proxy->WriteEeprom(1, 0x10, 2, eeprom, error));
    std::array<std::uint8_t, 2> eepromBack{};
    ASSERT_TRUE(proxy->ReadEeprom(1, 0x10, 2, eepromBack.data(), error));
    EXPECT_THAT(eepromBack, ::testing::ElementsAre(0xA5, 0x5A));

    // A debug break register of the 24-bit family: three bytes, low first.
    const std::uint8_t word[] = {0x56, 0x34, 0x12};
    ASSERT_TRUE(proxy->WriteRom(1, 0x880, 3, word, error));
    EXPECT_EQ(fake.get<decltype(&FAKE_ROM_WORD)>("FAKE_ROM_WORD")(0x880), 0x123456u);

    const std::int32_t script[] = {0x202, 0x300};
    fake.get<decltype(&FAKE_SET_STEP_SCRIPT)>("FAKE_SET_STEP_SCRIPT")(script, 2);
    std::int32_t pc = 0;
    std::uint16_t w = 0;
    ASSERT_TRUE(proxy->Step2(&pc, &w, 0, error));
    EXPECT_EQ(pc, 0x202);
    EXPECT_EQ(w, 0x1234) << "a two-byte W in the 24-bit family";

    const std::uint32_t stack[] = {0x123, 0x45};
    fake.get<decltype(&FAKE_SET_STACK)>("FAKE_SET_STACK")(stack, 2);
    std::uint16_t depth = 0;
    ASSERT_TRUE(proxy->ReadStack(&depth, nullptr, error));
    ASSERT_EQ(depth, 2);
    std::array<std::uint8_t, 8> entries{};
    ASSERT_TRUE(proxy->ReadStack(&depth, entries.data(), error));
    EXPECT_THAT(entries, ::testing::ElementsAre(0x23, 0x01, 0, 0, 0x45, 0, 0, 0));

    fake.get<decltype(&FAKE_SET_BREAK_CAPACITY)>("FAKE_SET_BREAK_CAPACITY")(3);
    for (const std::int32_t address : {0x10, 0x20, 0x30})
        ASSERT_TRUE(proxy->SetBreak1(address, error, 0, 0)) << text(error);
    EXPECT_FALSE(proxy->SetBreak1(0x40, error, 0, 0));
    EXPECT_EQ(text(error), "The target chip does not support more than 3 breakpoints");
    ASSERT_TRUE(proxy->ClearBreak1(-1, error, 0));

    fake.get<decltype(&FAKE_SET_REVISION)>("FAKE_SET_REVISION")(7);
    std::uint8_t revision = 0;
    ASSERT_TRUE(proxy->ReadRevision(&revision, error));
    EXPECT_EQ(revision, 7);

    fake.get<decltype(&FAKE_ADD_UNIT)>("FAKE_ADD_UNIT")("QVX ICD-V40", "A1", 0);
    std::uint32_t count = 0;
    std::array<TUsbDeviceInfo, 129> units{};
    ASSERT_TRUE(proxy->GetDeviceInfo(&count, units.data()));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(ReadShortString(units[0].SerialNumber), "A1");

    std::array<std::uint8_t, 6 * QVX_SHORT_STRING_SIZE> rows{};
    std::int32_t rowCount = 0;
    ASSERT_TRUE(proxy->GetOptions(rows.data(), &rowCount));
    EXPECT_EQ(rowCount, 1);
    EXPECT_EQ(ReadShortString(rows.data()), "Port;SR;;Fake;The fake's port");

    // The warning callback is set directly; the fake calls it before the export it was told.
    static std::string warned;
    warned.clear();
    ASSERT_EQ(proxy->Entries().DBG_SET_WARNING_CALLBACK(
                  [](const std::uint8_t *text, const std::uint8_t *caption) {
                      warned = ReadShortString(text) + " / " + ReadShortString(caption);
                      return std::int32_t(1);
                  },
                  error, 255),
              1);
    fake.get<decltype(&FAKE_WARN_BEFORE)>("FAKE_WARN_BEFORE")("DBG_RESET");
    EXPECT_FALSE(proxy->Reset(error));
    EXPECT_EQ(warned, "Fake warning / DBG_RESET");
    EXPECT_EQ(text(error), "Cancelled");
    EXPECT_EQ(proxy->CallsInProgress(), 0);
}

// The fake answers nested exports by the rule of the real drivers' export table: a row that
// takes the flag or is refused nested there is refused here, the allowed rows run, and the
// exports outside the frame have no row.
TEST(FakeDriver, NestsExportsAsTheRealDriversDo)
{
    const std::string path = kUsb;
    DbgProxy proxy(path, nullptr);
    const FakeControls fake(path);
    const auto row = fake.get<decltype(&FAKE_EXPORT_ROW)>("FAKE_EXPORT_ROW");
    const char *name = nullptr;
    std::int32_t nesting = -1;
    const std::int32_t count = row(0, &name, &nesting);
    EXPECT_EQ(count, 60) << "the 59 bound exports and DBG_SET_MESSAGE_PUMP";
    for (std::int32_t i = 0; i < count; ++i) {
        row(i, &name, &nesting);
        SCOPED_TRACE(name);
        if (nesting == FAKE_OUTSIDE) {
            EXPECT_THROW(ExportRowFor(name), std::logic_error);
            continue;
        }
        const ExportRow &real = ExportRowFor(name);
        if (real.steps & kFrameLock)
            EXPECT_EQ(nesting, FAKE_TAKES_FLAG);
        else
            EXPECT_EQ(nesting, real.nesting == Nesting::Allowed ? FAKE_ALLOWED : FAKE_REFUSED);
    }
}

// The build tree's two driver libraries bind as the IDE binds them; the serial one exports
// DBG_GET_DEVICE_INFO too, but only "ZOR-EDI" has it bound. Their unload waits run no handler.
TEST(DbgProxyOnTheRealDrivers, BothBindAndAreFreedWithoutPumpingTheHost)
{
    const test::ScopedEnv d2xx("QVX_FTD2XX", QVX_FTD2XX_SIM);
    const test::ScopedEnv clock("QVX_CLOCK", QVX_FTD2XX_SIM);
    TestPump::clear();
    const struct {
        std::string path;
        const char *name;
        bool deviceInfo;
    } rows[] = {{QVX_USB_DRIVER, "ZOR-EDI", true}, {QVX_SERIAL_DRIVER, "ICD-Serial", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        bool ranInsideUnload = false;
        {
            DbgProxy proxy(row.path, &TestPump::pump);
            QvxShortString name{};
            proxy.GetName(name);
            EXPECT_EQ(text(name), row.name);
            EXPECT_EQ(proxy.Entries().DBG_GET_DEVICE_INFO != nullptr, row.deviceInfo);
            EXPECT_NE(LoadedLibrary(row.path).function<decltype(&DBG_GET_DEVICE_INFO)>(
                          "DBG_GET_DEVICE_INFO"),
                      nullptr);
            TestPump::queue().push_back([&] { ranInsideUnload = true; });
        }
        EXPECT_FALSE(ranInsideUnload);
        EXPECT_FALSE(LoadedLibrary::isLoaded(row.path));
        TestPump::clear();
    }
}

} // namespace
} // namespace qvx
