// The folder rules over temporary install trees.
#include "common/zk_dirs.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::makeTree;
using test::readFile;
using test::ScratchTest;
using test::writeFile;

// Checks the folder lookups and the file-name helpers against small install trees built for each
// test. install() creates a tree below the scratch folder and points the lookups at it through a
// process-wide setting, so it has to run before a lookup is called. Setting the folder also makes
// the lookups work out their answers anew, which several tests use to stand in for a program
// restart. Plain lookups and name changes run as table rows, while caching, debugger lists, the
// device database and the settings file have tests of their own.
class Dirs : public ScratchTest {
protected:
    // An install tree below the scratch folder, as the folder rules see it.
    std::string install(const std::vector<std::string> &entries)
    {
        // Entries ending in a slash stand for folders, and text after an equals sign is the
        // content of the file named before it.
        makeTree(scratch.path() / "X", entries);
        // The trailing slash matters: lookups and expected values append names straight to this
        // string.
        const std::string dir = scratch.dir() + "X/";
        SetInstallDirForTesting(dir);
        return dir;
    }
    // The setting outlives the test object, so without this the next test would start with this
    // test's folder.
    void TearDown() override { SetInstallDirForTesting(""); }
};

// One row: build the tree, call the lookup, and compare with the install folder plus the expected
// tail.
struct FolderRule {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits or underscores.
    const char *name;
    std::vector<std::string> tree;
    std::function<std::string()> operation;
    const char *expected; // below the install folder
};

// The file development.qvx marks a development tree. Several lookups need both the marker and the
// sub-folder: utils/ without the marker, or the marker without utils/, gives the install folder
// itself. FE/ replaces Examples/ and Drivers/ under the marker alone. The dll/ answer needs no
// folder on disk, but takes the spelling found there if one exists.
const FolderRule kFolderRules[] = {
    {"UtilsWithoutDevMarkerIsInstall", {"dll/", "utils/"}, GetUtilsDir, ""},
    {"UtilsInDevTree", {"dll/", "utils/", "development.qvx"}, GetUtilsDir, "utils/"},
    {"UtilsMissingInDevTree", {"dll/", "development.qvx"}, GetUtilsDir, ""},
    {"VircInDevTree", {"dll/", "virc/", "development.qvx"}, GetVircDir, "virc/"},
    {"WatchOutsideDevIsDll", {"dll/", "watch/"}, GetWatchDir, "dll/"},
    {"WatchInDevTree", {"dll/", "watch/", "development.qvx"}, GetWatchDir, "watch/"},
    {"ExamplesOrdinary", {"dll/", "FE/"}, GetExamplesDir, "Examples/"},
    {"ExamplesDevFE", {"dll/", "FE/", "development.qvx"}, GetExamplesDir, "FE/"},
    {"DriversOrdinary", {"dll/"}, GetDriversDir, "Drivers/"},
    {"DriversDevFeLowerCase", {"dll/", "fe/", "development.qvx"}, GetDriversDir, "fe/"},
    {"DllAlways", {}, GetDllDir, "dll/"},
    {"DllAsSpeltOnDisk", {"DLL/"}, GetDllDir, "DLL/"},
    {"DebuggerProfiles", {"dll/"}, GetDebuggerProfilesDir, "Debugger Profiles/"},
    {"DownloadWithoutUpdater", {"dll/", "download/"}, GetDownloadDir, ""},
    {"DownloadWithUpdater", {"dll/", "download/lumo.exe"}, GetDownloadDir, "download/"},
    {"UpdateTool", {"dll/", "download/lumo.exe"}, GetUpdateToolPath, "download/lumo.exe"},
    {"Wizard", {"dll/", "zdwwiz/", "development.qvx"}, GetWizardPath, "zdwwiz/zdwwiz.exe"},
    {"Devices", {"dll/", "devices/"}, GetDevicesDir, "devices/"},
};

// Dirs already brings in the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second copy of that base.
class FolderRules : public Dirs, public ::testing::WithParamInterface<FolderRule> {};

TEST_P(FolderRules, GiveTheirFolder)
{
    // Must come before the lookup, which would otherwise answer for another folder.
    const std::string dir = install(GetParam().tree);
    EXPECT_EQ(GetParam().operation(), dir + GetParam().expected);
}

