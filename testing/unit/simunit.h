// One simulated debugger unit, seen from its cable: the physical layer. Bytes cross in each
// direction through a queue; the host side is the USB interface chip with its own baud rate
// and the DTR and RTS lines it drives, the unit side has its own baud rate and drives CTS. A
// byte sent at one rate and taken at another arrives as garbage, always the same garbage for
// the same byte and rates. A DTR pulse (low for at least 50 ms, then high) reboots the unit at
// 19200 baud; after its boot delay its link layer sends its greeting. The link layer reads
// what the host sent as it arrives. With wire time switched on, each byte takes 10 bit times
// at the unit's rate to cross, in either direction, one after the other.
//
// What the unit does that the driver's description leaves open is this simulator's own
// choice, marked "Own choice" where it is made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/unit/simfaultcounts.h"
#include "testing/unit/simclock.h"
#include "testing/unit/simcommands.h"
#include "testing/unit/simlink.h"
#include "testing/unit/simmc.h"
#include "testing/unit/simtrace.h"

namespace qvx::sim {

inline constexpr std::uint32_t kUnitBootBaud = 19200;
// A reset pulse: DTR low at least this long, then high.
inline constexpr SimTime kResetPulseMs = 50;
// Own choice: the interface chip's rate at power-on.
inline constexpr std::uint32_t kChipPowerOnBaud = 9600;
// Own choice: the time from the end of a reset pulse to the greeting.
inline constexpr SimTime kDefaultBootDelayMs = 20;

// The byte taken at readBaud when byte was sent at sentBaud: byte itself at equal rates,
// otherwise a different byte that depends only on the three values.
std::uint8_t crossedByte(std::uint8_t byte, std::uint32_t sentBaud, std::uint32_t readBaud);

// The greeting packet: start byte, length, 0x90, major, minor, XOR checksum.
std::string greetingPacket(std::uint8_t major, std::uint8_t minor);

// Slice 14: what a trigger does when its point is reached.
enum class TriggerAction : int {
    Unplug = 0,         // the unit leaves the bus (the world unplugs its device)
    UnplugReplug = 1,   // ... and comes back param ms later
    SilentReset = 2,    // the unit reboots at 19200 baud without the host knowing
    Flood = 3,          // param garbage bytes (0: 300) towards the host, at once
};
// The fault kinds a unit counts beside the link's (testing/unit/simlink.h's Fault numbers)
// and the command set's (32 + CommandFault).
inline constexpr int kCommandFaultKindBase = 32;
inline constexpr int kUnplugKind = 48;
inline constexpr int kUnplugReplugKind = 49;
inline constexpr int kSilentResetKind = 50;
// Own choice: a triggered flood counts as the link's flood.
inline constexpr int kFloodKind = static_cast<int>(Fault::Flood);

// Where a trigger fires: at the Nth host frame of a code (-1: of any code), when the unit has
// taken k bytes from the host since the trigger was set, or after count ms of virtual time.
enum class TriggerKind : int { AtByte = 0, AtFrame = 1, AtTime = 2 };
struct Trigger {
    TriggerKind kind = TriggerKind::AtFrame;
    int command = -1;
    std::int64_t count = 1;
    TriggerAction action = TriggerAction::Unplug;
    std::int64_t param = 0;
};

class SimUnit final : public Timed {
public:
    // A byte on its way with wire time, and when it arrives.
    struct InFlight {
        SimTimeUs at;
        char byte;
    };

    SimUnit(SimClock &clock, SimTrace &trace, std::string name);
    ~SimUnit() override;
    SimUnit(const SimUnit &) = delete;
    SimUnit &operator=(const SimUnit &) = delete;

    // The host side.
    void setHostBaud(std::uint32_t baud);
    std::uint32_t hostBaud() const { return m_hostBaud; }
    // Bytes the host writes; lost while the unit has no power.
    void hostWrite(std::string_view bytes);
    // Bytes waiting for the host, oldest first.
    std::size_t hostQueued() const { return m_toHost.size(); }
    std::string hostRead(std::size_t max);
    void purgeHostQueue();
    void setDtr(bool high);
    void setRts(bool high);
    void setBreak(bool on);
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }
    // On the production fixture's board the unit's port B drives CTS.
    bool cts() const { return m_commands.fixtureWiring() ? m_commands.fixtureCts() : m_cts; }

