// User tools: up to ten outside programs the user registers, each with a title, a usage and a
// command line with macros for the project's files. The table is kept in the settings file's
// [usertools] section, mapped onto the main window's twenty tool actions, and run from them,
// from the IDE's start and exit and around a build.
//
// A command is a program and a parameter template. Programs start by path with an argument
// list, never through a shell: the template is split into arguments first and each macro is
// replaced inside its argument, so a file name or a device text is always one argument,
// whatever characters it holds.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class TAction;

inline constexpr int kUserToolCount = 10;
inline constexpr int kToolActionCount = 20;
inline constexpr int kToolSlotCount = 24;
inline constexpr int kUserToolsHelpContext = 20403;

// Usages, in the order the dialog lists them.
enum ToolUsage : int {
    kUsageInactive = 0,
    kUsageToolsMenu = 1,
    kUsageProgramMenu = 2,
    kUsageDebugMenu = 3,
    kUsageRightClick = 4,
    kUsageIdeStart = 5,
    kUsageIdeExit = 6,
    kUsageBeforeBuild = 7,
    kUsageAfterBuild = 8,
};
inline constexpr int kUsageCount = 9;
inline constexpr std::array<const char *, kUsageCount> kUsageNames = {
    "Inactive",     "Tools Menu", "Compile > Program Menu", "Compile > Debug Menu",
    "Right Click Menu", "IDE Start", "IDE Exit", "Before Build", "After Build"};

struct UserTool {
    std::string Title;
    std::string Command;
    int Usage = kUsageInactive;
    bool Exists = false; // the program file existed when the tool was added
    friend bool operator==(const UserTool &, const UserTool &) = default;
};

// A command's program and the parameter template after it, both spelt as given. A command that
// begins with a double quote names the program up to the next one; otherwise the program runs
// through the first ".exe", else ".com", else ".bat" (found ignoring case), else up to the
// first blank.
struct ToolCommand {
    std::string program;
    std::string parameters;
};
ToolCommand SplitToolCommand(std::string_view command);

// How commands are stored: every double quote as "{" (the settings file strips quotes), and a
// command holding "am files" that does not begin with a quote enclosed in "{" on both sides.
std::string EncodeToolCommand(std::string_view command);
std::string DecodeToolCommand(std::string_view stored);

// The macro values of one run.
struct ToolMacros {
    std::string projectFile; // %P
    std::string codFile;     // %C
    std::string hexFile;     // %H
    std::string editorFile;  // %F
    std::string projectDir;  // %O
    std::string device;      // %D
};
// Splits the template into arguments as a Windows program would, then replaces the first
// occurrence of each macro (either letter case) inside its argument; a value is never expanded
// again.
std::vector<std::string> ExpandToolArguments(std::string_view parameters, const ToolMacros &macros);

// The device the compiler names on the HEX file's last line (without its first character);
// with warp, a leading "PIC" is dropped too. Empty when the file cannot be read.
std::string DeviceFromHexFile(const std::string &hexFile, bool warp);

// What the MPLAB project template's "%" letters stand for.
struct McpValues {
    std::string fileName;    // %F: the project's name without folder or extension
    std::string includePath; // %I
    char familyLetter = 0;   // %O: "+F" and this letter
    int deviceNumber = 0;    // %P
};
// The template with each "%" and letter replaced (E, F, I, O, P, S; other letters by nothing).
std::string ExpandMcpTemplate(std::string_view text, const McpValues &values);

// Two and four upper-case hexadecimal digits.
std::string HexByte(int Value);
std::string HexWord(int Value);

// What the tools need from the window they serve.
class UserToolHost {
public:
    virtual ~UserToolHost() = default;
    // The tool action of slot 1-20, or none.
    virtual TAction *ToolAction(int slot) = 0;
    // Gives the action the program's icon; the image index, or -1 when the icon is not kept in
    // an image list.
    virtual int IconFromExe(const std::string &program, TAction &action) = 0;
    // An error box with an OK button.
    virtual void ShowError(const std::string &text) = 0;
    // Starts a tool's program with its arguments without waiting; empty when it started, else
    // why not.
    virtual std::string StartTool(const std::string &program,
                                  const std::vector<std::string> &arguments) = 0;
    // Starts the program with one argument and waits for it, the windows responsive but
    // disabled; empty when it ran, else why it did not start.
    virtual std::string RunAndWait(const std::string &program, const std::string &argument) = 0;
};

class UserTools {
public:
    explicit UserTools(UserToolHost &host) : m_host(host) {}

    // Fills the table from the settings file and maps it onto the actions.
    void LoadUserTools();
    // Puts a tool into the first entry with an empty title; nothing when all ten are used.
    void AddUserTool(std::string Title, int Usage, std::string Command);
    // Maps the table onto the twenty tool actions.
    void UpdateToolActions();
    // The dialog's Apply: the rows become entries 1-10 and [usertools], the older sections go.
    void ApplyTools(const std::array<UserTool, kUserToolCount> &rows);

    bool IsToolSlotBound(int Slot) const;
    void RunToolSlot(int Slot, const std::string &HexFile, const std::string &ProjectBase,
                     const std::string &EditorFile, const std::string &ProjectDir);
    void RunTool(const std::string &Title, const std::string &Command, const std::string &HexFile,
                 const std::string &ProjectDir, const std::string &EditorFile,
                 const std::string &ProjectBase);

    // Entry 1-10.
    const UserTool &Tool(int entry) const { return m_tools.at(entry - 1); }
    const std::array<UserTool, kUserToolCount> &Tools() const { return m_tools; }
    // The entry (1-10) slot 1-20 runs; 0 for none.
    int SlotEntry(int slot) const;

private:
    void writeSettings() const;
    void runTool(const std::string &Title, const std::string &Command, const std::string &HexFile,
                 const std::string &ProjectDir, const std::string &EditorFile,
                 const std::string &ProjectBase);
    // The files of MPLAB and the emulator that a tool of theirs expects to find.
    void writeMplabProject(const std::string &ProjectBase);
    static void writeEmulatorSettings(const std::string &ProjectBase);
    void prepareOutsideTools(const std::string &Title, const std::string &Command,
                             const std::string &ProjectBase);

    UserToolHost &m_host;
    std::array<UserTool, kUserToolCount> m_tools{};
    std::array<int, kToolSlotCount + 1> m_slots{}; // index 1-24
};

} // namespace qvx
