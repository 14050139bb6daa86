// User tools without a screen: how a command splits into program and arguments, how it is
// stored, how the table maps onto the main window's tool actions, and what running a slot
// starts, waits for and writes.
#include "ide/build/core/zdwprgm.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "ide/shell/zdwactiontable.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shellopen.h"
#include "testing/devdb/standarddb.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "ui/core/actionlist.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// The logger writes each argument it receives as one line to the file named by QVX_ARGV_LOG, so a
// test can see exactly how a command line was divided.
const std::string kLogger = std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger";

// ---- Commands, arguments and stored forms -------------------------------------------------

struct CommandSplit {
    // Becomes the last part of the test's name, so it must be unique in its table and made of
    // letters and digits.
    const char *name;
    const char *command;
    const char *program;
    // Keeps the blank that follows the program; dividing into arguments comes later, in
    // ExpandToolArguments.
    const char *parameters;
};
// A quoted program ends at its closing quote, or at the end of the text if there is none. Without
// quotes, .exe or .bat in either case ends it, so "/my tools/run.exe a b" is not cut at its first
// blank; failing that, the first blank does. Blanks around a lone program are dropped.
const CommandSplit kCommandSplits[] = {
    {"QuotedWithBlank", "\"/opt/My Tools/prog\" -x %H", "/opt/My Tools/prog", " -x %H"},
    {"UnquotedUpToBlank", "/opt/t/prog %H", "/opt/t/prog", " %H"},
    {"ExeKeepsItsCase", "/Tools/Zuza.EXE -T%H", "/Tools/Zuza.EXE", " -T%H"},
    {"ExeBeforeBlank", "/my tools/run.exe a b", "/my tools/run.exe", " a b"},
    {"BatchFile", "/t/Build.Bat x", "/t/Build.Bat", " x"},
    {"ProgramAlone", "  /t/prog  ", "/t/prog", ""},
    {"UnclosedQuote", "\"/t/my prog", "/t/my prog", ""},
};
class SplitToolCommandCase : public ::testing::TestWithParam<CommandSplit> {};
TEST_P(SplitToolCommandCase, FindsTheProgramAsGiven)
{
    const ToolCommand split = SplitToolCommand(GetParam().command);
    EXPECT_EQ(split.program, GetParam().program);
    EXPECT_EQ(split.parameters, GetParam().parameters);
}
INSTANTIATE_TEST_SUITE_P(Rows, SplitToolCommandCase, ::testing::ValuesIn(kCommandSplits),
                         [](const auto &row) { return std::string(row.param.name); });

// The values hold blanks, semicolons, $(...) and even percent letters. Each of them would come out
// changed if a value were split, expanded a second time or read by a shell.
ToolMacros sampleMacros()
{
    ToolMacros macros;
    macros.projectFile = "/p/main.pjt";
    macros.codFile = "/p/main.cod";
    macros.hexFile = "/p;touch x/main.hex";
    macros.editorFile = "/p/%C and %H.c";
    macros.projectDir = "/p;touch x/";
    macros.device = "$(touch y)";
    return macros;
}

struct Expansion {
    const char *name;
    const char *parameters;
    std::vector<std::string> arguments;
};
// Each macro is replaced once, in either case: in "-T%h %H %p" the %h takes the hex file, the
// later %H stays as text and %p still gets the project. In "%%D" the first percent sign is kept
// and %D is replaced after it. The folder ends in a slash, so "%O/x" gives two slashes.
const Expansion kExpansions[] = {
    {"EachValueOneArgument", " \"%H\" %D \"%O\"", {"/p;touch x/main.hex", "$(touch y)", "/p;touch x/"}},
    {"FirstOccurrenceOnlyEitherCase", "-T%h %H %p", {"-T/p;touch x/main.hex", "%H", "/p/main.pjt"}},
    {"ValueNotExpandedAgain", "%F %C", {"/p/%C and %H.c", "/p/main.cod"}},
    {"MacroInsideArgument", "--out=%O/x \"%%D\"", {"--out=/p;touch x//x", "%$(touch y)"}},
    {"EmptyQuotedStaysAnArgument", "\"\" %P", {"", "/p/main.pjt"}},
};
class ExpandToolArgumentsCase : public ::testing::TestWithParam<Expansion> {};
// The order matters: the parameters are divided first and the values put in afterwards, so a value
// with blanks stays one argument even where its macro is not quoted.
TEST_P(ExpandToolArgumentsCase, SplitsBeforeReplacing)
{
    EXPECT_EQ(ExpandToolArguments(GetParam().parameters, sampleMacros()), GetParam().arguments);
}
INSTANTIATE_TEST_SUITE_P(Rows, ExpandToolArgumentsCase, ::testing::ValuesIn(kExpansions),
                         [](const auto &row) { return std::string(row.param.name); });