// Uses the row's name in place of an index, so a failure reads GiveTheirFolder/UtilsInDevTree.
INSTANTIATE_TEST_SUITE_P(Rows, FolderRules, ::testing::ValuesIn(kFolderRules),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Dirs, InstallFolderIsProgramFolderOrItsParent)
{
    // The test program's own folder has no dll/ sub-folder: the install folder is its parent.
    SetInstallDirForTesting("");
    // A value inherited from the shell would decide the answer, as the next test shows.
    const test::ScopedEnv noOverride("QVX_INSTALL_DIR", nullptr);
    // On Linux this link leads to the running program, whatever the current folder is.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string folder = program.substr(0, program.find_last_of('/'));
    // For /b/tests/bin/prog the folder is /b/tests/bin, and cutting just after its last slash
    // leaves /b/tests/.
    EXPECT_EQ(GetInstallDir(), folder.substr(0, folder.find_last_of('/') + 1));
}

TEST_F(Dirs, InstallFolderFromEnvironment)
{
    // An empty folder removes the test setting, leaving the environment variable to decide.
    SetInstallDirForTesting("");
    const test::ScopedEnv env("QVX_INSTALL_DIR", scratch.path().c_str());
    EXPECT_EQ(GetInstallDir(), scratch.dir());
}

TEST_F(Dirs, AnswersAreCachedForTheProcess)
{
    // The marker is there but utils/ is not, so the first answer is the install folder.
    const std::string dir = install({"dll/", "development.qvx"});
    EXPECT_EQ(GetUtilsDir(), dir);
    // Adds the folder without going through install(), which would discard the remembered answer.
    // A fresh lookup would now give utils/, so the unchanged result shows that the first one was
    // kept.
    makeTree(dir, {"utils/"});
    EXPECT_EQ(GetUtilsDir(), dir);
}

TEST_F(Dirs, DebuggerDllsFromDevTreeInFolderOrder)
{
    // In a development tree the list comes from the sub-folders of debuggers/. The DLL in dll/ and
    // the text file must not appear, and A.DLL shows that the extension matches in either case.
    const std::string dir = install({"dll/other.dll", "development.qvx",
                                     "debuggers/QVXICD/b.dll", "debuggers/QVXICD/A.DLL",
                                     "debuggers/QVXICD/notes.txt", "debuggers/SIMDLL/sim.dll",
                                     "debuggers/QVXICDV/usb.dll"});
    // The old entry must be gone afterwards: the call replaces the list and does not append to it.
    std::vector<std::string> list{"stale"};
    ListDebuggerDlls(list);
    const std::string d = dir + "debuggers/";
    EXPECT_EQ(list, (std::vector<std::string>{d + "QVXICD/A.DLL", d + "QVXICD/b.dll",
                                              d + "QVXICDV/usb.dll", d + "SIMDLL/sim.dll"}));
}

TEST_F(Dirs, DebuggerDllsFromDllFolderOutsideDevTree)
{
    // Without the marker the roles swap: dll/ is searched and debuggers/ is ignored, even though
    // it holds a DLL.
    const std::string dir = install({"dll/qvxicd.dll", "dll/qvxicdv.dll", "dll/qvxwatch.txt",
                                     "debuggers/QVXICD/b.dll"});
    std::vector<std::string> list;
    ListDebuggerDlls(list);
    EXPECT_EQ(list, (std::vector<std::string>{dir + "dll/qvxicd.dll", dir + "dll/qvxicdv.dll"}));
}

