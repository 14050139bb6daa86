// A driver library for the IDE's tests: every export the IDE binds, compiled against the
// driver's C header, over a simulated target with exact failures and a call log. Exports
// entered from the host's pump while another holds the busy flag answer as the real drivers
// do. The library's name is its variant's (variant.cpp).
#include "testing/fakedriver/fakedriver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/abi/shortstring.h"
#include "common/exportframe.h"

namespace qvx::fake {
// The declaration gives the name external linkage; a namespace-scope constant is otherwise private
// to the file that defines it.
extern const char *const kDriverName;
}

namespace {

using qvx::ReadShortString;
using qvx::WriteShortString;
using qvx::fake::kDriverName;

// The name of the export holding the flag is appended directly, hence the trailing space.
constexpr std::string_view kBusy =
    "Cannot perform command, the ICD is still executing the last command: ";
constexpr int kRamSize = 0x1000;
constexpr int kEepromSize = 0x400;
// Ends a run that meets neither a breakpoint nor a stop request, so a test cannot hang in it.
constexpr int kDefaultRunLimit = 100000;

// One export and how it behaves when entered while another export holds the busy flag.
struct Row {
    const char *name;
    FakeNesting nesting;
};

// The same rule as the real drivers' export table; a test compares the two.
constexpr Row kRows[] = {
    {"DBG_NAME", FAKE_OUTSIDE},
    {"DBG_DLL_VERSION", FAKE_OUTSIDE},
    {"DBG_SET_MESSAGE_PUMP", FAKE_OUTSIDE},
    {"DBG_GET_OPTIONS", FAKE_REFUSED},
    {"DBG_ESTABLISH_COMMUNICATION", FAKE_TAKES_FLAG},
    {"DBG_ESTABLISH_COMMUNICATION1", FAKE_TAKES_FLAG},
    {"DBG_DOWNLOAD_TO_TARGET", FAKE_TAKES_FLAG},
    {"DBG_RESET", FAKE_TAKES_FLAG},
    {"DBG_UPDATE_FIRMWARE", FAKE_TAKES_FLAG},
    {"DBG_TEST_TARGET", FAKE_TAKES_FLAG},
    {"DBG_TEST_ICD", FAKE_TAKES_FLAG},
    {"DBG_TEST_PRODUCTION", FAKE_TAKES_FLAG},
    {"DBG_IS_PORT_AVALIBLE", FAKE_OUTSIDE},
    {"DBG_TEST_COMM", FAKE_TAKES_FLAG},
    {"DBG_READ_REVISION", FAKE_TAKES_FLAG},
    {"DBG_WRITE_REVISION", FAKE_TAKES_FLAG},
    {"DBG_HALT", FAKE_TAKES_FLAG},
    {"DBG_RUN", FAKE_TAKES_FLAG},
    {"DBG_GET_TARGET_NAME", FAKE_TAKES_FLAG},
    {"DBG_SET_TARGET_OUTPUT", FAKE_ALLOWED},
    {"DBG_SEND_TARGET_INPUT", FAKE_ALLOWED},
    {"DBG_GO", FAKE_TAKES_FLAG},
    {"DBG_GO1", FAKE_TAKES_FLAG},
    {"DBG_GO2", FAKE_TAKES_FLAG},
    {"DBG_STOP", FAKE_ALLOWED},
    {"DBG_STEP", FAKE_TAKES_FLAG},
    {"DBG_STEP2", FAKE_TAKES_FLAG},
    {"DBG_SET_BREAK1", FAKE_REFUSED},
    {"DBG_CLEAR_BREAK1", FAKE_REFUSED},
    {"DBG_READ_RAM", FAKE_TAKES_FLAG},
    {"DBG_VALID_RAM", FAKE_TAKES_FLAG},
    {"DBG_READ_ROM", FAKE_TAKES_FLAG},
    {"DBG_READ_EEPROM", FAKE_TAKES_FLAG},
    {"DBG_WRITE_RAM", FAKE_REFUSED},
    {"DBG_WRITE_ROM", FAKE_TAKES_FLAG},
    {"DBG_WRITE_EEPROM", FAKE_TAKES_FLAG},
    {"DBG_READ_STACK", FAKE_REFUSED},
    {"DBG_LAUNCH_CONFIGURATION", FAKE_TAKES_FLAG},
    {"DBG_STARTLOG", FAKE_ALLOWED},
    {"DBG_FINISHLOG", FAKE_ALLOWED},
    {"DBG_SET_DIRECTORY", FAKE_ALLOWED},
    {"DBG_LOCK", FAKE_OUTSIDE},
    {"DBG_GET_VERIFICATION_RESULTS", FAKE_ALLOWED},
    {"DBG_FORCE_CHIP", FAKE_TAKES_FLAG},
    {"DBG_SET_WARNING_CALLBACK", FAKE_TAKES_FLAG},
    {"DBG_SET_ERASE_MODE", FAKE_TAKES_FLAG},
    {"DBG_READ_VDD", FAKE_REFUSED},
    {"DBG_GET_SUPPORTED_TARGETS", FAKE_TAKES_FLAG},
    {"DBG_SET_BREAK_MODE", FAKE_TAKES_FLAG},
    {"DBG_GET_CLOCK_SPEED", FAKE_TAKES_FLAG},
    {"DBG_WRITE_HSTACK", FAKE_TAKES_FLAG},
    {"DBG_TAVRO_SET_TARGET", FAKE_TAKES_FLAG},
    {"DBG_TAVRO_DEACTIVATE", FAKE_TAKES_FLAG},
    {"DBG_SET18FJCHIP", FAKE_TAKES_FLAG},
    {"DBG_GET_DEVICE_ID", FAKE_REFUSED},
    {"DBG_SET_PROGRAMMING_VOLTAGE", FAKE_TAKES_FLAG},
    {"DBG_SET_TARGET_ERROR_CALLBACK", FAKE_TAKES_FLAG},
    {"DBG_SET_RAM_BREAK", FAKE_REFUSED},
    {"DBG_CLEAR_RAM_BREAK", FAKE_REFUSED},
    {"DBG_GET_DEVICE_INFO", FAKE_OUTSIDE},
};

// A name missing from the table counts as FAKE_OUTSIDE: it is never refused and never takes the
// flag. A new export that needs either must therefore get a row, spelled exactly as it is passed
// to framed.
FakeNesting nestingOf(std::string_view name)
{
    for (const Row &row : kRows)
        if (name == row.name)
            return row.nesting;
    return FAKE_OUTSIDE;
}

// The simulated chip and the scripts that steer it. The exports and the FAKE_ controls work on the
// same instance, so a test can prepare state with one side and observe it through the other.
struct Target {
    // Family 6 makes DBG_WRITE_ROM take three bytes a program word instead of two.
    int32_t family = 1;
    std::string name = "PIC16F877A";
    int32_t pc = 0;
    uint16_t w = 0;
    std::array<uint8_t, kRamSize> ram{};
    // Parallel to ram, one byte per address, and all zero at first. Only FAKE_SET_MEMORY with
    // FAKE_RAM_VALID changes it; writing RAM does not mark the bytes valid.
    std::array<uint8_t, kRamSize> ramValid{};
    std::array<uint8_t, kEepromSize> eeprom{};
    // Sparse, keyed by word address rather than byte address.
    std::map<int32_t, uint32_t> rom;
    // In the order they were set; an address set twice is held twice and uses two places of
    // breakCapacity.
    std::vector<int32_t> breakpoints;
    std::size_t breakCapacity = 1;
    std::vector<std::pair<uint16_t, uint8_t>> ramBreaks;
    // The PCs that successive steps land on; stepIndex is the next one to use.
    std::vector<int32_t> stepScript;
    std::size_t stepIndex = 0;
    // The PCs a run visits, repeated from the start when exhausted. When empty, the PC counts up
    // by one.
    std::vector<int32_t> runPath;
    // Bytes the target sends during a run. Each run that streams sends them again from the first.
    std::string userStream;
    int32_t runLimit = kDefaultRunLimit;
    std::vector<std::string> options{"Port;SR;;Fake;The fake's port"};
    uint8_t revision = 0;
    std::string verification;
    std::vector<TUsbDeviceInfo> units;
    std::vector<uint32_t> stack;
    // Everything sent with DBG_SEND_TARGET_INPUT, gathered until FAKE_RESET.
    std::string input;
};

// All state of the library. FAKE_RESET replaces the whole object, so a new member is reset by its
// initializer unless it is carried over there as the pump is.
struct Fake {
    // One export name per call, including calls that are then refused, cancelled or made to fail.
    std::vector<std::string> log;
    // Owns the text FAKE_LOG returns, so that the pointer outlives the call.
    std::string logText;
    // Error text by export name. An entry stays in force for every later call until it is removed.
    // std::less<> lets framed look up a plain C string without building a std::string.
    std::map<std::string, std::string, std::less<>> failures;
    std::set<std::string, std::less<>> warnBefore;
    TMessagePump pump = nullptr;
    TIcdWarningCallback warning = nullptr;
    TTargetOutputProc output = nullptr;
    bool busy = false;
    // Not cleared when the flag is released, so it means something only while busy is true.
    std::string holder;
    // Set by DBG_STOP and polled by run after each pump call.
    bool stopRequested = false;
    int32_t progressReports = 0;
    Target target;
};

// Must stay defined before g_unloadWait: statics are destroyed in reverse order, and the
// destructor of g_unloadWait still reads the pump from here.
Fake g_fake;

// The driver's unload stops its units and waits, pumping the host meanwhile.
struct UnloadWait {
    ~UnloadWait()
    {
        if (g_fake.pump)
            g_fake.pump();
    }
} g_unloadWait;

// Exports without an error buffer pass null, which drops the text; the caller still reports the
// failure through its result.
void writeError(uint8_t *errBuf, int32_t errLen, std::string_view text)
{
    if (errBuf)
        WriteShortString(errBuf, text, errLen);
}

// The frame of every export but the name, the version and the pump: logged, warned, refused
// while busy by the export's nesting rule, failed when a test asked (with no text where the
// export has no error buffer), and the flag taken and released around the body.
template <class Body>
uint8_t framed(const char *name, uint8_t *errBuf, int32_t errLen, Body &&body)
{
    return qvx::exportFrame(name, uint8_t(0), [&]() -> uint8_t {
        Fake &f = g_fake;
        // Logged before any check, so that tests also see the calls that never reach their body.
        f.log.emplace_back(name);
        // The callback runs before this call takes the busy flag, so exports it calls are not
        // refused on this call's account. A result whose low byte is 1 cancels the export; any
        // other lets it go on.
        if (f.warnBefore.count(name) && f.warning) {
            QvxShortString text, caption;
            WriteShortString(text, "Fake warning");
            WriteShortString(caption, name);
            if (static_cast<uint8_t>(f.warning(text, caption)) == 1) {
                writeError(errBuf, errLen, "Cancelled");
                return 0;
            }
        }
        const FakeNesting nesting = nestingOf(name);
        // While DBG_GO pumps, DBG_STOP passes because it is FAKE_ALLOWED, but DBG_READ_RAM fails
        // with a text ending in "DBG_GO". FAKE_ALLOWED and FAKE_OUTSIDE are treated alike here.
        if (f.busy && (nesting == FAKE_TAKES_FLAG || nesting == FAKE_REFUSED)) {
            writeError(errBuf, errLen, std::string(kBusy) + f.holder);
            return 0;
        }
        // Tested after the busy rule, so a nested call gets the busy text rather than the
        // requested one. The body is skipped and the target stays as it was.
        if (const auto failure = f.failures.find(name); failure != f.failures.end()) {
            writeError(errBuf, errLen, failure->second);
            return 0;
        }
        // A FAKE_REFUSED export respects the flag but does not hold it during its own body.
        const bool takes = nesting == FAKE_TAKES_FLAG;
        if (takes) {
            f.busy = true;
            f.holder = name;
        }
        // A destructor, so that the flag is also released when an exception unwinds through the
        // body. held keeps a nested call that took nothing, such as DBG_STOP within DBG_GO, from
        // clearing the flag of the outer call.
        struct Release {
            bool held;
            ~Release()
            {
                if (held)
                    g_fake.busy = false;
            }
        } release{takes};
        return body() ? 1 : 0;
    });
}

// The end is exclusive: address 0xFFF with count 1 is accepted, with count 2 refused. A count of 0
// is accepted even at 0x1000.
bool inRam(int32_t address, int32_t count)
{
    return address >= 0 && count >= 0 && address + count <= kRamSize;
}

// A run: the PC moves one step each pump call until it reaches a breakpoint or a stop is asked.
bool run(int32_t *pc, uint16_t *w, uint8_t *halted, uint8_t *errBuf, int32_t errLen,
         bool userStream)
{
    Fake &f = g_fake;
    Target &t = f.target;
    // Drops a stop asked for before the run; only one that arrives from a callback during the run
    // counts.
    f.stopRequested = false;
    std::size_t pathIndex = 0, streamIndex = 0;
    for (int32_t steps = 0;; ++steps) {
        // The comparison lets runLimit + 1 passes through: with a limit of 3 the PC moves four
        // times before the failure. The outputs are then left unwritten, but the target's PC keeps
        // its last position.
        if (steps > t.runLimit) {
            writeError(errBuf, errLen, "Fake run limit reached");
            return false;
        }
        // One byte a pass, sent before the pump. With no output callback the index stays put, so a
        // callback set in mid-run still gets the stream from its first byte.
        if (userStream && f.output && streamIndex < t.userStream.size())
            f.output(static_cast<uint8_t>(t.userStream[streamIndex++]));
        // The host's chance to call back in, for example with DBG_STOP; without a pump only a
        // breakpoint, the output callback or the limit can end the run.
        if (f.pump)
            f.pump();
        // Tested before the PC moves, so a stop during the first pass leaves the PC where the run
        // began. halted is 0 for a stop and 1 for a breakpoint.
        if (f.stopRequested) {
            *halted = 0;
            break;
        }
        // A path of 5, 9 gives 5, 9, 5 and so on. The PC moves before breakpoints are compared, so
        // a run that starts on a breakpoint leaves it instead of halting at once.
        t.pc = t.runPath.empty() ? t.pc + 1 : t.runPath[pathIndex++ % t.runPath.size()];
        if (std::find(t.breakpoints.begin(), t.breakpoints.end(), t.pc) != t.breakpoints.end()) {
            *halted = 1;
            break;
        }
    }
    *pc = t.pc;
    *w = t.w;
    // A stop and a breakpoint are both successes; the caller tells them apart by halted.
    return true;
}

// Neither pumps nor looks at breakpoints. With a script of 0x10, 0x20 three steps give 0x10, 0x20
// and then 0x21, since stepping goes on by one once the script is used up.
bool step(int32_t *pc, uint16_t *w)
{
    Target &t = g_fake.target;
    t.pc = t.stepIndex < t.stepScript.size() ? t.stepScript[t.stepIndex++] : t.pc + 1;
    *pc = t.pc;
    *w = t.w;
    return true;
}

// The start of a range in one of the simulated memories, or null when any part of the range lies
// outside it. A kind other than FAKE_EEPROM and FAKE_RAM_VALID selects the RAM.
uint8_t *memoryOf(int32_t kind, int32_t address, int32_t count)
{
    Target &t = g_fake.target;
    if (kind == FAKE_EEPROM)
        return address >= 0 && count >= 0 && address + count <= kEepromSize
                   ? t.eeprom.data() + address
                   : nullptr;
    if (!inRam(address, count))
        return nullptr;
    return (kind == FAKE_RAM_VALID ? t.ramValid.data() : t.ram.data()) + address;
}

// A simulated memory's bytes for an export, or the range failure.
uint8_t *memoryFor(int32_t kind, int32_t address, int32_t count, uint8_t *errBuf, int32_t errLen)
{
    // Callers only need to test for null, as the error text is already written by then.
    uint8_t *memory = memoryOf(kind, address, count);
    if (!memory)
        writeError(errBuf, errLen, "Address out of range");
    return memory;
}

// Copies the whole range or nothing; out stays untouched when the range is refused.
bool readMemory(int32_t kind, int32_t address, int32_t count, uint8_t *out, uint8_t *errBuf,
                int32_t errLen)
{
    const uint8_t *memory = memoryFor(kind, address, count, errBuf, errLen);
    if (memory)
        std::memcpy(out, memory, count);
    return memory != nullptr;
}

// The counterpart of readMemory: a range that overlaps the end is refused as a whole, not cut
// short.
bool writeMemory(int32_t kind, int32_t address, int32_t count, const uint8_t *data,
                 uint8_t *errBuf, int32_t errLen)
{
    uint8_t *memory = memoryFor(kind, address, count, errBuf, errLen);
    if (memory)
        std::memcpy(memory, data, count);
    return memory != nullptr;
}

// Shared by the target download and the firmware update. Only the reports are simulated: no file
// is read and the program memory keeps its contents.
bool downloadWithProgress(TDownloadProgressCallback progress, uint8_t *errBuf, int32_t errLen)
{
    Fake &f = g_fake;
    f.progressReports = 0;
    // Five reports: 0, 25, 50, 75 and 100. Without a callback there are none and the download
    // succeeds.
    for (int32_t percent = 0; percent <= 100; percent += 25) {
        if (!progress)
            break;
        QvxShortString text;
        WriteShortString(text, "Programming");
        // Counted before the callback answers, so a download cancelled at 50 leaves a count of 3.
        ++f.progressReports;
        if (!progress(percent, 1, text)) {
            writeError(errBuf, errLen, "Download cancelled");
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

// Logs for itself because it does not go through framed; FAKE_FAIL and FAKE_WARN_BEFORE therefore
// have no effect on it.
void DBG_NAME(uint8_t *Result)
{
    g_fake.log.emplace_back("DBG_NAME");
    WriteShortString(Result, kDriverName);
}

void DBG_DLL_VERSION(uint8_t *Result)
{
    g_fake.log.emplace_back("DBG_DLL_VERSION");
    WriteShortString(Result, "9.99");
}

#ifndef FAKE_WITHOUT_PUMP
void DBG_SET_MESSAGE_PUMP(TMessagePump Pump)
{
    // Removing the pump is logged under its own text, so a test can tell it from setting one.
    g_fake.log.emplace_back(Pump ? "DBG_SET_MESSAGE_PUMP" : "DBG_SET_MESSAGE_PUMP NULL");
    g_fake.pump = Pump;
}
#endif

uint8_t DBG_GET_OPTIONS(uint8_t *Rows, int32_t *Count)
{
    return framed("DBG_GET_OPTIONS", nullptr, 0, [&] {
        const auto &rows = g_fake.target.options;
        // At most six rows are reported, whatever the test has set. The caller's buffer is an
        // array of fixed slots of QVX_SHORT_STRING_SIZE bytes each, which the loop below steps
        // through.
        const std::size_t count = std::min<std::size_t>(rows.size(), 6);
        for (std::size_t i = 0; i < count; ++i)
            WriteShortString(Rows + i * QVX_SHORT_STRING_SIZE, rows[i]);
        *Count = static_cast<int32_t>(count);
        return true;
    });
}

// Accepts the call and changes nothing, like the other exports whose body only returns true. Such
// calls show in the log and can still be refused or made to fail by framed.
uint8_t DBG_SET_DIRECTORY(const uint8_t *)
{
    return framed("DBG_SET_DIRECTORY", nullptr, 0, [] { return true; });
}

// Reports the busy flag instead of taking it. That works because its row is FAKE_OUTSIDE: called
// from the pump during DBG_GO it returns 1, called while idle it returns 0.
uint8_t DBG_LOCK(void)
{
    return framed("DBG_LOCK", nullptr, 0, [] { return g_fake.busy; });
}

uint8_t DBG_SET_WARNING_CALLBACK(TIcdWarningCallback Callback, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_SET_WARNING_CALLBACK", ErrBuf, ErrLen, [&] {
        // Takes effect from the next export on; the warning check for this call has already been
        // made with the previous callback.
        g_fake.warning = Callback;
        return true;
    });
}

uint8_t DBG_SET_TARGET_ERROR_CALLBACK(TTargetErrorCallback, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_SET_TARGET_ERROR_CALLBACK", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_IS_PORT_AVALIBLE(int32_t)
{
    return framed("DBG_IS_PORT_AVALIBLE", nullptr, 0, [] { return true; });
}

uint8_t DBG_ESTABLISH_COMMUNICATION(const uint8_t *, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_ESTABLISH_COMMUNICATION", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_ESTABLISH_COMMUNICATION1(const uint8_t *, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_ESTABLISH_COMMUNICATION1", ErrBuf, ErrLen, [] { return true; });
}

// Replaces the name that DBG_GET_TARGET_NAME and DBG_TEST_TARGET report; the family stays as it
// was.
uint8_t DBG_FORCE_CHIP(const uint8_t *ChipName, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_FORCE_CHIP", ErrBuf, ErrLen, [&] {
        g_fake.target.name = ReadShortString(ChipName);
        return true;
    });
}

