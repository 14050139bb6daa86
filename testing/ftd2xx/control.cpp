// The simulated library's control interface and its clock functions.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "testing/ftd2xx/qvxsim.h"
#include "testing/ftd2xx/simworld.h"

// The C linkage keeps the names unmangled, so a client can find them by their plain spelling in
// the loaded library, and default visibility exports them even when a build hides symbols. A plain
// name carries no parameter types, so client and library must be built from the same declarations.
#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

// Runs body on the locked world.
template <class Body>
auto locked(Body &&body)
{
    SimWorld &world = SimWorld::instance();
    // The lock is held until body has returned, which makes one control call a single step for
    // other users of this mutex. A body works on the world it is handed; calling another exported
    // function from inside it would lock a second time.
    const std::lock_guard lock(world.mutex);
    // The auto return type drops references, so the result is copied while the lock is still held
    // and nothing in the world is reachable through it afterwards.
    return body(world);
}

// Runs body on a device's unit, or gives fallback for an unknown device.
template <class Body, class Result = std::invoke_result_t<Body, SimUnit &>>
Result onUnit(int number, Body &&body, Result fallback = {})
{
    return locked([&](SimWorld &world) -> Result {
        SimDevice *device = world.device(number);
        // Callers here pass no fallback, so an unknown device gives the zero value of Result: a
        // baud query for a missing device returns 0, with no separate error. The fallback is also
        // why Result cannot be void, and why bodies with nothing to report return 0.
        return device ? body(*device->unit) : fallback;
    });
}

// Like onUnit, but for settings kept on the device entry itself or needing the world as well. An
// unknown number is ignored without any report, and body's result is dropped.
template <class Body>
void onDevice(int number, Body &&body)
{
    locked([&](SimWorld &world) {
        if (SimDevice *device = world.device(number))
            body(world, *device);
    });
}

// Copies as much text as fits, always terminated, and returns the full length without the
// terminator, whatever was copied. With the text "abcdef" and a size of 4 the buffer gets "abc"
// and a zero byte, and the result is 6. A caller can therefore ask with a null buffer first and
// then allocate the result plus one.
std::uint32_t copyOut(const std::string &text, char *buffer, std::uint32_t size)
{
    // The size test also keeps size - 1 from wrapping round to the largest 32-bit value when size
    // is 0.
    if (buffer && size > 0) {
        const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), count);
        buffer[count] = '\0';
    }
    return static_cast<std::uint32_t>(text.size());
}

} // namespace

QVXSIM_EXPORT void qvxsim_reset()
{
    // Before the world's lock: a bridge's thread takes it on every step.
    stopPtyBridges();
    locked([](SimWorld &world) { world.reset(); });
}

QVXSIM_EXPORT int qvxsim_add_device(std::uint16_t vendorId, std::uint16_t productId,
                                    const char *eepromDescription, const char *serialNumber,
                                    const char *listDescription)
{
    return locked([&](SimWorld &world) {
        // A null text becomes an empty one here, because a C++ string must not be built from a
        // null pointer. The number returned is what the other calls take as their device.
        return world.addDevice(vendorId, productId, eepromDescription ? eepromDescription : "",
                               serialNumber ? serialNumber : "",
                               listDescription ? listDescription : "");
    });
}

QVXSIM_EXPORT void qvxsim_remove_device(int device)
{
    // The number goes straight to the world without the lookup that onDevice makes, so an unknown
    // one is left for removeDevice to handle.
    locked([&](SimWorld &world) { world.removeDevice(device); });
}

QVXSIM_EXPORT void qvxsim_set_held_open(int device, int held)
{
    onDevice(device, [&](SimWorld &, SimDevice &each) { each.heldOpen = held != 0; });
}

QVXSIM_EXPORT void qvxsim_unplug(int device)
{
    onDevice(device, [](SimWorld &world, SimDevice &each) { world.unplug(each); });
}

QVXSIM_EXPORT void qvxsim_replug(int device)
{
    onDevice(device, [](SimWorld &world, SimDevice &each) { world.replug(each); });
}