TEST_F(Dirs, DeviceDatabasePrefersNewerPatch)
{
    const std::string dir = install({"dll/", "devices4.dat", "devices4p.dat"});
    test::setModifiedSecondsFromNow(dir + "devices4.dat", -100);
    // Copies the time stamp to get an exact tie; setting both files relative to the clock could
    // leave them slightly apart.
    std::filesystem::last_write_time(dir + "devices4p.dat",
                                     std::filesystem::last_write_time(dir + "devices4.dat"));
    EXPECT_EQ(GetDeviceDatabaseName(true), dir + "devices4.dat") << "ties go to devices4.dat";
    // The main file is now about 100 seconds older than the patch, so the patch wins. No new
    // install() is needed, so this lookup does not hold on to its earlier answer.
    test::setModifiedSecondsFromNow(dir + "devices4.dat", -200);
    EXPECT_EQ(GetDeviceDatabaseName(true), dir + "devices4p.dat");
    // With false the patch file is not considered, although it is newer.
    EXPECT_EQ(GetDeviceDatabaseName(false), dir + "devices4.dat");
    std::filesystem::remove(dir + "devices4.dat");
    EXPECT_EQ(GetDeviceDatabaseName(true), dir + "devices4p.dat") << "missing main file";
}

TEST_F(Dirs, SettingsFileIsProductCopyUntilPerUserExists)
{
    const std::string dir = install({"dll/", "zdw.ini=[zdwform]\n"});
    const std::string perUser = std::string(std::getenv("HOME")) + "/zdw.ini";
    // A copy left in the home folder would be chosen over the product file. Removing a file that
    // does not exist is not an error here.
    std::filesystem::remove(perUser);
    EXPECT_EQ(GetIniFileName(), dir + "zdw.ini");
    // The desktops file sits beside the chosen settings file; the tree holds none, so the name is
    // given without the file existing.
    EXPECT_EQ(GetDesktopsIniName(), dir + "desktops.ini");
}

TEST_F(Dirs, PerUserSettingsUnlessSwitchedOff)
{
    const std::string dir = install({"dll/", "zdw.ini=[zdwform]\n"});
    const std::string perUser = std::string(std::getenv("HOME")) + "/zdw.ini";
    // Section and key differ in case from the later write and the lines end in CR LF; the switch
    // must be understood in both forms.
    writeFile(perUser, "[ZdwForm]\r\nuserini=0\r\n");
    EXPECT_EQ(GetIniFileName(), dir + "zdw.ini");
    writeFile(perUser, "[zdwform]\nUserIni=1\n");
    // The chosen file is remembered, so the changed switch takes effect after the folder is set
    // again.
    SetInstallDirForTesting(dir);
    EXPECT_EQ(GetIniFileName(), perUser);
    // The file lies outside the install tree, so a later test could pick it up.
    std::filesystem::remove(perUser);
}

TEST_F(Dirs, SetUserIniCopiesProductFileAndSwitches)
{
    const std::string dir = install({"dll/", "zdw.ini=[Editor]\nfont=Mono\n"});
    const std::string perUser = std::string(std::getenv("HOME")) + "/zdw.ini";
    std::filesystem::remove(perUser);
    // Switching on acts at once: the product file is copied to the home folder and the switch is
    // written into the copy.
    SetUserIni(true);
    EXPECT_EQ(GetIniFileName(), perUser);
    IniFile settings(perUser);
    EXPECT_EQ(settings.ReadString("Editor", "font", ""), "Mono");
    // The default is false, so true can come just from a key that is really in the file.
    EXPECT_TRUE(settings.ReadBool("zdwform", "userini", false));

    SetUserIni(false); // full effect at the next start
    EXPECT_EQ(GetIniFileName(), perUser);
    // Plays the next start, where the switch written as off leads back to the product file.
    SetInstallDirForTesting(dir);
    EXPECT_EQ(GetIniFileName(), dir + "zdw.ini");
    std::filesystem::remove(perUser);
}

TEST(RelocatedValue, MovesPathsAtValueOrListItemStarts)
{
    struct Case {
        const char *value, *expected;
    };
    // The old folder is replaced at the start of the value and after each semicolon, with blanks
    // in front kept. So "/old/x/devices/;/old/x/drivers/" changes twice. The slash closing the old
    // folder is what keeps /old/x2/a from matching.
    for (const Case &c : {
             Case{"/old/x/Examples/main.c", "/new/Examples/main.c"},
             Case{"/old/x/devices/;/old/x/drivers/", "/new/devices/;/new/drivers/"},
             Case{" /old/x/a; /old/x/b", " /new/a; /new/b"},
             Case{"/old/x2/a", "/old/x2/a"},         // another folder with the same start
             Case{"/home/u/old/x/a", "/home/u/old/x/a"}, // the folder inside another path
             Case{"", ""},
             Case{"1", "1"},
         }) {
        EXPECT_EQ(RelocatedValue(c.value, "/old/x/", "/new/"), c.expected) << c.value;
    }
}

