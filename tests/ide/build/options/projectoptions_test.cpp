// What the Project Options dialog decides without a screen: the values it opens with, the page
// rules, and Apply's steps with scripted answers and the harness host.
#include "ide/build/core/projectoptions.h"

#include <deque>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/common/zdwinc/projecttree.h"
#include "tests/ide/build/harness/harnesshost.h"

namespace qvx {
namespace {

using Names = std::vector<std::string>;

// Answers in order and keeps every question and folder caption asked.
class ScriptedPrompts final : public ApplyPrompts {
public:
    std::deque<bool> answers;
    // An empty optional stands for a dialog the user cancelled; an empty deque means that no
    // dialog is expected.
    std::deque<std::optional<std::string>> folders;
    // Questions and folder dialogs share this list, so a test also checks the order between them.
    Names asked;

    // An unscripted question fails the test without stopping it and is answered with no. This also
    // avoids taking the front of an empty deque, which is undefined.
    bool Confirm(const std::string &question) override
    {
        asked.push_back(question);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << question;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The entry joins caption and start folder with '@', so one comparison covers both.
    std::optional<std::string> ChooseFolder(std::string_view caption,
                                            std::string_view initialFolder) override
    {
        asked.push_back(std::string(caption) + "@" + std::string(initialFolder));
        if (folders.empty()) {
            ADD_FAILURE() << "unexpected folder dialog";
            return std::nullopt;
        }
        auto folder = folders.front();
        folders.pop_front();
        return folder;
    }
};

class ProjectOptionsTest : public test::ProjectTree {
protected:
    // The include path "/inc/;" differs from the folders the tests write into files, so a result
    // shows which source it came from.
    ProjectNames namesOf(const std::string &folder, const std::string &name) const
    {
        return {dir() + folder, name, "", "/inc/;"};
    }
    // The state is passed by reference and Apply may change it, so tests that apply more than once
    // work on a copy.
    Result<ProjectNames> apply(ProjectOptionsState &state, const ProjectNames &names,
                               const std::string &compileUnit = "main")
    {
        return ApplyProjectOptions(state, names, compileUnit, prompts, host);
    }
    std::string install() const { return dir() + "install/"; }

