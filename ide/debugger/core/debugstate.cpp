/*
 * A table indexed by the state's number gives each debugger state its look, and small formatters
 * turn the state, clock, PC and W into pane text. Nothing here keeps state of its own.
 */
#include "ide/debugger/core/debugstate.h"

#include <cstdio>

#include "platform/textkit.h"

namespace qvx {

namespace {

// Every run-control bit but kRcHalt, since a halted target has nothing to halt.
constexpr std::uint8_t kReadyActions =
    kRcRun | kRcStep | kRcStepOver | kRcRunTo | kRcReset | kRcSnapshot;

// Indexed by TDebuggerState 0-9.
constexpr DebugStateLook kLooks[] = {
    {"", PaneColour::Unchanged, RegisterPanes::Unchanged, 0, false, false, false},
    {"Not Ready", PaneColour::Red, RegisterPanes::Cleared, kRcReset, true, false, true},
    {"Loading", PaneColour::Aqua, RegisterPanes::Cleared, 0, false, true, false},
    {"Ready MCU at ", PaneColour::ButtonFace, RegisterPanes::Shown, kReadyActions, true, true,
     false},
    {"Running", PaneColour::Yellow, RegisterPanes::Cleared, kRcHalt, false, true, false},
    {"Attaching", PaneColour::Aqua, RegisterPanes::Cleared, 0, false, true, false},
    {"No Communication", PaneColour::Red, RegisterPanes::Cleared, kRcReset, true, false, true},
    {"Busy", PaneColour::Aqua, RegisterPanes::Shown, 0, false, true, false},
    {"Reading RAM", PaneColour::Yellow, RegisterPanes::Cleared, 0, false, true, false},
    {"Busy", PaneColour::Aqua, RegisterPanes::Shown, 0, false, true, false},
};

} // namespace

const DebugStateLook &LookOf(TDebuggerState state)
{
    // dsUnset is 255, beyond the ten rows, so it gets the dsOff row, which leaves the panes
    // unchanged.
    return state < std::size(kLooks) ? kLooks[state] : kLooks[dsOff];
}

std::string StatusText(TDebuggerState state, double clockMHz)
{
    std::string text(LookOf(state).Status);
    if (state == dsReady) {
        char clock[64];
        // Two decimals, so 4 gives "4.00 MHz"; snprintf cuts a longer number to fit the array.
        std::snprintf(clock, sizeof clock, "%.2f MHz", clockMHz);
        text += clock;
    }
    return text;
}

std::string PcPaneText(std::uint32_t pc)
{
    // Four is a minimum width: 0x12 gives "PC=0012" and 0x12345 keeps all five digits.
    return "PC=" + hexText(pc, 4);
}

std::string WPaneText(std::uint16_t w, int compilerId)
{
    constexpr int k24BitFamily = 6;
    // A W of 0x12 reads "W=0012" with compiler id 6 and "W=12" with the others.
    return "W=" + hexText(w, compilerId == k24BitFamily ? 4 : 2);
}

} // namespace qvx
