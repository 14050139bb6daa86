/*
 * Keeps the table of outside tools, binds them to menu slots and starts them. LoadUserTools or
 * ApplyTools fills m_tools, and UpdateToolActions then derives m_slots from it, so each change of
 * the table must be followed by that call. RunToolSlot turns a slot into one or more tools, and
 * RunTool splits the command, prepares files that certain tools expect, fills in the macros and
 * starts the program through the host. Entries and slots count from 1; 0 in m_slots means that
 * nothing is bound.
 */
#include "ide/build/core/zdwprgm.h"

#include <cstdio>

#include <unistd.h>

#include "common/projectmodel.h"
#include "common/zdwdbg.h"
#include "common/zdwinc.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/commandline.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shellopen.h"
#include "ui/core/actionlist.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kSection = "usertools";
constexpr std::string_view kZdwKey = "\\Software\\QVX, Inc\\ZDW";

// The sections older versions kept their programmer and debugger tools in.
struct OlderSection {
    const char *name;
    int usage;
};
// Each old section held a single tool, and the section alone decided which menu it belonged to.
constexpr OlderSection kOlderSections[] = {
    {"prgmer", kUsageProgramMenu},  {"prgmer2", kUsageProgramMenu},
    {"debugger1", kUsageDebugMenu}, {"debugger2", kUsageDebugMenu},
    {"debugger3", kUsageDebugMenu},
};

// The slots each menu usage fills; right-click tools get four.
struct SlotGroup {
    int usage;
    int first;
    int last;
};
// The ranges must not overlap and must stay within the host's actions: UpdateToolActions gives a
// tool the first free slot of its range.
constexpr SlotGroup kSlotGroups[] = {
    {kUsageToolsMenu, 1, 5},
    {kUsageProgramMenu, 6, 10},
    {kUsageDebugMenu, 11, 15},
    {kUsageRightClick, 16, 19},
};
// Slots 21-24 run every tool of the usages 5-8.
constexpr int kUsageSlotOffset = 16;

std::size_t findIgnoringCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return std::string_view::npos;
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (equalsIgnoringCase(text.substr(at, part.size()), part))
            return at;
    }
    return std::string_view::npos;
}

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    return findIgnoringCase(text, part) != std::string_view::npos;
}

// The file a command's program names: a bare name is the file in the current folder, as the
// existence check sees it, never one found in PATH.
std::string programFile(const std::string &program)
{
    // An empty name stays empty instead of turning into the current folder itself.
    if (program.empty() || program.find('/') != std::string::npos)
        return program;
    return currentFolder() + program;
}

bool isExecutable(const std::string &file)
{
    return fileExists(file) && ::access(file.c_str(), X_OK) == 0;
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// MPLAB's project file beside the project, as the disk spells it when it exists.
std::string mplabProjectFile(const std::string &projectBase)
{
    // Only the name is given the extension; the folder part goes separately because the spelling
    // is looked up within it.
    return resolveName(folderOf(projectBase), nameOf(projectBase) + ".MCP");
}

bool isMplabTool(const std::string &title)
{
    return title.find("MPLAB") != std::string::npos;
}

bool usesMplabDlls(const std::string &command)
{
    return containsIgnoringCase(command, "DLLS");
}

std::string defaultToolCommand(const std::string &program)
{
    // All three parts are quoted, so a program path, HEX name or device text with blanks stays in
    // one piece when the command is split again.
    return "\"" + program + "\" \"-T%H\" \"%D\"";
}

} // namespace

ToolCommand SplitToolCommand(std::string_view command)
{
    // Leading blanks would hide an opening quote from the test below.
    command = trimBlanks(command);
    if (command.starts_with('"')) {
        // Without a closing quote the whole rest is the program and there are no parameters.
        // Otherwise the quotes are dropped and the parameters keep their leading blank.
        const auto close = command.find('"', 1);
        if (close == std::string_view::npos)
            return {std::string(command.substr(1)), {}};
        return {std::string(command.substr(1, close - 1)), std::string(command.substr(close + 1))};
    }
    // An unquoted path may contain blanks, so a known extension is looked for before falling back
    // to the first blank: "/opt/my tools/a.exe -x" splits after ".exe" into the program and " -x".
    // The extensions are tried in this order, wherever they stand in the text.
    for (const std::string_view extension : {".exe", ".com", ".bat"}) {
        if (const auto at = findIgnoringCase(command, extension); at != std::string_view::npos) {
            const auto end = at + extension.size();
            return {std::string(command.substr(0, end)), std::string(command.substr(end))};
        }
    }
    const auto blank = command.find(' ');
    if (blank == std::string_view::npos)
        return {std::string(command), {}};
    return {std::string(command.substr(0, blank)), std::string(command.substr(blank))};
}

