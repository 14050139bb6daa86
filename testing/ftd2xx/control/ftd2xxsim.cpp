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
    return std::move(*library);
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> split;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        split.push_back(text.substr(start, end - start));
    return split;
}

// A two-call text of the control interface.
template <class Function>
std::string text(Function function)
{
    std::string buffer(function(nullptr, 0) + 1, '\0');
    buffer.resize(function(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    return buffer;
}

} // namespace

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
    return {0x0403, 0x6001, "FT232R USB UART", std::move(serialNumber), "FT232R USB UART"};
}

Ftd2xxSim::Ftd2xxSim(const std::string &path) : m_library(loadLibrary(path))
{
    if (!m_library.symbol("qvxsim_reset"))
        throw std::runtime_error(path + " has no simulator control interface");
}

template <class Function>
Function Ftd2xxSim::bound(const char *name) const
{
    const auto function = m_library.function<Function>(name);
    if (!function)
        throw std::runtime_error(std::string("the simulated D2XX library lacks ") + name);
    return function;
}

#define QVXSIM_CALL(name) bound<decltype(&name)>(#name)

void Ftd2xxSim::reset()
{
    QVXSIM_CALL(qvxsim_reset)();
}

int Ftd2xxSim::addDevice(const DeviceSpec &device)
{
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
    QVXSIM_CALL(qvxsim_unit_send)(device, reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                  static_cast<std::uint32_t>(bytes.size()));
}

std::string Ftd2xxSim::unitReceived(int device)
{
    const auto received = QVXSIM_CALL(qvxsim_unit_received);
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
    return (QVXSIM_CALL(qvxsim_unit_lines)(device) & 1) != 0;
}

bool Ftd2xxSim::unitRts(int device)
{
    return (QVXSIM_CALL(qvxsim_unit_lines)(device) & 2) != 0;
}

int Ftd2xxSim::unitBoots(int device)
{
    return QVXSIM_CALL(qvxsim_unit_boots)(device);
}

std::vector<std::string> Ftd2xxSim::callLog()
{
    return lines(text(QVXSIM_CALL(qvxsim_call_log)));
}

std::vector<std::string> Ftd2xxSim::callLogExcept(std::string_view entry)
{
    std::vector<std::string> kept;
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
    return QVXSIM_CALL(qvxsim_now_ms)();
}

void Ftd2xxSim::advance(std::int64_t ms)
{
    QVXSIM_CALL(qvxsim_advance_ms)(ms);
}

#undef QVXSIM_CALL

} // namespace qvx::sim
