/*
 * Wraps a loaded driver library so that tests pass and receive ordinary C++ values. Each wrapper
 * looks its export up again by name, converts texts to short strings in local buffers, makes the
 * call and copies the results out. Calls with an error buffer go through one helper that seeds the
 * buffer first. Outputs are preset with marker values, so a test can tell an export that wrote
 * nothing from one that did. The pump counter is shared by the whole process, so tests reset it
 * themselves.
 */
#include "tests/driver/support/driverlibrary.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "common/abi/shortstring.h"

namespace qvx::test {

namespace {

// A message pump is a bare function with no context argument, so its count has to be a global.
int g_pumpCalls = 0;

DynamicLibrary loadDriver(const std::string &path)
{
    auto library = DynamicLibrary::load(path);
    if (!library)
        throw std::runtime_error(library.error().text());
    return std::move(*library);
}

} // namespace

ShortStringBuffer shortString(std::string_view text)
{
    ShortStringBuffer buffer{};
    WriteShortString(buffer.data(), text);
    return buffer;
}

std::string fromShortString(const std::uint8_t *buffer)
{
    return ReadShortString(buffer);
}

// The caller vouches for count: exactly that many records are read, with no check against the size
// of the array.
std::vector<ListedUnit> listedUnits(const TUsbDeviceInfo *records, std::uint32_t count)
{
    std::vector<ListedUnit> units;
    for (std::uint32_t i = 0; i < count; ++i)
        units.push_back({fromShortString(records[i].Description),
                         fromShortString(records[i].SerialNumber), records[i].Index});
    return units;
}

DriverLibrary::DriverLibrary(const std::string &path) : m_library(loadDriver(path)) {}

// The template can be defined here rather than in the header because it is private and used only
// in this file.
template <class Function>
Function DriverLibrary::required(const char *name) const
{
    const auto function = bind<Function>(name);
    if (!function)
        throw std::runtime_error(m_library.path() + " lacks " + name);
    return function;
}

// The export's name and its type both come from the one identifier, so they cannot drift apart.
// decltype does not evaluate its operand, so the tests need no link-time reference to the driver.
#define QVX_DRIVER_EXPORT(name) required<decltype(&name)>(#name)

std::string DriverLibrary::name() const
{
    ShortStringBuffer result{};
    QVX_DRIVER_EXPORT(DBG_NAME)(result.data());
    return fromShortString(result);
}

std::string DriverLibrary::version() const
{
    ShortStringBuffer result{};
    QVX_DRIVER_EXPORT(DBG_DLL_VERSION)(result.data());
    return fromShortString(result);
}

void DriverLibrary::setMessagePump(TMessagePump pump) const
{
    QVX_DRIVER_EXPORT(DBG_SET_MESSAGE_PUMP)(pump);
}

DriverLibrary::DeviceList DriverLibrary::deviceInfo() const
{
    DeviceList list{};
    // The marker shows whether the export wrote the count. If it did not, the value is far beyond
    // the 129 records, so check it before handing it to listedUnits.
    list.count = 0xDEADBEEF;
    list.result = QVX_DRIVER_EXPORT(DBG_GET_DEVICE_INFO)(&list.count, list.devices.data()) != 0;
    return list;
}

bool DriverLibrary::icdvCheck() const
{
    return QVX_DRIVER_EXPORT(DBG_ICDV_CHECK)() != 0;
}

bool DriverLibrary::tavroCheck() const
{
    return QVX_DRIVER_EXPORT(DBG_TAVRO_CHECK)() != 0;
}

namespace {

// Calls an export with a 256-byte ErrBuf holding kUntouched and ErrLen 255.
template <class Call>
DriverLibrary::Answer withErrBuf(Call &&call)
{
    ShortStringBuffer error = shortString(DriverLibrary::kUntouched);
    const bool result = call(error.data(), 255) != 0;
    return {result, fromShortString(error)};
}

} // namespace

DriverLibrary::Answer DriverLibrary::establishCommunication(const std::string &settingsFile) const
{
    const auto file = shortString(settingsFile);
    const auto call = QVX_DRIVER_EXPORT(DBG_ESTABLISH_COMMUNICATION);
    // The lambda captures by reference, which is sound because withErrBuf runs it before
    // returning, while file and call still exist.
    return withErrBuf([&](std::uint8_t *e, std::int32_t n) { return call(file.data(), e, n); });
}

DriverLibrary::Answer DriverLibrary::establishCommunication1(const std::string &settingsFile) const
{
    const auto file = shortString(settingsFile);
    const auto call = QVX_DRIVER_EXPORT(DBG_ESTABLISH_COMMUNICATION1);
    return withErrBuf([&](std::uint8_t *e, std::int32_t n) { return call(file.data(), e, n); });
}

DriverLibrary::Answer DriverLibrary::icdReset() const
{
    // This export takes nothing but the error buffer and its length, so it needs no adapting
    // lambda.
    return withErrBuf(QVX_DRIVER_EXPORT(DBG_ICD_RESET));
}

DriverLibrary::Answer DriverLibrary::forceChip(std::string_view chipName) const
{
    const auto name = shortString(chipName);
    const auto call = QVX_DRIVER_EXPORT(DBG_FORCE_CHIP);
    return withErrBuf([&](std::uint8_t *e, std::int32_t n) { return call(name.data(), e, n); });
}

DriverLibrary::TargetName DriverLibrary::targetName(bool keepPower) const
{
    ShortStringBuffer name = shortString(kUntouched);
    const auto call = QVX_DRIVER_EXPORT(DBG_GET_TARGET_NAME);
    TargetName answer;
    // Only the Answer part is assigned here; the name is still in its local buffer and is decoded
    // after the call, whatever the result. An export that leaves it alone yields kUntouched.
    static_cast<Answer &>(answer) = withErrBuf([&](std::uint8_t *e, std::int32_t n) {
        return call(name.data(), 255, keepPower ? 1 : 0, e, n);
    });
    answer.name = fromShortString(name);
    return answer;
}

DriverLibrary::SupportedTargets DriverLibrary::supportedTargets() const
{
    SupportedTargets answer;
    // Both bytes start at 0xEE so that an untouched output can be told from a real zero.
    answer.targets = 0xEE;
    answer.families = 0xEE;
    const auto call = QVX_DRIVER_EXPORT(DBG_GET_SUPPORTED_TARGETS);
    // The export writes straight into answer's two bytes during the call. Assigning through the
    // base reference afterwards replaces only result and error, so those bytes survive.
    static_cast<Answer &>(answer) = withErrBuf([&](std::uint8_t *e, std::int32_t n) {
        return call(&answer.targets, &answer.families, e, n);
    });
    return answer;
}

DriverLibrary::Options DriverLibrary::options(std::int32_t countBefore) const
{
    // Room for 256 slots laid end to end, row i starting at i * QVX_SHORT_STRING_SIZE.
    std::vector<std::uint8_t> rows(256 * QVX_SHORT_STRING_SIZE, 0);
    Options answer{false, countBefore, {}};
    answer.result = QVX_DRIVER_EXPORT(DBG_GET_OPTIONS)(rows.data(), &answer.count) != 0;
    // Rows are read only after success and never past the buffer. A count of 300 gives 256 rows
    // while answer.count stays 300; a count left at -1 gives none.
    for (std::int32_t i = 0; answer.result && i < std::min(answer.count, 256); ++i)
        answer.rows.push_back(fromShortString(rows.data() + i * QVX_SHORT_STRING_SIZE));
    return answer;
}

bool DriverLibrary::setDirectory(std::string_view path) const
{
    const auto text = shortString(path);
    return QVX_DRIVER_EXPORT(DBG_SET_DIRECTORY)(text.data()) != 0;
}

bool DriverLibrary::lock() const
{
    return QVX_DRIVER_EXPORT(DBG_LOCK)() != 0;
}

DriverLibrary::Answer DriverLibrary::setWarningCallback(TIcdWarningCallback callback) const
{
    const auto call = QVX_DRIVER_EXPORT(DBG_SET_WARNING_CALLBACK);
    return withErrBuf([&](std::uint8_t *e, std::int32_t n) { return call(callback, e, n); });
}

DriverLibrary::Answer DriverLibrary::setTargetErrorCallback(TTargetErrorCallback callback) const
{
    const auto call = QVX_DRIVER_EXPORT(DBG_SET_TARGET_ERROR_CALLBACK);
    return withErrBuf([&](std::uint8_t *e, std::int32_t n) { return call(callback, e, n); });
}

DriverLibrary::Answer DriverLibrary::startLog() const
{
    return withErrBuf(QVX_DRIVER_EXPORT(DBG_STARTLOG));
}

DriverLibrary::Answer DriverLibrary::finishLog() const
{
    return withErrBuf(QVX_DRIVER_EXPORT(DBG_FINISHLOG));
}

#undef QVX_DRIVER_EXPORT

void countingPump()
{
    ++g_pumpCalls;
}

int pumpCount()
{
    return g_pumpCalls;
}

void resetPumpCount()
{
    g_pumpCalls = 0;
}

} // namespace qvx::test
