// The staged "qvxc +SETUP" with no display in a sandbox: an install tree with test engines, the
// emulator's settings and MPLAB under the temporary folder, the registry store in the scratch
// folder. What it logs, writes and leaves alone on a second run.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "platform/registry.h"
#include "stagedqvxc.h"
#include "tests/support/enginetree.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Runs the staged program's setup as a separate process and checks its output, the INI files and
// the registry store. The fixture lays out an IDE and an MPLAB 6 that the registry store points
// to, and environment variables lead the program to them. Each test adds engines and settings
// files, runs the setup and reads the results back from disk. Two tests then run it again to see
// what is kept. The exit code is 11 even when the steps succeed, so success and failure are told
// apart by the log.
constexpr const char *kZdwKey = "\\Software\\QVX, Inc\\ZDW";

class QvxcSetupRun : public test::EngineTreeTest {
protected:
    // Members declared further down are already built when this body runs. The registry variable
    // is therefore set, and the MPLAB entry goes into the scratch store that the child process
    // will read.
    QvxcSetupRun()
    {
        fs::create_directories(temp);
        writeFile(install + "zdw", ""); // the IDE's stand-in
        // With this file present the program is found under "dlls/"; without it the setup would
        // register the one under "core/".
        writeFile(mplab + "dlls/mplab.exe", "");
        Registry().WriteString(RegistryRoot::LocalMachine, "\\Software\\Microchip\\MPLAB IDE",
                               "InstallDir", mplab);
    }

    // Each call is a new process, so whatever a second call knows about the first it has read from
    // disk. It starts in the scratch folder, not in the install folder, which it has to find
    // through the environment.
    test::RunResult setup()
    {
        return test::runStagedQvxc({"+SETUP"}, scratch.path(), scratch / "out");
    }
    std::string setting(const std::string &section, const std::string &key) const
    {
        return IniFile(install + "zdw.ini").ReadString(section, key, "<none>");
    }
    std::string userTool(const std::string &key) const { return setting("usertools", key); }

    // A subfolder of its own, unlike the in-process tests, so one test can make it read-only while
    // the registry store and the temporary folder beside it stay writable.
    const std::string install = scratch.dir() + "install/";
    const std::string temp = scratch.dir() + "tmp/";
    const std::string mplab = scratch.dir() + "mplab/";
    test::ScopedEnv installEnv{"QVX_INSTALL_DIR", install.c_str()};
    test::ScopedEnv platformEnv{"QT_QPA_PLATFORM", "offscreen"};
    test::ScopedEnv tmpEnv{"TMPDIR", temp.c_str()};
    // Keeps whatever the program or Qt stores under the home folder out of the user's own.
    test::ScopedEnv homeEnv{"HOME", (scratch.dir() + "home").c_str()};
    test::ScopedEnv registryEnv{"QVX_REGISTRY", (scratch.dir() + "registry.ini").c_str()};

    void installEngines(const std::vector<std::string> &ids)
    {
        // The program loads these, so real test engines are copied, not empty files. copy_file
        // reports an error when the target exists, so an engine can be installed once per test.
        fs::create_directories(install + "dll");
        for (const std::string &id : ids)
            fs::copy_file(test::builtEngine(id), install + "dll/" + id + ".dll");
    }
};

// The lines of the output that are in want, in the order they came.
std::vector<std::string> linesAmong(const std::string &output, const std::vector<std::string> &want)
{
    // Takes a line when its newline is found, so text after the last newline is ignored. Repeats
    // are kept: with want {"b", "a"}, the output "a\nx\nb\na\n" gives a, b, a.
    std::vector<std::string> found;
    std::size_t end = 0;
    for (std::size_t at = 0; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = output.substr(at, end - at);
        if (std::find(want.begin(), want.end(), line) != want.end())
            found.push_back(line);
    }
    return found;
}