std::string EncodeToolCommand(std::string_view command)
{
    std::string stored(command);
    // Opening and closing quotes both become '{', so "a b" -x in quotes is stored as {a b{ -x, and
    // DecodeToolCommand needs only the one character to reverse it.
    for (char &c : stored) {
        if (c == '"')
            c = '{';
    }
    // Meant for paths such as "C:\Program Files\...": with a blank inside and no quotes they would
    // break apart, so the stored text gets a quote mark at each end.
    if (containsIgnoringCase(command, "am files") && !command.starts_with('"'))
        stored = "{" + stored + "{";
    return stored;
}

std::string DecodeToolCommand(std::string_view stored)
{
    std::string command(stored);
    for (char &c : command) {
        if (c == '{')
            c = '"';
    }
    return command;
}

std::vector<std::string> ExpandToolArguments(std::string_view parameters, const ToolMacros &macros)
{
    // Letter and value are paired by position: the index found in kLetters is used for both values
    // and used, so the two lists must change together.
    constexpr std::string_view kLetters = "PCHFOD";
    const std::string *values[] = {&macros.projectFile, &macros.codFile,    &macros.hexFile,
                                   &macros.editorFile,  &macros.projectDir, &macros.device};
    // Shared by all arguments: each macro is replaced once per command, and a second "%H" stays in
    // the text as it is.
    bool used[std::size(values)] = {};
    // The split comes before the replacement, so a HEX file "/p/a b.hex" put into "-T%H" remains
    // one argument in spite of its blank.
    std::vector<std::string> arguments = splitWindowsCommandLine(parameters);
    for (std::string &argument : arguments) {
        std::string expanded;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] == '%' && i + 1 < argument.size()) {
                const auto macro = kLetters.find(asciiUpper(argument[i + 1]));
                if (macro != std::string_view::npos && !used[macro]) {
                    used[macro] = true;
                    // The value goes straight to the output and is not scanned again, so a '%'
                    // inside a file name cannot start another macro.
                    expanded += *values[macro];
                    ++i;
                    continue;
                }
            }
            // An unknown letter, or a '%' at the very end, is passed on literally.
            expanded += argument[i];
        }
        argument = std::move(expanded);
    }
    return arguments;
}

std::string DeviceFromHexFile(const std::string &hexFile, bool warp)
{
    // A file that cannot be read gives an empty device, the same answer as a file whose last line
    // is empty.
    const auto bytes = readFileBytes(hexFile);
    if (!bytes)
        return {};
    std::string_view text = *bytes;
    // The file's last line, without the line end that closes it.
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (text.ends_with('\n') || text.ends_with('\r'))
        text.remove_suffix(1);
    // Only one line end was removed above, so a file closed by an additional blank line ends in an
    // empty line and yields nothing.
    if (const auto end = text.find_last_of("\r\n"); end != std::string_view::npos)
        text.remove_prefix(end + 1);
    if (text.empty())
        return {};
    // From a last line ";PIC16C74" this leaves "PIC16C74"; with warp set it becomes "16C74". The
    // first character is dropped whatever it is, and the empty check above is what makes that
    // legal.
    text.remove_prefix(1); // the comment character
    if (warp && text.starts_with("PIC"))
        text.remove_prefix(3);
    return std::string(text);
}

std::string ExpandMcpTemplate(std::string_view text, const McpValues &values)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char letter = i + 1 < text.size() ? asciiUpper(text[i + 1]) : '\0';
        // A '%' before anything but a letter is kept and the next character is looked at afresh,
        // so "%%F" gives one '%' followed by the file name.
        if (c != '%' || letter < 'A' || letter > 'Z') {
            result += c;
            continue;
        }
        ++i;
        switch (letter) {
        case 'E': result += "c"; break;
        case 'F': result += values.fileName; break;
        case 'I': result += values.includePath; break;
        case 'O':
            result += "+F";
            // A zero letter means that none is known; appending it would put a NUL into the
            // project file.
            if (values.familyLetter)
                result += values.familyLetter;
            break;
        case 'P': result += HexWord(values.deviceNumber); break;
        case 'S': result += values.fileName + ".c"; break;
        default: break; // other letters stand for nothing
        }
    }
    return result;
}

std::string HexByte(int Value)
{
    // The mask keeps the low byte, so 274 (0x112) gives "12".
    return hexText(static_cast<unsigned>(Value) & 0xFF, 2);
}

