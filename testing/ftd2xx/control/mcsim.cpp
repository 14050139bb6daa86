/*
 * Forwards a test's calls to C entry points of the already loaded simulator library, looking each
 * one up by name when it is called. The object holds only a reference to that library, so all
 * state lives there, selected by device number. An absent value crosses the C interface as a
 * negative integer, and lists and text are fetched in two calls, first for the size and then for
 * the contents.
 */
#include "testing/ftd2xx/control/mcsim.h"

#include <stdexcept>

#include "testing/ftd2xx/qvxsimmc.h"

namespace qvx::sim {

// The constructor looks nothing up, so a missing entry point shows only at the first call that
// needs it.
template <class Function>
Function McSim::bound(const char *name) const
{
    const auto function = m_library.function<Function>(name);
    if (!function)
        throw std::runtime_error(std::string("the simulated D2XX library lacks ") + name);
    return function;
}

// Type and lookup string come from the same token, so the pointer type follows the entry's
// declaration.
#define QVXSIM_CALL(name) bound<decltype(&name)>(#name)

void McSim::setMc(int device, bool on, bool strictRts, std::uint16_t version)
{
    QVXSIM_CALL(qvxsim_unit_set_mc)(device, on ? 1 : 0, strictRts ? 1 : 0, version);
}

void McSim::setBootloaderAfterFlash(int device, bool on)
{
    QVXSIM_CALL(qvxsim_unit_mc_set_bootloader_after_flash)(device, on ? 1 : 0);
}

void McSim::setGarbledAnswer(int device, std::optional<std::uint8_t> answer)
{
    // -1 lies outside 0 to 255, so an answer of 0 stays distinct from no answer.
    QVXSIM_CALL(qvxsim_unit_mc_set_garbled_answer)(device, answer ? *answer : -1);
}

std::vector<std::optional<std::uint16_t>> McSim::read(int device, McMemoryKind memory,
                                                      std::uint32_t address, std::uint32_t count)
{
    // Signed 32-bit elements leave room for a marker: 65535 becomes 0xFFFF, while -1 becomes an
    // empty optional.
    std::vector<std::int32_t> raw(count);
    QVXSIM_CALL(qvxsim_unit_mc_read)(device, static_cast<int>(memory), address, raw.data(), count);
    std::vector<std::optional<std::uint16_t>> values;
    for (const std::int32_t value : raw)
        values.push_back(value < 0 ? std::nullopt
                                   : std::optional<std::uint16_t>(static_cast<std::uint16_t>(value)));
    return values;
}

void McSim::setRandomFaults(int device, std::uint32_t seed, double rate)
{
    QVXSIM_CALL(qvxsim_unit_mc_set_random_faults)(device, seed, rate);
}

int McSim::randomFaultsFired(int device)
{
    return QVXSIM_CALL(qvxsim_unit_mc_random_faults_fired)(device);
}

void McSim::lose(int device, McLoss what, int skip)
{
    QVXSIM_CALL(qvxsim_unit_mc_lose)(device, static_cast<int>(what), skip);
}

std::vector<std::uint16_t> McSim::commands(int device)
{
    const auto commands = QVXSIM_CALL(qvxsim_unit_mc_commands);
    // The null buffer of size 0 asks only for the count; the second call fills the words.
    std::vector<std::uint16_t> words(commands(device, nullptr, 0));
    commands(device, words.data(), static_cast<std::uint32_t>(words.size()));
    return words;
}

std::string McSim::protocolErrors(int device)
{
    const auto errors = QVXSIM_CALL(qvxsim_unit_mc_errors);
    std::string text(errors(device, nullptr, 0), '\0');
    // The extra one counts the terminating zero, for which std::string keeps room behind its last
    // character.
    errors(device, text.data(), static_cast<std::uint32_t>(text.size() + 1));
    return text;
}

} // namespace qvx::sim
