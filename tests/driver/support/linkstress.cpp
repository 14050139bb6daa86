/*
 * Drives the driver's commands with random data while faults strike the simulated link, and counts
 * the calls that fail, overrun their time limit or report success with wrong data. StressRun picks
 * each step from a seeded generator, sends its driver calls through call(), which counts
 * exceptions and time, and compares the outcome with the simulator's own memory in judge().
 * Several failures in a row lead to recover(). runLinkStress() does this in the calling process,
 * while runLinkStressIsolated() does it in a forked child and receives the counts through a pipe,
 * so that a crash or an endless loop becomes a count as well.
 */
#include "tests/driver/support/linkstress.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "driver/commands/qvxcommands.h"
#include "driver/link/qvxll.h"
#include "driver/mc/mcprotocol.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/usb/d2comm.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "testing/ftd2xx/control/mcsim.h"

namespace qvx::test {

namespace {

using sim::Memory;
using sim::McMemoryKind;

// Limits the texts kept for a report, both within a run and when runs are added up; the count of
// wrong calls goes on beyond it.
constexpr std::size_t kWrongCallsKept = 8;
// Counted over consecutive calls: one success in between starts the count again.
constexpr int kFailuresBeforeReset = 3;
constexpr std::uint32_t kLinkBaud = 19200;
constexpr std::int32_t kBauds[] = {19200, 57600, 115200, 250000};
// The D2XX failures a call may meet: an I/O error, which is not a lost device.
constexpr const char *kFailingEntries[] = {"FT_Write", "FT_Read", "FT_GetQueueStatus"};
constexpr std::uint32_t kIoError = 4;
constexpr std::int64_t kMaxFaultDelayMs = 1500;
// What a version request must give: the simulated firmware's 1.05.
constexpr const char *kVersionText = "1.05";

class StressRun {
public:
    // The seed feeds the choice of steps, addresses and data here, and attach() passes it to the
    // simulator's random faults too.
    StressRun(sim::Ftd2xxSim &sim, const StressConfig &config)
        : m_sim(sim), m_mc(sim), m_config(config), m_random(config.seed)
    {
    }

    // Steps until the configured number of exchanges is reached. call() does the counting and one
    // step can make several calls, so the total may end a little above the target.
    StressCounts run()
    {
        attach();
        while (m_counts.exchanges < m_config.exchanges) {
            hostFaults();
            if (m_config.protocol == StressProtocol::Mc)
                mcStep();
            else
                packetStep();
            // Checked between steps, so a write and its read-back, or an MC sequence, run to their
            // own end before the unit is reset.
            if (m_consecutiveFailures >= kFailuresBeforeReset)
                recover();
        }
        // Host faults were counted as they were injected; the simulator's own random faults are
        // added once, at the end.
        m_counts.faults += m_config.protocol == StressProtocol::Mc
                               ? m_mc.randomFaultsFired(m_unit)
                               : m_sim.randomFaultsFired(m_unit);
        return m_counts;
    }

private:
    void attach()
    {
        m_unit = m_sim.addDevice(sim::icdV40());
        m_sim.setLink(m_unit, true);
        // Bytes take their time on the wire, so answers can be caught half way.
        m_sim.setWireTime(m_unit, true, 1);
        if (m_config.protocol == StressProtocol::Mc)
            m_mc.setMc(m_unit, true);
        // The transport is opened at the link's starting rate and then handed to the driver
        // context, which owns it from here.
        auto transport = std::make_unique<TD2Comm>();
        transport->SetBaudRate(kLinkBaud);
        transport->Open(0);
        driverContext().comms.Transport = std::move(transport);
        m_sim.advance(1000); // past the unit's greeting, which the first call must not take
        // Random faults are switched on last, so they cannot disturb the opening or the greeting.
        if (m_config.protocol == StressProtocol::Mc)
            m_mc.setRandomFaults(m_unit, m_config.seed, m_config.rate);
        else
            m_sim.setRandomFaults(m_unit, m_config.seed, m_config.rate, m_config.linkFaults,
                                  kMaxFaultDelayMs);
    }