std::string HexWord(int Value)
{
    // Keeps the low 16 bits with leading zeros: 4660 gives "1234", and 70000 (0x11170) gives
    // "1170".
    return hexText(static_cast<unsigned>(Value) & 0xFFFF, 4);
}

void UserTools::LoadUserTools()
{
    m_tools = {};
    IniFile settings(GetIniFileName());
    // The defaults come in only while no first title is stored, so once the table has been written
    // they are not added again. They take entries first: two programs, each for the Tools and the
    // Program menu, fill four.
    if (!settings.ValueExists(kSection, "title1")) {
        const std::pair<const char *, std::string> defaults[] = {
            {"ICD", GetIcdDir() + "zuza.exe"}, {"TAVRO", GetTavroDir() + "TAVRO.exe"}};
        for (const auto &[title, program] : defaults) {
            AddUserTool(title, kUsageToolsMenu, defaultToolCommand(program));
            AddUserTool(title, kUsageProgramMenu, defaultToolCommand(program));
        }
    }
    for (int n = 1; n <= kUserToolCount; ++n) {
        const std::string number = std::to_string(n);
        // An empty title leaves its entry free for the next call, so gaps in the stored numbering
        // close up: with title2 empty, the tool stored as number 3 lands in entry 2.
        AddUserTool(settings.ReadString(kSection, "title" + number, ""),
                    settings.ReadInteger(kSection, "type" + number, kUsageInactive),
                    DecodeToolCommand(settings.ReadString(kSection, "command" + number, "")));
    }
    bool imported = false;
    for (const OlderSection &older : kOlderSections) {
        if (!settings.SectionExists(older.name))
            continue;
        if (std::string name = settings.ReadString(older.name, "name", ""); !name.empty())
            AddUserTool(std::move(name), older.usage,
                        DecodeToolCommand(settings.ReadString(older.name, "command", "")));
        // Set even when the section has no name, so that an empty old section is removed as well.
        imported = true;
    }
    if (imported) {
        // The older sections are read only once: the tools they held live on in [usertools].
        try {
            // Must come before the erasing: if the write throws, the old sections survive and the
            // import is tried again at the next load.
            writeSettings();
            for (const OlderSection &older : kOlderSections)
                settings.EraseSection(older.name);
        } catch (const IoError &error) {
            DebugTrace(std::string("user tools: ") + error.what());
        }
    }
    // Outside the try block, so the menus show the loaded tools even when the settings could not
    // be written.
    UpdateToolActions();
}

void UserTools::AddUserTool(std::string Title, int Usage, std::string Command)
{
    for (UserTool &tool : m_tools) {
        // An empty title is what marks an entry as free. When none is free the loop runs out and
        // the tool is silently dropped.
        if (!tool.Title.empty())
            continue;
        if (Usage == 255) // older versions' Tools-menu tools
            Usage = kUsageToolsMenu;
        tool.Title = std::move(Title);
        // The stored number can be anything; values outside 0 to kUsageCount - 1 become inactive,
        // so later code may rely on the range.
        tool.Usage = Usage >= 0 && Usage < kUsageCount ? Usage : kUsageInactive;
        tool.Command = std::move(Command);
        // Reads the stored tool.Command, because the parameter has just been moved from.
        tool.Exists = fileExists(programFile(SplitToolCommand(tool.Command).program));
        return;
    }
}

void UserTools::UpdateToolActions()
{
    // All actions are hidden first; the loop below shows only those that get a tool, so actions of
    // removed tools do not linger.
    for (int slot = 1; slot <= kToolActionCount; ++slot) {
        if (TAction *action = m_host.ToolAction(slot))
            action->SetVisible(false);
    }
    m_slots.fill(0);
    for (int entry = 1; entry <= kUserToolCount; ++entry) {
        const UserTool &tool = Tool(entry);
        if (tool.Title.empty())
            continue;
        int slot = 0;
        for (const SlotGroup &group : kSlotGroups) {
            if (group.usage != tool.Usage)
                continue;
            // The lowest free slot wins, so table order decides the menu order. With five
            // Tools-menu slots, a sixth tool of that usage gets none, though it keeps its place in
            // the table.
            for (int candidate = group.first; candidate <= group.last && !slot; ++candidate) {
                if (m_slots[candidate] == 0)
                    slot = candidate;
            }
        }
        if (!slot)
            continue; // not a menu usage, or its group is full
        // The binding is recorded before the action is looked up, so RunToolSlot can run the tool
        // even when the host has no action for the slot.
        m_slots[slot] = entry;
        TAction *action = m_host.ToolAction(slot);
        if (!action)
            continue;
        action->SetVisible(true);
        action->SetEnabled(true);
        action->SetCaption(tool.Title);
        action->SetImageIndex(
            m_host.IconFromExe(programFile(SplitToolCommand(tool.Command).program), *action));
        if (tool.Usage == kUsageProgramMenu)
            action->SetHint("Program with " + tool.Title);
        else if (tool.Usage == kUsageDebugMenu)
            action->SetHint("Debug with " + tool.Title);
        else
            action->SetHint(tool.Title);
    }
}