uint8_t DBG_GET_TARGET_NAME(uint8_t *Name, int32_t NameLen, uint8_t, uint8_t *ErrBuf,
                            int32_t ErrLen)
{
    return framed("DBG_GET_TARGET_NAME", ErrBuf, ErrLen, [&] {
        WriteShortString(Name, g_fake.target.name, NameLen);
        return true;
    });
}

// Always one family, the one set with FAKE_SET_TARGET, narrowed to a byte.
uint8_t DBG_GET_SUPPORTED_TARGETS(uint8_t *Targets, uint8_t *Families, uint8_t *ErrBuf,
                                  int32_t ErrLen)
{
    return framed("DBG_GET_SUPPORTED_TARGETS", ErrBuf, ErrLen, [&] {
        *Targets = 1;
        *Families = static_cast<uint8_t>(g_fake.target.family);
        return true;
    });
}

uint8_t DBG_DOWNLOAD_TO_TARGET(const uint8_t *, uint8_t *, TDownloadProgressCallback Progress,
                               uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_DOWNLOAD_TO_TARGET", ErrBuf, ErrLen,
                  [&] { return downloadWithProgress(Progress, ErrBuf, ErrLen); });
}

uint8_t DBG_UPDATE_FIRMWARE(const uint8_t *, TDownloadProgressCallback Progress, uint8_t *ErrBuf,
                            int32_t ErrLen)
{
    return framed("DBG_UPDATE_FIRMWARE", ErrBuf, ErrLen,
                  [&] { return downloadWithProgress(Progress, ErrBuf, ErrLen); });
}

