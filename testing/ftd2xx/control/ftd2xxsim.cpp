/*
 * Loads the simulated library at run time and gives tests a C++ face for its C control functions.
 * Each method finds its function by name through bound, turns C++ arguments into plain integers,
 * pointers and counts, and calls it. Data of unknown length comes back in two calls, one for the
 * size and one for the contents. The object holds the library but no copy of the simulated state,
 * so every query asks the library again. Failed loads and missing functions are thrown as
 * std::runtime_error.
 */
#include "testing/ftd2xx/control/ftd2xxsim.h"

#include <stdexcept>

#include "testing/ftd2xx/qvxsim.h"

namespace qvx::sim {

namespace {

DynamicLibrary loadLibrary(const std::string &path)
{
    auto library = DynamicLibrary::load(path);
    if (!library)
        throw std::runtime_error("cannot load the simulated D2XX library: " +
                                 library.error().text());
    // The dereferenced result is an lvalue, so the explicit move is what hands the library over
    // instead of asking for a copy.
    return std::move(*library);
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> split;
    std::size_t start = 0;
    // Only text closed by a newline counts as a line: "a\nb\n" gives a and b, while "a\nb" gives
    // only a. Empty lines are kept as empty strings.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        split.push_back(text.substr(start, end - start));
    return split;
}

// A two-call text of the control interface.
template <class Function>
std::string text(Function function)
{
    // The reported length leaves out the terminator, so one byte is added for it. For a text of 5
    // characters the buffer has 6 bytes, the second call fills all 6 and returns 5, and the resize
    // cuts the zero byte off again. Nothing may add to the text between the two calls.
    std::string buffer(function(nullptr, 0) + 1, '\0');
    buffer.resize(function(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    return buffer;
}

// A view need not end in a zero byte and its pointer may be null when it is empty, so this pointer
// is passed together with countOf and never as a C string.
const std::uint8_t *bytePointer(std::string_view bytes)
{
    return reinterpret_cast<const std::uint8_t *>(bytes.data());
}

// The interface counts in 32 bits, so the data must be shorter than 4 GiB.
std::uint32_t countOf(std::string_view bytes)
{
    return static_cast<std::uint32_t>(bytes.size());
}

} // namespace

// The description appears twice because a device has one text in its EEPROM and another in the
// device list. They are equal here; a test that wants them to differ changes one in the returned
// spec.
DeviceSpec icdV40(std::string serialNumber)
{
    return {0x0403, 0xF9D0, "QVX ICD-V40", std::move(serialNumber), "QVX ICD-V40"};
}

DeviceSpec icdV(std::string serialNumber)
{
    return {0x0403, 0xF9D1, "QVX ICD-V", std::move(serialNumber), "QVX ICD-V"};
}

DeviceSpec tavro(std::string serialNumber)
{
    return {0x0403, 0xF9D2, "QVX TAVRO", std::move(serialNumber), "QVX TAVRO"};
}

DeviceSpec foreignFtdi(std::string serialNumber)
{
    // The vendor number is the same as in the specs above, so only the product number and the
    // texts tell this device apart from them.
    return {0x0403, 0x6001, "FT232R USB UART", std::move(serialNumber), "FT232R USB UART"};
}

Ftd2xxSim::Ftd2xxSim(const std::string &path) : m_library(loadLibrary(path))
{
    // A library can load and still be one without the simulator's controls, so one known name is
    // probed here and the mistake shows at construction. The other names are checked only when
    // they are used. Construction does not reset the world.
    if (!m_library.symbol("qvxsim_reset"))
        throw std::runtime_error(path + " has no simulator control interface");
}

template <class Function>
Function Ftd2xxSim::bound(const char *name) const
{
    // Function is the pointer type that the name is cast to, and the library cannot confirm it;
    // QVXSIM_CALL keeps type and name together. The pointer is usable only while m_library stays
    // loaded.
    const auto function = m_library.function<Function>(name);
    if (!function)
        throw std::runtime_error(std::string("the simulated D2XX library lacks ") + name);
    return function;
}

// Takes the type and the looked-up name from the same token, so a misspelt name fails to compile
// and a changed declaration changes the call with it. The function is named only inside decltype,
// so nothing has to be linked.
#define QVXSIM_CALL(name) bound<decltype(&name)>(#name)

void Ftd2xxSim::reset()
{
    QVXSIM_CALL(qvxsim_reset)();
}

int Ftd2xxSim::addDevice(const DeviceSpec &device)
{
    // The texts cross as C strings, so each ends at its first zero byte. The result is the number
    // to pass as device in later calls.
    return QVXSIM_CALL(qvxsim_add_device)(device.vendorId, device.productId,
                                          device.eepromDescription.c_str(),
                                          device.serialNumber.c_str(),
                                          device.listDescription.c_str());
}

void Ftd2xxSim::removeDevice(int device)
{
    QVXSIM_CALL(qvxsim_remove_device)(device);
}

void Ftd2xxSim::setHeldOpen(int device, bool held)
{
    QVXSIM_CALL(qvxsim_set_held_open)(device, held ? 1 : 0);
}

void Ftd2xxSim::unplug(int device)
{
    QVXSIM_CALL(qvxsim_unplug)(device);
}

void Ftd2xxSim::replug(int device)
{
    QVXSIM_CALL(qvxsim_replug)(device);
}

void Ftd2xxSim::attachSerial(const std::string &path, int device)
{
    QVXSIM_CALL(qvxsim_serial_attach)(path.c_str(), device);
}

std::string Ftd2xxSim::startPtyBridge(int device)
{
    // The library writes the path into this local buffer and is told its capacity. The return
    // statement copies it into a string before the buffer goes away.
    char path[256] = {};
    // Zero means success here, and any other result becomes an exception.
    if (QVXSIM_CALL(qvxsim_pty_bridge_start)(device, path, sizeof path) != 0)
        throw std::runtime_error("no pseudo-terminal for the bridge");
    return path;
}

void Ftd2xxSim::stopPtyBridge(int device)
{
    QVXSIM_CALL(qvxsim_pty_bridge_stop)(device);
}

void Ftd2xxSim::setWriteLimit(int device, std::uint32_t bytesPerCall)
{
    QVXSIM_CALL(qvxsim_set_write_limit)(device, bytesPerCall);
}

void Ftd2xxSim::injectStatus(const std::string &entry, std::uint32_t status, int times)
{
    QVXSIM_CALL(qvxsim_inject_status)(entry.c_str(), status, times);
}

void Ftd2xxSim::unitSend(int device, std::string_view bytes)
{
    // The length travels with the pointer, so bytes with the value 0 reach the unit as well.
    QVXSIM_CALL(qvxsim_unit_send)(device, reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                  static_cast<std::uint32_t>(bytes.size()));
}

std::string Ftd2xxSim::unitReceived(int device)
{
    const auto received = QVXSIM_CALL(qvxsim_unit_received);
    // Unlike text, this adds no room for a terminator, because the unit's bytes are copied raw.
    // The second call is given the size found by the first and copies no more than that.
    std::string bytes(received(device, nullptr, 0), '\0');
    received(device, reinterpret_cast<std::uint8_t *>(bytes.data()),
             static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

void Ftd2xxSim::clearUnitReceived(int device)
{
    QVXSIM_CALL(qvxsim_unit_clear_received)(device);
}

void Ftd2xxSim::setUnitBaud(int device, std::uint32_t baud)
{
    QVXSIM_CALL(qvxsim_unit_set_baud)(device, baud);
}

std::uint32_t Ftd2xxSim::unitBaud(int device)
{
    return QVXSIM_CALL(qvxsim_unit_baud)(device);
}

std::uint32_t Ftd2xxSim::hostBaud(int device)
{
    return QVXSIM_CALL(qvxsim_host_baud)(device);
}

void Ftd2xxSim::setGreeting(int device, GreetingKind kind, std::uint8_t major,
                            std::uint8_t minor)
{
    // The enumerators have to keep the numbers 1 to 5 that the library accepts, since it takes any
    // other number as a packet greeting.
    QVXSIM_CALL(qvxsim_unit_set_greeting)(device, static_cast<int>(kind), major, minor);
}

void Ftd2xxSim::setBootDelay(int device, std::int64_t ms)
{
    QVXSIM_CALL(qvxsim_unit_set_boot_delay)(device, ms);
}

void Ftd2xxSim::setUnitCts(int device, bool high)
{
    QVXSIM_CALL(qvxsim_unit_set_cts)(device, high ? 1 : 0);
}

bool Ftd2xxSim::unitDtr(int device)
{
    // Bit 0 of the line state is DTR. An unknown device reads as low.
    return (QVXSIM_CALL(qvxsim_unit_lines)(device) & 1) != 0;
}

bool Ftd2xxSim::unitRts(int device)
{
    // Bit 1 of the same line state is RTS, so a state of 3 means that both are high.
    return (QVXSIM_CALL(qvxsim_unit_lines)(device) & 2) != 0;
}

int Ftd2xxSim::unitBoots(int device)
{
    return QVXSIM_CALL(qvxsim_unit_boots)(device);
}

void Ftd2xxSim::setLink(int device, bool on)
{
    QVXSIM_CALL(qvxsim_unit_set_link)(device, on ? 1 : 0);
}

void Ftd2xxSim::setBootloader(int device, std::uint8_t revision, bool acksStart,
                              std::int64_t startMs)
{
    QVXSIM_CALL(qvxsim_unit_set_bootloader)(device, revision, acksStart ? 1 : 0, startMs);
}

void Ftd2xxSim::setFlashVersion(int device, std::optional<std::uint32_t> offset)
{
    // The optional is split into a flag and a number, as C has no optional. An offset of 0 is
    // still told apart from none, because the library looks at the flag first.
    QVXSIM_CALL(qvxsim_unit_set_flash_version)(device, offset ? 1 : 0, offset.value_or(0));
}

void Ftd2xxSim::setFirmware(int device, std::uint8_t code, std::uint8_t major, std::uint8_t minor)
{
    QVXSIM_CALL(qvxsim_unit_set_firmware)(device, code, major, minor);
}

void Ftd2xxSim::setStartByte(int device, std::uint8_t start)
{
    QVXSIM_CALL(qvxsim_unit_set_start_byte)(device, start);
}

void Ftd2xxSim::setAnswer(int device, std::uint8_t command, AnswerKind kind,
                          std::uint8_t answerCode, std::string_view payload)
{
    // The library reads 1 as Done, 2 as None and everything else as Frame, so the enumerators have
    // to keep those numbers. It copies the payload, so the view only has to last for this call.
    QVXSIM_CALL(qvxsim_unit_set_answer)(device, command, static_cast<int>(kind), answerCode,
                                        bytePointer(payload), countOf(payload));
}

void Ftd2xxSim::injectFault(int device, LinkFault fault, FaultScope scope)
{
    // The scope is spread over single arguments, in the order that the C function declares. The
    // library ignores a fault number outside its range without reporting it.
    QVXSIM_CALL(qvxsim_unit_inject_fault)(device, static_cast<int>(fault), scope.times,
                                          scope.command, scope.param, scope.skip);
}

void Ftd2xxSim::addTrigger(int device, TriggerPoint point, TriggerAction action,
                           std::int64_t param)
{
    // The library drops a trigger whose point or action lies outside its own enumerations, so new
    // values have to be added on both sides.
    QVXSIM_CALL(qvxsim_unit_add_trigger)(device, static_cast<int>(point.kind), point.command, point.count,
                                         static_cast<int>(action), param);
}

void Ftd2xxSim::clearTriggers(int device)
{
    QVXSIM_CALL(qvxsim_unit_clear_triggers)(device);
}

void Ftd2xxSim::silentReset(int device)
{
    QVXSIM_CALL(qvxsim_unit_silent_reset)(device);
}

int Ftd2xxSim::faultsApplied(int device, int kind)
{
    // A negative kind asks for the count that is not tied to one kind.
    return QVXSIM_CALL(qvxsim_unit_faults_applied)(device, kind);
}

void Ftd2xxSim::clearFaultCounts(int device)
{
    QVXSIM_CALL(qvxsim_unit_clear_fault_counts)(device);
}

void Ftd2xxSim::setWriteAudit(int device, const AuditImage &image)
{
    // A map cannot cross the C interface, so each one becomes two parallel arrays. Bytes AA and BB
    // at addresses 0x100 and 0x101 become the addresses 0x100, 0x101 and the bytes AA, BB, with a
    // count of 2.
    std::vector<std::uint32_t> programAddresses, eepromAddresses;
    std::vector<std::uint8_t> programBytes, eepromBytes;
    // Both arrays grow in the same step, which keeps an address and its byte at the same index.
    for (const auto &[address, value] : image.program) {
        programAddresses.push_back(address);
        programBytes.push_back(value);
    }
    for (const auto &[address, value] : image.eeprom) {
        eepromAddresses.push_back(address);
        eepromBytes.push_back(value);
    }
    // The pointers lead into local vectors, and the library builds its own image from them before
    // it returns. An empty vector may give a null pointer, which the library takes as no entries.
    QVXSIM_CALL(qvxsim_unit_set_write_audit)(
        device, programAddresses.data(), programBytes.data(),
        static_cast<std::uint32_t>(programBytes.size()), eepromAddresses.data(),
        eepromBytes.data(), static_cast<std::uint32_t>(eepromBytes.size()),
        bytePointer(image.programBlank), countOf(image.programBlank), image.algorithm,
        image.voltage);
}

void Ftd2xxSim::clearWriteAudit(int device)
{
    QVXSIM_CALL(qvxsim_unit_clear_write_audit)(device);
}

AuditCounts Ftd2xxSim::writeAudit(int device)
{
    AuditCounts counts;
    // The wrong bytes come back as the result and the other four counts through the pointers. For
    // an unknown device only wrong is set, to 0; the others keep the values that AuditCounts
    // starts with.
    counts.wrong = QVXSIM_CALL(qvxsim_unit_write_audit)(device, &counts.differing,
                                                        &counts.misplaced, &counts.unexpected,
                                                        &counts.writes);
    return counts;
}

std::string Ftd2xxSim::writeAuditFindings(int device)
{
    const auto findings = QVXSIM_CALL(qvxsim_unit_write_audit_findings);
    // The lambda fixes the device, because text calls its function with only a buffer and a size.
    // The name is looked up once and the pointer serves both calls.
    return text([&](char *buffer, std::uint32_t size) { return findings(device, buffer, size); });
}

void Ftd2xxSim::clearFaults(int device)
{
    QVXSIM_CALL(qvxsim_unit_clear_faults)(device);
}

void Ftd2xxSim::setRandomFaults(int device, std::uint32_t seed, double rate,
                                std::uint32_t kindMask, std::int64_t maxDelayMs)
{
    QVXSIM_CALL(qvxsim_unit_set_random_faults)(device, seed, rate, kindMask, maxDelayMs);
}

int Ftd2xxSim::randomFaultsFired(int device)
{
    return QVXSIM_CALL(qvxsim_unit_random_faults_fired)(device);
}

void Ftd2xxSim::sendPacket(int device, std::uint8_t code, std::string_view payload)
{
    QVXSIM_CALL(qvxsim_unit_send_packet)(device, code, bytePointer(payload), countOf(payload));
}

void Ftd2xxSim::sendLater(int device, std::string_view bytes, std::int64_t delayMs)
{
    QVXSIM_CALL(qvxsim_unit_send_later)(device, bytePointer(bytes), countOf(bytes), delayMs);
}

void Ftd2xxSim::setWireTime(int device, bool on, std::int64_t turnaroundMs)
{
    QVXSIM_CALL(qvxsim_unit_set_wire_time)(device, on ? 1 : 0, turnaroundMs);
}

int Ftd2xxSim::executed(int device, std::uint8_t command)
{
    return QVXSIM_CALL(qvxsim_unit_executed)(device, command);
}

std::string Ftd2xxSim::unitInput(int device)
{
    const auto input = QVXSIM_CALL(qvxsim_unit_input);
    // The same two steps as in unitReceived: ask for the size without a buffer, then fill a string
    // of that size.
    std::string bytes(input(device, nullptr, 0), '\0');
    input(device, reinterpret_cast<std::uint8_t *>(bytes.data()), countOf(bytes));
    return bytes;
}

int Ftd2xxSim::unitStops(int device)
{
    return QVXSIM_CALL(qvxsim_unit_stops)(device);
}

std::vector<std::string> Ftd2xxSim::callLog()
{
    // An entry has to end in a newline to be listed, since lines drops an unfinished tail.
    return lines(text(QVXSIM_CALL(qvxsim_call_log)));
}

std::vector<std::string> Ftd2xxSim::callLogExcept(std::string_view entry)
{
    std::vector<std::string> kept;
    // A line is dropped only when the entry name is followed directly by an opening bracket. With
    // "FT_Open", a line starting "FT_Open(" goes and one starting "FT_OpenEx(" stays. The length
    // is tested before the character after the name is read. The lines can be moved because
    // callLog returned a list of its own.
    for (std::string &line : callLog())
        if (!line.starts_with(entry) || line.size() <= entry.size() || line[entry.size()] != '(')
            kept.push_back(std::move(line));
    return kept;
}

void Ftd2xxSim::clearCallLog()
{
    QVXSIM_CALL(qvxsim_clear_call_log)();
}

std::string Ftd2xxSim::trace()
{
    return text(QVXSIM_CALL(qvxsim_trace));
}

void Ftd2xxSim::clearTrace()
{
    QVXSIM_CALL(qvxsim_clear_trace)();
}

std::int64_t Ftd2xxSim::now()
{
    // This is the simulated world's time, not the computer's, and it is the time that advance
    // moves.
    return QVXSIM_CALL(qvxsim_now_ms)();
}

void Ftd2xxSim::advance(std::int64_t ms)
{
    QVXSIM_CALL(qvxsim_advance_ms)(ms);
}

void Ftd2xxSim::setSupplyMillivolts(int device, std::int32_t millivolts)
{
    QVXSIM_CALL(qvxsim_unit_set_supply_mv)(device, millivolts);
}

void Ftd2xxSim::setFamilyMask(int device, std::uint8_t mask)
{
    QVXSIM_CALL(qvxsim_unit_set_family_mask)(device, mask);
}

void Ftd2xxSim::setPacketSize(int device, int size)
{
    QVXSIM_CALL(qvxsim_unit_set_packet_size)(device, size);
}

void Ftd2xxSim::setTargetSpeed(int device, std::uint16_t count)
{
    QVXSIM_CALL(qvxsim_unit_set_target_speed)(device, count);
}

void Ftd2xxSim::setTarget(int device, bool running, std::uint32_t programCounter)
{
    QVXSIM_CALL(qvxsim_unit_set_target)(device, running ? 1 : 0, programCounter);
}

bool Ftd2xxSim::targetRunning(int device, std::uint32_t *programCounter)
{
    // The running state is the result, while the program counter comes back through the caller's
    // pointer.
    return QVXSIM_CALL(qvxsim_unit_target)(device, programCounter) != 0;
}

void Ftd2xxSim::injectCommandFault(int device, CommandFault fault, int times, int command)
{
    QVXSIM_CALL(qvxsim_unit_inject_command_fault)(device, static_cast<int>(fault), times, command);
}

std::string Ftd2xxSim::memory(int device, Memory memory, std::uint32_t address,
                              std::uint32_t count)
{
    // The string starts as count zero bytes, so any byte that the library does not fill reads as
    // 0.
    std::string bytes(count, '\0');
    QVXSIM_CALL(qvxsim_unit_memory_read)(device, static_cast<int>(memory), address,
                                         reinterpret_cast<std::uint8_t *>(bytes.data()), count);
    return bytes;
}

void Ftd2xxSim::setMemory(int device, Memory memory, std::uint32_t address,
                          std::string_view bytes)
{
    QVXSIM_CALL(qvxsim_unit_memory_write)(device, static_cast<int>(memory), address,
                                          bytePointer(bytes), countOf(bytes));
}

std::string Ftd2xxSim::history(int device, History kind)
{
    const auto history = QVXSIM_CALL(qvxsim_unit_history);
    // Asks for the length first, with the same kind as in the second call, because each kind has a
    // length of its own.
    std::string bytes(history(device, static_cast<int>(kind), nullptr, 0), '\0');
    history(device, static_cast<int>(kind), reinterpret_cast<std::uint8_t *>(bytes.data()),
            countOf(bytes));
    return bytes;
}

void Ftd2xxSim::setWordTarget(int device, const WordTarget &shape)
{
    // The braces fill the C structure by position, so this order has to follow its declaration in
    // qvxsim.h. The structure is local, so the pointer passed below is valid only during the call.
    const qvxsim_word_target target{shape.bits,     shape.programWords, shape.configWord,
                                    shape.deviceId, shape.protectMask,  shape.bandGap ? 1 : 0,
                                    shape.oscCal,   shape.oscCalBackup};
    QVXSIM_CALL(qvxsim_unit_set_word_target)(device, &target);
}

void Ftd2xxSim::setClockModel(int device, std::uint16_t ramAddress, std::uint8_t crossing,
                              double mhzPerStep)
{
    QVXSIM_CALL(qvxsim_unit_set_clock_model)(device, ramAddress, crossing, mhzPerStep);
}

void Ftd2xxSim::addCalibrationProgram(int device, std::uint32_t fileAddress, std::string_view image)
{
    // The image is raw bytes with an explicit length, so zero bytes in it are kept.
    QVXSIM_CALL(qvxsim_unit_add_calibration_program)(
        device, fileAddress, reinterpret_cast<const std::uint8_t *>(image.data()),
        static_cast<std::uint32_t>(image.size()));
}

void Ftd2xxSim::setByteTarget(int device, std::uint32_t programBytes, std::uint16_t deviceId)
{
    QVXSIM_CALL(qvxsim_unit_set_byte_target)(device, programBytes, deviceId);
}

void Ftd2xxSim::setWideTarget(int device, std::uint32_t deviceId)
{
    QVXSIM_CALL(qvxsim_unit_set_wide_target)(device, deviceId);
}

void Ftd2xxSim::setStrictFlash(int device, bool wordAddressed)
{
    QVXSIM_CALL(qvxsim_unit_set_strict_flash)(device, wordAddressed ? 1 : 0);
}

void Ftd2xxSim::stickFlashByte(int device, std::uint32_t byteAddress, std::uint8_t value)
{
    QVXSIM_CALL(qvxsim_unit_stick_flash_byte)(device, byteAddress, value);
}

void Ftd2xxSim::setRamAccesses(int device, const std::vector<RamAccess> &accesses)
{
    // The accesses are rewritten one by one as C structures, in the order given, with the write
    // flag as 1 or 0. The array lives only until this method returns.
    std::vector<qvxsim_ram_access> script;
    for (const RamAccess &access : accesses)
        script.push_back({access.counter, access.address, access.write ? 1 : 0, access.value});
    QVXSIM_CALL(qvxsim_unit_set_ram_accesses)(device, script.data(),
                                              static_cast<std::uint32_t>(script.size()));
}

void Ftd2xxSim::loseRowWrites(int device, int count)
{
    QVXSIM_CALL(qvxsim_unit_lose_row_writes)(device, count);
}

void Ftd2xxSim::setExecutive(int device, std::uint32_t wordAddress, std::string_view image)
{
    QVXSIM_CALL(qvxsim_unit_set_executive)(device, wordAddress,
                                           reinterpret_cast<const std::uint8_t *>(image.data()),
                                           static_cast<std::uint32_t>(image.size()));
}

void Ftd2xxSim::setResetCounter(int device, std::uint32_t counter)
{
    QVXSIM_CALL(qvxsim_unit_set_reset_counter)(device, counter);
}

void Ftd2xxSim::setRamMap(int device, std::string_view entries)
{
    // The entries cross as raw bytes, and the number passed is the count of bytes, not of entries.
    QVXSIM_CALL(qvxsim_unit_set_ram_map)(device,
                                         reinterpret_cast<const std::uint8_t *>(entries.data()),
                                         static_cast<std::uint32_t>(entries.size()));
}

int Ftd2xxSim::ramReads(int device, std::uint32_t realAddress)
{
    return QVXSIM_CALL(qvxsim_unit_ram_reads)(device, realAddress);
}

void Ftd2xxSim::setRunPath(int device, const std::vector<std::uint32_t> &path, std::int64_t msPerStep)
{
    // The size is the number of addresses in the path, each of 32 bits, and not a byte count.
    QVXSIM_CALL(qvxsim_unit_set_run_path)(device, path.data(),
                                          static_cast<std::uint32_t>(path.size()), msPerStep);
}

void Ftd2xxSim::setFreeRunAddress(int device, std::uint32_t address)
{
    QVXSIM_CALL(qvxsim_unit_set_free_run_address)(device, address);
}

bool Ftd2xxSim::setExecution(int device, const std::string &part, std::uint16_t wRegister,
                             std::uint32_t instructionsPerMs)
{
    // A refusal comes back as false and is not thrown, so a test has to look at the result; only a
    // missing function throws.
    return QVXSIM_CALL(qvxsim_unit_set_execution)(device, part.c_str(), wRegister,
                                                  instructionsPerMs) != 0;
}

std::uint64_t Ftd2xxSim::instructions(int device)
{
    return QVXSIM_CALL(qvxsim_unit_instructions)(device);
}

void Ftd2xxSim::setStreamScript(int device, const std::vector<StreamEvent> &events)
{
    std::vector<qvxsim_stream_event> script;
    // Each event keeps its place in the list. The key and the action are cast to 32-bit integers,
    // the form in which the C structure holds them, so their enumerators have to agree with the
    // numbers that the library expects.
    for (const StreamEvent &event : events)
        script.push_back({static_cast<std::int32_t>(event.key), event.at,
                          static_cast<std::int32_t>(event.action), event.value});
    QVXSIM_CALL(qvxsim_unit_set_stream_script)(device, script.data(),
                                               static_cast<std::uint32_t>(script.size()));
}

#undef QVXSIM_CALL

} // namespace qvx::sim