void UserTools::ApplyTools(const std::array<UserTool, kUserToolCount> &rows)
{
    m_tools = {};
    for (int entry = 1; entry <= kUserToolCount; ++entry) {
        UserTool &tool = m_tools[entry - 1];
        tool = rows[entry - 1];
        // Computed anew and not taken over from the row, since the command may have been edited
        // since the row was filled.
        tool.Exists = fileExists(programFile(SplitToolCommand(tool.Command).program));
    }
    // The menus change before the settings are written. An IoError from the write is not caught
    // here: it reaches the caller with the new tools already in effect.
    UpdateToolActions();
    writeSettings();
    IniFile settings(GetIniFileName());
    // Without this the next LoadUserTools would import the old tools again, next to the ones just
    // saved.
    for (const OlderSection &older : kOlderSections)
        settings.EraseSection(older.name);
}

void UserTools::writeSettings() const
{
    IniFile settings(GetIniFileName());
    // Empty entries are written too, so that a removed tool overwrites what was stored under its
    // number.
    for (int n = 1; n <= kUserToolCount; ++n) {
        const UserTool &tool = Tool(n);
        const std::string number = std::to_string(n);
        settings.WriteString(kSection, "title" + number, tool.Title);
        settings.WriteInteger(kSection, "type" + number, tool.Usage);
        settings.WriteString(kSection, "command" + number, EncodeToolCommand(tool.Command));
    }
}

int UserTools::SlotEntry(int slot) const
{
    // Any number outside the action slots answers 0, so callers may pass a slot unchecked.
    return slot >= 1 && slot <= kToolActionCount ? m_slots[slot] : 0;
}

bool UserTools::IsToolSlotBound(int Slot) const
{
    if (Slot < 1 || Slot >= kToolSlotCount)
        return false;
    const int entry = m_slots[Slot];
    // Exists dates from the last load or apply; the disk is not asked again here, whereas runTool
    // checks afresh before it starts anything.
    return entry != 0 && Tool(entry).Exists;
}

void UserTools::RunToolSlot(int Slot, const std::string &HexFile, const std::string &ProjectBase,
                            const std::string &EditorFile, const std::string &ProjectDir)
{
    if (const int entry = SlotEntry(Slot)) {
        const UserTool tool = Tool(entry); // a tool's wait may change the table
        RunTool(tool.Title, tool.Command, HexFile, ProjectDir, EditorFile, ProjectBase);
        return;
    }
    // A menu slot with nothing bound ends here; only the slots above them run by usage.
    if (Slot <= kToolActionCount || Slot > kToolSlotCount)
        return;
    // A copy for the same reason as above. Tools of one usage run in table order, and an error in
    // one does not stop those after it, because RunTool reports it and returns.
    const auto tools = m_tools;
    for (const UserTool &tool : tools) {
        if (!tool.Command.empty() && tool.Usage + kUsageSlotOffset == Slot)
            RunTool(tool.Title, tool.Command, HexFile, ProjectDir, EditorFile, ProjectBase);
    }
}

void UserTools::RunTool(const std::string &Title, const std::string &Command,
                        const std::string &HexFile, const std::string &ProjectDir,
                        const std::string &EditorFile, const std::string &ProjectBase)
{
    try {
        // The throwing work sits in runTool. When preparing files raises an IoError, the tool is
        // not started and the message is all that happens.
        runTool(Title, Command, HexFile, ProjectDir, EditorFile, ProjectBase);
    } catch (const IoError &error) {
        m_host.ShowError(error.what()); // a settings file that cannot be written
    }
}