    bool chance(double rate) { return std::uniform_real_distribution<double>()(m_random) < rate; }
    // Gives 0 to bound - 1; bound must not be 0.
    std::uint32_t below(std::uint32_t bound) { return m_random() % bound; }
    ByteString randomBytes(std::size_t count)
    {
        ByteString bytes;
        for (std::size_t i = 0; i < count; ++i)
            bytes += static_cast<char>(m_random() & 0xFF);
        return bytes;
    }

    // Runs before each step. Both kinds of fault depend on the configuration, and both can strike
    // ahead of the same step.
    void hostFaults()
    {
        if (m_config.hostFaults && chance(m_config.rate)) {
            m_sim.injectStatus(kFailingEntries[below(std::size(kFailingEntries))], kIoError);
            ++m_counts.faults;
        }
        // Unplugging is drawn at a quarter of the configured rate: a rate of 0.02 gives 0.005 a
        // step.
        if (m_config.unplug && chance(m_config.rate / 4)) {
            m_sim.unplug(m_unit);
            m_sim.advance(5);
            m_sim.replug(m_unit);
            // After a replug the next programming step must switch the voltage on again, so the
            // remembered mode is dropped.
            m_programming = false;
            ++m_counts.faults;
        }
    }

    // Runs one driver call; false when it raised.
    bool call(const std::function<void()> &body)
    {
        // Counted before the call, so failed calls are exchanges too, and judge() can name the
        // call by this number.
        ++m_counts.exchanges;
        const std::int64_t start = m_sim.now();
        bool ok = true;
        try {
            // An EICDException is an expected outcome under faults. Other exception types are not
            // caught here and leave the run.
            body();
        } catch (const EICDException &) {
            ok = false;
        }
        // Measured on the simulator's clock, for failed calls as well: giving up is allowed, but
        // only within the limit. A call that never returns is caught by the wall limit of the
        // isolated run instead.
        if (m_sim.now() - start > m_config.callLimitMs)
            ++m_counts.hangs;
        if (ok) {
            m_consecutiveFailures = 0;
        } else {
            ++m_counts.failed;
            ++m_consecutiveFailures;
        }
        return ok;
    }

    // A call that reported success: right tells whether its data was.
    void judge(bool right, const std::string &what)
    {
        // Expects to be reached only after a successful call, since an error that was raised is a
        // failure and not wrong data.
        if (right)
            return;
        ++m_counts.wrong;
        if (m_counts.wrongCalls.size() < kWrongCallsKept)
            m_counts.wrongCalls.push_back("seed " + std::to_string(m_config.seed) + " call " +
                                          std::to_string(m_counts.exchanges) + ": " + what);
    }

    // What the driver does when the link is lost: reset the unit and identify it again.
    void recover()
    {
        // Cleared before the attempt, so a recovery call that fails counts as the first of a new
        // series, and two more failures lead to the next reset.
        m_consecutiveFailures = 0;
        m_programming = false;
        if (m_config.protocol == StressProtocol::Mc) {
            // The reset runs outside call(), so it adds no exchange; only the start-up or
            // identification after it does.
            ResetIcd();
            Delay(1000);
            // Drops what arrived during the wait, so the start-up does not take old bytes for its
            // answer.
            CurrentTransport().PurgeInput();
            call([] { InitMcIcd(1000); });
            return;
        }
        ResetIcd();
        call([this] { judge(IdentifyUnit() == kCodeIcdFirmware, "identification"); });
    }

    // Switches programming mode on when it is not known to be on. Both commands share one call(),
    // so they count as one exchange, and a failure in either leaves the mode off for the next
    // attempt.
    bool programmingMode()
    {
        if (m_programming)
            return true;
        m_programming = call([] {
            SetTargetRomAccess(1, 7);
            ProgrammingVoltageOn(0);
        });
        return m_programming;
    }

    using Write = void (*)(const memdata &);
    using Read = void (*)(std::uint32_t, std::uint8_t, memdata &);

