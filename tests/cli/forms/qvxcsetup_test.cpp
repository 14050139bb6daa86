// qvxc's setup in-process: each step's entries in a sandboxed install tree, registry store and
// temporary folder, the questions answered by a script, and failures that must not stop the run.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "cli/core/qvxcsetup.h"
#include "cli/forms/qvxcsetup.h"
#include "common/fileassoc/fileassoc.h"
#include "common/zk_dirs.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "tests/support/enginetree.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Runs the setup's steps inside the test process and checks what they leave behind: rows in the
// window's list box, keys in a registry store and values in INI files. The fixture turns the
// temporary folder, the registry store and the install folder to a scratch tree, installs scripted
// dialog answers, and last builds the window that owns the setup. Tests lay out files that tell
// the setup what is installed, queue the answers, then call RunSteps or a single step. Results
// live on disk, so a second run or a second window shows what persists.
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

// Members are built in the order they are declared, and the setup depends on it: paths,
// environment, install folder, dialogs, then the window. Destruction runs the other way, so the
// window is gone before the dialogs it may call and before the environment is put back.
class QvxcSetupTest : public test::EngineTreeTest {
protected:
    // The folder set in prepared is not held by a scoped object, so it is set again here to keep
    // one test's scratch path from reaching the next. This body runs before the members are
    // destroyed, so form still exists.
    ~QvxcSetupTest() override { SetInstallDirForTesting(""); }