    ScriptedPrompts prompts;
    test::HarnessHost host;
};

// The unit entry "main.c (main)" is listed as "main.c", and the ';' that ends the include path
// adds no empty folder.
TEST_F(ProjectOptionsTest, OpensWithTheProjectsValues)
{
    write("p/proj.pjt", "[PROJECT]\nProcessor_Text=PIC18F4520\n[Directories]\nInclude=/a/;\n"
                        "[Units]\nCount=2\nLink=1\n1=main.c (main)\n2=uart.c\n"
                        "[fileformats]\nerror=1\n");
    const ProjectOptionsState state = OpenProjectOptions(namesOf("p/", "proj"), "main", false);
    EXPECT_EQ(state.model.projectFile, path("p/proj.pjt"));
    EXPECT_EQ(state.model.device, "PIC18F4520");
    EXPECT_EQ(state.model.includeFolders, Names{"/a/"});
    EXPECT_EQ(state.model.sourceFiles, (Names{"main.c", "uart.c"}));
    EXPECT_EQ(state.model.output.error, ErrorFormat::Standard);
    EXPECT_TRUE(state.multipleUnits);
    EXPECT_TRUE(state.model.linkSeparately);
    EXPECT_EQ(state.sourceFolder, dir() + "p/");
}

TEST_F(ProjectOptionsTest, WithoutAProjectFileTheSettingsFileGivesTheDefaults)
{
    writeSettings("[fileformats]\nerror=0\nstayupne=5\n[Directories]\nInclude=/std/;\n");
    struct Row {
        const char *name;        // project name
        const char *sourceFile;  // the caller's
        const char *compileUnit; // the main window's
        Names listed;
        bool shown; // the project file name shows
    };
    // The caller's source file comes before the main window's compile unit, which gets ".c" added;
    // with neither, the list is empty. The last row has a project name without a file behind it:
    // the name is still shown, while the values come from the settings file as in the other rows.
    const Row rows[] = {
        {"", "/s/new.c", "unit", {"/s/new.c"}, false},
        {"", "", "unit", {"unit.c"}, false},
        {"", "", "", {}, false},
        {"missing", "", "unit", {"unit.c"}, true},
    };
    for (const Row &row : rows) {
        const ProjectOptionsState state = OpenProjectOptions(
            {dir() + "p/", row.name, row.sourceFile, "/inc/;"}, row.compileUnit, false);
        EXPECT_EQ(state.model.sourceFiles, row.listed) << row.name << row.sourceFile;
        EXPECT_EQ(state.model.projectFile.empty(), !row.shown) << row.name;
        EXPECT_EQ(state.model.output.error, ErrorFormat::Original);
        EXPECT_EQ(state.model.output.stayUpNoErrors, 5);
        EXPECT_EQ(state.model.includeFolders, Names{"/std/"});
        EXPECT_EQ(state.model.device, kSxDevice) << "no wizard installed";
    }
}

// An empty zdwwiz.exe is enough, so the presence of the file decides and not its content.
TEST_F(ProjectOptionsTest, ANewProjectShowsTheWizardsDeviceWhenTheWizardIsInstalled)
{
    std::filesystem::create_directories(scratch / "install/dll");
    write("install/zdwwiz.exe", "");
    SetInstallDirForTesting(install());
    EXPECT_EQ(OpenProjectOptions(namesOf("p/", ""), "", false).model.device, kWizardDevice);
}

// The 7 stands for a mode without a page of its own, which falls back to the first page like 0.
TEST(ProjectOptionsPages, ModeOneOpensOnTheIncludeFolders)
{
    EXPECT_EQ(FirstPageOfMode(0), ProjectOptionsPage::Files);
    EXPECT_EQ(FirstPageOfMode(1), ProjectOptionsPage::IncludeFiles);
    EXPECT_EQ(FirstPageOfMode(7), ProjectOptionsPage::Files);
}

TEST(ProjectOptionsPages, ChoosingAnErrorFormatSetsTheShowBoxes)
{
    struct Row {
        ErrorFormat chosen;
        bool allErrors, allWarnings;       // before
        bool expectErrors, expectWarnings; // after
    };
    // Choosing MultiLines turns both boxes on just when both were off; if one was already set, the
    // pair is left alone. The other formats clear both.
    const Row rows[] = {
        {ErrorFormat::MultiLines, false, false, true, true},
        {ErrorFormat::MultiLines, false, true, false, true},
        {ErrorFormat::MultiLines, true, false, true, false},
        {ErrorFormat::Standard, true, true, false, false},
        {ErrorFormat::Original, false, true, false, false},
    };
    for (const Row &row : rows) {
        FileFormatOptions options;
        options.allErrors = row.allErrors;
        options.allWarnings = row.allWarnings;
        SelectErrorFormat(options, row.chosen);
        EXPECT_EQ(options.error, row.chosen);
        EXPECT_EQ(options.allErrors, row.expectErrors) << int(row.chosen) << row.allErrors;
        EXPECT_EQ(options.allWarnings, row.expectWarnings) << int(row.chosen) << row.allWarnings;
        EXPECT_EQ(ShowBoxesEnabled(options), row.chosen == ErrorFormat::MultiLines);
    }
}

// A single-unit project takes one source: the empty list accepts a file and the list with "main.c"
// does not, until multiple units are switched on.
TEST(ProjectOptionsPages, OnlyMultipleUnitsTakeASecondSource)
{
    ProjectOptionsState state;
    EXPECT_TRUE(MayAddSource(state));
    state.model.sourceFiles = {"main.c"};
    EXPECT_FALSE(MayAddSource(state));
    // Set by hand so that the later unchecking has something to clear.
    state.model.linkSeparately = true;
    SetMultipleUnits(state, true);
    EXPECT_TRUE(MayAddSource(state));
    EXPECT_TRUE(state.model.linkSeparately);
    SetMultipleUnits(state, false);
    EXPECT_FALSE(state.model.linkSeparately) << "unchecking clears Link Separately";
}

// p/main.c is deliberately not written, so Apply has to ask for it. One scripted answer also
// proves that there is a single question.
TEST_F(ProjectOptionsTest, ApplyCreatesTheMissingSourceSavesAndSelectsTheCompiler)
{
    write("p/proj.pjt", "[PROJECT]\nProcessor_Text=PIC16F877A\n[Units]\nCount=1\n1=main.c\n");
    writeSettings("[fileformats]\nerror=1\n");
    ProjectOptionsState state = OpenProjectOptions(namesOf("p/", "proj"), "main", false);
    // The names passed to Apply still say "/inc/;", so "/x/;" in the result and in both files must
    // come from the edited state.
    state.model.includeFolders = {"/x/"};
    state.makeDefault = true;
    prompts.answers = {true};

    const auto result = apply(state, namesOf("p/", "proj"));
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(prompts.asked, Names{path("p/main.c") + " does not exist, Create?"});
    EXPECT_EQ(read("p/main.c"), NewSourceFileText("PIC16F877A"));
    EXPECT_EQ(*result, (ProjectNames{dir() + "p/", "proj", path("p/main.c"), "/x/;"}));
    EXPECT_EQ(GetProjectDir(), dir() + "p/");

    const IniFile project(path("p/proj.pjt"));
    EXPECT_EQ(project.ReadString("Directories", "Include", ""), "/x/;");
    EXPECT_EQ(project.ReadString("Units", "1", ""), "main.c");
    // The file written above held only Processor_Text, so this key was added by the save.
    EXPECT_EQ(project.ReadString("PROJECT", "Processor", ""), "0x877A");
    const IniFile settings(settingsFile());
    EXPECT_EQ(settings.ReadString("Directories", "Include", ""), "/x/;");
    EXPECT_FALSE(settings.SectionExists("Units")) << "the defaults hold no project structure";
    EXPECT_EQ(host.log, Names{"select compiler ZKE"});
    EXPECT_FALSE(FileFormats().forceCoff) << "the saved options were loaded again";
}

// With no source listed and no project name, Apply offers noname.c in the project folder.
// Declining is not an error: the name is still returned as the source, but no file is made.
TEST_F(ProjectOptionsTest, ApplyWithoutSourcesOrProjectListsNonameAndSavesNoProject)
{
    std::filesystem::create_directories(scratch / "p");
    ProjectOptionsState state = OpenProjectOptions(namesOf("p/", ""), "", false);
    state.model.device = "PIC99X"; // unknown: no compiler is selected
    prompts.answers = {false};

    const auto result = apply(state, namesOf("p/", ""), "");
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(prompts.asked, Names{path("p/noname.c") + " does not exist, Create?"});
    EXPECT_FALSE(std::filesystem::exists(scratch / "p/noname.c"));
    EXPECT_EQ(result->sourceFile, path("p/noname.c"));
    EXPECT_EQ(result->projectName, "");
    // The folder being empty rules out a project file as well as the source.
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "p"));
    EXPECT_TRUE(host.log.empty());
}

// Unit names are relative to the project file, so moving it from p/ to q/ must rewrite them:
// "main.c" becomes "../p/main.c" and "lib/uart.c" becomes "../p/lib/uart.c". The " (main)" mark
// stays behind the new name.
TEST_F(ProjectOptionsTest, AProjectSavedElsewhereKeepsFindingItsSources)
{
    write("p/proj.pjt", "[Units]\nCount=2\nLink=1\n1=main.c (main)\n2=lib/uart.c\n");
    // lib/uart.c is left missing on purpose or not, it raises no question: no answers are
    // scripted, so asking about it would fail the test.
    write("p/main.c", "");
    ProjectOptionsState state = OpenProjectOptions(namesOf("p/", "proj"), "main", false);
    std::filesystem::create_directories(scratch / "q");
    state.model.projectFile = path("q/moved.pjt");

    const auto result = apply(state, namesOf("p/", "proj"));
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->projectDir, dir() + "q/");
    EXPECT_EQ(result->projectName, "moved");
    const IniFile moved(path("q/moved.pjt"));
    EXPECT_EQ(moved.ReadString("Units", "1", ""), "../p/main.c (main)");
    EXPECT_EQ(moved.ReadString("Units", "2", ""), "../p/lib/uart.c");
}

