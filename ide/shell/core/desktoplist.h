// The desktops' names and where they are kept: the list in the settings file's [DESKTOP_LIST],
// the sections a desktop owns in the desktops file, and the state of the tool-panel tabs that
// the settings file keeps per desktop. Stored files use these names as they stand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class IniFile;

inline constexpr std::string_view kDefaultDesktop = "Default";
inline constexpr std::string_view kDefaultDebuggingDesktop = "Default Debugging";
// Kept by the IDE and never listed: the arrangement at the last exit, and the one the main
// window sets aside while the debugger runs.
inline constexpr std::string_view kLastDesktop =
    "LAST_DESKTOP_F4380F3D-2D3E-4DD7-9CBB-58BEBB589415-";
inline constexpr std::string_view kActiveDesktop =
    "ACTIVE_DESKTOP_1D76A8FE-A919-4800-89B0-29DF062679FF";
inline constexpr std::string_view kDesktopListSection = "DESKTOP_LIST";

// "DESKTOP__NAME__" + name: every section of a desktop is formed from it.
std::string DesktopKey(std::string_view name);
// The settings file's section of a desktop's tool-panel tabs: the prefix twice, then the name.
std::string ToolPanelSection(std::string_view name);

// "DESKTOP1" .. "DESKTOP" + COUNT. A COUNT below 0 counts as 0, and one beyond the keys the
// section has is cut down to them (a damaged count must not make us read for ever).
std::vector<std::string> ReadDesktopNames(const IniFile &settings);
// The index of name among names, compared without regard to case; -1 when it is not there.
int FindDesktopName(const std::vector<std::string> &names, std::string_view name);
// Lists name after the others unless a listed name equals it without regard to case; true
// when it was added. Only the listed names count, never COUNT or DEBUG_DESKTOP.
bool AddDesktopName(IniFile &settings, std::string_view name);
// Takes a listed name out: the later names move one key down, the key that falls free at the
// end is erased, COUNT goes one down. False, and nothing written, when the name is not listed.
bool RemoveDesktopName(IniFile &settings, std::string_view name);

// The sections of the desktops file that saving the desktop writes, its toolbar layout aside:
// K, K + "OutputForm", K + "fzdwdebug", K + "Dock Sites", and each "<window class>-" + K of
// the debug windows and "DebugVisibility-" + K, as the file spells them.
std::vector<std::string> DesktopSections(const IniFile &desktops, std::string_view name);

// A panel of a tool-panel tab (the right tool tab, the navigator's), as a desktop keeps it.
struct ToolPanelState {
    std::string name;
    int width = 0;
    bool docked = true;
    bool hidden = false;
    bool visible = true;
    int position = 0;
    bool operator==(const ToolPanelState &) const = default;
};

// What a tool-panel tab gives a desktop and takes back from it. The tabs register with the
// desktops; the names of their panels are unique across all tabs.
class ToolPanelTab {
public:
    virtual ~ToolPanelTab() = default;
    virtual std::vector<ToolPanelState> PanelStates() const = 0;
    // The stored states of this tab's panels.
    virtual void ApplyPanelStates(const std::vector<ToolPanelState> &states) = 0;
};

// One section for all panels: "COUNT", "PANEL1".. their names, and per panel the keys
// "<name>.Width", ".Docked", ".Hidden", ".Visible", ".Position". A panel whose name cannot be
// a key is left out. The section is replaced as a whole.
void WriteToolPanelStates(IniFile &settings, std::string_view section,
                          const std::vector<ToolPanelState> &states);
std::vector<ToolPanelState> ReadToolPanelStates(const IniFile &settings, std::string_view section);

} // namespace qvx