    // Engine libraries only need to exist for the setup.
    void installEngines(const std::vector<std::string> &ids)
    {
        for (const std::string &id : ids)
            writeFile(dllPath(id), "");
    }
    // Copies the rows from top to bottom, so index 0 is the oldest line and a result kept by a
    // test is not touched by a later clear of the list box.
    std::vector<std::string> logged() const
    {
        std::vector<std::string> lines;
        for (int row = 0; row < form.ListBox()->count(); ++row)
            lines.push_back(form.ListBox()->item(row)->text().toStdString());
        return lines;
    }
    // Compares whole lines. A failure line goes on with a path after its fixed words, so the tests
    // check those with starts_with instead.
    bool loggedLine(const std::string &line) const
    {
        const std::vector<std::string> lines = logged();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string userTool(const std::string &key) const
    {
        return IniFile(install + "zdw.ini").ReadString("usertools", key, "<none>");
    }
    std::string mplabValue() const
    {
        return Registry().ReadString(kMachine, kZdwRegistryKey, "MPLAB", "<none>");
    }

    const std::string install = scratch.dir();
    // Plays the part of the Windows drive as well as the temporary folder: the tests put the
    // emulator's INI file, "PROGRA~1/MPLAB/" and "Program Files/" below it, and the setup finds
    // them there.
    const std::string temp = scratch.dir() + "tmp/";
    test::ScopedEnv tmpEnv{"TMPDIR", temp.c_str()};
    test::ScopedEnv registryEnv{"QVX_REGISTRY", (scratch.dir() + "registry.ini").c_str()};
    // Before the window: the setup takes its install folder when it is made.
    bool prepared = [this] {
        // Qt needs its application object before the first widget is made, and form is a widget.
        // The lambda exists to get these calls in between two member initialisers; the value it
        // returns carries no information.
        test::testApplication();
        fs::create_directories(temp);
        SetInstallDirForTesting(install);
        return true;
    }();
    // A dialog that does not fit the script is reported as a non-fatal failure, so the test goes
    // on to its own checks. This is what makes an unexpected question fail a test that scripts
    // none.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    Tfqvxcsetup form;
    // Refers to the setup inside form, so it is valid just as long as form is. Tests that need a
    // setup without remembered state make another window.
    TQvxcSetup &setup = form.Setup();
};

TEST_F(QvxcSetupTest, ExtensionsGoToTheirThreeProgIds)
{
    Registry registry;
    AssociateAllExtensions(registry);
    const std::pair<std::string_view, std::vector<std::string>> expected[] = {
        {kSourceProgId, {"C", "H", "PJT", "RTF", "RVF", "DGR"}},
        {kOutputProgId, {"LST", "SYM", "STA", "TRE"}},
        {kObjectProgId, {"HEX", "COF", "COD"}},
    };
    std::size_t count = 0;
    for (const auto &[progId, extensions] : expected) {
        EXPECT_TRUE(registry.KeyExists(RegistryRoot::ClassesRoot, progId)) << progId;
        for (const std::string &extension : extensions) {
            EXPECT_EQ(ReadAssociation(registry, extension), progId) << extension;
            ++count;
        }
    }
    // The rows above hold 6 + 4 + 3 = 13 extensions. Comparing with the size of the program's
    // table makes an extension that is added there but not here fail, which the single checks
    // would not notice.
    EXPECT_EQ(count, ExtensionTable().size());
}

TEST_F(QvxcSetupTest, AssociationsAreAskedForOnceAndOnlyWithTheIde)
{
    // Runs before the file "zdw" exists. Row 0 is the installation folder, so finding the QVXC.INI
    // line in row 1 shows that no association line came between them.
    setup.RunSteps();
    EXPECT_EQ(logged().at(1), "Created QVXC.INI") << "no IDE, no association step";

    // An empty file of this name is enough for the IDE to count as installed, which opens the
    // association step.
    writeFile(install + "zdw", "");
    answers.expectQuestion("associate ZDW file extensions", MessageButton::No);
    setup.AssociateFileTypes();
    EXPECT_EQ(logged().back(), "File associations not changed");
    // Answering No must leave no association, because the existing association is what stops the
    // question. That is why the next call asks again and the one after the Yes does not.
    EXPECT_FALSE(SourceAssociationExists(Registry()));

    answers.expectQuestion("associate ZDW file extensions", MessageButton::Yes);
    setup.AssociateFileTypes();
    EXPECT_EQ(logged().back(), "File associations made");
    EXPECT_EQ(ReadAssociation(Registry(), "PJT"), kSourceProgId);

    setup.AssociateFileTypes(); // no question now
    EXPECT_EQ(logged().back(), "File associations found and not changed");
    // Two answers were queued for three calls. An empty result here, with no failure reported on
    // the way, means that both were used and that the third call did not ask.
    EXPECT_EQ(answers.verify().size(), 0u);
}

TEST_F(QvxcSetupTest, AssociationFailureIsRegistryAccessDenied)
{
    writeFile(scratch / "registry.ini", "");
    // The store is created first and then made read-only, so the step meets an existing file it
    // may not change. The Yes below is needed to reach the write at all.
    ASSERT_EQ(::chmod((scratch / "registry.ini").c_str(), 0444), 0);
    answers.expectQuestion("associate", MessageButton::Yes);
    setup.AssociateFileTypes();
    EXPECT_EQ(logged().back(), "Registry access denied");
}

// One row: the engine libraries present, and the option letter and compiler name the setup must
// choose from them. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct EmulatorCase {
    const char *name;
    std::vector<std::string> engines;
    char letter;
    const char *compiler;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EmulatorCase. Without it a failing row would be printed as raw bytes, pointers included.
void PrintTo(const EmulatorCase &row, std::ostream *out)
{
    *out << row.name;
}
// With no engine at all the result is the same as for ZKE alone. Where two are present the rows
// fix who wins: ZKI over ZKA, ZKE over ZKI, ZKO over ZKA.
const EmulatorCase kEmulatorCases[] = {
    {"NoneIsM", {}, 'M', "ZKE"},
    {"ZkaIsB", {"ZKA"}, 'B', "ZKA"},
    {"ZkeOnlyIsM", {"ZKE"}, 'M', "ZKE"},
    {"ZkiAfterZka", {"ZKA", "ZKI"}, 'H', "ZKI"},
    {"ZkeAfterZki", {"ZKI", "ZKE"}, 'M', "ZKE"},
    {"ZkoLast", {"ZKA", "ZKO"}, 'D', "ZKO"},
};
class EmulatorLetter : public QvxcSetupTest, public ::testing::WithParamInterface<EmulatorCase> {};
TEST_P(EmulatorLetter, FollowsTheLastInstalledCompiler)
{
    installEngines(GetParam().engines);
    // The file has to exist for the emulator step to run and show its message, and the old value
    // proves that an entry is replaced and not just added.
    writeFile(temp + "ICEPIC32.INI", "[App]\nCompiler=old\n");
    const std::string letter(1, GetParam().letter);
    // For the row ZkaIsB this expects "it is now set to +FB for ZKA", and the Compiler entry read
    // back below is then the install folder followed by "qvxc +FB".
    answers.expectInformation("it is now set to +F" + letter + " for " + GetParam().compiler);
    setup.RunSteps();
    EXPECT_EQ(setup.IcepicLetter, GetParam().letter);
    // No row installs ZKR, the engine that turns the run to the SX tools and away from the
    // emulator.
    EXPECT_FALSE(setup.SxInstalled);
    EXPECT_EQ(IniFile(temp + "ICEPIC32.INI").ReadString("App", "Compiler", ""),
              install + "qvxc +F" + letter);
    EXPECT_TRUE(loggedLine("Installed into ICEPIC32"));
}
INSTANTIATE_TEST_SUITE_P(Rows, EmulatorLetter, ::testing::ValuesIn(kEmulatorCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(QvxcSetupTest, QvxcIniIsWrittenOnceWithTheIncludeFolders)
{
    setup.RunSteps();
    EXPECT_EQ(readFile(install + "qvxc.ini"),
              "I=\"" + install + "devices/;" + install + "drivers/\"\n");
    EXPECT_TRUE(loggedLine("Created QVXC.INI"));

    writeFile(install + "qvxc.ini", "+FH\n");
    // The window keeps its rows from one RunSteps to the next. Without the clear, the "Created
    // QVXC.INI" line of the first run would still be found below.
    form.ListBox()->clear();
    setup.RunSteps();
    EXPECT_EQ(readFile(install + "qvxc.ini"), "+FH\n");
    EXPECT_FALSE(loggedLine("Created QVXC.INI"));
}

TEST_F(QvxcSetupTest, OldDebuggerFilesGoOnlyWhenConfirmed)
{
    for (const char *name : {"icdj.exe", "zuza.exe", "icd-j.hlp", "ICD-J.CNT"})
        writeFile(install + name, "");
    // Holds two old names, "icd-j" as the folder and "ICDJ.EXE" as the program, to show how far
    // the replacement goes. The folder becomes "ZUZA" and the program name stays, giving
    // "/opt/ZUZA/ICDJ.EXE".
    writeFile(install + "zdw.ini", "[prgmer2]\ncommand={/opt/icd-j/ICDJ.EXE{ \\T%H\n");
    answers.expectQuestion("Confirm deletion of the old files", MessageButton::No);
    setup.RunSteps();
    EXPECT_TRUE(fs::exists(install + "icdj.exe"));

    // The No left the old files in place, so the second run finds them and asks again.
    answers.expectQuestion("Confirm deletion of the old files", MessageButton::Yes);
    setup.RunSteps();
    for (const char *name : {"icdj.exe", "icd-j.hlp", "ICD-J.CNT"})
        EXPECT_FALSE(fs::exists(install + name)) << name;
    EXPECT_TRUE(fs::exists(install + "zuza.exe"));
    EXPECT_EQ(IniFile(install + "zdw.ini").ReadString("prgmer2", "command", ""),
              "{/opt/ZUZA/ICDJ.EXE{ \\T%H")
        << "only the first old name changes";

    // Without a stored command the old default is written, pointing at ZUZA already.
    writeFile(install + "icdj.exe", "");
    // Putting back one old file is enough to bring the question up again, and emptying the INI
    // file takes away the command that the earlier part had changed.
    writeFile(install + "zdw.ini", "");
    answers.expectQuestion("Confirm deletion", MessageButton::Yes);
    setup.RunSteps();
    EXPECT_EQ(IniFile(install + "zdw.ini").ReadString("prgmer2", "command", ""),
              "\"" + temp + "program files/virc/ZUZA.EXE\" \\T%H");
    EXPECT_EQ(answers.verify().size(), 0u);
}

// Ends each line with CR LF, the last one too, so {"a", " "} gives "a\r\n \r\n". An entry of one
// space is a line with a space in it, which differs from an empty line when whole files are
// compared.
std::string crlfLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

TEST_F(QvxcSetupTest, Mplab5GetsItsFilesAndTheUserTools)
{
    const std::string mplab = temp + "PROGRA~1/MPLAB/";
    writeFile(mplab + "MPLAB.INI", "[QVX]\nC-COMPILER=old\n");
    // The user tools are written into an existing zdw.ini and the file is not created for them, so
    // it must be there, even if empty, before the run.
    writeFile(install + "zdw.ini", "");
    setup.RunSteps();
    const std::vector<std::string> lines = logged();
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Looking for MPLAB", "Installing into MPLAB 5",
                                              "Installed in " + mplab, "Setup utility complete"}));
    EXPECT_EQ(IniFile(mplab + "MPLAB.INI").ReadString("QVX", "C-COMPILER", ""), install + "qvxcw");
    EXPECT_EQ(mplabValue(), mplab + "mplab.exe");
    // The two entries name different places: the registry value has mplab.exe in the MPLAB folder
    // itself, the first user tool has it under "dlls/". A change to one must not be carried over
    // to the other.
    EXPECT_EQ(userTool("command1"), mplab + "dlls/mplab.exe %p");
    EXPECT_EQ(userTool("command2"), "{" + GetIcdDir() + "zuza.exe{ {-T%H{ {%D{");
    EXPECT_EQ(userTool("title5"), "TAVRO");
    EXPECT_EQ(userTool("type5"), "2");
    // The whole file is compared, so line order, the one-space lines and the CR LF ends count. The
    // switches match the emulator's letters: ZKA has +FB, ZKE +FM and ZKI +FH.
    EXPECT_EQ(readFile(mplab + "QVXC.MTC"),
              crlfLines({"// Microchip Language Tools Configuration File", "// QVX VIRC", " ",
                         "[Tool]", "Tool=C-COMPILER", "SourceExtension=c", "HeaderExtension=h",
                         "MultipleNodes=0", " ", "[0]", "Description=Compiler",
                         "OptionList=ZKA;ZKE;ZKI", "Default=ZKE", "ZKA=+FB", "ZKE=+FM", "ZKI=+FH",
                         "Data=0", "MultipleOptions=0", " ", "[1]",
                         "Description=Generate Call Tree", "Switch=+T", "Data=0"}));
    EXPECT_EQ(readFile(mplab + "TLQVX.INI"),
              crlfLines({"// Microchip Language Tools Configuration File", "// QVX Language Suite",
                         " ", "[Language_Suite]", "LanguageSuite=QVX",
                         "DefaultFilename=default.ht", "Object=OBJ", "Target=HEX", "Library=LIB",
                         "Source=C", "Header=H", "LkrScripts=", "Output=LST;ERR;SYM;HEX;TRE",
                         "Debug=COD", "MTC_Files=qvxc"}));