QVXSIM_EXPORT void qvxsim_set_write_limit(int device, std::uint32_t bytesPerCall)
{
    onDevice(device, [&](SimWorld &, SimDevice &each) { each.writeLimit = bytesPerCall; });
}

QVXSIM_EXPORT void qvxsim_inject_status(const char *entry, std::uint32_t status, int times)
{
    // A null entry name makes the whole call do nothing.
    if (entry)
        locked([&](SimWorld &world) { world.inject(entry, status, times); });
}

QVXSIM_EXPORT void qvxsim_unit_send(int device, const std::uint8_t *bytes, std::uint32_t count)
{
    if (bytes)
        onUnit(device, [&](SimUnit &unit) {
            // The count sets the length, so zero bytes inside the data are sent like any others.
            unit.send(std::string_view(reinterpret_cast<const char *>(bytes), count));
            return 0;
        });
}

// Copies raw bytes without a terminator and returns how many the unit holds, not how many were
// copied: with 10 bytes held and a size of 4, 4 are copied and 10 is returned. Reading does not
// remove them; qvxsim_unit_clear_received does that.
QVXSIM_EXPORT std::uint32_t qvxsim_unit_received(int device, std::uint8_t *buffer,
                                                 std::uint32_t size)
{
    return onUnit(device, [&](SimUnit &unit) {
        // The reference points into the unit, so it is used only inside this body, under the lock.
        const std::string &received = unit.received();
        if (buffer)
            std::memcpy(buffer, received.data(), std::min<std::size_t>(size, received.size()));
        return static_cast<std::uint32_t>(received.size());
    });
}

QVXSIM_EXPORT void qvxsim_unit_clear_received(int device)
{
    // Taking the bytes out is what clears them; their size is returned only because onUnit needs a
    // value.
    onUnit(device, [](SimUnit &unit) { return unit.takeReceived().size(); });
}

QVXSIM_EXPORT void qvxsim_unit_set_baud(int device, std::uint32_t baud)
{
    onUnit(device, [&](SimUnit &unit) {
        unit.setBaud(baud);
        return 0;
    });
}

QVXSIM_EXPORT std::uint32_t qvxsim_unit_baud(int device)
{
    return onUnit(device, [](SimUnit &unit) { return unit.baud(); });
}

QVXSIM_EXPORT std::uint32_t qvxsim_host_baud(int device)
{
    return onUnit(device, [](SimUnit &unit) { return unit.hostBaud(); });
}

