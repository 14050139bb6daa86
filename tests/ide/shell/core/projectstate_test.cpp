/*
 * Checks what follows when a project or compile unit is made current, when the project is closed,
 * and when the open files are recorded in the project file. TProjectState gets an action list, a
 * document list and a host, and the tests read the effects from these three, from its own fields
 * and from the files on disk. The project folder also becomes the current folder of the whole
 * process, so the fixture puts the former one back. Most tests begin with SetProject, because
 * units, output files and the open files list are all found relative to the project.
 */
#include "ide/shell/core/projectstate.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "ui/core/actionlist.h"

namespace qvx {
namespace {

// Writes down the calls in the order they come, so that a test can compare the whole list and
// notice extra or missing ones. Status bar updates leave no entry and therefore cannot upset such
// a comparison.
class RecordingHost final : public ProjectStateHost {
public:
    void ClearNavigatorTrees() override { calls.push_back("ClearTrees"); }
    void ClearCodeInsight() override { calls.push_back("ClearCodeInsight"); }
    void UpdateStatusBar() override {}
    void NavigatorSetCurrentProject(const std::string &unit, const std::string &name) override
    {
        calls.push_back("SetCurrentProject " + unit + " " + name);
    }
    void NavigatorRefreshProjectTree(const std::string &base) override
    {
        calls.push_back("RefreshProjectTree " + base);
    }
    void LoadFileFormatOptions(const std::string &projectFile) override
    {
        calls.push_back("LoadFileFormatOptions " + projectFile);
    }
    int OpenFileByExt(const std::string &fileName) override
    {
        opened.push_back(fileName);
        // Gives the position of the file in the list, starting at 0.
        return static_cast<int>(opened.size()) - 1;
    }

    std::vector<std::string> calls;
    std::vector<std::string> opened;
};

// A document whose saving can be made to fail. It counts the attempts and holds its own modified
// flag, so no file is written.
class SavingDocument final : public TeditorfileBase, public IEditorSave {
public:
    explicit SavingDocument(std::string name, bool modified)
        : TeditorfileBase({}), m_modified(modified)
    {
        SetFileName(name);
    }
    bool IsModified() override { return m_modified; }
    void Save() override
    {
        // Counted before the failure, so saves tells the attempts and not the successes. After a
        // throw the document is still modified.
        ++saves;
        if (fails)
            throw std::runtime_error("disk full");
        m_modified = false;
    }
    int saves = 0;
    bool fails = false;

private:
    bool m_modified;
};

// The actions the fixture registers before a project is set, so that their enabled state can be
// read by name.
const ActionName kProjectActions[] = {
    projectaction::Compile,  projectaction::Build,     projectaction::IncludeDirs,
    projectaction::PrintAll, projectaction::OpenAll,   projectaction::CloseProject,
    projectaction::SymbolMap, projectaction::List,     projectaction::CallTree,
    projectaction::Statistics, projectaction::DebuggerEnable, projectaction::DebuggerDisable,
    projectaction::SeparateLink,
};

// Provides a small project on disk and a state wired to recording parts. The names in the tests
// are built from project, which ends in a slash.
class ProjectState : public test::ScratchTest {
protected:
    ProjectState() : m_folder(currentFolder())
    {
        // The members are built before this body runs, so the state is constructed first and the
        // actions are added afterwards.
        for (ActionName name : kProjectActions)
            actions.Add({.Name = name.c_str()});
        actions.Get(projectaction::DebuggerEnable).OnUpdate = [this](TAction &) {
            ++debuggerUpdates;
        };
        project = scratch.dir() + "p/";
        // The text after the equals sign becomes the content of the file. The project file has one
        // unit, stored with a backslash, and its link flag set; the other files are there for
        // their names.
        test::makeTree(scratch.path(), {"p/main.c", "p/src/a.c", "p/b.txt", "p/my folder/prog.c",
                                        "p/main.pjt=[Units]\r\n1=src\\a.c\r\nLink=1\r\n"});
    }
    // SetProject changes the current folder of the process. Without this, later tests would start
    // inside a scratch folder that belongs to this one.
    ~ProjectState() override { (void)setCurrentFolder(m_folder); }