uint8_t DBG_SET_ERASE_MODE(uint8_t, uint8_t, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_SET_ERASE_MODE", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_SET_PROGRAMMING_VOLTAGE(uint8_t, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_SET_PROGRAMMING_VOLTAGE", ErrBuf, ErrLen, [] { return true; });
}

// Two calls: without a buffer the size needed, then the text.
uint8_t DBG_GET_VERIFICATION_RESULTS(uint8_t *Buffer, int32_t BufferSize, int32_t *Needed,
                                     uint8_t *ErrText)
{
    // The export has no length parameter for ErrText, so the full short string length is assumed.
    return framed("DBG_GET_VERIFICATION_RESULTS", ErrText, qvx::kShortStringMax, [&] {
        const std::string &text = g_fake.target.verification;
        *Needed = static_cast<int32_t>(text.size() + 1);
        // Needed is already set by now, so both the size query and a call with too small a buffer
        // learn the size. It counts the terminating zero: "OK" needs 3.
        if (!Buffer)
            return true;
        if (BufferSize < *Needed) {
            writeError(ErrText, qvx::kShortStringMax, "Buffer too small");
            return false;
        }
        std::memcpy(Buffer, text.c_str(), text.size() + 1);
        return true;
    });
}

// Only the PC returns to 0; W, the memories and the breakpoints keep their values.
uint8_t DBG_RESET(uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_RESET", ErrBuf, ErrLen, [] {
        g_fake.target.pc = 0;
        return true;
    });
}