    // A block written and read back; the unit's memory is the judge of both.
    void writeThenRead(const char *name, Memory memory, Write write, Read read,
                       std::uint32_t address, std::size_t count, bool programming)
    {
        // Without programming mode neither the write nor the read is tried; the failure has
        // already been counted.
        if (programming && !programmingMode())
            return;
        const memdata block{address, randomBytes(count), kDataBlock};
        // Compares with the simulator's memory and not with the read-back, so a write and a read
        // that go wrong in the same way cannot hide each other.
        if (call([&] { write(block); }))
            judge(m_sim.memory(m_unit, memory, address, count) == block.Data,
                  std::string(name) + " write reported success, memory differs");
        else if (programming)
            m_programming = false;
        // The read follows even a failed write, and is held against whatever the memory contains
        // now, not against the block.
        memdata back;
        if (call([&] { read(address, static_cast<std::uint8_t>(count), back); }))
            judge(back.Address == address &&
                      back.Data == m_sim.memory(m_unit, memory, address, count),
                  std::string(name) + " read returned " + std::to_string(back.Data.size()) +
                      " bytes that differ from memory");
        else if (programming)
            m_programming = false;
    }

    void packetStep()
    {
        const std::size_t count = 1 + below(48);
        // Ten equally likely choices: eight kinds of memory, the version request and the baud
        // change.
        switch (below(10)) {
        case 0:
            writeThenRead("target ROM", Memory::Program, WriteTargetRom, ReadTargetRom,
                          below(0x400), count, true);
            break;
        case 1:
            writeThenRead("target EEPROM", Memory::DataEeprom, WriteTargetEeprom,
                          ReadTargetEeprom, below(0x100), count, true);
            break;
        case 2:
            writeThenRead("RAM (8)", Memory::Ram, WriteRamCmd, ReadRam8, 0x20 + below(0x180),
                          count, false);
            break;
        case 3:
            writeThenRead("RAM (16)", Memory::Ram, WriteRamCmd, ReadRam16, 0x20 + below(0x180),
                          count, false);
            break;
        case 4:
            writeThenRead("debug EEPROM", Memory::DataEeprom, WriteDataEepromDebug,
                          ReadDataEepromDebug, below(0x100), count, false);
            break;
        case 5:
            writeThenRead("debug ROM", Memory::Program, WriteRomDebug, ReadRomDebug,
                          below(0x400), count, false);
            break;
        case 6:
            writeThenRead("stack", Memory::Stack, WriteStackCmd, ReadStackCmd, below(0x20),
                          1 + below(32), false);
            break;
        case 7:
            // Starts at 0x10 to 0xEF, with at most 16 bytes, so the last address touched is 0xFE.
            writeThenRead("unit EEPROM", Memory::UnitEeprom, WriteIcdEeprom, ReadIcdEeprom,
                          0x10 + below(0xE0), 1 + below(16), false);
            break;
        case 8: {
            std::string version;
            if (call([&] { GetFirmwareVersion(500, version); }))
                judge(version == kVersionText, "version request gave " + version);
            break;
        }
        default: {
            const std::int32_t baud = kBauds[below(std::size(kBauds))];
            if (call([&] { ChangeBaudRate(baud, 1000); })) {
                m_programming = false; // the unit leaves programming mode on a baud change
                // Success requires both ends at the new rate, since a change on one side alone
                // would garble what follows.
                judge(m_sim.unitBaud(m_unit) == static_cast<std::uint32_t>(baud) &&
                          m_sim.hostBaud(m_unit) == static_cast<std::uint32_t>(baud),
                      "baud change to " + std::to_string(baud) + " left the unit at " +
                          std::to_string(m_sim.unitBaud(m_unit)));
            }
            break;
        }
        }
    }

    using McStart = void (*)(const memdata &);

    // Words low byte first; target program words have 14 bits.
    ByteString randomWords(std::size_t count, McMemoryKind memory)
    {
        // Two bytes a word. For program memory the upper byte loses its top two bits: FF FF
        // becomes FF 3F, the word 0x3FFF, so the comparison does not ask for bits the memory
        // lacks.
        ByteString data = randomBytes(2 * count);
        if (memory == McMemoryKind::Program)
            for (std::size_t i = 1; i < data.size(); i += 2)
                data[i] = static_cast<char>(data[i] & 0x3F);
        return data;
    }
    using McFinish = void (*)();