// The project lies under the install folder's Examples, which is what makes Apply offer to copy
// it.
class ExampleCopy : public ProjectOptionsTest {
protected:
    void SetUp() override
    {
        ProjectOptionsTest::SetUp();
        write("install/Examples/blink/main.c", "example\n");
        write("install/Examples/blink/main.pjt",
              "[PROJECT]\nProcessor_Text=PIC16F877A\n[Units]\nCount=1\n1=main.c\n");
        // Opened after the writes, because the state is read from the example's project file.
        state = OpenProjectOptions(names(), "main", false);
    }
    ProjectNames names() const { return namesOf("install/Examples/blink/", "main"); }
    std::string copyQuestion() const
    {
        return std::string(kCopyExampleQuestion);
    }
    // Built in the same caption@folder form that ScriptedPrompts records. The dialog is expected
    // to start in the Projects folder of the install tree.
    std::string folderDialog() const
    {
        return std::string(kCopyExampleCaption) + "@" + install() + "Projects/";
    }

    ProjectOptionsState state;
};

// Keeping the old file does not cancel the copy: in both passes the project is saved in the chosen
// folder and the result points there. The answer decides just the content of main.c.
TEST_F(ExampleCopy, AFileOfTheSameNameIsKeptUnlessTheUserAgrees)
{
    for (const bool overwrite : {false, true}) {
        // Written again in each pass so that the second does not depend on what the first left.
        // The main.pjt saved by the first pass does remain, and no question is asked about it.
        write("mine/main.c", "mine\n");
        prompts.asked.clear();
        prompts.answers = {true, overwrite};
        // Given without a trailing slash, while the resulting project folder has one.
        prompts.folders = {dir() + "mine"};
        // Apply takes the state by reference, so each pass needs a fresh copy of the example's
        // state.
        ProjectOptionsState copy = state;

        const auto result = apply(copy, names());
        ASSERT_TRUE(result) << result.error().text();
        EXPECT_EQ(prompts.asked, (Names{copyQuestion(), folderDialog(),
                                        path("mine/main.c") + " already exists, Overwrite?"}));
        EXPECT_EQ(read("mine/main.c"), overwrite ? "example\n" : "mine\n");
        EXPECT_EQ(*result, (ProjectNames{dir() + "mine/", "main", path("mine/main.c"), "/inc/;"}));
        EXPECT_EQ(IniFile(path("mine/main.pjt")).ReadString("Units", "1", ""), "main.c");
    }
    EXPECT_EQ(read("install/Examples/blink/main.c"), "example\n");
}