    // Now two folders hold an MPLAB INI file, so the result depends on the search order. The
    // lower-case name here and the upper-case one above are both found.
    writeFile(temp + "MPLAB/mplab.ini", "");
    EXPECT_EQ(FindMplab5Folder(), temp + "MPLAB/") << "C:\\MPLAB\\ comes first";
}

TEST_F(QvxcSetupTest, Mplab6WithoutItsDllsFolderGetsTheCoreProgram)
{
    // Has no separator at its end, yet the expected value is "mplab6/core/mplab.exe", so the setup
    // adds one. A stored folder that already ends in a slash gets no second one, as the failure
    // test shows.
    const std::string mplab = scratch.dir() + "mplab6";
    fs::create_directories(mplab);
    Registry().WriteString(kMachine, kMplabRegistryKey, "InstallDir", mplab);
    // This file in the install folder is what keeps "MPLAB plug-in not found" out of the log.
    writeFile(install + "Suite_QVXPIC.dll", "");
    setup.RunSteps();
    EXPECT_EQ(mplabValue(), mplab + "/core/mplab.exe");
    EXPECT_TRUE(loggedLine("Compiler ready for MPLAB"));
    EXPECT_FALSE(loggedLine("MPLAB plug-in not found"));
    EXPECT_FALSE(fs::exists(install + "zdw.ini")) << "the user tools need an existing file";
}

