// The production station of the simulated world (slice 13) as a test drives it, through the
// library an Ftd2xxSim loaded (so both see one simulated world): the test fixture on a serial
// device path of its own and the unit's wiring on the fixture's board.
#pragma once

#include <cstdint>
#include <string>

#include "testing/ftd2xx/control/ftd2xxsim.h"

namespace qvx::sim {

class FixtureSim {
public:
    // sim must outlive this; std::runtime_error when a call finds no fixture control interface.
    explicit FixtureSim(const Ftd2xxSim &sim) : m_library(sim.library()) {}

    // A fixture at path on the board of device's unit.
    void attach(const std::string &path, int device);
    void scriptPinAnswer(const std::string &path, int n, const std::string &answer);
    void setCurrentAnswer(const std::string &path, const std::string &answer);
    void setEcho(const std::string &path, bool on);
    void failGroup(const std::string &path, char letter, const std::string &code);
    std::string received(const std::string &path);
    int groupsAsked(const std::string &path);
    std::uint32_t baud(const std::string &path);

    void setFixtureWiring(int device, bool on);
    void setAnalog1(int device, std::uint8_t value);
    void failBaud(int device, std::uint32_t baud);

private:
    template <class Function>
    Function bound(const char *name) const;

    const DynamicLibrary &m_library;
};

} // namespace qvx::sim
