// The simulated D2XX library as a test drives it: loads the library file by path (the same
// file the driver loads, so both see one world) and calls its control interface.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dynlib.h"

namespace qvx::sim {

// One attached device as the table holds it.
struct DeviceSpec {
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::string eepromDescription;
    std::string serialNumber;    // as listed
    std::string listDescription; // as listed
};

// The units and a foreign device, as a test's table holds them.
DeviceSpec icdV40(std::string serialNumber = "QV40A001");
DeviceSpec icdV(std::string serialNumber = "QV00B001");
DeviceSpec tavro(std::string serialNumber = "QVT0C001");
DeviceSpec foreignFtdi(std::string serialNumber = "FT9XK2L1");

enum class GreetingKind : int {
    Packet = 0,
    Nothing = 1,
    Garbage = 2,
    TavroBootloader = 3,
    IcdBootloader = 4,
    NeedsReloading = 5,
};

// The unit's link faults, numbered as the library takes them (testing/unit/simlink.h).
enum class LinkFault : int {
    CorruptChecksum = 0,
    DropAnswer = 1,
    WithholdAck = 2,
    DelayAck = 3,
    Nak = 4,
    GarbagePrefix = 5,
    SplitStall = 6,
    PacketInsteadOfAck = 7,
    OtherCode = 8,
    ButtonReportFirst = 9,
    ShortPayload = 10,
    LengthZero = 11,
    Flood = 12,       // param garbage bytes (0: 300) before an answer
    RandomBytes = 13, // param random bytes (0: 4) before and inside an answer
};

// Which transmissions a fault hits: times of them after the first skip, of command (-1: any).
struct FaultScope {
    int times = 1;
    int command = -1;
    std::int64_t param = 0;
    int skip = 0;
};

enum class AnswerKind : int { Frame = 0, Done = 1, None = 2 };

// The command set's faults, memories and history (testing/unit/simcommands.h).
enum class CommandFault : int { WrongEcho = 0, MissingByte = 1, LinkTestStatus = 2, LinkTestAltered = 3 };
enum class Memory : int {
    Program = 0,
    DataEeprom = 1,
    Ram = 2,
    Stack = 3,
    UnitEeprom = 4,
    UnitFlash = 5,
};
enum class History : int {
    Algorithms = 0,
    EraseKinds = 1,
    VoltageLevels = 2,
    FlashAddressWidths = 3,
};

// One event of a user-stream script (testing/unit/simdebug.h).
enum class StreamKey : int { Time = 0, ProgramCounter = 1 };
enum class StreamAction : int { Display = 0, Push = 1, Pop = 2, Input = 3 };
// A 12-bit or 14-bit target (testing/unit/simwordtarget.h).
struct WordTarget {
    int bits = 14;
    std::uint32_t programWords = 1024;
    std::uint32_t configWord = 0x2007;
    std::uint16_t deviceId = 0;
    std::uint16_t protectMask = 0x2000; // any of these bits clear: code protected
    bool bandGap = false;
    std::uint16_t oscCal = 0;           // the factory word in the last program word
    std::uint32_t oscCalBackup = 0;
};

// A RAM access of the running program on a PIC18 target (testing/unit/simbytetarget.h).
struct RamAccess {
    std::uint32_t counter;
    std::uint16_t address;
    bool write;
    std::uint8_t value = 0;
};

struct StreamEvent {
    StreamKey key;
    std::uint32_t at;
    StreamAction action;
    std::uint8_t value = 0;
};

// Slice 14: a trigger's point and what it does (testing/unit/simunit.h).
enum class TriggerAction : int { Unplug = 0, UnplugReplug = 1, SilentReset = 2, Flood = 3 };
enum class TriggerKind : int { AtByte = 0, AtFrame = 1, AtTime = 2 };
struct TriggerPoint {
    TriggerKind kind = TriggerKind::AtFrame; // the count-th host frame of command (-1: any),
    int command = -1;                        // the count-th byte from the host from now on,
    std::int64_t count = 1;                  // or count ms of virtual time from now
};
// Fault kinds a unit counts beyond the link faults' numbers.
inline constexpr int kCommandFaultKind = 32; // + CommandFault
inline constexpr int kUnplugKind = 48;
inline constexpr int kUnplugReplugKind = 49;
inline constexpr int kSilentResetKind = 50;

// What the write audit found.
struct AuditCounts {
    int wrong = 0; // the three below together
    int differing = 0;
    int misplaced = 0;
    int unexpected = 0;
    int writes = 0;
};
// The image a write audit expects: program bytes by HEX-file address, EEPROM bytes by offset.
struct AuditImage {
    std::map<std::uint32_t, std::uint8_t> program;
    std::map<std::uint32_t, std::uint8_t> eeprom;
    std::string programBlank = "\xFF";
    std::uint8_t algorithm = 0;
    std::uint8_t voltage = 0;
};

class Ftd2xxSim {
public:
    // std::runtime_error when the library does not load or lacks its control interface.
    explicit Ftd2xxSim(const std::string &path);

    const std::string &path() const { return m_library.path(); }
    // The loaded library, for the control interfaces of other layers of the unit.
    const DynamicLibrary &library() const { return m_library; }

    void reset();
    int addDevice(const DeviceSpec &device);
    void removeDevice(int device);
    void setHeldOpen(int device, bool held);
    void unplug(int device);
    void replug(int device);
    void setWriteLimit(int device, std::uint32_t bytesPerCall);
    // Slice 12: the serial layer opens path as device's unit.
    void attachSerial(const std::string &path, int device);
    // A pty bridge to device's unit; returns the slave's path (std::runtime_error when none).
    std::string startPtyBridge(int device);
    void stopPtyBridge(int device);
    // The next times calls of entry answer status.
    void injectStatus(const std::string &entry, std::uint32_t status, int times = 1);