// Does not end a run: it takes the flag, so it is refused while one is going on. DBG_STOP is the
// call for that.
uint8_t DBG_HALT(uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_HALT", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_RUN(uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_RUN", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_GO(int32_t *PC, uint8_t *W, uint8_t *Halted, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_GO", ErrBuf, ErrLen, [&] {
        // run works with a 16-bit W while this export returns the low byte only: 0x1234 becomes
        // 0x34. When the run fails, w is still 0 and that is what the caller gets.
        uint16_t w = 0;
        const bool ran = run(PC, &w, Halted, ErrBuf, ErrLen, true);
        *W = static_cast<uint8_t>(w);
        return ran;
    });
}

uint8_t DBG_GO1(int32_t *PC, uint8_t *W, uint8_t *Halted, uint8_t *ErrBuf, int32_t ErrLen,
                uint8_t UserStream)
{
    return framed("DBG_GO1", ErrBuf, ErrLen, [&] {
        uint16_t w = 0;
        // Differs from DBG_GO only in letting the caller choose whether userStream is sent.
        const bool ran = run(PC, &w, Halted, ErrBuf, ErrLen, UserStream != 0);
        *W = static_cast<uint8_t>(w);
        return ran;
    });
}

// Hands the caller's 16-bit W straight to run, so unlike DBG_GO and DBG_GO1 it leaves W unwritten
// when the run fails.
uint8_t DBG_GO2(int32_t *PC, uint16_t *W, uint8_t *Halted, uint8_t *ErrBuf, int32_t ErrLen,
                uint8_t UserStream)
{
    return framed("DBG_GO2", ErrBuf, ErrLen,
                  [&] { return run(PC, W, Halted, ErrBuf, ErrLen, UserStream != 0); });
}