// A copied run tree must not reopen the files of the tree it was copied from.
TEST_F(Dirs, SettingsFollowAMovedInstallFolder)
{
    const std::string perUser = std::string(std::getenv("HOME")) + "/zdw.ini";
    std::filesystem::remove(perUser);
    // The recorded folder /old/x/ is not where the tree stands, which is the state after a copy.
    // Line ends are mixed on purpose, because the rewrite has to keep them.
    const std::string dir = install({"dll/", "zdw.ini=[install]\nfolder=/old/x/\n"
                                                "[openfiles]\r\n; /old/x/kept.c\r\nf1=/old/x/Examples/main.c\r\n"
                                                "[default]\nincludes=/old/x/devices/;/usr/inc/\n"
                                                "other=/old/x2/a\n"});
    // Compares the recorded folder with the present one, moves the values that point into the old
    // folder, and records the new one.
    FollowInstallFolder();
    IniFile settings(dir + "zdw.ini");
    EXPECT_EQ(settings.ReadString("install", "folder", ""), dir);
    EXPECT_EQ(settings.ReadString("openfiles", "f1", ""), dir + "Examples/main.c");
    // One list item moves while its neighbour, outside the old folder, stays.
    EXPECT_EQ(settings.ReadString("default", "includes", ""), dir + "devices/;/usr/inc/");
    EXPECT_EQ(settings.ReadString("default", "other", ""), "/old/x2/a");
    // Keeps the whole text, so that the second run is compared byte for byte and not just by its
    // values.
    const std::string once = readFile(dir + "zdw.ini");
    EXPECT_NE(once.find("; /old/x/kept.c\r\nf1="), std::string::npos) << "comments and line ends stay";
    FollowInstallFolder();
    EXPECT_EQ(readFile(dir + "zdw.ini"), once) << "a second start from the same folder changes nothing";

    // A file from before the folder was recorded keeps its values and starts recording.
    const std::string fresh = install({"dll/", "zdw.ini=[openfiles]\nf1=/elsewhere/a.c\n"});
    // The second install() gives the same path as the first, with zdw.ini written over. No folder
    // is recorded now, so there is no old start to replace.
    FollowInstallFolder();
    EXPECT_EQ(IniFile(fresh + "zdw.ini").ReadString("openfiles", "f1", ""), "/elsewhere/a.c");
    EXPECT_EQ(IniFile(fresh + "zdw.ini").ReadString("install", "folder", ""), fresh);
}

// An installed IDE cannot write its folder (nor a product file marked read-only): the settings
// then go to the per-user file, which starts as a copy of the product's.
TEST_F(Dirs, ReadOnlyInstallKeepsTheSettingsWithTheUser)
{
    const std::string perUser = std::string(std::getenv("HOME")) + "/zdw.ini";
    // Both causes must lead to the same result: a folder that takes no new files, and a single
    // file marked read-only.
    for (const bool folderReadOnly : {true, false}) {
        SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
        const std::string dir = install({"dll/", "zdw.ini=[Editor]\nfont=Mono\n"});
        std::filesystem::remove(perUser);
        // The three write bits together; they are taken away below and given back later.
        const auto readOnly = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                              std::filesystem::perms::others_write;
        const std::string marked = folderReadOnly ? dir : dir + "zdw.ini";
        std::filesystem::permissions(marked, readOnly, std::filesystem::perm_options::remove);
        EXPECT_EQ(GetIniFileName(), perUser);
        // The desktops file follows the settings file to the home folder.
        EXPECT_EQ(GetDesktopsIniName(), std::string(std::getenv("HOME")) + "/desktops.ini");
        EXPECT_EQ(IniFile(perUser).ReadString("Editor", "font", ""), "Mono");
        // The next pass has to write this tree again. It also makes the check below stronger: the
        // product file is writable once more, so the existing copy must be what decides.
        std::filesystem::permissions(marked, readOnly, std::filesystem::perm_options::add);
        SetInstallDirForTesting(dir);
        EXPECT_EQ(GetIniFileName(), perUser) << "the per-user copy stays in use once it exists";
    }
    std::filesystem::remove(perUser);
}