    void unitSend(int device, std::string_view bytes);
    std::string unitReceived(int device);
    void clearUnitReceived(int device);
    void setUnitBaud(int device, std::uint32_t baud);
    std::uint32_t unitBaud(int device);
    std::uint32_t hostBaud(int device);
    void setGreeting(int device, GreetingKind kind, std::uint8_t major = 1,
                     std::uint8_t minor = 5);
    void setBootDelay(int device, std::int64_t ms);
    void setUnitCts(int device, bool high);
    bool unitDtr(int device);
    bool unitRts(int device);
    int unitBoots(int device);

    // The link layer.
    void setLink(int device, bool on);
    void setBootloader(int device, std::uint8_t revision, bool acksStart = true,
                       std::int64_t startMs = 200);
    void setFirmware(int device, std::uint8_t code, std::uint8_t major, std::uint8_t minor);
    // Slice 11: the firmware version lives at offset of the unit's flash (none: off).
    void setFlashVersion(int device, std::optional<std::uint32_t> offset);
    void setStartByte(int device, std::uint8_t start);
    void setAnswer(int device, std::uint8_t command, AnswerKind kind, std::uint8_t answerCode = 0,
                   std::string_view payload = {});
    void injectFault(int device, LinkFault fault, FaultScope scope = {});
    void clearFaults(int device);
    // Random faults of the kinds in kindMask (bit n: LinkFault n), each transmission hit with
    // chance rate; rate 0 switches them off.
    void setRandomFaults(int device, std::uint32_t seed, double rate, std::uint32_t kindMask,
                         std::int64_t maxDelayMs);
    int randomFaultsFired(int device);
    void sendPacket(int device, std::uint8_t code, std::string_view payload = {});
    void sendLater(int device, std::string_view bytes, std::int64_t delayMs);
    void setWireTime(int device, bool on, std::int64_t turnaroundMs = 0);
    int executed(int device, std::uint8_t command);
    std::string unitInput(int device);
    int unitStops(int device);

    // The command set.
    void setSupplyMillivolts(int device, std::int32_t millivolts);
    void setFamilyMask(int device, std::uint8_t mask);
    void setPacketSize(int device, int size);
    void setTargetSpeed(int device, std::uint16_t count);
    void setTarget(int device, bool running, std::uint32_t programCounter);
    bool targetRunning(int device, std::uint32_t *programCounter = nullptr);
    void injectCommandFault(int device, CommandFault fault, int times = 1, int command = -1);
    std::string memory(int device, Memory memory, std::uint32_t address, std::uint32_t count);
    void setMemory(int device, Memory memory, std::uint32_t address, std::string_view bytes);
    std::string history(int device, History kind);

    // The debug executive and run model.
    void setExecutive(int device, std::uint32_t wordAddress, std::string_view image);
    void setResetCounter(int device, std::uint32_t counter);
    // Four bytes an entry, as the 'I' record holds them; empty: flat RAM.
    void setRamMap(int device, std::string_view entries);
    int ramReads(int device, std::uint32_t realAddress);
    void setRunPath(int device, const std::vector<std::uint32_t> &path, std::int64_t msPerStep = 1);
    void setFreeRunAddress(int device, std::uint32_t address);
    void setStreamScript(int device, const std::vector<StreamEvent> &events);
    // Runs and steps execute the program on a core of the part; false: no core for it.
    bool setExecution(int device, const std::string &part, std::uint16_t wRegister,
                      std::uint32_t instructionsPerMs = 0);
    std::uint64_t instructions(int device);
    // Slice 6: a 12/14-bit target, its clock and the calibration programs it recognises.
    void setWordTarget(int device, const WordTarget &shape);
    void setClockModel(int device, std::uint16_t ramAddress, std::uint8_t crossing, double mhzPerStep);
    void addCalibrationProgram(int device, std::uint32_t fileAddress, std::string_view image);
    // Slice 7: a PIC18 target, the RAM accesses of its program, lost row writes.
    void setByteTarget(int device, std::uint32_t programBytes, std::uint16_t deviceId);
    void setRamAccesses(int device, const std::vector<RamAccess> &accesses);
    void loseRowWrites(int device, int count);
    // Slice 8: a 24-bit target.
    void setWideTarget(int device, std::uint32_t deviceId);
    void setStrictFlash(int device, bool wordAddressed);
    void stickFlashByte(int device, std::uint32_t byteAddress, std::uint8_t value);

    // Slice 14: triggers, the silent reset, the faults applied and the write audit.
    void addTrigger(int device, TriggerPoint point, TriggerAction action, std::int64_t param = 0);
    void clearTriggers(int device);
    void silentReset(int device);
    // Faults applied of a kind (a LinkFault number, kCommandFaultKind + n, kUnplugKind ...);
    // -1: all of them.
    int faultsApplied(int device, int kind = -1);
    void clearFaultCounts(int device);
    void setWriteAudit(int device, const AuditImage &image);
    void clearWriteAudit(int device);
    AuditCounts writeAudit(int device);
    std::string writeAuditFindings(int device);
    std::vector<std::string> callLog();
    // The log without the calls of one entry point (the probes, say).
    std::vector<std::string> callLogExcept(std::string_view entry);
    void clearCallLog();
    std::string trace();
    void clearTrace();

    std::int64_t now();
    void advance(std::int64_t ms);

private:
    template <class Function>
    Function bound(const char *name) const;

    DynamicLibrary m_library;
};

} // namespace qvx::sim