    // Words (or data bytes) as the MC firmware stores them, one per byte pair.
    static std::vector<std::optional<std::uint16_t>> mcValues(const ByteString &data, bool bytes)
    {
        std::vector<std::optional<std::uint16_t>> values;
        // The pair 34 12 gives 0x1234 as a word, but 0x34 for data memory, where the second byte
        // is ignored.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2)
            values.push_back(bytes ? byteAt(data, i)
                                   : static_cast<std::uint16_t>(byteAt(data, i) |
                                                                byteAt(data, i + 1) << 8));
        return values;
    }

    // A write sequence: start, two blocks one after the other (a failed block tried once
    // more, as a caller that retries would), finish.
    void mcSequence(const char *name, McMemoryKind memory, McStart start, McStart write,
                    McFinish finish)
    {
        const bool bytes = memory == McMemoryKind::Data;
        const std::uint32_t address = below(0x800);
        const std::size_t words = 1 + below(16);
        memdata first{address, randomWords(words, memory), kDataBlock};
        // The second block begins where the first ends, counted in words and not bytes: 5 words at
        // 0x100 put it at 0x105.
        memdata second{address + static_cast<std::uint32_t>(words),
                       randomWords(1 + below(16), memory), kDataBlock};
        // If the start fails, neither blocks nor a finish are sent.
        if (!call([&] { start(first); }))
            return;
        for (const memdata *block : {&first, &second}) {
            const auto expected = mcValues(block->Data, bytes);
            // Reads the memory each time it is called, so the check after a retry sees the result
            // of the retry.
            const auto written = [&] {
                return m_mc.read(m_unit, memory, block->Address,
                                 static_cast<std::uint32_t>(expected.size())) == expected;
            };
            if (call([&] { write(*block); })) {
                judge(written(), std::string(name) + " block reported written, memory differs");
            } else if (call([&] { write(*block); })) {
                judge(written(), std::string(name) +
                                     " block reported written on its retry, memory differs");
            } else {
                // Leaves just the loop: after two failures the remaining block is skipped, but the
                // finish is still sent to close the sequence.
                break;
            }
        }
        // Only failure and time are counted for the finish; the memory was judged block by block.
        call(finish);
    }

    void mcStep()
    {
        switch (below(4)) {
        case 0:
            mcSequence("own memory", McMemoryKind::Flash, StartMcIcdWrite, WriteMcIcdMemory,
                       FinishMcIcdWrite);
            break;
        case 1:
            mcSequence("program", McMemoryKind::Program, StartMcProgramWrite, WriteMcProgram,
                       FinishMcProgramWrite);
            break;
        case 2:
            mcSequence("data", McMemoryKind::Data, StartMcDataWrite, WriteMcData,
                       FinishMcDataWrite);
            break;
        default:
            // One step in four starts the link again in the middle of the run, without a preceding
            // reset.
            call([] { InitMcIcd(1000); });
            break;
        }
    }