// One row: a function from text to text, its input and the exact result.
struct NameCase {
    const char *name;
    std::function<std::string(std::string)> operation;
    const char *input;
    const char *expected;
};

// The helper changes its argument in place; taking a copy and returning it gives the shape the
// table needs.
std::string stripParen(std::string s)
{
    StripParenSuffix(s);
    return s;
}
std::string stripExt(std::string s)
{
    StripKnownExt(s);
    return s;
}

// Paths are relative to the project folder /p, so /q/m.h gives ../q/m.c. A new extension may come
// with or without its dot, and an empty one drops the dot too. Just some extensions are stripped:
// .osym and .C go, .cpp and .asm stay. A dot in a folder name does not count, and an extension is
// cut to ten characters.
const NameCase kNameCases[] = {
    {"ParenMain", stripParen, "main.c (main)", "main.c"},
    {"ParenImport", stripParen, " unit2.c (#import) ", "unit2.c"},
    {"ParenNoOpen", stripParen, "x)", "x)"},
    {"ExtOsym", stripExt, "a.b.osym", "a.b"},
    {"ExtCppKept", stripExt, "a.cpp", "a.cpp"},
    {"ExtAsmKept", stripExt, "prog.asm", "prog.asm"},
    {"ExtC", stripExt, "prog.C", "prog"},
    {"ExtParenThenExt", stripExt, "main.c (main)", "main"},
    {"ExtDotInFolderOnly", stripExt, "dir.c/file", "dir.c/file"},
    {"NameOnly", ExtractNameOnly, "/p/q/x.c", "x.c"},
    {"NameOnlyNoFolder", ExtractNameOnly, "x.c", "x.c"},
    {"ExtOnlyNoDotInName", ExtractExtOnly, "dir.x2/file", ""},
    {"ExtOnlyLong", ExtractExtOnly, "x.abcdefghijkl", "abcdefghij"},
    {"ExtOnly", ExtractExtOnly, "/p/a.b.hex", "hex"},
    {"ChangeExtDot", [](std::string s) { return ChangeExtRelative(s, ".hex"); }, "/p/main.c",
     "main.hex"},
    {"ChangeExtNoDot", [](std::string s) { return ChangeExtRelative(s, "err"); }, "/p/main.c",
     "main.err"},
    {"ChangeExtEmpty", [](std::string s) { return ChangeExtRelative(s, ""); }, "/p/sub/m.c",
     "sub/m"},
    {"ChangeExtOutside", [](std::string s) { return ChangeExtRelative(s, "c"); }, "/q/m.h",
     "../q/m.c"},
    {"ChangeExtNameOnly", [](std::string s) { return ChangeExtNameOnly(s, "sym"); },
     "/p/sub/m.c (m)", "m.sym"},
    {"MakeRelative", MakeProjectRelative, "/p/sub/m.c (m)", "sub/m.c"},
    {"MakeRelativeRelativeName", MakeProjectRelative, "m.c", "m.c"},
};

class NameHelpers : public ::testing::TestWithParam<NameCase> {
protected:
    // Gives the relative rows their base: /p/sub/m.c (m) becomes sub/m.c.
    void SetUp() override { SetProjectDir("/p"); }
    void TearDown() override { SetInstallDirForTesting(""); }
};

TEST_P(NameHelpers, Transform)
{
    EXPECT_EQ(GetParam().operation(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, NameHelpers, ::testing::ValuesIn(kNameCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Dirs, SetProjectDirAddsSlashAndChangesFolder)
{
    makeTree(scratch.path(), {"proj/"});
    // Passed without a closing slash, which the call has to add.
    SetProjectDir(scratch.dir() + "proj");
    EXPECT_EQ(GetProjectDir(), scratch.dir() + "proj/");
    EXPECT_EQ(std::filesystem::current_path(), scratch.path() / "proj");
    // Leaves the scratch folder, so that later tests do not run with this test's folder as their
    // current one.
    std::filesystem::current_path("/");
}

} // namespace
} // namespace qvx