// In the stored form a left brace stands for each quote, opening or closing. A command whose path
// contains "Program Files" is enclosed if it has no quotes yet, and one that has them gets no
// second pair.
TEST(ToolCommandStorage, QuotesBecomeBracesAndProgramFilesCommandsAreEnclosedOnce)
{
    const struct {
        const char *command;
        const char *stored;
    } rows[] = {
        {"\"/t/prog\" \"%H\"", "{/t/prog{ {%H{"},
        {"/opt/Program Files/prog.exe", "{/opt/Program Files/prog.exe{"},
        {"\"/opt/Program Files/prog\" %H", "{/opt/Program Files/prog{ %H"},
        {"/t/prog %H", "/t/prog %H"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(EncodeToolCommand(row.command), row.stored) << row.command;
        // The round trip starts from the stored form because the command itself need not come
        // back: the unquoted prog.exe row decodes to a quoted path. Encoding that again must add
        // nothing.
        EXPECT_EQ(EncodeToolCommand(DecodeToolCommand(row.stored)), row.stored) << row.command;
    }
    EXPECT_EQ(DecodeToolCommand("{/opt/Program Files/prog{ %H"), "\"/opt/Program Files/prog\" %H");
}

// The last line names the device behind one leading character, so ";PIC16F877A" gives
// "PIC16F877A", with or without a line end after it. With the second argument true a leading "PIC"
// goes too, giving "16F877A", while "SX28" has none to lose.
TEST(DeviceFromHexFile, TakesTheLastLineWithoutItsFirstCharacter)
{
    test::ScratchDir scratch;
    const struct {
        const char *text;
        bool warp;
        const char *device;
    } rows[] = {
        {":00000001FF\n;PIC16F877A\n", false, "PIC16F877A"},
        {":00000001FF\r\n;PIC18F452\r\n", false, "PIC18F452"},
        {":00000001FF\n;PIC16F877A", true, "16F877A"},
        {":00000001FF\n;SX28\n", true, "SX28"},
        {"", false, ""},
    };
    const std::string hex = (scratch / "main.hex").string();
    for (const auto &row : rows) {
        writeFile(hex, row.text);
        EXPECT_EQ(DeviceFromHexFile(hex, row.warp), row.device) << row.text;
    }
    // A file that does not exist gives the same empty name as an empty one.
    EXPECT_EQ(DeviceFromHexFile((scratch / "none.hex").string(), false), "");
}

TEST(ExpandMcpTemplate, ReplacesPercentLetters)
{
    McpValues values;
    values.fileName = "main";
    values.includePath = "/inc/;/lib/;";
    values.familyLetter = 'M';
    values.deviceNumber = 0x877A;
    // Letters work in either case: %S gives main.c, and %f.%E builds the same name from its parts.
    // %O puts the family letter into +FM, and %P is the device number in hex. An unknown letter
    // such as %Z vanishes, while a percent sign before a digit or a line end stays.
    EXPECT_EQ(ExpandMcpTemplate("%S %f.%E [%I] %O %P %Z|%5 100%\r\n", values),
              "main.c main.c [/inc/;/lib/;] +FM 877A |%5 100%\r\n");
    // HexByte keeps the low byte, so 0x1AB loses its 1. HexWord fills up to four digits.
    EXPECT_EQ(HexByte(0x1AB), "AB");
    EXPECT_EQ(HexWord(0x3F), "003F");
}

// ---- The table, the actions and running ---------------------------------------------------

// Shows the tools through a list made from the main window's action table and records
// everything else.
class RecordingToolHost final : public UserToolHost {
public:
    // Uses the real action table, so the slot numbers in these tests are the tags the main
    // window's actions carry.
    RecordingToolHost() { actions.AddAll(MainActionTable().data(), MainActionTable().size()); }

    // A slot is the tag of an action in the Tools category. The category has to be compared as
    // well, since a tag alone need not be unique across the table. No match gives null.
    TAction *ToolAction(int slot) override
    {
        for (std::size_t i = 0; i < actions.Count(); ++i) {
            if (actions.At(i).Category() == "Tools" && actions.At(i).Tag() == slot)
                return &actions.At(i);
        }
        return nullptr;
    }
    // Numbers the icons in the order they are asked for: the name is stored first, so the first
    // call returns 41. A test can tell from an action's image index which request it came from.
    int IconFromExe(const std::string &program, TAction &) override
    {
        icons.push_back(program);
        return 40 + static_cast<int>(icons.size());
    }
    void ShowError(const std::string &text) override { errors.push_back(text); }
    // Records the start before trying it, so a failed start is listed too. An empty result means
    // success. With startFailure set, that text is returned and no program is started; otherwise
    // the program really runs, detached.
    std::string StartTool(const std::string &program,
                          const std::vector<std::string> &arguments) override
    {
        started.push_back({program, arguments});
        if (!startFailure.empty())
            return startFailure;
        const Result<void> result = startDetached(program, arguments);
        return result ? std::string() : result.error().text();
    }
    // Returns when the program has ended, so whatever it wrote can be read straight after. The
    // text returned is empty unless the start itself failed; the exit code is not looked at.
    std::string RunAndWait(const std::string &program, const std::string &argument) override
    {
        waitedFor.push_back(program + " " + argument);
        Process process = Process::start(program, {argument});
        if (!process.started())
            return process.startError();
        process.wait();
        return {};
    }

    struct Start {
        std::string program;
        std::vector<std::string> arguments;
    };
    TActionList actions;
    std::vector<std::string> icons;
    std::vector<std::string> errors;
    std::vector<Start> started;
    std::vector<std::string> waitedFor;
    std::string startFailure;
};

// Every test has its own install folder, project folder, registry file and argument log, all in
// the scratch folder. The logger is copied into the install folder, so the tools under test have a
// real program there to find and start.
class UserToolsTest : public test::ScratchTest {
protected:
    UserToolsTest()
    {
        install = scratch.dir() + "install/";
        project = scratch.dir() + "p/";
        fs::create_directories(install);
        fs::create_directories(project);
        SetInstallDirForTesting(install);
        // Asked for after the install folder is set, because the name of the settings file depends
        // on it.
        settings = GetIniFileName();
        argvLog = scratch.dir() + "argv.log";
        logger = install + "tools/argv-logger";
        fs::create_directories(install + "tools");
        fs::copy_file(kLogger, logger);
    }
    ~UserToolsTest() override { SetInstallDirForTesting(""); }

    // The check at the end makes sure that the text went into the file the tools will read; with
    // another name a test would run on settings it did not write.
    void writeSettings(const std::string &text)
    {
        writeFile(settings, text);
        SetInstallDirForTesting(install);
        ASSERT_EQ(GetIniFileName(), settings);
    }
    std::string setting(const std::string &section, const std::string &key) const
    {
        // The default tells a missing key from an empty value. The file is opened anew on each
        // call, so the answer is what was last stored on disk.
        return IniFile(settings).ReadString(section, key, "<none>");
    }
    // The logger's lines once count of them are there (detached programs end when they end).
    std::vector<std::string> loggedLines(std::size_t count) const
    {
        std::vector<std::string> lines;
        // Waits at most 500 times 10 ms, about five seconds, and then returns what is there, so a
        // missing line shows up as a failed comparison and not as a hang.
        for (int tries = 0; tries < 500; ++tries) {
            lines.clear();
            const std::string text = fs::exists(argvLog) ? readFile(argvLog) : std::string();
            // Takes a line only when its line end has been written; one still being written is
            // left for the next try.
            for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
                lines.push_back(text.substr(at, end - at));
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }
    // The slot must have an action, since the pointer is followed without a check.
    TAction &toolAction(int slot) { return *host.ToolAction(slot); }

    std::string install;
    std::string project;
    std::string settings;
    std::string argvLog;
    std::string logger;
    // The path is spelled out again because members are initialised before the constructor's body,
    // where argvLog gets its value.
    test::ScopedEnv logEnv{"QVX_ARGV_LOG", (scratch.dir() + "argv.log").c_str()};
    test::ScopedEnv registryEnv{"QVX_REGISTRY", (scratch.dir() + "registry.ini").c_str()};
    // Must stay above tools, which is built with this host and destroyed before it.
    RecordingToolHost host;
    UserTools tools{host};
};

TEST_F(UserToolsTest, WithoutTitleOneTheDebuggerAndProgrammerToolsAreOffered)
{
    // Has no usertools section at all, so title1 is missing and the four offered tools fill the
    // table.
    writeSettings("[zdwform]\nmenupage=4\n");
    tools.LoadUserTools();
    const std::string icd = "\"" + GetIcdDir() + "zuza.exe\" \"-T%H\" \"%D\"";
    const std::string tavro = "\"" + GetTavroDir() + "TAVRO.exe\" \"-T%H\" \"%D\"";
    const std::vector<std::tuple<std::string, int, std::string>> expected = {
        {"ICD", 1, icd}, {"ICD", 2, icd}, {"TAVRO", 1, tavro}, {"TAVRO", 2, tavro}};
    for (int entry = 1; entry <= 4; ++entry) {
        const UserTool &tool = tools.Tool(entry);
        EXPECT_EQ(std::tie(tool.Title, tool.Usage, tool.Command), expected[entry - 1]);
    }
    EXPECT_EQ(tools.Tool(5).Title, "");
    // Each usage has its own run of slots, filled in entry order. Entries 1 and 3 are for the
    // Tools menu and take slots 1 and 2; entry 2 is the first for the Program menu and takes slot
    // 6.
    EXPECT_EQ(tools.SlotEntry(1), 1);
    EXPECT_EQ(tools.SlotEntry(2), 3);
    EXPECT_EQ(tools.SlotEntry(6), 2);
    EXPECT_EQ(toolAction(6).Hint(), "Program with ICD");
    EXPECT_FALSE(tools.IsToolSlotBound(1)) << "zuza.exe is not installed";
    EXPECT_EQ(setting("usertools", "title1"), "<none>") << "the offer is not stored";
}

TEST_F(UserToolsTest, OlderSectionsAreReadOnceAndTheirToolsKept)
{
    // Entry 1 is in use and entry 2 is empty, so the tool from prgmer goes into 2 and the one from
    // debugger2 into 3. The section prgmer2 has no name and adds no tool.
    writeSettings("[usertools]\ntitle1=Log\ntype1=255\ncommand1={" + logger + "{ %H\n"
                  "title2=\ntype2=0\ncommand2=\n"
                  "[prgmer]\nname=Burner\ncommand={/opt/burn{ -p\n"
                  "[prgmer2]\nname=\ncommand=\n"
                  "[debugger2]\nname=Probe\ncommand=/opt/probe\n");
    tools.LoadUserTools();
    EXPECT_EQ(tools.Tool(1).Usage, kUsageToolsMenu) << "usage 255 is the Tools menu";
    EXPECT_EQ(tools.Tool(2).Title, "Burner");
    EXPECT_EQ(tools.Tool(2).Usage, kUsageProgramMenu);
    EXPECT_EQ(tools.Tool(2).Command, "\"/opt/burn\" -p");
    EXPECT_EQ(tools.Tool(3).Title, "Probe");
    EXPECT_EQ(tools.Tool(3).Usage, kUsageDebugMenu);

    // The older sections must go, including the one that gave no tool; if they stayed, the next
    // start would add their tools again.
    const IniFile ini(settings);
    for (const char *older : {"prgmer", "prgmer2", "debugger2"})
        EXPECT_FALSE(ini.SectionExists(older)) << older;
    EXPECT_EQ(setting("usertools", "title2"), "Burner");
    EXPECT_EQ(setting("usertools", "command2"), "{/opt/burn{ -p");
    EXPECT_EQ(setting("usertools", "type3"), "3");

    // A second object knows nothing but the settings file, so it stands for the next start of the
    // program.
    UserTools again(host);
    again.LoadUserTools();
    EXPECT_EQ(again.Tools(), tools.Tools()) << "a second start finds the same tools";
}

TEST_F(UserToolsTest, AppliedToolsComeBackAfterARestart)
{
    writeSettings("[usertools]\ntitle1=\n[debugger3]\nname=\n");
    tools.LoadUserTools();
    std::array<UserTool, kUserToolCount> rows{};
    rows[0] = {"Spaced", "\"/opt/Program Files/prog\" \"%H\"", kUsageToolsMenu, false};
    // Row 1 is left empty on purpose: after the restart this tool has moved up from the third
    // entry to the second.
    rows[2] = {"Exit", logger + " bye", kUsageIdeExit, false};
    tools.ApplyTools(rows);
    EXPECT_EQ(setting("usertools", "command1"), "{/opt/Program Files/prog{ {%H{");
    EXPECT_FALSE(IniFile(settings).SectionExists("debugger3"));

    UserTools again(host);
    again.LoadUserTools();
    EXPECT_EQ(again.Tool(1).Command, rows[0].Command);
    EXPECT_EQ(again.Tool(2).Title, "Exit") << "empty rows are not kept between tools";
    // The row was built with false as its last member. The answer comes from the disk: the logger
    // is there, and the " bye" after it is not taken as part of its name.
    EXPECT_TRUE(again.Tool(2).Exists);
}

TEST_F(UserToolsTest, ActionsFollowTheTableAndFullGroupsGiveNone)
{
    std::string text = "[usertools]\n";
    // Adds the three keys of one entry. The command goes through EncodeToolCommand because the
    // settings hold the stored form, with braces for quotes.
    const auto add = [&](int n, const std::string &title, int usage, const std::string &command) {
        const std::string number = std::to_string(n);
        text += "title" + number + "=" + title + "\ntype" + number + "=" + std::to_string(usage) +
                "\ncommand" + number + "=" + EncodeToolCommand(command) + "\n";
    };
    add(1, "Quoted", kUsageToolsMenu, "\"" + logger + "\" -x");
    add(2, "Bare", kUsageDebugMenu, logger + " %H");
    // Five tools for the right-click menu, one more than its four slots.
    for (int n = 3; n <= 7; ++n)
        add(n, "Right" + std::to_string(n), kUsageRightClick, logger);
    add(8, "Missing", kUsageToolsMenu, "/no/such/tool %H");
    add(9, "AtStart", kUsageIdeStart, logger);
    writeSettings(text);
    tools.LoadUserTools();

    EXPECT_TRUE(tools.IsToolSlotBound(1)) << "a quoted program with parameters exists";
    EXPECT_TRUE(tools.IsToolSlotBound(11)) << "an unquoted program with parameters exists";
    // A tool whose program is missing still gets its slot and its caption, so slot 2 is in the
    // list of visible actions below.
    EXPECT_FALSE(tools.IsToolSlotBound(2)) << "a missing program leaves its action disabled";
    EXPECT_EQ(toolAction(11).Caption(), "Bare");
    EXPECT_EQ(toolAction(11).Hint(), "Debug with Bare");
    EXPECT_EQ(toolAction(1).Hint(), "Quoted");
    // The logger's icon was the first one asked for, and the host's first answer is 40 + 1. The
    // name it was asked with has neither quotes nor parameters.
    EXPECT_EQ(toolAction(1).ImageIndex(), 41);
    EXPECT_EQ(host.icons.front(), logger);
    // The right-click tools are entries 3 to 6 in slots 16 to 19, so the entry is the slot less
    // 13: slot 16 has entry 3. Entry 7 is left over.
    for (int slot = 16; slot <= 19; ++slot)
        EXPECT_EQ(tools.SlotEntry(slot), slot - 13);
    EXPECT_EQ(tools.SlotEntry(20), 0) << "the fifth right-click tool gets no action";
    std::vector<int> visible;
    for (int slot = 1; slot <= kToolActionCount; ++slot) {
        if (toolAction(slot).Visible())
            visible.push_back(slot);
    }
    EXPECT_EQ(visible, (std::vector<int>{1, 2, 11, 16, 17, 18, 19}));
    EXPECT_FALSE(tools.IsToolSlotBound(21)) << "start tools have no action";
}

TEST_F(UserToolsTest, ProjectValuesArriveAsSingleArguments)
{
    // The second folder name holds a semicolon and a blank. A shell would end the command there
    // and run what follows, while a direct start passes the whole path on.
    for (const std::string folder : {"p", "p;touch x"}) {
        SCOPED_TRACE(folder);
        // Without this the second round could find the three lines of the first and stop waiting
        // too early.
        fs::remove(argvLog);
        const std::string dir = scratch.dir() + folder + "/";
        fs::create_directories(dir);
        const bool hostile = folder != "p";
        // The last line of the hex file is where %D gets its value, so in the second round the
        // device name itself is text that a shell would run.
        writeFile(dir + "main.hex", std::string(":00000001FF\n") +
                                        (hostile ? ";$(touch y)\n" : ";PIC16F877A\n"));
        writeSettings("[usertools]\ntitle1=Log\ntype1=1\ncommand1=" +
                      EncodeToolCommand("\"" + logger + "\" \"%H\" %D \"%O\"") + "\n");
        tools.LoadUserTools();
        ASSERT_TRUE(tools.IsToolSlotBound(1));
        tools.RunToolSlot(1, dir + "main.hex", dir + "main", dir + "main.c", dir);
        // Three arguments make three lines, although %D is not quoted in the command and the
        // folder contains a blank.
        EXPECT_EQ(loggedLines(3), (std::vector<std::string>{dir + "main.hex",
                                                            hostile ? "$(touch y)" : "PIC16F877A",
                                                            dir}));
        EXPECT_TRUE(host.errors.empty());
    }
    // A file x or y in one of these folders would mean that part of a value had been run as a
    // command. They are the places where such a command could have been working.
    for (const fs::path &where : {fs::path(scratch.path()), fs::current_path(), scratch / "p;touch x"}) {
        EXPECT_FALSE(fs::exists(where / "x")) << where;
        EXPECT_FALSE(fs::exists(where / "y")) << where;
    }
}

TEST_F(UserToolsTest, UsageSlotsRunEveryToolOfTheirUsageInEntryOrder)
{
    writeSettings("[usertools]\n"
                  "title1=First\ntype1=7\ncommand1=" + logger + " first %F\n"
                  "title2=After\ntype2=8\ncommand2=" + logger + " after\n"
                  "title3=Second\ntype3=7\ncommand3=" + logger + " second\n"
                  "title4=NoCommand\ntype4=7\ncommand4=\n");
    tools.LoadUserTools();
    // Slot 23 stands for a usage and not for a menu action: it starts the tools of type 7, entries
    // 1 and 3. Entry 2 has another type, and entry 4 has no command and is passed over without an
    // error.
    tools.RunToolSlot(23, project + "main.hex", project + "main", project + "main.c", project);
    ASSERT_EQ(host.started.size(), 2u);
    EXPECT_EQ(host.started[0].arguments, (std::vector<std::string>{"first", project + "main.c"}));
    EXPECT_EQ(host.started[1].arguments, (std::vector<std::string>{"second"}));

    host.started.clear();
    // With no project all the parameters are dropped, even the plain word "first" and not just the
    // macro beside it.
    tools.RunToolSlot(23, ".hex", "", "", "");
    ASSERT_EQ(host.started.size(), 2u);
    EXPECT_TRUE(host.started[0].arguments.empty()) << "no project: no parameters";
    // Slot 20 belongs to the right-click menu but has no tool here. None of the four may start
    // anything, so the count stays at 2.
    for (const int other : {0, 20, 25, -1}) {
        tools.RunToolSlot(other, "", "", "", "");
    }
    EXPECT_EQ(host.started.size(), 2u);
}

TEST_F(UserToolsTest, ToolsThatCannotRunSaySo)
{
    writeFile(project + "notes.txt", "notes\n");
    RecordingLauncher launcher;
    setShellLauncher(&launcher);
    tools.RunTool("Gone", "/no/such/prog -x", "", "", "", project + "main");
    // The file exists but is no program, so it is passed to the shell launcher instead of being
    // reported as an error.
    tools.RunTool("Notes", project + "notes.txt", "", "", "", project + "main");
    // Makes the host report a failed start for a program that does exist, the one case here that
    // reaches StartTool.
    host.startFailure = logger + ": Exec format error";
    tools.RunTool("Broken", logger, "", "", "", project + "main");
    // The launcher is local to this test, so the global pointer to it has to be cleared before the
    // test returns.
    setShellLauncher(nullptr);

    EXPECT_EQ(host.errors, (std::vector<std::string>{"Cannot find program: /no/such/prog",
                                                     "Cannot start " + logger + ": Exec format error"}));
    ASSERT_EQ(launcher.requests.size(), 1u) << "a document opens in its program";
    EXPECT_EQ(launcher.requests[0].arguments.back(), project + "notes.txt");
}

TEST_F(UserToolsTest, MplabToolWritesItsProjectFromTheTemplateOnce)
{
    // Makes a line of more than 80 characters, to show that long template lines are copied whole.
    const std::string longLine = "Include=%I;" + std::string(80, 'x') + "\n";
    writeFile(GetVircDir() + "DEFAULT.MCP", "[Project]\nName=%F\nSource=%S\n" + longLine +
                                                "Device=%P %O\n");
    writeFile(project + "main.pjt", "[Directories]\nInclude=/inc/;\n");
    const std::string command = "\"" + logger + "\" /DLLS %P";
    tools.RunTool("MPLAB", command, "", project, "", project + "main");
    const std::string mcp = project + "main.MCP";
    const std::string written = readFile(mcp);
    EXPECT_NE(written.find("Name=main\nSource=main.c\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Include=/inc/;;" + std::string(80, 'x') + "\n"), std::string::npos)
        << written;
    // For this tool %P is the .MCP file just written and not the .pjt file that the macro gives
    // elsewhere.
    EXPECT_EQ(host.started.at(0).arguments, (std::vector<std::string>{"/DLLS", mcp}));

    // The template is changed so that a second writing would show in the project file.
    writeFile(GetVircDir() + "DEFAULT.MCP", "changed\n");
    tools.RunTool("MPLAB", command, "", project, "", project + "main");
    EXPECT_EQ(readFile(mcp), written) << "an existing project file is left alone";

    fs::remove(mcp);
    // A project file with a lower-case extension counts as existing too: it is kept, its name is
    // passed to the tool, and no .MCP file is made beside it.
    writeFile(project + "main.mcp", "mine\n");
    tools.RunTool("MPLAB", command, "", project, "", project + "main");
    EXPECT_EQ(readFile(project + "main.mcp"), "mine\n");
    EXPECT_FALSE(fs::exists(mcp));
    EXPECT_EQ(host.started.back().arguments.back(), project + "main.mcp");
}

TEST_F(UserToolsTest, MplabToolSetsUpOrWritesTheProcessor)
{
    const std::string qvxc = GetQvxcDir() + "qvxc";
    // The logger under the compiler's name, so that the arguments of the setup call end up in the
    // log.
    fs::copy_file(kLogger, qvxc);
    SetDeviceDatabaseFile(std::string(QVX_BUILD_DIR) + "/testing/devdb/devices4.dat");
    writeFile(project + "main.pjt", "[PROJECT]\nProcessor_Text=PIC16F877A\n");

    // The registry has no MPLAB entry yet, so qvxc is run with +SETUP first and waited for. That
    // is why +SETUP is the first line in the log.
    tools.RunTool("MPLAB", logger, "", project, "", project + "main");
    EXPECT_EQ(host.waitedFor, (std::vector<std::string>{qvxc + " +SETUP"}));
    EXPECT_EQ(loggedLines(1).at(0), "+SETUP");

    Registry().WriteString(RegistryRoot::LocalMachine, "\\Software\\QVX, Inc\\ZDW", "MPLAB",
                           "/opt/mplab/");
    // Now the entry is there, so no second setup runs. Instead the processor named in
    // Processor_Text is looked up in the device database, and its number is written to the project
    // file as 0x and four hex digits.
    tools.RunTool("MPLAB", logger, "", project, "", project + "main");
    EXPECT_EQ(host.waitedFor.size(), 1u);
    EXPECT_EQ(IniFile(project + "main.pjt").ReadString("PROJECT", "Processor", ""),
              "0x" + HexWord(devdb::kNumberPic16f877a));

    tools.RunTool("Mplab", logger, "", project, "", project + "main");
    tools.RunTool("MPLAB", logger, "", "", "", "");
    EXPECT_EQ(host.waitedFor.size(), 1u) << "only MPLAB in capitals, and only with a project";
}

TEST_F(UserToolsTest, EmulatorToolGetsItsSettings)
{
    // The last argument is the project's path without an extension; the settings are expected to
    // name main.cod and main.c, made from it.
    tools.RunTool("Emulator", "\"" + logger + "\" /icepic32", "", project, "", project + "main");
    const IniFile emulator(tempFolder() + "icepic32.ini");
    EXPECT_EQ(emulator.ReadString("Main Window", "File", ""), project + "main.cod");
    EXPECT_EQ(emulator.ReadString("Editor", "Load", ""), "2");
    EXPECT_EQ(emulator.ReadString("Emul", "CodeMem", ""), "56");
    EXPECT_EQ(emulator.ReadString("Recent File List", "File1", ""), project + "main.c");
}

TEST_F(UserToolsTest, MplabToolRunsTheSetupThatWritesTheToolsItReadsBack)
{
    // The staged qvxc as this install's, MPLAB 6 found through the registry, "MPLAB" not set.
    const std::string mplab = scratch.dir() + "mplab/";
    // An empty file is enough, since the setup has to find this program and nothing here runs it.
    writeFile(mplab + "dlls/mplab.exe", "");
    Registry().WriteString(RegistryRoot::LocalMachine, "\\Software\\Microchip\\MPLAB IDE",
                           "InstallDir", mplab);
    fs::create_symlink(std::string(QVX_STAGE_DIR) + "/qvxc", install + "qvxc");
    // SetInstallDirForTesting works inside this process, while qvxc runs as another one and learns
    // the folder from its environment.
    const test::ScopedEnv installEnv("QVX_INSTALL_DIR", install.c_str());
    writeSettings("[usertools]\ntitle1=MPLAB\ntype1=1\ncommand1={" + logger + "{ {%P{\n");
    tools.LoadUserTools();
    ASSERT_EQ(tools.SlotEntry(1), 1);

    // Runs the real setup and waits for it, so the registry entry and the settings it writes are
    // complete when the next lines read them.
    tools.RunToolSlot(1, "", project + "main", "", project);
    EXPECT_EQ(host.waitedFor, (std::vector<std::string>{install + "qvxc +SETUP"}));
    EXPECT_EQ(Registry().ReadString(RegistryRoot::LocalMachine, "\\Software\\QVX, Inc\\ZDW",
                                    "MPLAB", ""),
              mplab + "dlls/mplab.exe");

    // The table in memory is still the one from before the setup; a second load is needed to see
    // what the other process stored.
    tools.LoadUserTools();
    const std::string debugger = "\"" + GetIcdDir() + "zuza.exe\" \"-T%H\" \"%D\"";
    const std::string programmer = "\"" + GetTavroDir() + "TAVRO.exe\" \"-T%H\" \"%D\"";
    // The MPLAB entry now has the path the setup found and the parameter "%p" in place of the
    // logger. The four after it are the same tools, in the same order, as those offered when
    // title1 is missing.
    const std::vector<UserTool> expected = {
        {"MPLAB", "\"" + mplab + "dlls/mplab.exe\" \"%p\"", kUsageToolsMenu, false},
        {"ICD", debugger, kUsageToolsMenu, false},
        {"ICD", debugger, kUsageProgramMenu, false},
        {"TAVRO", programmer, kUsageToolsMenu, false},
        {"TAVRO", programmer, kUsageProgramMenu, false},
    };
    // Title, command and usage are compared one by one, so the false at the end of each expected
    // row is not checked.
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const UserTool &tool = tools.Tool(static_cast<int>(index) + 1);
        EXPECT_EQ(tool.Title, expected[index].Title) << index;
        EXPECT_EQ(tool.Command, expected[index].Command) << index;
        EXPECT_EQ(tool.Usage, expected[index].Usage) << index;
    }
}

} // namespace
} // namespace qvx