// Only leaves a request. It is FAKE_ALLOWED, so the host can call it from the pump in mid-run, and
// run sees the request as soon as the pump returns. With no run going on it still succeeds, and
// the next run discards it.
uint8_t DBG_STOP(uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_STOP", ErrBuf, ErrLen, [] {
        g_fake.stopRequested = true;
        return true;
    });
}

uint8_t DBG_STEP(int32_t *PC, uint8_t *W, uint8_t, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_STEP", ErrBuf, ErrLen, [&] {
        uint16_t w = 0;
        step(PC, &w);
        *W = static_cast<uint8_t>(w);
        return true;
    });
}

uint8_t DBG_STEP2(int32_t *PC, uint16_t *W, uint8_t, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_STEP2", ErrBuf, ErrLen, [&] { return step(PC, W); });
}

uint8_t DBG_SET_BREAK1(int32_t Address, uint8_t *ErrBuf, int32_t ErrLen, uint8_t, uint8_t)
{
    return framed("DBG_SET_BREAK1", ErrBuf, ErrLen, [&] {
        Target &t = g_fake.target;
        // With the default capacity of 1 the second breakpoint fails, even at the address of the
        // first, since duplicates are not merged.
        if (t.breakpoints.size() >= t.breakCapacity) {
            writeError(ErrBuf, ErrLen,
                       "The target chip does not support more than " +
                           std::to_string(t.breakCapacity) + " breakpoints");
            return false;
        }
        t.breakpoints.push_back(Address);
        return true;
    });
}