// The single answer is for the copy question; an overwrite question would find none left and fail.
// The folder has its trailing slash here, unlike in the test above.
TEST_F(ExampleCopy, IntoAnEmptyFolderCopiesWithoutAsking)
{
    prompts.answers = {true};
    prompts.folders = {dir() + "new/"};
    std::filesystem::create_directories(scratch / "new");
    const auto result = apply(state, names());
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(prompts.asked, (Names{copyQuestion(), folderDialog()}));
    EXPECT_EQ(read("new/main.c"), "example\n");
    EXPECT_EQ(result->sourceFile, path("new/main.c"));
}

// There are two ways out of the copy: no to the question, or yes and then a cancelled folder
// dialog. Neither stops Apply, which goes on with the example in its own folder.
TEST_F(ExampleCopy, DeclinedOrCancelledTheExampleStaysTheSource)
{
    struct Row {
        std::deque<bool> answers;
        std::deque<std::optional<std::string>> folders;
    };
    const Row rows[] = {{{false}, {}}, {{true}, {std::nullopt}}};
    for (const Row &row : rows) {
        prompts.answers = row.answers;
        prompts.folders = row.folders;
        ProjectOptionsState copy = state;
        const auto result = apply(copy, names());
        ASSERT_TRUE(result) << result.error().text();
        EXPECT_EQ(result->sourceFile, path("install/Examples/blink/main.c"));
        EXPECT_EQ(result->projectDir, names().projectDir);
    }
}

// The error names the file that could not be written. The empty host log shows that the compiler
// is selected after the save, so a failed save leaves the main window's selection alone.
TEST_F(ProjectOptionsTest, AProjectFileThatCannotBeWrittenFailsApply)
{
    write("p/proj.pjt", "[Units]\nCount=1\n1=main.c\n");
    write("p/main.c", "");
    // This follows the write, since the test must still be able to create the file itself.
    makeReadOnly("p/proj.pjt");
    ProjectOptionsState state = OpenProjectOptions(namesOf("p/", "proj"), "main", false);
    const auto result = apply(state, namesOf("p/", "proj"));
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().text().find("proj.pjt"), std::string::npos) << result.error().text();
    EXPECT_TRUE(host.log.empty()) << "no compiler is selected for options not saved";
}

} // namespace
} // namespace qvx