TEST_F(QvxcSetupTest, SxToolsPointAtTheLocatedProgramAndAreWrittenOnce)
{
    installEngines({"ZKE", "ZKR"});
    // The emulator's file is present, but no information message is scripted: with ZKR installed
    // the emulator step must be left out, and the file must still have no Compiler entry at the
    // end.
    writeFile(temp + "icepic32.ini", "");
    answers.expectOpenFile("Please locate SXKEY.EXE",
                           std::vector<std::string>{"/opt/sx/SXKEY.EXE"});
    setup.RunSteps();
    EXPECT_EQ(logged(), (std::vector<std::string>{"Installation DIR: " + install,
                                                  "Created QVXC.INI", "Linked to SXKEY",
                                                  "Setup utility complete"}));
    ASSERT_EQ(answers.shown().size(), 1u) << "the folder is asked for once";
    EXPECT_EQ(answers.shown()[0].request.filter, "EXE Files|*.exe");
    EXPECT_EQ(answers.shown()[0].request.filterIndex, 1);
    // The scripted answer ends in SXKEY.EXE while the commands name sxkey.exe, so just the folder
    // is taken from the answer.
    const std::string program = "{/opt/sx/sxkey.exe{ ";
    // Each row is title, type and command, and row 0 belongs to the keys ending in 1. The fourth
    // row thus expects command4 to be "{/opt/sx/sxkey.exe{ {/p{ {%c{".
    const std::vector<std::vector<std::string>> tools = {
        {"Download and Debug", "1", program + "{/d{ {/h{ {%c{"},
        {"Debug", "3", program + "{/da{ {/h{ {%c{"},
        {"Download and Debug", "3", program + "{/d{ {/h{ {%c{"},
        {"Program", "2", program + "{/p{ {%c{"},
    };
    for (std::size_t index = 0; index < tools.size(); ++index) {
        const std::string n = std::to_string(index + 1);
        EXPECT_EQ(userTool("title" + n), tools[index][0]) << n;
        EXPECT_EQ(userTool("type" + n), tools[index][1]) << n;
        EXPECT_EQ(userTool("command" + n), tools[index][2]) << n;
    }
    EXPECT_EQ(IniFile(install + "zdw.ini").ReadString("fileformats", "debug", ""), "1");
    EXPECT_EQ(IniFile(temp + "icepic32.ini").ReadString("App", "Compiler", "<none>"), "<none>");

    // A second run finds its marker and leaves the user's changes alone.
    IniFile(install + "zdw.ini").WriteString("usertools", "command2", "mine");
    // A new window has none of the first one's remembered state, so the decision not to write
    // again must come from disk. No further answer is queued, so asking for the program would also
    // fail the test.
    Tfqvxcsetup again;
    again.Setup().RunSteps();
    EXPECT_EQ(userTool("command2"), "mine");
    EXPECT_EQ(answers.verify().size(), 0u);
}