TEST_F(QvxcSetupRun, InstallsForTheIdeMplabAndTheEmulatorOnceOnly)
{
    installEngines({"ZKA", "ZKE"});
    // The file must exist for the user tools to be written, and its menupage entry is there to
    // show later that other sections survive.
    writeFile(install + "zdw.ini", "[zdwform]\nmenupage=1\n");
    writeFile(temp + "icepic32.ini", "[App]\nCompiler=old\n");

    test::RunResult result = setup();
    ASSERT_EQ(result.exitCode, 11) << result.output;
    const std::vector<std::string> expected = {
        "Installation DIR: " + install, "File associations made",  "Created QVXC.INI",
        "Installed into ICEPIC32",      "Looking for MPLAB",       "MPLAB plug-in not found",
        "Compiler ready for MPLAB",     "Setup utility complete",
    };
    // One comparison covers three things: each line is there, in this order, and none appears
    // twice. Other output, such as Qt's own messages, does not disturb it.
    EXPECT_EQ(linesAmong(result.output, expected), expected) << result.output;
    EXPECT_EQ(result.output.find("failed"), std::string::npos) << result.output;
    EXPECT_EQ(readFile(install + "qvxc.ini"),
              "I=\"" + install + "devices/;" + install + "drivers/\"\n");
    // ZKA and ZKE are both installed and ZKE wins, hence the letter M.
    EXPECT_EQ(IniFile(temp + "icepic32.ini").ReadString("App", "Compiler", ""),
              install + "qvxc +FM");

    const std::string program = mplab + "dlls/mplab.exe";
    const Registry registry;
    EXPECT_EQ(registry.ReadString(RegistryRoot::LocalMachine, kZdwKey, "MPLAB", ""), program);
    for (const char *progId : {"QVX.CSource", "QVX.COutput", "QVX.OFile"})
        EXPECT_TRUE(registry.KeyExists(RegistryRoot::ClassesRoot, progId)) << progId;
    // Each test of the prefix adds 1 when true, so 13 means that none of the extensions was
    // missed.
    int associated = 0;
    for (const char *extension :
         {".C", ".H", ".PJT", ".LST", ".SYM", ".STA", ".TRE", ".HEX", ".COF", ".COD", ".RTF",
          ".RVF", ".DGR"})
        associated += registry.ReadString(RegistryRoot::ClassesRoot, extension, "", "")
                          .starts_with("QVX.");
    EXPECT_EQ(associated, 13);

    // Tools 2 and 3 have the same title and command, as do 4 and 5; each pair differs in its type
    // alone.
    const std::vector<std::pair<std::string, std::string>> tools = {
        {"MPLAB", "{" + program + "{ {%p{"},
        {"ICD", "{" + install + "zuza.exe{ {-T%H{ {%D{"},
        {"ICD", "{" + install + "zuza.exe{ {-T%H{ {%D{"},
        {"TAVRO", "{" + install + "TAVRO.exe{ {-T%H{ {%D{"},
        {"TAVRO", "{" + install + "TAVRO.exe{ {-T%H{ {%D{"},
    };
    for (std::size_t index = 0; index < tools.size(); ++index) {
        const std::string n = std::to_string(index + 1);
        EXPECT_EQ(userTool("title" + n), tools[index].first) << n;
        EXPECT_EQ(userTool("command" + n), tools[index].second) << n;
        // The index is one less than the tool's number, so indexes 2 and 4 expect "2" and the
        // others "1": types 1 to 5 read 1, 1, 2, 1, 2. The test for index > 0 keeps the first tool
        // at 1.
        EXPECT_EQ(userTool("type" + n), index % 2 == 0 && index > 0 ? "2" : "1") << n;
    }
    EXPECT_EQ(setting("zdwform", "menupage"), "1");

    // Text that the setup would not write itself, so a rewritten file could not pass for an
    // untouched one.
    writeFile(install + "qvxc.ini", "+FH\n");
    result = setup();
    EXPECT_EQ(result.exitCode, 11) << result.output;
    EXPECT_NE(result.output.find("File associations found and not changed\n"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Created QVXC.INI"), std::string::npos) << result.output;
    EXPECT_EQ(readFile(install + "qvxc.ini"), "+FH\n");
}

TEST_F(QvxcSetupRun, SxCompilerGetsTheProgrammerToolsInsteadAndKeepsThem)
{
    installEngines({"ZKE", "ZKR"});
    const std::string sxKey = temp + "program files/Parallax Inc/SX-Key v3.2.3/";
    // The program lies in its default folder, so the setup finds it without a question that nobody
    // could answer in this run.
    writeFile(sxKey + "SXKey.exe", "");
    writeFile(temp + "icepic32.ini", "");

    test::RunResult result = setup();
    ASSERT_EQ(result.exitCode, 11) << result.output;
    const std::vector<std::string> expected = {"Installation DIR: " + install,
                                               "File associations made", "Created QVXC.INI",
                                               "Linked to SXKEY", "Setup utility complete"};
    EXPECT_EQ(linesAmong(result.output, expected), expected) << result.output;
    // With the newline the search matches lines that end in MPLAB, such as "Looking for MPLAB" and
    // "Compiler ready for MPLAB", and not the word elsewhere.
    EXPECT_EQ(result.output.find("MPLAB\n"), std::string::npos) << result.output;
    EXPECT_EQ(userTool("command4"), "{" + sxKey + "sxkey.exe{ {/p{ {%c{");
    EXPECT_EQ(userTool("title2"), "Debug");
    EXPECT_EQ(setting("fileformats", "debug"), "1");
    EXPECT_EQ(readFile(temp + "icepic32.ini"), "");
    // The fixture has registered an MPLAB folder, so the missing value shows that the step was
    // skipped, not that there was nothing to find.
    EXPECT_EQ(Registry().ReadString(RegistryRoot::LocalMachine, kZdwKey, "MPLAB", "<none>"),
              "<none>");

    // A changed command shows more than a missing log line: had the tools been written again, this
    // value would be lost.
    IniFile(install + "zdw.ini").WriteString("usertools", "command1", "mine");
    result = setup();
    EXPECT_EQ(result.exitCode, 11) << result.output;
    EXPECT_EQ(result.output.find("Linked to SXKEY"), std::string::npos) << result.output;
    EXPECT_EQ(userTool("command1"), "mine");
}

TEST_F(QvxcSetupRun, ReadOnlyInstallFolderLogsTheFailedStepsAndStillEnds)
{
    installEngines({"ZKE"});
    writeFile(install + "zdw.ini", "[zdwform]\n");
    // The engines and the INI file have to be in place before the folder is closed. The file's
    // mode stops a write into it, and the folder's mode stops new files and replacement by
    // renaming.
    ASSERT_EQ(::chmod((install + "zdw.ini").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(install.c_str(), 0555), 0);

    // Write permission is given back right after the run, ahead of the checks, so the scratch tree
    // can be removed however they turn out.
    const test::RunResult result = setup();
    ::chmod(install.c_str(), 0755);
    EXPECT_EQ(result.exitCode, 11) << result.output;
    EXPECT_NE(result.output.find("Register MPLAB failed: " + install + "zdw.ini"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Compiler ready for MPLAB"), std::string::npos) << result.output;
    const std::size_t failed = result.output.find("Register MPLAB failed");
    // Searching from the failure onwards makes the order count: the closing line must come after
    // the failed step. If the failure was not found, the start is npos and this search finds
    // nothing either.
    EXPECT_NE(result.output.find("Setup utility complete\n", failed), std::string::npos)
        << result.output;
}

} // namespace
} // namespace qvx
