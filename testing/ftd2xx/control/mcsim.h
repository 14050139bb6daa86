// The simulated unit's MC firmware as a test drives it, through the library an Ftd2xxSim
// loaded (so both see one simulated world).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/ftd2xx/control/ftd2xxsim.h"

namespace qvx::sim {

enum class McMemoryKind : int { Program = 0, Data = 1, Flash = 2 };
enum class McLoss : int { Acknowledgement = 0, Answer = 1 };

class McSim {
public:
    // sim must outlive this; std::runtime_error when a call finds no MC control interface.
    explicit McSim(const Ftd2xxSim &sim) : m_library(sim.library()) {}

    void setMc(int device, bool on, bool strictRts = false, std::uint16_t version = 0x0312);
    // Slice 11: once its own memory was written over MC, the unit boots as the debugger's
    // bootloader.
    void setBootloaderAfterFlash(int device, bool on);
    // The answer to a garbled sync byte; none: no answer.
    void setGarbledAnswer(int device, std::optional<std::uint8_t> answer);
    // count values from address; none for a place never written.
    std::vector<std::optional<std::uint16_t>> read(int device, McMemoryKind memory,
                                                   std::uint32_t address, std::uint32_t count);
    std::vector<std::uint16_t> commands(int device);
    // Lost acknowledgements and lost answers, each with chance rate; 0 switches them off.
    void setRandomFaults(int device, std::uint32_t seed, double rate);
    int randomFaultsFired(int device);
    // The acknowledgement or answer after the next skip ones is lost.
    void lose(int device, McLoss what, int skip = 0);
    std::string protocolErrors(int device);

private:
    template <class Function>
    Function bound(const char *name) const;

    const DynamicLibrary &m_library;
};

} // namespace qvx::sim
