// A debug-capable family for the debug-capable chip's tests, on the simulated unit's flat
// target: program memory written and read at the addresses given (identity addressing, since
// the flat target keeps bytes where the commands put them), EnterDebugMode a reset into the
// executive, and Go the families' shared run loop. Breakpoints are a plain list.
#pragma once

#include <vector>

#include "driver/chips/debugcapable.h"

namespace qvx::test {

class TDebugTestFamily final : public TDebugCapable {
public:
    bool VerifyAfterDownload() override { return true; }
    void WriteProgramBlock(const memdata &Block) override;
    void ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void PowerDown() override;
    void RecordMismatch(const memdata &, const memdata &, std::uint8_t) override { ++mismatches; }

    void EnterDebugMode() override;
    bool Go(std::int32_t &PC, bool UserStream) override;
    void StopGo() override { Running = false; }
    int BreakpointCapacity() override { return 1; }
    bool AddBreakpoint(std::int32_t Address, std::uint8_t Slot, std::uint8_t PassCount) override;
    bool RemoveBreakpoint(std::int32_t Address, std::uint8_t Slot) override;
    void SetBreakMode(std::uint8_t Mode) override { BreakMode = Mode; }

    std::vector<std::int32_t> breakpoints;
    int mismatches = 0; // blocks a verify found different

private:
    void programmingMode();
    bool m_programming = false;
};

} // namespace qvx::test
