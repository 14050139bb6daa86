// The command set of a simulated unit's firmware on flat memories: every command code of the
// unit's protocol answered with its answer code and payload layout, the unit's own EEPROM and
// flash, a flat target (program memory with configuration and device ids, data EEPROM, RAM
// and stack, addressed the way the commands send them), a halted/running state with a program
// counter, and the history of what the host chose (algorithm codes, erase kinds, voltage
// levels). Faults of this slice alter echoes and data; the link layer's faults cut answers.
//
// What the unit does that the driver's description leaves open is this simulator's own
// choice, marked "Own choice" where it is made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "testing/unit/simfaultcounts.h"
#include "testing/unit/simbytetarget.h"
#include "testing/unit/simdebug.h"
#include "testing/unit/simlink.h"
#include "testing/unit/simwordtarget.h"
#include "testing/unit/simwriteaudit.h"

namespace qvx::sim {

// Volts per step of the supply sample (analogue input 0).
inline constexpr double kSupplyVoltsPerStep = 0.026195;

enum class CommandFault : int {
    WrongEcho = 0,       // a read echoes its address plus one
    MissingByte = 1,     // a read answers one data byte fewer than asked
    LinkTestStatus = 2,  // the link test reports status 1 (bad data received)
    LinkTestAltered = 3, // the link test's echo has one byte changed
};

// The memories a test reads and writes directly.
enum class SimMemory : int {
    Program = 0,    // target program memory, configuration and ids: 24-bit device addresses
                    // (a 12/14-bit target: device words, two bytes each, as they are)
    DataEeprom = 1, // target data EEPROM: 16-bit addresses
    Ram = 2,        // target RAM: 16-bit addresses
    Stack = 3,      // target stack: 16-bit addresses
    UnitEeprom = 4, // the unit's 256-byte EEPROM; byte 0 the hardware revision
    UnitFlash = 5,  // the unit's own program memory: 24-bit addresses
};

// What the host chose, in order.
// FlashAddressWidths: the address bytes (2 or 3) of each write into the unit's own flash.
enum class SimHistory : int {
    Algorithms = 0,
    EraseKinds = 1,
    VoltageLevels = 2,
    FlashAddressWidths = 3,
};

// What the link knows that the commands need.
struct CommandContext {
    bool inBootloader = false; // only the firmware-reload commands are answered
    bool bootloaderGreeted = false; // the unit's flash takes three-byte addresses
    std::uint8_t firmwareCode = 0x90;
    std::uint8_t major = 1;
    std::uint8_t minor = 5;
};

class SimCommands {
public:
    // switchBaud changes the unit's rate (after the host accepted the baud-change answer).
    explicit SimCommands(std::function<void(std::uint32_t baud)> switchBaud);

    // The answer to command, or none when the command set does not know it.
    std::optional<Answer> answer(std::uint8_t command, const std::string &payload,
                                 const CommandContext &context);
    // A reboot: programming voltage off, no algorithm, the target halted at 0. Memories stay.
    void reboot();

    void setSupplyVolts(double volts) { m_supplyVolts = volts; }
    void setFamilyMask(std::uint8_t mask) { m_familyMask = mask; }
    // 0, 64 or 255; a negative size answers 0xFF as old firmware does.
    void setPacketSize(int size) { m_packetSize = size; }
    void setTargetSpeed(std::uint16_t count) { m_targetSpeed = count; }
    void setTarget(bool running, std::uint32_t programCounter)
    {
        m_debug.setTarget(running, programCounter);
    }
    bool running() const { return m_debug.running(); }
    std::uint32_t programCounter() const { return m_debug.programCounter(); }
    // The debug executive, the RAM map and the run model (slice 5).
    SimDebug &debug() { return m_debug; }
    const SimDebug &debug() const { return m_debug; }
    // What the host sends outside frames: the stop byte, an input byte for the target.
    void hostStop() { m_debug.hostStop(); }
    void hostInput(std::uint8_t value) { m_debug.hostInput(value); }
    bool voltageOn() const { return m_voltageOn; }