QVXSIM_EXPORT void qvxsim_unit_set_greeting(int device, int kind, std::uint8_t major,
                                            std::uint8_t minor)
{
    // The numbers 1 to 5 are cast directly, so they have to match the numbering of Greeting. Any
    // other number, such as 0 or 6, selects Packet instead of being refused.
    const Greeting greeting =
        kind >= 1 && kind <= 5 ? static_cast<Greeting>(kind) : Greeting::Packet;
    onUnit(device, [&](SimUnit &unit) {
        unit.setGreeting(greeting, major, minor);
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_set_boot_delay(int device, std::int64_t ms)
{
    onUnit(device, [&](SimUnit &unit) {
        unit.setBootDelay(ms);
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_set_cts(int device, int high)
{
    onUnit(device, [&](SimUnit &unit) {
        unit.setCts(high != 0);
        return 0;
    });
}

QVXSIM_EXPORT int qvxsim_unit_lines(int device)
{
    return onUnit(device, [](SimUnit &unit) {
        // Bit 0 is DTR, bit 1 is RTS and bit 2 is CTS, so DTR and CTS high with RTS low gives 1 +
        // 4 = 5. An unknown device gives 0, which looks the same as all three lines low.
        return (unit.dtr() ? 1 : 0) | (unit.rts() ? 2 : 0) | (unit.cts() ? 4 : 0);
    });
}

QVXSIM_EXPORT int qvxsim_unit_boots(int device)
{
    return onUnit(device, [](SimUnit &unit) { return unit.boots(); });
}

namespace {

// Runs body on a device's link layer.
template <class Body>
void onLink(int device, Body &&body)
{
    onUnit(device, [&](SimUnit &unit) {
        // The body's result is dropped, so a body that reads something from the link has to store
        // it in a captured variable.
        body(unit.link());
        return 0;
    });
}

// Makes an owned copy, so what is handed on does not depend on the caller's buffer. A null pointer
// gives an empty string whatever count says, and zero bytes inside the data are kept.
std::string bytesOf(const std::uint8_t *bytes, std::uint32_t count)
{
    return bytes ? std::string(reinterpret_cast<const char *>(bytes), count) : std::string();
}

} // namespace

QVXSIM_EXPORT void qvxsim_unit_set_link(int device, int on)
{
    onLink(device, [&](SimLink &link) { link.setAnswering(on != 0); });
}

QVXSIM_EXPORT void qvxsim_unit_set_bootloader(int device, std::uint8_t revision, int acksStart,
                                              std::int64_t startMs)
{
    onLink(device, [&](SimLink &link) { link.setBootloader(revision, acksStart != 0, startMs); });
}

QVXSIM_EXPORT void qvxsim_unit_set_firmware(int device, std::uint8_t code, std::uint8_t major,
                                            std::uint8_t minor)
{
    onLink(device, [&](SimLink &link) { link.setFirmware(code, major, minor); });
}

QVXSIM_EXPORT void qvxsim_unit_set_flash_version(int device, int on, std::uint32_t offset)
{
    onLink(device, [&](SimLink &link) {
        // The flag decides whether there is an offset at all, which keeps an offset of 0 distinct
        // from none. With the flag at 0, the offset argument is ignored.
        link.setFlashVersion(on ? std::optional<std::uint32_t>(offset) : std::nullopt);
    });
}

QVXSIM_EXPORT void qvxsim_unit_set_start_byte(int device, std::uint8_t start)
{
    onLink(device, [&](SimLink &link) { link.setStartByte(start); });
}

QVXSIM_EXPORT void qvxsim_unit_set_answer(int device, std::uint8_t command, int kind,
                                          std::uint8_t answerCode, const std::uint8_t *payload,
                                          std::uint32_t count)
{
    // Only 1 and 2 are told apart; 0 and every other number mean a Frame answer.
    const AnswerKind answerKind =
        kind == 1 ? AnswerKind::Done : kind == 2 ? AnswerKind::None : AnswerKind::Frame;
    onLink(device, [&](SimLink &link) {
        // The payload is copied into the answer, and the empty last member is one that this call
        // gives no way to set.
        link.setAnswer(command, Answer{answerKind, answerCode, bytesOf(payload, count), {}});
    });
}

QVXSIM_EXPORT void qvxsim_unit_inject_fault(int device, int fault, int times, int command,
                                            std::int64_t param, int skip)
{
    // Numbers outside 0 to kLinkFaultKinds - 1 are dropped before the cast. Nothing is reported,
    // so a wrong number shows only as a fault that never happens.
    if (fault < 0 || fault >= kLinkFaultKinds)
        return;
    onLink(device, [&](SimLink &link) {
        link.injectFault(static_cast<Fault>(fault), times, command, param, skip);
    });
}

QVXSIM_EXPORT void qvxsim_unit_clear_faults(int device)
{
    onLink(device, [](SimLink &link) { link.clearFaults(); });
}

QVXSIM_EXPORT void qvxsim_unit_set_random_faults(int device, std::uint32_t seed, double rate,
                                                 std::uint32_t kindMask, std::int64_t maxDelayMs)
{
    onLink(device,
           [&](SimLink &link) { link.setRandomFaults(seed, rate, kindMask, maxDelayMs); });
}

QVXSIM_EXPORT int qvxsim_unit_random_faults_fired(int device)
{
    // Stays 0 when the device is unknown, since the body that assigns it does not run then.
    int fired = 0;
    onLink(device, [&](SimLink &link) { fired = link.randomFaultsFired(); });
    return fired;
}

QVXSIM_EXPORT void qvxsim_unit_send_packet(int device, std::uint8_t code,
                                           const std::uint8_t *payload, std::uint32_t count)
{
    onLink(device, [&](SimLink &link) { link.sendPacket(code, bytesOf(payload, count)); });
}

QVXSIM_EXPORT void qvxsim_unit_send_later(int device, const std::uint8_t *bytes,
                                          std::uint32_t count, std::int64_t delayMs)
{
    // The bytes are copied at the time of the call, so the caller may reuse its buffer before the
    // delay is over.
    onLink(device, [&](SimLink &link) { link.sendLater(bytesOf(bytes, count), delayMs); });
}

QVXSIM_EXPORT void qvxsim_unit_set_wire_time(int device, int on, std::int64_t turnaroundMs)
{
    // Both settings change under one lock. The turnaround is stored even when on is 0.
    onUnit(device, [&](SimUnit &unit) {
        unit.setWireTime(on != 0);
        unit.link().setTurnaround(turnaroundMs);
        return 0;
    });
}

QVXSIM_EXPORT int qvxsim_unit_executed(int device, std::uint8_t command)
{
    return onUnit(device, [&](SimUnit &unit) { return unit.link().executed(command); });
}

// Works like qvxsim_unit_received, with the same unterminated copy and full-length result, but on
// the input that the link layer keeps.
QVXSIM_EXPORT std::uint32_t qvxsim_unit_input(int device, std::uint8_t *buffer,
                                              std::uint32_t size)
{
    return onUnit(device, [&](SimUnit &unit) {
        const std::string &input = unit.link().input();
        if (buffer)
            std::memcpy(buffer, input.data(), std::min<std::size_t>(size, input.size()));
        return static_cast<std::uint32_t>(input.size());
    });
}

QVXSIM_EXPORT int qvxsim_unit_stops(int device)
{
    return onUnit(device, [](SimUnit &unit) { return unit.link().stops(); });
}

// Meant to be called twice, first for the length and then for the text. Each call takes the lock
// separately, so nothing may add to the log in between if the two are to agree.
QVXSIM_EXPORT std::uint32_t qvxsim_call_log(char *buffer, std::uint32_t size)
{
    return locked([&](SimWorld &world) { return copyOut(world.callLog(), buffer, size); });
}

QVXSIM_EXPORT void qvxsim_clear_call_log()
{
    locked([](SimWorld &world) { world.clearCallLog(); });
}

QVXSIM_EXPORT std::uint32_t qvxsim_trace(char *buffer, std::uint32_t size)
{
    return locked([&](SimWorld &world) { return copyOut(world.trace.text(), buffer, size); });
}

QVXSIM_EXPORT void qvxsim_clear_trace()
{
    locked([](SimWorld &world) { world.trace.clear(); });
}

QVXSIM_EXPORT std::int64_t qvxsim_now_ms()
{
    return locked([](SimWorld &world) { return world.clock.now(); });
}

QVXSIM_EXPORT void qvxsim_advance_ms(std::int64_t ms)
{
    // Advancing is a sleep on the world's clock, and the world stays locked while it runs.
    locked([&](SimWorld &world) { world.clock.sleep(ms); });
}

// Reads the same clock that a test moves with qvxsim_advance_ms, so code timed through this
// function and the test share one time.
QVXSIM_EXPORT std::int64_t qvx_clock_now_ms()
{
    return qvxsim_now_ms();
}

QVXSIM_EXPORT void qvx_clock_sleep_ms(std::int64_t ms)
{
    qvxsim_advance_ms(ms);
}

QVXSIM_EXPORT void qvxsim_unit_add_trigger(int device, int point, int command, std::int64_t count,
                                           int action, std::int64_t param)
{
    // The upper bounds rely on Flood and AtTime being the last enumerators: a value added after
    // either is refused here until the bound is moved. Numbers out of range are ignored without a
    // report.
    if (action < 0 || action > static_cast<int>(TriggerAction::Flood) || point < 0 ||
        point > static_cast<int>(TriggerKind::AtTime))
        return;
    onUnit(device, [&](SimUnit &unit) {
        // The braces fill the trigger by position, so this order has to follow the order of its
        // members.
        unit.addTrigger({static_cast<TriggerKind>(point), command, count,
                         static_cast<TriggerAction>(action), param});
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_clear_triggers(int device)
{
    onUnit(device, [](SimUnit &unit) {
        unit.clearTriggers();
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_silent_reset(int device)
{
    onUnit(device, [](SimUnit &unit) {
        unit.silentReset();
        return 0;
    });
}

QVXSIM_EXPORT int qvxsim_unit_faults_applied(int device, int kind)
{
    return onUnit(device, [&](SimUnit &unit) {
        // A negative kind selects the overload that takes no kind; 0 and above ask about that one
        // kind.
        return kind < 0 ? unit.faultsApplied() : unit.faultsApplied(kind);
    });
}

QVXSIM_EXPORT void qvxsim_unit_clear_fault_counts(int device)
{
    onUnit(device, [](SimUnit &unit) {
        unit.clearFaultCounts();
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_set_write_audit(int device, const std::uint32_t *programAddresses,
                                               const std::uint8_t *programBytes,
                                               std::uint32_t programCount,
                                               const std::uint32_t *eepromAddresses,
                                               const std::uint8_t *eepromBytes,
                                               std::uint32_t eepromCount, const std::uint8_t *blank,
                                               std::uint32_t blankCount, std::uint8_t algorithm,
                                               std::uint8_t voltage)
{
    // The image is built from the caller's arrays before the world is locked, so only the
    // hand-over needs the lock.
    WriteAuditImage image;
    // Addresses and bytes are parallel arrays, and if either is null the loop does not run and the
    // image has no program bytes. When an address occurs twice the later byte wins: addresses 16,
    // 17, 16 with bytes 1, 2, 3 leave 3 at 16 and 2 at 17.
    for (std::uint32_t i = 0; programAddresses && programBytes && i < programCount; ++i)
        image.program[programAddresses[i]] = programBytes[i];
    for (std::uint32_t i = 0; eepromAddresses && eepromBytes && i < eepromCount; ++i)
        image.eeprom[eepromAddresses[i]] = eepromBytes[i];
    // Without a blank pattern, programBlank keeps the value that a new image starts with.
    if (blank && blankCount > 0)
        image.programBlank.assign(reinterpret_cast<const char *>(blank), blankCount);
    image.algorithm = algorithm;
    image.voltage = voltage;
    onUnit(device, [&](SimUnit &unit) {
        // The image can be moved out of the capture because onUnit runs its body at most once. For
        // an unknown device the image is simply discarded.
        unit.commands().writeAudit().arm(std::move(image));
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_clear_write_audit(int device)
{
    onUnit(device, [](SimUnit &unit) {
        unit.commands().writeAudit().disarm();
        return 0;
    });
}

QVXSIM_EXPORT int qvxsim_unit_write_audit(int device, int *differing, int *misplaced,
                                          int *unexpected, int *writes)
{
    // The wrong bytes are the result, and the other counts go out through pointers that may each
    // be null. For an unknown device the result is 0 and the pointers are not written through, so
    // a caller sets its variables beforehand.
    return onUnit(device, [&](SimUnit &unit) {
        const SimWriteAudit &audit = unit.commands().writeAudit();
        if (differing)
            *differing = audit.differingBytes();
        if (misplaced)
            *misplaced = audit.misplacedBytes();
        if (unexpected)
            *unexpected = audit.unexpectedBytes();
        if (writes)
            *writes = audit.writes();
        return audit.wrongBytes();
    });
}

QVXSIM_EXPORT std::uint32_t qvxsim_unit_write_audit_findings(int device, char *buffer,
                                                             std::uint32_t size)
{
    // The text is collected under the lock into a local string, which can then be copied out after
    // the lock is released. Every finding ends in a newline, the last one too; an unknown device
    // gives an empty text.
    std::string text;
    onUnit(device, [&](SimUnit &unit) {
        for (const std::string &line : unit.commands().writeAudit().findings())
            text += line + "\n";
        return 0;
    });
    return copyOut(text, buffer, size);
}
