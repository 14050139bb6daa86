/*
 * Models the unit's cable: host bytes pass takeFromHost, and bytes from the link layer or the MC
 * firmware pass send, where differing baud rates garble them. They then arrive at once or wait in
 * a flight queue until runDueUs lands them. The simulated clock drives arrivals, the greeting,
 * time triggers and a pending replug through nextEventUs and runDueUs. A trigger may reboot or
 * unplug the unit in the middle of a write, so m_powered is checked again after one fires.
 */
#include "testing/unit/simunit.h"

#include <algorithm>

namespace qvx::sim {

namespace {

std::string baudText(std::uint32_t baud)
{
    return std::to_string(baud) + " baud";
}

} // namespace

std::uint8_t crossedByte(std::uint8_t byte, std::uint32_t sentBaud, std::uint32_t readBaud)
{
    if (sentBaud == readBaud)
        return byte;
    // Own choice: one garbage byte for each byte sent, from a mix of the byte and both rates.
    std::uint32_t mix = byte * 0x9E3779B1u ^ sentBaud * 0x85EBCA6Bu ^ readBaud * 0xC2B2AE35u;
    mix ^= mix >> 15;
    mix *= 0x2C1B3C6Du;
    mix ^= mix >> 12;
    auto garbage = static_cast<std::uint8_t>(mix);
    // The mix can land on the byte itself; flipping the top bit keeps a rate mismatch visible.
    if (garbage == byte)
        garbage ^= 0x80;
    return garbage;
}

std::string greetingPacket(std::uint8_t major, std::uint8_t minor)
{
    // Own choice: the unit frames its packets with the start byte 0x04.
    std::string packet{'\x04', '\x03', '\x90', static_cast<char>(major),
                       static_cast<char>(minor)};
    std::uint8_t checksum = 0;
    // The checksum leaves out the start byte at index 0. Version 1.2 gives 03 ^ 90 ^ 01 ^ 02 = 90,
    // so the packet is 04 03 90 01 02 90.
    for (std::size_t i = 1; i < packet.size(); ++i)
        checksum ^= static_cast<std::uint8_t>(packet[i]);
    packet += static_cast<char>(checksum);
    return packet;
}

// m_commands is declared before m_link and m_mc, so it exists when they are built. The callbacks
// handed out here hold this, which ties them to the unit's address. The clock is attached last,
// once the wiring is complete.
SimUnit::SimUnit(SimClock &clock, SimTrace &trace, std::string name)
    : m_clock(clock), m_trace(trace), m_name(std::move(name)),
      m_link(clock, trace, m_name, [this](std::string_view bytes) { send(bytes); }),
      m_mc(clock, trace, m_name, [this](std::string_view bytes) { send(bytes); })
{
    m_link.setCommands(&m_commands);
    m_commands.debug().connect(
        m_clock, DebugPort{[this](std::uint8_t code, std::string payload) { m_link.sendPacket(code, payload); },
                           [this](std::string bytes) { send(bytes); },
                           [this](std::uint32_t address, std::size_t count) {
                               return m_commands.programFileBytes(address, count);
                           },
                           [this](std::string what) { note(std::move(what)); },
                           [this](std::uint32_t counter) { return m_commands.breakWordAt(counter); },
                           [this](std::uint32_t counter) {
                               return m_commands.breakSlotAt(counter);
                           },
                           [this](std::uint32_t address, std::size_t count) {
                               return m_commands.read(SimMemory::Ram, address, count);
                           },
                           [this](std::uint32_t address, const std::string &bytes) {
                               m_commands.write(SimMemory::Ram, address, bytes);
                           }});
    m_link.setFrameObserver([this](std::uint8_t command) { frameSeen(command); });
    m_clock.attach(*this);
}

SimUnit::~SimUnit()
{
    m_clock.detach(*this);
}

void SimUnit::note(std::string what)
{
    m_trace.add(m_clock.now(), m_name, std::move(what));
}

void SimUnit::setHostBaud(std::uint32_t baud)
{
    if (baud == m_hostBaud)
        return;
    m_hostBaud = baud;
    note("host at " + baudText(baud));
}

void SimUnit::hostWrite(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // Own choice: bytes sent to a unit without power are lost.
    if (!m_powered) {
        note("host>unit " + hexBytes(bytes) + " (lost: no power)");
        return;
    }
    // A byte trigger splits the write: what comes before its point arrives, then it fires,
    // and the rest follows only while the unit still has power.
    if (std::any_of(m_triggers.begin(), m_triggers.end(),
                    [](const ArmedTrigger &armed) { return armed.trigger.kind == TriggerKind::AtByte; })) {
        std::string_view rest = bytes;
        // A trigger 3 bytes away splits a write of 5 into 3 bytes, the fault, then 2 bytes. When a
        // trigger is already due, the piece is empty and the trigger is removed, so the loop still
        // moves on.
        while (!rest.empty() && m_powered) {
            const std::size_t before = bytesBeforeTrigger(rest.size());
            takeFromHost(rest.substr(0, before));
            rest.remove_prefix(before);
            fireDueByteTriggers();
        }
        if (!rest.empty())
            note("host>unit " + hexBytes(rest) + " (lost: no power)");
        return;
    }
    takeFromHost(bytes);
}

// Fires one due trigger and returns, since firing can cut the power; hostWrite checks that before
// it comes back for the next.
void SimUnit::fireDueByteTriggers()
{
    for (auto it = m_triggers.begin(); it != m_triggers.end();) {
        if (it->trigger.kind != TriggerKind::AtByte || it->seen < it->trigger.count) {
            ++it;
            continue;
        }
        const Trigger fired = it->trigger;
        it = m_triggers.erase(it);
        fire(fired);
        return;
    }
}

void SimUnit::takeFromHost(std::string_view bytes)
{
    if (bytes.empty() || !m_powered)
        return;
    std::string taken;
    // Garbling uses the rates at the moment of sending; a rate change while the byte is in flight
    // does not alter it.
    for (const char byte : bytes)
        taken += static_cast<char>(crossedByte(static_cast<std::uint8_t>(byte), m_hostBaud, m_baud));
    std::string what = "host>unit " + hexBytes(bytes);
    if (taken != bytes)
        what += " (host " + baudText(m_hostBaud) + ", unit " + baudText(m_baud) +
                ": unit got " + hexBytes(taken) + ")";
    note(std::move(what));
    if (!m_wireTime) {
        deliverToUnit(taken);
        return;
    }
    for (const char byte : taken)
        m_flyingToUnit.push_back({wireArrival(m_toUnitBusyNs), byte});
}

// At 115200 baud a byte takes 86805 ns: two bytes sent at time 0 arrive at 87 and 174 us.
// busyUntilNs keeps the nanoseconds and just the returned value is rounded up, so that rounding
// does not add up over a long write. An idle line starts from now, and a rate of 0 counts as 1 to
// avoid dividing by zero.
SimTimeUs SimUnit::wireArrival(std::int64_t &busyUntilNs)
{
    // 10 bit times a byte: start bit, 8 data bits, stop bit. Kept in nanoseconds, so that a
    // rate such as 115200 baud (86.8 us a byte) does not run faster than its bits.
    const std::int64_t byteNs = 10'000'000'000 / std::max<std::uint32_t>(m_baud, 1);
    busyUntilNs = std::max(busyUntilNs, m_clock.nowUs() * 1000) + byteNs;
    return (busyUntilNs + 999) / 1000;
}

void SimUnit::deliverToUnit(std::string_view bytes)
{
    // received() sees the bytes whichever layer handles them. That layer is chosen at arrival, not
    // at sending.
    m_fromHost += bytes;
    if (m_mc.on())
        m_mc.hostBytes(bytes);
    else
        m_link.hostBytes(bytes);
}

void SimUnit::deliverToHost(std::string_view bytes)
{
    m_toHost += bytes;
}

std::string SimUnit::hostRead(std::size_t max)
{
    const std::string taken = m_toHost.substr(0, max);
    m_toHost.erase(0, taken.size());
    return taken;
}

void SimUnit::purgeHostQueue()
{
    m_toHost.clear();
}

void SimUnit::setDtr(bool high)
{
    if (high == m_dtr)
        return;
    m_dtr = high;
    note(high ? "DTR high" : "DTR low");
    if (!high) {
        m_dtrLowSince = m_clock.now();
        return;
    }
    // The pulse is judged at the rising edge: low at 100 ms and high at 150 ms reboots, high at
    // 149 ms does not. Without power the line moves but nothing reboots.
    if (m_powered && m_clock.now() - m_dtrLowSince >= kResetPulseMs)
        reboot();
}

void SimUnit::setRts(bool high)
{
    if (high == m_rts)
        return;
    m_rts = high;
    note(high ? "RTS high" : "RTS low");
    m_commands.setRtsLine(high);
    m_mc.rts(high);
}

void SimUnit::setBreak(bool on)
{
    if (on == m_break)
        return;
    m_break = on;
    note(on ? "break on" : "break off");
}

void SimUnit::send(std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (!m_powered) {
        note("unit>host " + hexBytes(bytes) + " (lost: no power)");
        return;
    }
    std::string arrived;
    for (const char byte : bytes)
        arrived += static_cast<char>(crossedByte(static_cast<std::uint8_t>(byte), m_baud, m_hostBaud));
    std::string what = "unit>host " + hexBytes(bytes);
    if (arrived != bytes)
        what += " (unit " + baudText(m_baud) + ", host " + baudText(m_hostBaud) +
                ": host got " + hexBytes(arrived) + ")";
    note(std::move(what));
    if (!m_wireTime) {
        deliverToHost(arrived);
        return;
    }
    for (const char byte : arrived)
        m_flyingToHost.push_back({wireArrival(m_toHostBusyNs), byte});
}

std::string SimUnit::takeReceived()
{
    std::string taken;
    taken.swap(m_fromHost);
    return taken;
}

void SimUnit::setBaud(std::uint32_t baud)
{
    if (baud == m_baud)
        return;
    m_baud = baud;
    note("unit at " + baudText(baud));
}

void SimUnit::setCts(bool high)
{
    if (high == m_cts)
        return;
    m_cts = high;
    note(high ? "CTS high" : "CTS low");
}

void SimUnit::setGreeting(Greeting greeting, std::uint8_t major, std::uint8_t minor)
{
    m_link.setGreeting(greeting, major, minor);
}

void SimUnit::unplug()
{
    if (!m_powered)
        return;
    note("unplugged");
    // Own choice: losing power drops every byte on its way and a greeting still to come.
    m_powered = false;
    // A pending replug and the armed triggers stay, since an unplug with replug relies on
    // m_replugDue outliving this call.
    m_greetingDue.reset();
    m_toHost.clear();
    m_fromHost.clear();
    m_flyingToHost.clear();
    m_flyingToUnit.clear();
    m_link.powerOff();
}

void SimUnit::silentReset()
{
    if (!m_powered)
        return;
    m_applied.add(kSilentResetKind);
    note("silent reset");
    reboot();
}

void SimUnit::addTrigger(const Trigger &trigger)
{
    m_triggers.push_back({trigger, 0, m_clock.now() + std::max<std::int64_t>(trigger.count, 0)});
}

// With triggers 3 and 5 bytes away and 10 bytes to come, the first call returns 3 and advances
// both counters by 3; the next returns 2. Two passes are needed because the split point has to be
// known before a counter moves.
std::size_t SimUnit::bytesBeforeTrigger(std::size_t count)
{
    std::size_t before = count;
    for (ArmedTrigger &armed : m_triggers) {
        if (armed.trigger.kind != TriggerKind::AtByte)
            continue;
        const std::int64_t left = armed.trigger.count - armed.seen;
        if (left < static_cast<std::int64_t>(count))
            before = std::min(before, static_cast<std::size_t>(std::max<std::int64_t>(left, 0)));
    }
    for (ArmedTrigger &armed : m_triggers)
        if (armed.trigger.kind == TriggerKind::AtByte)
            armed.seen += static_cast<std::int64_t>(before);
    return before;
}

// Reached through the link's frame observer; a negative command in the trigger matches any code.
// At most one trigger fires per frame, and those behind it in the list do not count that frame.
void SimUnit::frameSeen(std::uint8_t command)
{
    for (auto it = m_triggers.begin(); it != m_triggers.end(); ++it) {
        ArmedTrigger &armed = *it;
        if (armed.trigger.kind != TriggerKind::AtFrame ||
            (armed.trigger.command >= 0 && armed.trigger.command != command))
            continue;
        if (++armed.seen < armed.trigger.count)
            continue;
        const Trigger fired = armed.trigger;
        m_triggers.erase(it);
        fire(fired);
        return;
    }
}

void SimUnit::fire(const Trigger &trigger)
{
    switch (trigger.action) {
    case TriggerAction::Unplug:
    case TriggerAction::UnplugReplug:
        if (!m_powered)
            return;
        m_applied.add(trigger.action == TriggerAction::Unplug ? kUnplugKind : kUnplugReplugKind);
        note("trigger: unplug");
        // Set before the unplugging starts, with a negative delay taken as 0.
        if (trigger.action == TriggerAction::UnplugReplug)
            m_replugDue = m_clock.now() + std::max<std::int64_t>(trigger.param, 0);
        if (m_plugger)
            m_plugger(false);
        else
            unplug();
        return;
    case TriggerAction::SilentReset:
        silentReset();
        return;
    case TriggerAction::Flood:
        m_applied.add(kFloodKind);
        note("trigger: flood");
        // A flood passes send like real answers, so it can be garbled, delayed by wire time or
        // lost without power.
        send(floodBytes(static_cast<std::size_t>(trigger.param > 0 ? trigger.param
                                                                   : kDefaultFloodBytes)));
        return;
    }
}

int SimUnit::faultsApplied(std::optional<int> kind) const
{
    if (!kind)
        return m_link.faultsApplied() + m_commands.faultsApplied() + m_applied.total();
    // Flood has to be tested first: its number belongs to the link's kinds, but triggered floods
    // are counted in m_applied. Elsewhere the number picks the counter: 34 is CommandFault 2 in
    // the command set, 49 an unplug with replug counted here.
    if (*kind == kFloodKind)
        return m_applied.count(*kind) + m_link.faultsApplied(Fault::Flood);
    if (*kind >= 0 && *kind < kLinkFaultKinds)
        return m_link.faultsApplied(static_cast<Fault>(*kind));
    if (*kind >= kCommandFaultKindBase && *kind < kUnplugKind)
        return m_commands.faultsApplied(static_cast<CommandFault>(*kind - kCommandFaultKindBase));
    return m_applied.count(*kind);
}

void SimUnit::clearFaultCounts()
{
    m_applied.clear();
    m_link.clearFaultCounts();
    m_commands.clearFaultCounts();
}

void SimUnit::replug()
{
    if (m_powered)
        return;
    m_powered = true;
    note("replugged");
    powerOn();
}

void SimUnit::powerOn()
{
    // Own choice: power-on starts the firmware without a greeting (that answers a reset), with
    // the interface chip back at its own power-on rate and the lines idle.
    m_hostBaud = kChipPowerOnBaud;
    m_baud = kUnitBootBaud;
    // Assigned directly, not through setDtr, so going high here is neither traced nor taken as the
    // end of a reset pulse.
    m_dtr = m_rts = m_cts = true;
    m_break = false;
}

// The host's rate stays as it was, so a host not at 19200 baud reads the greeting as garbage.
// Bytes already queued for the host stay too.
void SimUnit::reboot()
{
    ++m_boots;
    m_baud = kUnitBootBaud;
    // Own choice: a reboot forgets what the unit had not read yet.
    m_fromHost.clear();
    m_flyingToUnit.clear();
    if (m_mcBootloaderAfterFlash && m_mc.on() && m_mc.flashWritten()) {
        m_mc.setOn(false);
        m_link.setGreeting(Greeting::IcdBootloader, m_link.major(), m_link.minor());
        note("boots the bootloader written over MC");
    }
    m_link.reboot();
    m_mc.reboot();
    note("reboot at " + baudText(m_baud));
    // A second reset before the greeting moves its time instead of adding another greeting.
    m_greetingDue = m_clock.now() + m_bootDelay;
    if (m_bootDelay <= 0)
        runDueUs(m_clock.nowUs());
}

std::optional<SimTime> SimUnit::nextEvent() const
{
    const std::optional<SimTimeUs> next = nextEventUs();
    // Rounds up: an event at 1500 us is reported as 2 ms, because at 1 ms runDue would find it not
    // yet due.
    return next ? std::optional<SimTime>((*next + 999) / 1000) : std::nullopt;
}

std::optional<SimTimeUs> SimUnit::nextEventUs() const
{
    const auto inUs = [](std::optional<SimTime> ms) {
        return ms ? std::optional<SimTimeUs>(*ms * 1000) : std::nullopt;
    };
    std::optional<SimTimeUs> next = inUs(m_greetingDue);
    const auto earlier = [&next](std::optional<SimTimeUs> other) {
        if (other && (!next || *other < *next))
            next = other;
    };
    earlier(inUs(m_replugDue));
    for (const ArmedTrigger &armed : m_triggers)
        if (armed.trigger.kind == TriggerKind::AtTime)
            earlier(armed.due * 1000);
    if (!m_flyingToHost.empty())
        earlier(m_flyingToHost.front().at);
    if (!m_flyingToUnit.empty())
        earlier(m_flyingToUnit.front().at);
    earlier(m_link.nextEventUs());
    earlier(inUs(m_commands.debug().nextEvent()));
    return next;
}

namespace {

// The bytes of flying that have arrived by now, taken out in order.
std::string landed(std::vector<SimUnit::InFlight> &flying, SimTimeUs now)
{
    std::string bytes;
    std::size_t count = 0;
    // Stops at the first byte still in flight; those behind it arrive no sooner.
    while (count < flying.size() && flying[count].at <= now)
        bytes += flying[count++].byte;
    flying.erase(flying.begin(), flying.begin() + static_cast<std::ptrdiff_t>(count));
    return bytes;
}

} // namespace

void SimUnit::runDue(SimTime now)
{
    runDueUs(now * 1000);
}

// The order settles ties at one moment. Triggers go first, so an unplug drops bytes that would
// land now; then come the replug, arrivals, the greeting and last the link and debug timers.
void SimUnit::runDueUs(SimTimeUs nowUs)
{
    // Millisecond events compare against the time rounded down, so one due at 5 ms does not run at
    // 4999 us.
    const SimTime now = nowUs / 1000;
    for (auto it = m_triggers.begin(); it != m_triggers.end();) {
        if (it->trigger.kind != TriggerKind::AtTime || it->due > now) {
            ++it;
            continue;
        }
        const Trigger fired = it->trigger;
        m_triggers.erase(it);
        fire(fired);
        // Erasing invalidates the iterator and fire may reach code that changes the list, so the
        // scan starts over. It ends because each fired trigger is gone.
        it = m_triggers.begin();
    }
    if (m_replugDue && *m_replugDue <= now) {
        m_replugDue.reset();
        note("trigger: replug");
        if (m_plugger)
            m_plugger(true);
        else
            replug();
    }
    if (const std::string bytes = landed(m_flyingToHost, nowUs); !bytes.empty())
        deliverToHost(bytes);
    // Landed bytes leave the flight queue before delivery, so a reboot that clears the queue
    // meanwhile cannot disturb them.
    if (const std::string bytes = landed(m_flyingToUnit, nowUs); !bytes.empty())
        deliverToUnit(bytes);
    if (m_greetingDue && *m_greetingDue <= now) {
        m_greetingDue.reset();
        // The MC firmware sends nothing of the packet protocol.
        if (!m_mc.on())
            m_link.greet();
    }
    m_link.runDueUs(nowUs);
    m_commands.debug().runDue(now);
}

} // namespace qvx::sim