    // Slice 6: a 12-bit or 14-bit target in place of the flat one. Its RAM and clock commands
    // are answered only while the debug executive or, after 0x51, a calibration program runs.
    void setWordTarget(const WordTargetShape &shape);
    const SimWordTarget &wordTarget() const { return m_wordTarget; }
    // The target clock follows the OSCCAL register at ramAddress: 4.0 MHz when it holds
    // crossing, mhzPerStep more for each step above.
    void setClockModel(std::uint16_t ramAddress, std::uint8_t crossing, double mhzPerStep);
    double targetMhz() const;
    // A calibration program the unit recognises in program memory (file addressing).
    void addCalibrationProgram(std::uint32_t fileAddress, std::string image);
    // Program memory in file addressing, as the debug slice checks the executive.
    std::string programFileBytes(std::uint32_t address, std::size_t count) const;
    // Whether the program word at the address is the break word: 0x0061 at a 12/14-bit
    // target's word address, 0xE0 0x00 at a PIC18 target's byte address.
    bool breakWordAt(std::uint32_t word) const;

    // Slice 7: a PIC18 target on the flat program space, freshly erased with its device id;
    // the free-run address becomes the end of its program memory.
    void setByteTarget(const ByteTargetShape &shape);
    SimByteTarget &byteTarget() { return m_byteTarget; }
    // Whether the PIC18 executive's break slots halt the program arriving at counter.
    bool breakSlotAt(std::uint32_t counter);

    // Slice 8: a 24-bit target. Program memory is a row of 24-bit cells, one at each even
    // program-counter address, erased to 0xFFFFFF; the commands carry three bytes per cell, a
    // read or write at a device address running on through the following cells. The device
    // id (three bytes) lies at 0xFF0000, the configuration words at 0xF80000; only the bulk
    // erase clears memory. Own choice: an odd address means the cell below it.
    void setWideTarget(std::uint32_t deviceId);
    bool wideTarget() const { return m_wideTarget; }

    // Slice 9: the unit's own flash as flash behaves. It erases in 64-byte blocks (0x3A: the
    // block holding the address and count - 1 more); a write only clears bits, so a block
    // written without an erase keeps what was there. 0x32 is taken while a bootloader runs
    // (three address bytes) or between the reload start 0x31 and the reload finish 0x33 (two);
    // own choice: a reload erases each block before its first write. wordAddressed: the
    // commands carry word addresses (the PIC16-based unit), two bytes each; the direct
    // read and write of SimMemory::UnitFlash stay in bytes.
    void setStrictUnitFlash(bool wordAddressed);
    // The flash byte at byteAddress does not store: it always reads value.
    void stickUnitFlashByte(std::uint32_t byteAddress, std::uint8_t value);

    // Slice 13, the production station: the wiring of a unit on the test fixture's board. Port
    // B bit 4 reads the inverse of the host's RTS line and the unit drives CTS high while the
    // port B data it was told holds bit 5 clear.
    void setFixtureWiring(bool on) { m_fixtureWiring = on; }
    bool fixtureWiring() const { return m_fixtureWiring; }
    void setRtsLine(bool high) { m_rtsLine = high; }
    bool fixtureCts() const;
    // The six signal-state bytes of the last 0x14, as the host sent them.
    const std::string &drivenSignals() const { return m_driven; }
    void setAnalog1(std::uint8_t value) { m_analog1 = value; }
    // A baud change to this rate is refused with 0xFF.
    void failBaudRate(std::uint32_t baud) { m_failedBauds.insert(baud); }

    void injectFault(CommandFault fault, int times, int command);
    void clearFaults() { m_faults.clear(); }
    // Command faults actually applied, of a kind or of all kinds.
    int faultsApplied(std::optional<CommandFault> kind = std::nullopt) const;
    void clearFaultCounts() { m_applied.clear(); }

    // Slice 14: the audit of every target write (program memory, configuration, EEPROM).
    SimWriteAudit &writeAudit() { return m_audit; }
    const SimWriteAudit &writeAudit() const { return m_audit; }