TEST_F(QvxcSetupTest, SxProgramInItsDefaultFolderNeedsNoQuestion)
{
    const std::string folder = temp + "Program Files/Parallax Inc/SX-Key v3.2.3/";
    writeFile(folder + "SXKey.exe", "");
    EXPECT_EQ(setup.LocateSxKeyFolder(), folder);

    // The first setup has already found a folder, so a fresh one is needed to see the search fail.
    // Two cancelled answers are queued, one for each call below.
    Tfqvxcsetup other;
    fs::remove(folder + "SXKey.exe");
    answers.expectOpenFile("SXKEY", std::nullopt).expectOpenFile("SXKEY", std::nullopt);
    EXPECT_EQ(other.Setup().LocateSxKeyFolder(), "");
    EXPECT_EQ(other.Setup().LocateSxKeyFolder(), "") << "a cancelled search asks again";
    EXPECT_EQ(answers.verify().size(), 0u);
}

TEST_F(QvxcSetupTest, FailedStepsAreLoggedAndTheRunGoesOn)
{
    // A folder under the file's name does not count as an existing QVXC.INI, so the step tries to
    // write it and fails.
    fs::create_directories(install + "qvxc.ini"); // not a file it could write
    writeFile(install + "zdw.ini", "[zdwform]\n");
    ASSERT_EQ(::chmod((install + "zdw.ini").c_str(), 0444), 0);
    const std::string mplab = scratch.dir() + "mplab6/";
    writeFile(mplab + "dlls/mplab.exe", "");
    Registry().WriteString(kMachine, kMplabRegistryKey, "InstallDir", mplab);
    setup.RunSteps();
    const std::vector<std::string> lines = logged();
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
    EXPECT_TRUE(lines[1].starts_with("Create QVXC.INI failed: " + install + "qvxc.ini"))
        << lines[1];
    EXPECT_EQ(lines[2], "Looking for MPLAB");
    EXPECT_TRUE(lines[3].starts_with("Register MPLAB failed: " + install + "zdw.ini")) << lines[3];
    EXPECT_EQ(lines[4], "Setup utility complete");
    // The registry value is written before the user tools, so it is in place when zdw.ini refuses
    // the write, and the failed step does not take it back.
    EXPECT_EQ(mplabValue(), mplab + "dlls/mplab.exe") << "what was written before stays";

    installEngines({"ZKR"});
    form.ListBox()->clear();
    setup.RunSteps();
    ASSERT_EQ(logged().size(), 3u) << testing::PrintToString(logged());
    EXPECT_TRUE(logged()[1].starts_with("Link to SXKEY failed: ")) << logged()[1];
}

TEST_F(QvxcSetupTest, TheWindowRunsTheSetupOnceAndEndsWithTheLog)
{
    EXPECT_EQ(form.windowTitle().toStdString(), "QVX C Registry and INI file Installation");
    EXPECT_EQ(form.size(), QSize(410, 287));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.BitBtn1()->text().toStdString(), "Next >");
    form.RunSetup(); // headless: "Next >" counts as pressed once the steps are done
    EXPECT_EQ(logged().back(), "Setup utility complete");
    EXPECT_TRUE(form.BitBtn1()->isEnabled());
    const int lines = form.ListBox()->count();
    // RunSteps can be repeated on one window and logs again each time, as other tests rely on.
    // RunSetup is guarded, so the number of rows must not change.
    form.RunSetup();
    EXPECT_EQ(form.ListBox()->count(), lines);
}

} // namespace
} // namespace qvx