uint8_t DBG_CLEAR_BREAK1(int32_t Address, uint8_t *ErrBuf, int32_t ErrLen, uint8_t)
{
    return framed("DBG_CLEAR_BREAK1", ErrBuf, ErrLen, [&] {
        auto &list = g_fake.target.breakpoints;
        // -1 clears the whole list and succeeds even when it is empty.
        if (Address == -1) {
            list.clear();
            return true;
        }
        // Removes one entry only, so an address that was set twice needs two calls.
        const auto found = std::find(list.begin(), list.end(), Address);
        if (found == list.end()) {
            writeError(ErrBuf, ErrLen, "Could not remove breakpoint");
            return false;
        }
        list.erase(found);
        return true;
    });
}

#ifndef FAKE_WITHOUT_RAM_BREAK
uint8_t DBG_SET_RAM_BREAK(uint16_t Address, uint8_t, uint8_t Value, uint8_t *ErrBuf,
                          int32_t ErrLen, uint8_t, uint8_t)
{
    return framed("DBG_SET_RAM_BREAK", ErrBuf, ErrLen, [&] {
        g_fake.target.ramBreaks.emplace_back(Address, Value);
        return true;
    });
}

uint8_t DBG_CLEAR_RAM_BREAK(uint16_t Address, uint8_t *ErrBuf, int32_t ErrLen, uint8_t)
{
    return framed("DBG_CLEAR_RAM_BREAK", ErrBuf, ErrLen, [&] {
        // Drops every RAM break at the address whatever its value. Unlike DBG_CLEAR_BREAK1 it also
        // succeeds when there is none.
        std::erase_if(g_fake.target.ramBreaks,
                      [&](const auto &ramBreak) { return ramBreak.first == Address; });
        return true;
    });
}
#endif

uint8_t DBG_SET_BREAK_MODE(uint8_t, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_SET_BREAK_MODE", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_READ_RAM(uint16_t Address, uint16_t Count, uint8_t *Buffer, uint8_t *ErrBuf,
                     int32_t ErrLen)
{
    return framed("DBG_READ_RAM", ErrBuf, ErrLen,
                  [&] { return readMemory(FAKE_RAM, Address, Count, Buffer, ErrBuf, ErrLen); });
}

uint8_t DBG_VALID_RAM(uint16_t Address, uint16_t Count, uint8_t *Buffer, uint8_t *ErrBuf,
                      int32_t ErrLen)
{
    // Buffer is indexed by RAM address.
    return framed("DBG_VALID_RAM", ErrBuf, ErrLen, [&] {
        // Address 0x20 with a count of 4 fills Buffer[0x20] to Buffer[0x23], so the buffer must
        // hold Address + Count bytes.
        return readMemory(FAKE_RAM_VALID, Address, Count, Buffer + Address, ErrBuf, ErrLen);
    });
}

uint8_t DBG_WRITE_RAM(uint16_t Address, uint16_t Count, const uint8_t *Data, uint8_t *ErrBuf,
                      int32_t ErrLen)
{
    return framed("DBG_WRITE_RAM", ErrBuf, ErrLen,
                  [&] { return writeMemory(FAKE_RAM, Address, Count, Data, ErrBuf, ErrLen); });
}

uint8_t DBG_READ_EEPROM(uint8_t, uint16_t Address, uint16_t Count, uint8_t *Buffer,
                        uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_READ_EEPROM", ErrBuf, ErrLen,
                  [&] { return readMemory(FAKE_EEPROM, Address, Count, Buffer, ErrBuf, ErrLen); });
}

uint8_t DBG_WRITE_EEPROM(uint8_t, uint16_t Address, uint16_t Count, const uint8_t *Data,
                         uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_WRITE_EEPROM", ErrBuf, ErrLen,
                  [&] { return writeMemory(FAKE_EEPROM, Address, Count, Data, ErrBuf, ErrLen); });
}

// Program words low byte first: three bytes a word in the 24-bit family, two elsewhere.
uint8_t DBG_WRITE_ROM(uint8_t, int32_t Address, int32_t Count, const uint8_t *Data,
                      uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_WRITE_ROM", ErrBuf, ErrLen, [&] {
        Target &t = g_fake.target;
        const int32_t width = t.family == 6 ? 3 : 2;
        // Address counts words and Count counts bytes. Trailing bytes that do not fill a word are
        // ignored: five bytes at width 2 write two words. The bytes 8A 01 become the word 0x018A.
        for (int32_t i = 0; i + width <= Count; i += width) {
            uint32_t word = 0;
            for (int32_t b = 0; b < width; ++b)
                word |= uint32_t(Data[i + b]) << (8 * b);
            t.rom[Address + i / width] = word;
        }
        return true;
    });
}

uint8_t DBG_READ_ROM(uint8_t, int32_t Address, int32_t Count, uint8_t *Buffer, uint8_t *ErrBuf,
                     int32_t ErrLen)
{
    return framed("DBG_READ_ROM", ErrBuf, ErrLen, [&] {
        for (int32_t i = 0; i < Count; ++i)
            Buffer[i] = static_cast<uint8_t>(g_fake.target.rom[Address + i / 2] >> (8 * (i % 2)));
        return true;
    });
}

uint8_t DBG_WRITE_HSTACK(int32_t, int32_t, const uint8_t *, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_WRITE_HSTACK", ErrBuf, ErrLen, [] { return true; });
}

