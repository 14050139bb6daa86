// Slice 13's control interface: the production-test fixture and the unit's wiring on its board.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "testing/ftd2xx/qvxsimfixture.h"
#include "testing/ftd2xx/simworld.h"

// Gives a test harness plain C access to two things: fixtures, looked up by path, and the command
// side of a unit, looked up by device number. onFixture and onCommands do the lookup and hold the
// world's mutex while the given lambda runs, so the lambda must not lock it again. A target that
// is not found makes setters do nothing and getters return 0.
#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

// The result type is taken from the body and a value-initialised fallback stands in for a missing
// fixture. That rules out void, which is why setters below return a dummy 0.
template <class Body, class Result = std::invoke_result_t<Body, SimFixture &>>
Result onFixture(const char *path, Body &&body, Result fallback = {})
{
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    // A null path is mapped to end() so that it takes the same way out as an unknown one.
    const auto found = path ? world.fixtures.find(path) : world.fixtures.end();
    return found == world.fixtures.end() ? fallback : body(*found->second.fixture);
}

// Unlike onFixture this returns nothing, so its bodies need no dummy result.
template <class Body>
void onCommands(int device, Body &&body)
{
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    if (SimDevice *found = world.device(device))
        body(found->unit->commands());
}

} // namespace

QVXSIM_EXPORT void qvxsim_fixture_script_pin_answer(const char *path, int n, const char *answer)
{
    onFixture(path, [&](SimFixture &fixture) {
        // Null text is turned into an empty string here, before it can reach a std::string.
        fixture.scriptPinAnswer(n, answer ? answer : "");
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_fixture_set_current_answer(const char *path, const char *answer)
{
    onFixture(path, [&](SimFixture &fixture) {
        fixture.setCurrentAnswer(answer ? answer : "");
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_fixture_set_echo(const char *path, int on)
{
    onFixture(path, [&](SimFixture &fixture) {
        fixture.setEcho(on != 0);
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_fixture_fail_group(const char *path, char letter, const char *code)
{
    onFixture(path, [&](SimFixture &fixture) {
        fixture.failGroup(letter, code ? code : "");
        return 0;
    });
}

// Returns the full number of bytes received, not the number copied. With 10 bytes received and a
// size of 4, it copies 4 and returns 10; a null buffer just asks for the length. No zero byte is
// appended.
QVXSIM_EXPORT std::uint32_t qvxsim_fixture_received(const char *path, std::uint8_t *buffer,
                                                    std::uint32_t size)
{
    return onFixture(path, [&](SimFixture &fixture) {
        const std::string &received = fixture.received();
        if (buffer)
            std::memcpy(buffer, received.data(), std::min<std::size_t>(received.size(), size));
        return static_cast<std::uint32_t>(received.size());
    });
}

QVXSIM_EXPORT int qvxsim_fixture_groups_asked(const char *path)
{
    return onFixture(path, [](SimFixture &fixture) { return fixture.groupsAsked(); });
}

QVXSIM_EXPORT std::uint32_t qvxsim_fixture_baud(const char *path)
{
    return onFixture(path, [](SimFixture &fixture) { return fixture.hostBaud(); });
}

QVXSIM_EXPORT void qvxsim_unit_set_fixture_wiring(int device, int on)
{
    onCommands(device, [&](SimCommands &commands) { commands.setFixtureWiring(on != 0); });
}

QVXSIM_EXPORT void qvxsim_unit_set_analog1(int device, std::uint8_t value)
{
    onCommands(device, [&](SimCommands &commands) { commands.setAnalog1(value); });
}

QVXSIM_EXPORT void qvxsim_unit_fail_baud(int device, std::uint32_t baud)
{
    onCommands(device, [&](SimCommands &commands) { commands.failBaudRate(baud); });
}