    // The unit side.
    void send(std::string_view bytes);
    // Bytes the unit received from the host, as it read them; taking them empties the queue.
    const std::string &received() const { return m_fromHost; }
    std::string takeReceived();
    void setBaud(std::uint32_t baud);
    std::uint32_t baud() const { return m_baud; }
    void setCts(bool high);
    void setGreeting(Greeting greeting, std::uint8_t major, std::uint8_t minor);
    SimLink &link() { return m_link; }
    SimCommands &commands() { return m_commands; }
    const SimLink &link() const { return m_link; }
    // The MC firmware: switched on, it takes the host's bytes in place of the link layer.
    SimMc &mc() { return m_mc; }
    void setWireTime(bool on) { m_wireTime = on; }
    void setBootDelay(SimTime ms) { m_bootDelay = ms; }
    // Slice 11: an MC unit whose own memory was written (the debugger's bootloader went in
    // over MC) boots next as that bootloader: the MC firmware off, the link greeting 0xE4.
    void setMcBootloaderAfterFlash(bool on) { m_mcBootloaderAfterFlash = on; }
    int boots() const { return m_boots; }

    // Power through the cable.
    void unplug();
    void replug();
    bool powered() const { return m_powered; }
    // A reboot the host did not ask for (a brown-out, the watchdog): the unit comes up at its
    // boot rate and greets there.
    void silentReset();

    // Slice 14: triggers. Unplugging is the world's business (its device leaves the list), so
    // the unit hands those actions to plugger; replugging comes back the same way.
    void addTrigger(const Trigger &trigger);
    void clearTriggers() { m_triggers.clear(); }
    void setPlugger(std::function<void(bool plugIn)> plugger) { m_plugger = std::move(plugger); }
    // Faults applied by kind: the link's, the command set's and the unit's own; all for none.
    int faultsApplied(std::optional<int> kind = std::nullopt) const;
    void clearFaultCounts();

    std::optional<SimTime> nextEvent() const override;
    void runDue(SimTime now) override;
    std::optional<SimTimeUs> nextEventUs() const override;
    void runDueUs(SimTimeUs now) override;

private:
    void powerOn();
    void reboot();
    // When a byte sent now at the unit's rate arrives, the line being busy until busyUntilNs.
    SimTimeUs wireArrival(std::int64_t &busyUntilNs);
    void deliverToHost(std::string_view bytes);
    void deliverToUnit(std::string_view bytes);
    void note(std::string what);
    void frameSeen(std::uint8_t command);
    // Host bytes counted against the byte triggers; how many of bytes may be taken before
    // the first one fires (all when none does).
    std::size_t bytesBeforeTrigger(std::size_t count);
    void fireDueByteTriggers();
    // Bytes from the host that reach the unit, at the two rates.
    void takeFromHost(std::string_view bytes);
    void fire(const Trigger &trigger);

    SimClock &m_clock;
    SimTrace &m_trace;
    std::string m_name;
    bool m_powered = true;
    std::uint32_t m_hostBaud = kChipPowerOnBaud;
    std::uint32_t m_baud = kUnitBootBaud;
    // Own choice: the lines idle high.
    bool m_dtr = true;
    bool m_rts = true;
    bool m_cts = true;
    bool m_break = false;
    SimTime m_dtrLowSince = 0;
    std::string m_toHost;
    std::string m_fromHost;
    SimTime m_bootDelay = kDefaultBootDelayMs;
    std::optional<SimTime> m_greetingDue;
    int m_boots = 0;
    bool m_wireTime = false;
    bool m_mcBootloaderAfterFlash = false;
    std::int64_t m_toHostBusyNs = 0;
    std::int64_t m_toUnitBusyNs = 0;
    std::vector<InFlight> m_flyingToHost;
    std::vector<InFlight> m_flyingToUnit;
    struct ArmedTrigger {
        Trigger trigger;
        std::int64_t seen = 0;
        SimTime due = 0; // a time trigger's moment
    };
    std::vector<ArmedTrigger> m_triggers;
    std::function<void(bool)> m_plugger;
    std::optional<SimTime> m_replugDue;
    FaultCounts m_applied;
    SimCommands m_commands{[this](std::uint32_t baud) { setBaud(baud); }};
    SimLink m_link;
    SimMc m_mc;
};

} // namespace qvx::sim