// Two calls: without a buffer the depth, then one 32-bit little-endian entry a stacked word.
uint8_t DBG_READ_STACK(uint16_t *Depth, uint8_t *Buffer, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_READ_STACK", ErrBuf, ErrLen, [&] {
        const auto &stack = g_fake.target.stack;
        *Depth = static_cast<uint16_t>(stack.size());
        // The buffer must hold four bytes for each word of the depth reported. A word 0x0123 is
        // stored as 23 01 00 00.
        if (Buffer)
            for (std::size_t i = 0; i < stack.size(); ++i)
                for (int b = 0; b < 4; ++b)
                    Buffer[4 * i + b] = static_cast<uint8_t>(stack[i] >> (8 * b));
        return true;
    });
}

uint8_t DBG_SET_TARGET_OUTPUT(TTargetOutputProc Callback)
{
    return framed("DBG_SET_TARGET_OUTPUT", nullptr, 0, [&] {
        // Null switches the output off. The export is allowed during a run, where the change
        // applies from the next pass.
        g_fake.output = Callback;
        return true;
    });
}

uint8_t DBG_SEND_TARGET_INPUT(uint8_t Ch, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_SEND_TARGET_INPUT", ErrBuf, ErrLen, [&] {
        g_fake.target.input += static_cast<char>(Ch);
        return true;
    });
}

uint8_t DBG_GET_CLOCK_SPEED(uint8_t, double *MHz, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_GET_CLOCK_SPEED", ErrBuf, ErrLen, [&] {
        *MHz = 20.0;
        return true;
    });
}

uint8_t DBG_READ_VDD(uint8_t, double *Volts, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_READ_VDD", ErrBuf, ErrLen, [&] {
        *Volts = 5.0;
        return true;
    });
}

uint8_t DBG_GET_DEVICE_ID(uint8_t, uint8_t *Text, int32_t TextLen, uint8_t *ErrBuf,
                          int32_t ErrLen)
{
    return framed("DBG_GET_DEVICE_ID", ErrBuf, ErrLen, [&] {
        WriteShortString(Text, "Device ID: 0E20", TextLen);
        return true;
    });
}

uint8_t DBG_SET18FJCHIP(uint8_t, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_SET18FJCHIP", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_READ_REVISION(uint8_t *Revision, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_READ_REVISION", ErrBuf, ErrLen, [&] {
        *Revision = g_fake.target.revision;
        return true;
    });
}

uint8_t DBG_WRITE_REVISION(uint8_t Revision, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_WRITE_REVISION", ErrBuf, ErrLen, [&] {
        // The same field is preset by FAKE_SET_REVISION, so a test can check a write by reading it
        // back.
        g_fake.target.revision = Revision;
        return true;
    });
}

uint8_t DBG_LAUNCH_CONFIGURATION(const uint8_t *, TLaunchSettings *Settings, uint8_t *ErrBuf,
                                 int32_t ErrLen)
{
    return framed("DBG_LAUNCH_CONFIGURATION", ErrBuf, ErrLen, [&] {
        *Settings = TLaunchSettings{1, 115200};
        return true;
    });
}

uint8_t DBG_TAVRO_SET_TARGET(uint8_t, uint16_t, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_TAVRO_SET_TARGET", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_TAVRO_DEACTIVATE(uint8_t, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_TAVRO_DEACTIVATE", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_TEST_ICD(uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_TEST_ICD", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_TEST_TARGET(uint8_t *Name, int32_t NameLen, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_TEST_TARGET", ErrBuf, ErrLen, [&] {
        WriteShortString(Name, g_fake.target.name, NameLen);
        return true;
    });
}

uint8_t DBG_TEST_COMM(int32_t, uint8_t *Report, int32_t ReportLen)
{
    // There is no separate error buffer: Report receives the text of a refusal or a requested
    // failure, and stays unwritten on success.
    return framed("DBG_TEST_COMM", Report, ReportLen, [] { return true; });
}

uint8_t DBG_TEST_PRODUCTION(uint8_t, uint8_t, uint8_t *Result, int32_t ResultLen, uint8_t *,
                            uint8_t *, uint8_t *, uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_TEST_PRODUCTION", ErrBuf, ErrLen, [&] {
        WriteShortString(Result, "Pass", ResultLen);
        return true;
    });
}

uint8_t DBG_STARTLOG(uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_STARTLOG", ErrBuf, ErrLen, [] { return true; });
}

uint8_t DBG_FINISHLOG(uint8_t *ErrBuf, int32_t ErrLen)
{
    return framed("DBG_FINISHLOG", ErrBuf, ErrLen, [] { return true; });
}

#ifndef FAKE_WITHOUT_DEVICE_INFO
uint8_t DBG_GET_DEVICE_INFO(uint32_t *Count, TUsbDeviceInfo *Devices)
{
    return framed("DBG_GET_DEVICE_INFO", nullptr, 0, [&] {
        const auto &units = g_fake.target.units;
        *Count = static_cast<uint32_t>(std::min<std::size_t>(units.size(), 129));
        // Count is limited to 129 as well, so it gives the number of entries copied, not the
        // number of units added. Devices needs room for that many.
        std::copy_n(units.begin(), *Count, Devices);
        return true;
    });
}
#endif

// The controls.

void FAKE_RESET(void)
{
    // The pump is the host's registration and survives; without it a later run could not call back
    // into the host. The log, requested failures, other callbacks and the target all return to
    // their defaults.
    const TMessagePump pump = g_fake.pump;
    g_fake = Fake{};
    g_fake.pump = pump;
}

// One name a line in call order. The pointer is good until the next FAKE_LOG or FAKE_RESET, which
// change the string behind it.
const char *FAKE_LOG(void)
{
    std::string &text = g_fake.logText;
    text.clear();
    for (const std::string &entry : g_fake.log)
        text += entry + "\n";
    return text.c_str();
}

