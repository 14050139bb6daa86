/*
 * Keeps the desktop names as a numbered list in the settings, picks out the sections that belong
 * to a desktop, and stores the states of tool panels. Adding and removing a name both start from
 * ReadDesktopNames and then rewrite only the keys that change. Panel states are instead gathered
 * into a complete key list and put in place as one section. Writer and reader apply the same name
 * test, so both agree on which panels can be stored.
 */
#include "ide/shell/core/desktoplist.h"

#include <algorithm>

#include "platform/textkit.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

constexpr std::string_view kKeyPrefix = "DESKTOP__NAME__";
constexpr std::string_view kCount = "COUNT";

std::string nameKey(int index)
{
    return "DESKTOP" + std::to_string(index);
}

// COUNT as far as the section can back it.
int listedCount(const IniFile &settings)
{
    return ReadListCount(settings, kDesktopListSection, kCount);
}

// The size test must come first, since the subtraction would wrap around for a text shorter than
// the suffix.
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// A panel name that reads back as the same key.
bool usableKeyName(std::string_view name)
{
    // The name serves both as the value of a PANEL key and as the start of keys such as
    // name.Width. The empty test leads because front and back need a character.
    return !name.empty() && name.find_first_of("=\r\n") == std::string_view::npos &&
           name.front() != ';' && name.front() != '[' && name.front() != ' ' &&
           name.back() != ' ' && name.front() != '\t' && name.back() != '\t';
}

} // namespace

std::string DesktopKey(std::string_view name)
{
    return std::string(kKeyPrefix) + std::string(name);
}

std::string ToolPanelSection(std::string_view name)
{
    return std::string(kKeyPrefix) + DesktopKey(name);
}

std::vector<std::string> ReadDesktopNames(const IniFile &settings)
{
    std::vector<std::string> names;
    const int count = listedCount(settings);
    // Keys count from 1 and the vector from 0. A missing key still adds an empty name, so names[i]
    // always belongs to key i + 1, which RemoveDesktopName relies on.
    for (int i = 1; i <= count; ++i)
        names.push_back(settings.ReadString(kDesktopListSection, nameKey(i), ""));
    return names;
}

int FindDesktopName(const std::vector<std::string> &names, std::string_view name)
{
    const auto found = std::find_if(names.begin(), names.end(), [&](const std::string &listed) {
        return equalsIgnoringCase(listed, name);
    });
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

bool AddDesktopName(IniFile &settings, std::string_view name)
{
    const std::vector<std::string> names = ReadDesktopNames(settings);
    if (FindDesktopName(names, name) >= 0)
        return false;
    // The new number comes from the names actually read, so a stored COUNT that was too high is
    // put right here.
    const int count = static_cast<int>(names.size()) + 1;
    settings.WriteInteger(kDesktopListSection, kCount, count);
    settings.WriteString(kDesktopListSection, nameKey(count), name);
    return true;
}

bool RemoveDesktopName(IniFile &settings, std::string_view name)
{
    const std::vector<std::string> names = ReadDesktopNames(settings);
    const int index = FindDesktopName(names, name);
    if (index < 0)
        return false;
    const int count = static_cast<int>(names.size());
    settings.WriteInteger(kDesktopListSection, kCount, count - 1);
    // Key i held entry i - 1, so writing names[i] there closes the gap. With A, B, C and A
    // removed, DESKTOP1 becomes B, DESKTOP2 becomes C, and DESKTOP3 is deleted below.
    for (int i = index + 1; i < count; ++i)
        settings.WriteString(kDesktopListSection, nameKey(i), names[static_cast<std::size_t>(i)]);
    settings.DeleteKey(kDesktopListSection, nameKey(count));
    return true;
}

std::vector<std::string> DesktopSections(const IniFile &desktops, std::string_view name)
{
    const std::string key = DesktopKey(name);
    const std::string windowSuffix = "-" + key;
    std::vector<std::string> sections;
    for (const std::string &section : desktops.ReadSections()) {
        bool own = false;
        // Whole names are compared, so desktop "Work" does not take the sections of "Work2". The
        // empty suffix stands for the key itself.
        for (const char *suffix : {"", "OutputForm", "fzdwdebug", "Dock Sites"})
            own = own || equalsIgnoringCase(section, key + suffix);
        // A debug window's section: its class name before the key. Another desktop's own
        // sections begin with the prefix and are never taken for one.
        own = own || (section.size() > windowSuffix.size() &&
                      endsWithIgnoringCase(section, windowSuffix) &&
                      !startsWithIgnoringCase(section, kKeyPrefix));
        if (own)
            sections.push_back(section);
    }
    return sections;
}

void WriteToolPanelStates(IniFile &settings, std::string_view section,
                          const std::vector<ToolPanelState> &states)
{
    std::vector<std::pair<std::string, std::string>> keys;
    int count = 0;
    for (const ToolPanelState &state : states) {
        if (!usableKeyName(state.name))
            continue;
        // Counted only after the name test, so the PANEL numbers have no gaps: of three panels
        // with the second unusable, PANEL1 and PANEL2 are written and COUNT is 2.
        ++count;
        keys.emplace_back("PANEL" + std::to_string(count), state.name);
        keys.emplace_back(state.name + ".Width", std::to_string(state.width));
        keys.emplace_back(state.name + ".Docked", state.docked ? "1" : "0");
        keys.emplace_back(state.name + ".Hidden", state.hidden ? "1" : "0");
        keys.emplace_back(state.name + ".Visible", state.visible ? "1" : "0");
        keys.emplace_back(state.name + ".Position", std::to_string(state.position));
    }
    // COUNT leads the section but is known only after the loop, hence the insertion at the front.
    keys.emplace(keys.begin(), std::string(kCount), std::to_string(count));
    IniBatch batch(settings);
    batch.ReplaceSection(section, std::move(keys));
    batch.Commit();
}

std::vector<ToolPanelState> ReadToolPanelStates(const IniFile &settings, std::string_view section)
{
    std::vector<ToolPanelState> states;
    const int count = ReadListCount(settings, section, kCount);
    for (int i = 1; i <= count; ++i) {
        ToolPanelState state;
        state.name = settings.ReadString(section, "PANEL" + std::to_string(i), "");
        // A missing PANEL key reads as an empty name and is dropped here, so the result can be
        // shorter than COUNT.
        if (!usableKeyName(state.name))
            continue;
        // The fallbacks equal the defaults of ToolPanelState; a panel with only its name stored
        // comes back in the default state.
        state.width = settings.ReadInteger(section, state.name + ".Width", 0);
        state.docked = settings.ReadBool(section, state.name + ".Docked", true);
        state.hidden = settings.ReadBool(section, state.name + ".Hidden", false);
        state.visible = settings.ReadBool(section, state.name + ".Visible", true);
        state.position = settings.ReadInteger(section, state.name + ".Position", 0);
        states.push_back(std::move(state));
    }
    return states;
}

} // namespace qvx
