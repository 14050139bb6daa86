// The debugger's states and what each shows: the status pane, its colour, the run-control
// actions it enables and whether the session buttons of the windows work.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

enum TDebuggerState : std::uint8_t {
    dsOff = 0,
    dsNotReady,
    dsLoading,
    dsReady,
    dsRunning,
    dsAttaching,
    dsNoCommunication,
    dsBusyHalted,
    dsReadingRam,
    dsBusy,
    dsUnset = 255, // from construction until the window is set up
};

enum class PaneColour : std::uint8_t { Unchanged, Red, Aqua, ButtonFace, Yellow };

// How the PC and W panes follow a state.
enum class RegisterPanes : std::uint8_t { Unchanged, Cleared, Shown };

// The main window's run-control actions, in the order of RunControlMask's bits.
inline constexpr std::array<std::string_view, 7> kRunControlActions = {
    "ActionDbgRun",     "ActionDbgHalt",  "ActionDbgStep",    "ActionDbgStepOver",
    "ActionDbgRunTo",   "ActionDbgReset", "ActionDbgSnapshot",
};
enum RunControlBit : std::uint8_t {
    kRcRun = 1 << 0,
    kRcHalt = 1 << 1,
    kRcStep = 1 << 2,
    kRcStepOver = 1 << 3,
    kRcRunTo = 1 << 4,
    kRcReset = 1 << 5,
    kRcSnapshot = 1 << 6,
};

// The debug-window actions that a session enables and dsOff disables.
inline constexpr std::array<std::string_view, 15> kSessionWindowActions = {
    "ActionDebugShowAll",   "ActionDebugHideAll",     "ActionDebugResetWindows",
    "ActionDebugBreaks",    "ActionDebugStack",       "ActionDebugWatches",
    "ActionDebugRAM",       "ActionDebugROM",         "ActionDebugDataEE",
    "ActionDebugPeripherals", "ActionDebugEval",      "ActionDebugMonitor",
    "ActionDebugLog",       "ActionDebugConfigure",   "ActionDebugTasks",
};

struct DebugStateLook {
    std::string_view Status; // empty with PaneColour::Unchanged: the pane keeps its text
    PaneColour Colour;
    RegisterPanes Registers;
    std::uint8_t RunControl; // RunControlBit set
    bool ConfigureButtons;   // reload and "Run ICD Program"
    bool SetsStatusShown;
    bool ClearsStatusShown;
};

const DebugStateLook &LookOf(TDebuggerState state);
// "Ready MCU at 20.00 MHz" for dsReady; the table's text otherwise.
std::string StatusText(TDebuggerState state, double clockMHz);
// "PC=" and at least four hex digits; "W=" and four digits for the 24-bit family, else two.
std::string PcPaneText(std::uint32_t pc);
std::string WPaneText(std::uint16_t w, int compilerId);

} // namespace qvx