    std::string read(SimMemory memory, std::uint32_t address, std::size_t count) const;
    void write(SimMemory memory, std::uint32_t address, std::string_view bytes);
    const std::vector<std::uint8_t> &history(SimHistory kind) const;

private:
    struct InjectedFault {
        CommandFault fault;
        int times;
        int command;
    };
    // A flat byte space: bytes never written read as fill.
    struct Space {
        std::uint32_t mask;
        std::uint8_t fill;
        std::map<std::uint32_t, std::uint8_t> bytes;
        std::string read(std::uint32_t address, std::size_t count) const;
        void write(std::uint32_t address, std::string_view data);
        void erase() { bytes.clear(); }
    };

    bool takeFault(CommandFault fault, std::uint8_t command);
    WriteConditions conditions(bool throughExecutive) const;
    ProgramForm programForm() const;
    std::optional<Answer> strictUnitFlash(std::uint8_t command, const std::string &payload,
                                          const CommandContext &context);
    std::string strictFlashRead(std::uint32_t address, std::size_t count) const;
    Space &space(SimMemory memory);
    const Space &space(SimMemory memory) const;
    std::optional<Answer> firmware(std::uint8_t command, const std::string &payload,
                                   const CommandContext &context);
    std::optional<Answer> unitFlash(std::uint8_t command, const std::string &payload,
                                    const CommandContext &context);
    std::optional<Answer> programming(std::uint8_t command, const std::string &payload);
    std::optional<Answer> runControl(std::uint8_t command, const std::string &payload);
    // A read of count bytes at an address of width bytes: answerCode, the echo, the data.
    Answer readAnswer(std::uint8_t command, std::uint8_t answerCode, SimMemory memory,
                      const std::string &payload, std::size_t width, bool echoCount = false);
    // Target RAM through the debug slice's map: what count bytes from address read as.
    std::string readRam(std::uint32_t address, std::size_t count);
    void writeRam(std::uint32_t address, std::string_view bytes);
    std::string signalStates() const;
    std::uint16_t speedCount() const;
    bool calibrationProgramInPlace() const;
    // The RAM and clock commands of a 12/14-bit target need a program that answers them.
    bool targetAnswers() const;

    std::function<void(std::uint32_t)> m_switchBaud;
    double m_supplyVolts = 5.0;
    std::uint8_t m_familyMask = 7;
    int m_packetSize = 255;
    std::uint16_t m_targetSpeed = 8;
    std::string m_ports = std::string(3, '\0');
    std::string m_driven;
    bool m_fixtureWiring = false;
    bool m_rtsLine = true;
    std::uint8_t m_analog1 = 0;
    std::set<std::uint32_t> m_failedBauds;
    bool m_voltageOn = false;
    std::optional<std::uint8_t> m_algorithm;
    SimDebug m_debug;
    std::vector<InjectedFault> m_faults;
    FaultCounts m_applied;
    SimWriteAudit m_audit;
    std::vector<std::uint8_t> m_history[4];
    Space m_program{0xFFFFFF, 0xFF, {}};
    Space m_dataEeprom{0xFFFF, 0xFF, {}};
    Space m_ram{0xFFFF, 0x00, {}};
    Space m_stack{0xFFFF, 0x00, {}};
    Space m_unitEeprom{0xFF, 0xFF, {}};
    Space m_unitFlash{0xFFFFFF, 0xFF, {}};
    bool m_strictFlash = false;
    bool m_flashWordAddressed = false;
    bool m_reloading = false;
    std::set<std::uint32_t> m_reloadErased; // blocks a reload erased already
    std::map<std::uint32_t, std::uint8_t> m_stuckFlash;
    SimWordTarget m_wordTarget;
    SimByteTarget m_byteTarget;
    bool m_wideTarget = false;
    Space m_wideProgram{0xFFFFFFFF, 0xFF, {}}; // three bytes per cell, cells in address order
    struct ClockModel {
        std::uint16_t ramAddress;
        std::uint8_t crossing;
        double mhzPerStep;
    };
    std::optional<ClockModel> m_clockModel;
    std::vector<std::pair<std::uint32_t, std::string>> m_calibrationPrograms;
    bool m_calibrating = false;
};

} // namespace qvx::sim