void UserTools::runTool(const std::string &Title, const std::string &Command,
                        const std::string &HexFile, const std::string &ProjectDir,
                        const std::string &EditorFile, const std::string &ProjectBase)
{
    const ToolCommand command = SplitToolCommand(Command);
    // Happens before the program is checked, so project files may be written even if the program
    // then turns out to be missing.
    if (!ProjectBase.empty())
        prepareOutsideTools(Title, Command, ProjectBase);
    const std::string program = programFile(command.program);
    if (!fileExists(program)) {
        m_host.ShowError("Cannot find program: " + command.program);
        return;
    }
    std::vector<std::string> arguments;
    // Without a project the arguments stay empty, including parameters that hold no macro: the
    // program is started bare.
    if (!ProjectBase.empty()) {
        ToolMacros macros;
        // Both conditions are needed: the title must contain "MPLAB" in capitals and the command
        // "DLLS" in any case; every other tool gets the ".pjt" file.
        macros.projectFile = isMplabTool(Title) && usesMplabDlls(Command)
                                 ? mplabProjectFile(ProjectBase)
                                 : ProjectBase + ".pjt";
        macros.codFile = ProjectBase + ".cod";
        macros.hexFile = HexFile;
        macros.editorFile = EditorFile;
        macros.projectDir = ProjectDir;
        // The HEX file is read only when the parameters ask for the device.
        if (containsIgnoringCase(command.parameters, "%D"))
            macros.device = DeviceFromHexFile(HexFile, containsIgnoringCase(command.program, "WARP"));
        arguments = ExpandToolArguments(command.parameters, macros);
    }
    // A program runs with its arguments; any other file opens in the desktop's program for it.
    std::string failure;
    if (isExecutable(program)) {
        failure = m_host.StartTool(program, arguments);
    } else if (const Result<void> opened = shellOpen(program); !opened) {
        // The arguments play no part on this path; only the file itself is handed to the desktop.
        failure = opened.error().text();
    }
    if (!failure.empty())
        m_host.ShowError("Cannot start " + failure);
}

void UserTools::prepareOutsideTools(const std::string &Title, const std::string &Command,
                                    const std::string &ProjectBase)
{
    if (isMplabTool(Title)) {
        // Three cases in order: commands with "DLLS" or "CORE" need a project file of MPLAB's own,
        // an MPLAB entry in the registry needs only the processor written to the ".pjt" file, and
        // otherwise the compiler is run with +SETUP and waited for before the tool starts.
        if (usesMplabDlls(Command) || containsIgnoringCase(Command, "CORE")) {
            writeMplabProject(ProjectBase);
        } else if (!Registry().ReadString(RegistryRoot::LocalMachine, kZdwKey, "MPLAB", "").empty()) {
            WriteProjectProcessor(ProjectBase + ".pjt");
        } else {
            const std::string qvxc = resolveName(GetQvxcDir(), "qvxc");
            if (const std::string failure = m_host.RunAndWait(qvxc, "+SETUP"); !failure.empty())
                m_host.ShowError("Cannot start " + failure);
        }
    }
    // Independent of the title test above: here the command alone decides.
    if (containsIgnoringCase(Command, "ICEPIC32"))
        writeEmulatorSettings(ProjectBase);
}

void UserTools::writeMplabProject(const std::string &ProjectBase)
{
    const std::string file = mplabProjectFile(ProjectBase);
    // An existing project file is left untouched, so settings made in it survive; the template
    // serves only the first run.
    if (fileExists(file))
        return;
    const std::string templateFile = resolveName(GetVircDir(), "DEFAULT.MCP");
    const auto text = readFileBytes(templateFile);
    // A missing template is only traced, and the tool is started all the same.
    if (!text) {
        DebugTrace("user tools: " + text.error().text());
        return;
    }
    McpValues values;
    values.fileName = nameOf(ProjectBase);
    values.includePath =
        JoinIncludePath(ReadProjectOptions(ProjectBase + ".pjt", "", false).includeFolders);
    // When the project names no device or the device is not found, number and letter keep the
    // defaults of McpValues and the file is written anyway.
    if (const std::string name = GetProjectProcessor(ProjectBase); !name.empty()) {
        if (const auto device = FindDevice(name)) {
            values.deviceNumber = device->deviceNumber();
            values.familyLetter = CompilerFamilyLetter(device->compilerId());
        }
    }
    if (const auto written = writeFileBytes(file, ExpandMcpTemplate(*text, values)); !written)
        m_host.ShowError(written.error().text());
}

void UserTools::writeEmulatorSettings(const std::string &ProjectBase)
{
    // The emulator's settings lie at a fixed Windows path, which is mapped to a place on this
    // system. A failed write surfaces as the IoError that RunTool reports.
    IniFile settings(mapFixedWindowsPath("c:\\windows\\icepic32.ini"));
    settings.WriteString("Main Window", "File", ProjectBase + ".cod");
    settings.WriteString("Editor", "Load", "2");
    settings.WriteString("Emul", "CodeMem", "56");
    settings.WriteString("Recent File List", "File1", ProjectBase + ".c");
}

} // namespace qvx