void FAKE_CLEAR_LOG(void)
{
    g_fake.log.clear();
}

void FAKE_FAIL(const char *exportName, const char *text)
{
    // Null removes the failure, while an empty text still makes the export fail, only without a
    // message.
    if (text)
        g_fake.failures[exportName] = text;
    else
        g_fake.failures.erase(exportName);
}

// Has no effect until the host has set a warning callback. The request holds for every later call
// and is withdrawn only by FAKE_RESET.
void FAKE_WARN_BEFORE(const char *exportName)
{
    g_fake.warnBefore.insert(exportName);
}

// Returns the number of rows whatever the index, leaving the outputs alone when it is out of
// range. An index of -1 thus asks for the count alone.
int32_t FAKE_EXPORT_ROW(int32_t index, const char **name, int32_t *nesting)
{
    const auto count = static_cast<int32_t>(std::size(kRows));
    if (index >= 0 && index < count) {
        *name = kRows[index].name;
        *nesting = kRows[index].nesting;
    }
    return count;
}

TMessagePump FAKE_PUMP(void)
{
    return g_fake.pump;
}

const char *FAKE_BUSY_HOLDER(void)
{
    // The holder's name outlives the release of the flag, hence the test of busy first.
    return g_fake.busy ? g_fake.holder.c_str() : "";
}

// Concerns the latest download or firmware update whose body ran, cancelled ones included.
int32_t FAKE_PROGRESS_REPORTS(void)
{
    return g_fake.progressReports;
}

// Sets these four values only; memories, breakpoints and scripts stay, so a fresh target needs
// FAKE_RESET first.
void FAKE_SET_TARGET(int32_t family, const char *name, int32_t pc, uint16_t w)
{
    Target &t = g_fake.target;
    t.family = family;
    t.name = name;
    t.pc = pc;
    t.w = w;
}

void FAKE_GET_TARGET(int32_t *pc, uint16_t *w)
{
    *pc = g_fake.target.pc;
    *w = g_fake.target.w;
}

// Bypasses framed: nothing is logged and the busy flag does not matter. A range outside the memory
// is ignored without a sign.
void FAKE_SET_MEMORY(int32_t kind, int32_t address, int32_t count, const uint8_t *data)
{
    writeMemory(kind, address, count, data, nullptr, 0);
}

// Returns count or 0, never a part of the range.
int32_t FAKE_READ_MEMORY(int32_t kind, int32_t address, int32_t count, uint8_t *data)
{
    return readMemory(kind, address, count, data, nullptr, 0) ? count : 0;
}

uint32_t FAKE_ROM_WORD(int32_t address)
{
    // find rather than [], which would add the missing word as 0. The answer for an absent word
    // cannot be mistaken for one stored by DBG_WRITE_ROM, whose words have at most 24 bits.
    const auto found = g_fake.target.rom.find(address);
    return found == g_fake.target.rom.end() ? 0xFFFFFFFF : found->second;
}

void FAKE_SET_BREAK_CAPACITY(int32_t capacity)
{
    // A negative capacity becomes 0 before the cast, which would otherwise turn it into a huge
    // number. Breakpoints already set above the new capacity stay.
    g_fake.target.breakCapacity = static_cast<std::size_t>(std::max(capacity, 0));
}

// Copies at most max addresses but returns the full number, so a result above max tells the caller
// that the list was cut.
int32_t FAKE_BREAKPOINTS(int32_t *addresses, int32_t max)
{
    const auto &list = g_fake.target.breakpoints;
    const auto count = static_cast<int32_t>(list.size());
    std::copy_n(list.begin(), std::min(count, max), addresses);
    return count;
}

void FAKE_SET_STEP_SCRIPT(const int32_t *pcs, int32_t count)
{
    g_fake.target.stepScript.assign(pcs, pcs + count);
    // Without the rewind a new script would be entered at the point the old one had reached.
    g_fake.target.stepIndex = 0;
}

// No position to rewind, since each run starts the path afresh. A count of 0 brings back counting
// up by one.
void FAKE_SET_RUN_PATH(const int32_t *pcs, int32_t count)
{
    g_fake.target.runPath.assign(pcs, pcs + count);
}

void FAKE_SET_USER_STREAM(const char *text)
{
    g_fake.target.userStream = text;
}

// Even a limit of 0 lets one pass through, as run compares with "greater than".
void FAKE_SET_RUN_LIMIT(int32_t steps)
{
    g_fake.target.runLimit = steps;
}

// Rows beyond the sixth are kept but not reported by DBG_GET_OPTIONS.
void FAKE_SET_OPTIONS(const char *const *rows, int32_t count)
{
    g_fake.target.options.assign(rows, rows + count);
}

void FAKE_SET_REVISION(uint8_t revision)
{
    g_fake.target.revision = revision;
}

void FAKE_SET_VERIFICATION(const char *text)
{
    g_fake.target.verification = text;
}

// Adds to the units of earlier calls; only FAKE_RESET empties the list.
void FAKE_ADD_UNIT(const char *description, const char *serialNumber, int32_t index)
{
    TUsbDeviceInfo unit{};
    WriteShortString(unit.Description, description);
    WriteShortString(unit.SerialNumber, serialNumber);
    unit.Index = index;
    g_fake.target.units.push_back(unit);
}

void FAKE_SET_STACK(const uint32_t *words, int32_t count)
{
    g_fake.target.stack.assign(words, words + count);
}

// Points into the live string, so copy the text before more input arrives or the fake is reset.
const char *FAKE_TARGET_INPUT(void)
{
    return g_fake.target.input.c_str();
}

} // extern "C"
