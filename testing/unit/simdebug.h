// Slice 5 of the simulated unit: the debug executive and a run model. The unit checks, as a
// real one would, that program memory holds the executive and its entry jump and that the
// configuration allows debugging before it answers a reset into the executive; it reads and
// writes target RAM through the device's RAM map (a mirror reaches its real cell) and counts
// the reads of each real cell; and it runs the target without emulating instructions: the
// program counter walks a scripted path at a set speed and halts at the break address, while a
// user-stream script shows characters, pushes and pops bytes and asks for input.
//
// Only the 14-bit family's executive layout is known: the image at twice its word address,
// the entry jump at 0x4008 and the DEBUG bit (0x0800, clear to debug) of the configuration
// word at 0x400E. What the driver's description leaves open is marked "Own choice".
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/unit/simclock.h"
#include "testing/unit/simcore.h"
#include "testing/unit/simlink.h"

namespace qvx::sim {

// A user-stream event fires once its key is reached: a virtual time (ms after the run began)
// or a program counter the walk arrives at. Events fire in the order given.
enum class StreamKey : int { Time = 0, ProgramCounter = 1 };
enum class StreamAction : int {
    Display = 0, // the character value goes to the host
    Push = 1,    // value is pushed on the host's byte stack
    Pop = 2,     // the host's byte stack is popped
    Input = 3,   // the target asks for a byte and waits for the host's 0x08 v
};
struct StreamEvent {
    StreamKey key = StreamKey::Time;
    std::uint32_t at = 0;
    StreamAction action = StreamAction::Display;
    std::uint8_t value = 0;
};

// What one RAM address of the map is.
struct RamCell {
    enum Kind { Real, Zero, ProgramCounter, Missing } kind = Real;
    std::uint32_t real = 0; // the cell a Real address reads and writes
};

// How the run model reaches the host and the unit's program memory.
struct DebugPort {
    std::function<void(std::uint8_t code, std::string payload)> packet; // framed, waits for 0x06
    std::function<void(std::string bytes)> raw;                         // user-stream frames
    std::function<std::string(std::uint32_t address, std::size_t count)> readProgram;
    std::function<void(std::string what)> note;                         // a trace line
    // Whether program memory holds the break word at a program counter (12/14-bit targets).
    std::function<bool(std::uint32_t counter)> breakWordAt;
    // Whether the executive's break slots halt the program arriving at a counter (PIC18).
    std::function<bool(std::uint32_t counter)> breakSlotAt;
    // Target RAM by real cell, past the map: what the executing program sees and leaves.
    std::function<std::string(std::uint32_t address, std::size_t count)> readRam;
    std::function<void(std::uint32_t address, const std::string &bytes)> writeRam;
};

// Own choice: the executing target's speed, a million instructions a second (a 4 MHz clock).
inline constexpr std::uint32_t kDefaultInstructionsPerMs = 1000;

class SimDebug {
public:
    void connect(SimClock &clock, DebugPort port);

    // Configuration.
    void setExecutive(std::uint32_t wordAddress, std::string image);
    // The 14-bit layout checks the entry jump and the DEBUG bit too; the 12-bit one only the
    // image. Program cells of wordMask bits hold the image with each word masked (0: bytes).
    void setExecutiveLayout(bool jumpAndDebugBit, std::uint16_t wordMask)
    {
        m_jumpAndDebugBit = jumpAndDebugBit;
        m_wordMask = wordMask;
    }
    // A reset into the debugger found the executive: it answers until the target is held in
    // reset, released to run alone or reset without it.
    bool inExecutive() const { return m_inExecutive; }
    void setResetCounter(std::uint32_t counter) { m_resetCounter = counter & 0xFFFFFF; }
    // Entries of four bytes as the 'I' record holds them; empty: RAM is flat.
    void setRamMap(const std::string &entries);
    void setRunPath(std::vector<std::uint32_t> path, SimTime msPerStep);
    void setFreeRunAddress(std::uint32_t address) { m_freeRunAddress = address & 0xFFFFFF; }
    void setStreamScript(std::vector<StreamEvent> events);
    // Execution: runs and steps execute the program with a core of this shape, reset now. The
    // debugger reads W at wRegister, as the executive leaves it there. Time-keyed stream events
    // still fire; program-counter keys and the scripted path are for the walk only.
    void setExecution(const CoreShape &shape, std::uint16_t wRegister,
                      std::uint32_t instructionsPerMs = kDefaultInstructionsPerMs);
    void clearExecution() { m_core.reset(); }
    const SimCore *core() const { return m_core.get(); }

    // The run state, as the control calls set and read it.
    void setTarget(bool running, std::uint32_t programCounter);
    bool running() const { return m_running; }
    std::uint32_t programCounter() const { return m_programCounter; }
    void reboot();

    // The run-control commands 0x50-0x56; none for other codes.
    std::optional<Answer> command(std::uint8_t code, const std::string &payload);
    RamCell ramCell(std::uint32_t address) const;
    void countRead(std::uint32_t real) { ++m_ramReads[real]; }
    int ramReads(std::uint32_t real) const;

    // What the host sent outside frames.
    void hostStop();
    void hostInput(std::uint8_t value);

    std::optional<SimTime> nextEvent() const { return m_nextStep; }
    void runDue(SimTime now);

private:
    struct MapEntry {
        std::uint32_t address;
        std::uint32_t count;
        std::uint8_t kind;
        std::uint32_t target; // kind 6: the address the next entry holds
    };

    Answer status(std::uint8_t state, std::uint32_t counter) const;
    bool executiveInPlace() const;
    void startRun(std::optional<std::uint32_t> breakAddress, bool userStream);
    void halt(std::string why);
    void step();
    void fireScript();
    void sendStream(std::string bytes);
    RamCell resolve(std::uint32_t address, int depth) const;
    // Execution: the unit's memories into the core before it runs, its state back after.
    void loadCore();
    void showCore();
    bool executiveCell(std::uint32_t address) const;
    void resetCore();
    void executeDue();
    std::vector<std::uint32_t> runBreaks() const;

    SimClock *m_clock = nullptr;
    DebugPort m_port;

    std::optional<std::uint32_t> m_executiveWord;
    std::string m_executive;
    bool m_jumpAndDebugBit = true;
    std::uint16_t m_wordMask = 0;
    bool m_inExecutive = false;
    std::uint32_t m_resetCounter = 0;
    std::vector<MapEntry> m_map;
    std::map<std::uint32_t, int> m_ramReads;

    bool m_running = false;
    std::uint32_t m_programCounter = 0;
    std::vector<std::uint32_t> m_path;
    SimTime m_msPerStep = 1;
    std::optional<std::uint32_t> m_freeRunAddress;
    std::optional<std::uint32_t> m_breakAddress; // none while running free
    bool m_userStream = false;
    bool m_walked = false; // the walk moved since the run began
    SimTime m_runStart = 0;
    std::size_t m_pathIndex = 0;
    std::optional<SimTime> m_nextStep;
    std::deque<StreamEvent> m_script;
    bool m_waitingForInput = false;
    int m_inputAhead = 0; // input bytes that came before the target asked

    std::unique_ptr<SimCore> m_core;
    std::uint16_t m_wRegister = 0;
    std::uint32_t m_instructionsPerMs = kDefaultInstructionsPerMs;
    std::string m_shown; // target RAM as the core last left it, W at its address
    std::vector<std::uint32_t> m_breaks; // this run's break addresses
    bool m_stepOff = false;              // the run's first instruction runs even at a break
};

} // namespace qvx::sim