    bool enabled(ActionName name) const { return actions.Get(name).Enabled(); }

    TActionList actions;
    TeditorFileList documents;
    RecordingHost host;
    // Takes the three members above, which must stay declared before it so that they are built
    // earlier and destroyed later.
    TProjectState state{actions, documents, host};
    std::string project;
    int debuggerUpdates = 0;

private:
    std::string m_folder;
};

TEST_F(ProjectState, SourceFileOfAProjectTakesItsUnitAndLinkFlag)
{
    state.SetProject(project + "main.c");
    EXPECT_EQ(state.ProjectDir, project);
    EXPECT_EQ(state.ProjectName, "main");
    EXPECT_EQ(state.CompileUnit, "src/a") << "stored with a backslash";
    EXPECT_TRUE(state.LinkUnits);
    EXPECT_EQ(state.ProjectBaseName(), project + "main");
    EXPECT_EQ(currentFolder(), project) << "the Parts rely on the project folder being current";
    EXPECT_EQ(GetProjectDir(), project);
    EXPECT_EQ(documents.ProjectBase, project + "main");
    // Compares the order as well. No clearing call may appear when a project is opened.
    EXPECT_EQ(host.calls, (std::vector<std::string>{
                              "SetCurrentProject src/a main",
                              "RefreshProjectTree " + project + "main",
                              "LoadFileFormatOptions " + project + "main.pjt"}));
}

// One row for SetProject: the name given and the folder, project and unit expected from it.
struct ProjectName {
    const char *name;
    const char *given; // below the project folder
    const char *dir;
    const char *project;
    const char *unit;
};

void PrintTo(const ProjectName &row, std::ostream *out)
{
    *out << row.name;
}

// A project or C source extension is dropped in either case of letters, other extensions stay part
// of the name. MAIN.C has no project file of its own spelling, so its unit is MAIN and not src/a.
// The file x.h is not on disk, which shows that the name alone decides.
const ProjectName kProjectNames[] = {
    {"ProjectFile", "main.pjt", "", "main", "src/a"},
    {"ProjectFileUpperCase", "main.PJT", "", "main", "src/a"},
    {"SourceUpperCase", "MAIN.C", "", "MAIN", "MAIN"},
    {"HeaderKeepsItsExtension", "x.h", "", "x.h", "x.h"},
    {"TextFile", "b.txt", "", "b.txt", "b.txt"},
    {"FolderWithABlank", "my folder/prog.c", "my folder/", "prog", "prog"},
};

// Adds only the parameter interface, because ProjectState already brings the test base class and
// TestWithParam would bring a second one.
class SetProjectNames : public ProjectState, public ::testing::WithParamInterface<ProjectName> {};

TEST_P(SetProjectNames, ByTheRules)
{
    state.SetProject(project + GetParam().given);
    EXPECT_EQ(state.ProjectDir, project + GetParam().dir);
    EXPECT_EQ(state.ProjectName, GetParam().project);
    EXPECT_EQ(state.CompileUnit, GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(Rows, SetProjectNames, ::testing::ValuesIn(kProjectNames),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ProjectState, EmptyNameClosesTheProject)
{
    // The listing file turns the List action on first; otherwise finding it off after closing
    // would prove nothing.
    test::writeFile(scratch / "p/main.lst", "");
    state.SetProject(project + "main.c");
    ASSERT_TRUE(enabled(projectaction::List));
    // Drops the calls made while opening, so that the comparison below sees only those of closing.
    host.calls.clear();
    state.SetProject("");
    EXPECT_EQ(state.ProjectDir, "");
    EXPECT_EQ(state.ProjectName, "");
    EXPECT_EQ(state.CompileUnit, "");
    EXPECT_FALSE(enabled(projectaction::List)) << "the output views go dark";
    EXPECT_FALSE(enabled(projectaction::Compile)) << "nothing to compile";
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ClearTrees", "ClearCodeInsight"}));
    state.SetProject(project + "main.c");
    EXPECT_TRUE(enabled(projectaction::Compile));
}

// The Separate Link check shows the flag of each project made current.
TEST_F(ProjectState, SeparateLinkShowsTheProjectsFlag)
{
    // The flag is 0 here and 1 in main.pjt, so the check has to go on and then off again.
    test::writeFile(scratch / "p/unlinked.pjt", "[Units]\r\n1=main.c\r\nLink=0\r\n");
    state.SetProject(project + "main.pjt");
    EXPECT_TRUE(actions.Get(projectaction::SeparateLink).Checked());
    state.SetProject(project + "unlinked.pjt");
    EXPECT_FALSE(actions.Get(projectaction::SeparateLink).Checked());
}

TEST_F(ProjectState, MissingProjectFileKeepsTheLinkFlag)
{
    // Set by hand, because b.txt has no project file from which a flag could be read.
    state.LinkUnits = true;
    state.SetProject(project + "b.txt");
    EXPECT_TRUE(state.LinkUnits);
}

TEST_F(ProjectState, NavigatorHearsOfAProjectOnlyWhenItChanges)
{
    state.SetProject(project + "main.c");
    host.calls.clear();
    // Both names lead to the same folder and the project main, so the navigator is left alone and
    // only the format options are loaded again.
    state.SetProject(project + "main.pjt");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"LoadFileFormatOptions " + project + "main.pjt"}));
}

// One row for SetCompileUnit: the name given, relative to the project, and the unit expected.
struct UnitName {
    const char *name;
    const char *given;
    const char *unit;
};

void PrintTo(const UnitName &row, std::ostream *out)
{
    *out << row.name;
}

// Source, object and symbol extensions are dropped, in either case of letters, and so is the ".?"
// ending. Others stay: y.txt keeps its name, while u.O becomes u.
const UnitName kUnitNames[] = {
    {"AsSaved", "src/a.?", "src/a"},
    {"BareName", "x", "x"},
    {"Source", "src/b.c", "src/b"},
    {"Object", "u.O", "u"},
    {"Symbols", "t.sym", "t"},
    {"ExtendedSymbols", "e.esym", "e"},
    {"OtherExtensionKept", "y.txt", "y.txt"},
};

class SetCompileUnitNames : public ProjectState, public ::testing::WithParamInterface<UnitName> {};

TEST_P(SetCompileUnitNames, RelativeToTheProjectWithoutExtension)
{
    state.SetProject(project + "main.c");
    state.SetCompileUnit(GetParam().given);
    EXPECT_EQ(state.CompileUnit, GetParam().unit);
    // The same name with the project folder in front must lose that folder and end as the same
    // unit.
    state.SetCompileUnit(project + GetParam().given);
    EXPECT_EQ(state.CompileUnit, GetParam().unit) << "given with its folder";
    // The document list has to follow the unit too.
    EXPECT_EQ(documents.CompileUnit, GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(Rows, SetCompileUnitNames, ::testing::ValuesIn(kUnitNames),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ProjectState, OutputViewsFollowTheFilesPresent)
{
    // The call tree and symbol files carry the project's name, the statistics file that of the
    // unit src/a. No listing is made, so that action has to stay off.
    test::makeTree(scratch.path(), {"p/main.sym", "p/main.tre", "p/src/a.sta"});
    state.SetProject(project + "main.c");
    EXPECT_TRUE(enabled(projectaction::Statistics));
    EXPECT_TRUE(enabled(projectaction::CallTree));
    EXPECT_FALSE(enabled(projectaction::List));
    EXPECT_FALSE(enabled(projectaction::SymbolMap)) << "the unit src/a has no .osym";

    // The unit now has the same name as the project, so main.sym counts for it and no .osym file
    // is needed.
    state.SetCompileUnit("main.c");
    EXPECT_TRUE(enabled(projectaction::SymbolMap)) << "the project's own .sym";
    EXPECT_TRUE(enabled(projectaction::CloseProject));
    EXPECT_GT(debuggerUpdates, 0);
}

// The unit's symbol file is looked for in the project folder, also after the start-up has made
// another folder current.
TEST_F(ProjectState, UnitSymbolFileFoundWhateverFolderIsCurrent)
{
    // The ending slash makes elsewhere a folder and not a file.
    test::makeTree(scratch.path(), {"p/src/a.osym", "elsewhere/"});
    state.SetProject(project + "main.c");
    // Moves away after SetProject has made the project folder current. The unit is only the
    // relative name src/a, so a search from the current folder would now miss src/a.osym.
    ASSERT_TRUE(setCurrentFolder(scratch.dir() + "elsewhere/"));
    state.UpdateProjectActions(1);
    EXPECT_TRUE(enabled(projectaction::SymbolMap));
}

TEST_F(ProjectState, OpenFilesRecordedAfterSavingAndRecalled)
{
    state.SetProject(project + "main.c");
    // The vector owns the documents; the document list is handed plain pointers to them.
    std::vector<std::unique_ptr<SavingDocument>> open;
    open.push_back(std::make_unique<SavingDocument>(project + "main.c", true));
    open.push_back(std::make_unique<SavingDocument>(project + "b.txt", false));
    for (const auto &document : open)
        documents.AddFile(document.get());

    // With true, modified documents are saved first: the one of main.c once, the unchanged b.txt
    // not at all.
    state.WriteOpenFilesToProject(true);
    EXPECT_EQ(open[0]->saves, 1);
    EXPECT_EQ(open[1]->saves, 0);
    // Opened only after the writing, so it reads what has reached the disk. Names are numbered
    // from 1 in the order of the document list.
    const IniFile projectFile(project + "main.pjt");
    EXPECT_EQ(projectFile.ReadString("Opened Files", "1", ""), project + "main.c");
    EXPECT_EQ(projectFile.ReadString("Opened Files", "2", ""), project + "b.txt");
    EXPECT_TRUE(projectFile.ValueExists("Opened Files", "3")) << "the end mark";

    // The host must be asked for both files in their recorded order, and not for the end mark.
    state.RecallProjectFiles();
    EXPECT_EQ(host.opened, (std::vector<std::string>{project + "main.c", project + "b.txt"}));
}

// A document that cannot be saved stops neither the others nor the list; every such file is
// named afterwards.
TEST_F(ProjectState, SaveAllGoesOnPastFailuresAndNamesEachFile)
{
    state.SetProject(project + "main.c");
    std::vector<std::unique_ptr<SavingDocument>> open;
    for (const char *name : {"main.c", "src/a.c", "b.txt"})
        open.push_back(std::make_unique<SavingDocument>(project + name, true));
    // The first two fail and the third does not, so its save shows that the loop went on.
    open[0]->fails = true;
    open[1]->fails = true;
    for (const auto &document : open)
        documents.AddFile(document.get());

    try {
        state.WriteOpenFilesToProject(true);
        // Reached only if nothing was thrown, which would mean that the failures were swallowed.
        ADD_FAILURE() << "the failures were not told";
    } catch (const std::runtime_error &error) {
        // One exception carries both failures, each as file name and cause, and leaves out the
        // file that was saved.
        const std::string message = error.what();
        EXPECT_NE(message.find(project + "main.c: disk full"), std::string::npos) << message;
        EXPECT_NE(message.find(project + "src/a.c: disk full"), std::string::npos) << message;
        EXPECT_EQ(message.find("b.txt"), std::string::npos) << message;
    }
    EXPECT_EQ(open[2]->saves, 1) << "the last document was saved too";
    EXPECT_FALSE(open[2]->IsModified());
    EXPECT_TRUE(open[0]->IsModified());
    // Number 3 shows that the two unsaved documents kept their places in the list.
    EXPECT_EQ(IniFile(project + "main.pjt").ReadString("Opened Files", "3", ""), project + "b.txt")
        << "the list is written all the same";
}

TEST_F(ProjectState, NothingRecordedWithoutAProjectFile)
{
    // The project name keeps the extension here, so a project file, if one were made, would be
    // called b.txt.pjt.
    state.SetProject(project + "b.txt");
    SavingDocument document(project + "b.txt", false);
    documents.AddFile(&document);
    state.WriteOpenFilesToProject(false);
    EXPECT_FALSE(std::filesystem::exists(scratch / "p/b.txt.pjt"));
}

} // namespace
} // namespace qvx