    sim::Ftd2xxSim &m_sim;
    sim::McSim m_mc;
    const StressConfig m_config;
    std::mt19937 m_random;
    int m_unit = 0;
    // What this run believes about the unit, not a state read from it. It is cleared after a
    // failed programming call, a replug, a reset or a baud change, so that programmingMode() sends
    // its commands again.
    bool m_programming = false;
    int m_consecutiveFailures = 0;
    StressCounts m_counts;
};

// The counts as they cross the pipe from a child: the numbers, then the wrong calls' texts
// separated by newlines.
std::string serialise(const StressCounts &counts)
{
    std::string text;
    // The order must match the field table in deserialise(), which knows the numbers by position
    // alone.
    for (const long value : {counts.exchanges, counts.faults, counts.failed, counts.wrong,
                             counts.hangs, counts.crashes})
        text += std::to_string(value) + '\n';
    for (const std::string &call : counts.wrongCalls)
        text += call + '\n';
    return text;
}

// Reads the first six lines as numbers and each later one as the text of a wrong call: 40, 3, 1,
// 0, 0, 0 means 40 exchanges, 3 faults and 1 failed call. With fewer lines the remaining fields
// keep their defaults.
StressCounts deserialise(const std::string &text)
{
    StressCounts counts;
    std::array<long *, 6> fields{&counts.exchanges, &counts.faults, &counts.failed,
                                 &counts.wrong,     &counts.hangs,  &counts.crashes};
    std::size_t at = 0;
    std::size_t line = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // A last line without a newline is taken to the end of the text.
        const std::string piece = text.substr(at, end == std::string::npos ? end : end - at);
        if (line < fields.size())
            *fields[line] = std::stol(piece);
        else
            counts.wrongCalls.push_back(piece);
        ++line;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return counts;
}

// Stands for a run that gave no counts, including one whose pipe or child process could not be
// created.
StressCounts crashed()
{
    StressCounts counts;
    counts.crashes = 1;
    return counts;
}

// Stands for a child stopped at the wall limit. Its own counts are lost, so a single hang is all
// that is reported.
StressCounts hung()
{
    StressCounts counts;
    counts.hangs = 1;
    return counts;
}

} // namespace

StressCounts &StressCounts::operator+=(const StressCounts &other)
{
    exchanges += other.exchanges;
    faults += other.faults;
    failed += other.failed;
    wrong += other.wrong;
    hangs += other.hangs;
    crashes += other.crashes;
    // Texts already held take precedence; once the limit is reached, those of later runs are
    // dropped while their numbers still add up.
    for (const std::string &call : other.wrongCalls)
        if (wrongCalls.size() < kWrongCallsKept)
            wrongCalls.push_back(call);
    return *this;
}

StressCounts runLinkStress(sim::Ftd2xxSim &sim, const StressConfig &config)
{
    sim.reset();
    startDriver();
    // The StressRun is a temporary that ends with this statement, before the driver stops and the
    // simulator is reset.
    StressCounts counts = StressRun(sim, config).run();
    stopDriver();
    sim.reset();
    return counts;
}

// Runs the stress in a forked child and waits for its counts until wallLimit has passed in real
// time. The caller gets the child's counts, a single hang or a single crash.
StressCounts runLinkStressIsolated(sim::Ftd2xxSim &sim, const StressConfig &config,
                                   std::chrono::seconds wallLimit)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return crashed();
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return crashed();
    }
    if (child == 0) {
        // Each process closes the pipe end it does not use.
        close(pipeEnds[0]);
        // Nothing is written until the run is complete, so a child that dies during it leaves the
        // pipe empty.
        const std::string text = serialise(runLinkStress(sim, config));
        std::size_t written = 0;
        // A write may take only part of the text, so it goes on from where the last one stopped.
        while (written < text.size()) {
            const ssize_t now = write(pipeEnds[1], text.data() + written, text.size() - written);
            if (now <= 0)
                break;
            written += static_cast<std::size_t>(now);
        }
        // No exit handlers: the parent's state belongs to the parent.
        _exit(0);
    }
    // While the parent held its own write end open, read() would never report the end of the data
    // after the child exits.
    close(pipeEnds[1]);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + wallLimit;
    bool timedOut = false;
    for (;;) {
        // Worked out anew on each pass, so neither partial output nor an interrupted wait extends
        // the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watch{pipeEnds[0], POLLIN, 0};
        // Nothing to read yet, or an interrupted wait: the check at the top of the loop decides
        // whether time is up.
        if (poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        // Zero means the child has closed its end, normally by exiting, and the text is complete.
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    // The kill must come before waitpid(), which would otherwise block on a child that never ends.
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    // Collects the child on every path, so that no zombie process stays behind.
    waitpid(child, &status, 0);
    // Tested before the status, because a child killed at the limit would otherwise look like a
    // crash.
    if (timedOut)
        return hung();
    // A death by signal, a nonzero exit code or an empty pipe each mean that the child delivered
    // no usable counts.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return crashed();
    return deserialise(text);
}

} // namespace qvx::test
