/*
 * Turns each C++ call into a lookup by name in the loaded library, followed by a call through the
 * pointer found. Nothing is looked up in advance or remembered, so a missing function shows as an
 * exception from the first method that needs it. Texts cross as C strings and end at their first
 * zero byte.
 */
#include "testing/ftd2xx/control/fixturesim.h"

#include <stdexcept>

#include "testing/ftd2xx/qvxsimfixture.h"

namespace qvx::sim {

template <class Function>
Function FixtureSim::bound(const char *name) const
{
    const auto function = m_library.function<Function>(name);
    if (!function)
        throw std::runtime_error(std::string("the simulated D2XX library lacks ") + name);
    return function;
}

// One token supplies both the pointer type and the name to look up, so the two cannot drift apart.
// The decltype does not use the function itself, so the test needs no link to the library.
#define QVXSIM_CALL(name) bound<decltype(&name)>(#name)

void FixtureSim::attach(const std::string &path, int device)
{
    QVXSIM_CALL(qvxsim_fixture_attach)(path.c_str(), device);
}

void FixtureSim::scriptPinAnswer(const std::string &path, int n, const std::string &answer)
{
    QVXSIM_CALL(qvxsim_fixture_script_pin_answer)(path.c_str(), n, answer.c_str());
}

void FixtureSim::setCurrentAnswer(const std::string &path, const std::string &answer)
{
    QVXSIM_CALL(qvxsim_fixture_set_current_answer)(path.c_str(), answer.c_str());
}

void FixtureSim::setEcho(const std::string &path, bool on)
{
    QVXSIM_CALL(qvxsim_fixture_set_echo)(path.c_str(), on ? 1 : 0);
}

void FixtureSim::failGroup(const std::string &path, char letter, const std::string &code)
{
    QVXSIM_CALL(qvxsim_fixture_fail_group)(path.c_str(), letter, code.c_str());
}

std::string FixtureSim::received(const std::string &path)
{
    const auto received = QVXSIM_CALL(qvxsim_fixture_received);
    // The first call, without a buffer, only asks for the length; the second fills a string of
    // exactly that size. The data is raw bytes, so no room is added for a terminator.
    std::string bytes(received(path.c_str(), nullptr, 0), '\0');
    received(path.c_str(), reinterpret_cast<std::uint8_t *>(bytes.data()),
             static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

int FixtureSim::groupsAsked(const std::string &path)
{
    return QVXSIM_CALL(qvxsim_fixture_groups_asked)(path.c_str());
}

std::uint32_t FixtureSim::baud(const std::string &path)
{
    return QVXSIM_CALL(qvxsim_fixture_baud)(path.c_str());
}

void FixtureSim::setFixtureWiring(int device, bool on)
{
    QVXSIM_CALL(qvxsim_unit_set_fixture_wiring)(device, on ? 1 : 0);
}

void FixtureSim::setAnalog1(int device, std::uint8_t value)
{
    QVXSIM_CALL(qvxsim_unit_set_analog1)(device, value);
}

void FixtureSim::failBaud(int device, std::uint32_t baud)
{
    QVXSIM_CALL(qvxsim_unit_fail_baud)(device, baud);
}

} // namespace qvx::sim
