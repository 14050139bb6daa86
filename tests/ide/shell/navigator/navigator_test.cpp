// The navigator in the main window, offscreen: browsing the fixture project (tree, bold main
// unit, collapsed nodes kept across a rebuild, the compile-unit menu, identifiers), adding a
// unit to a project without [Units], opening documentation entries, deleting outputs safely,
// the properties balloon and the recent projects kept in the settings file.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "common/compile/zdwcomp.h"
#include "ide/shell/navigator/core/properties.h"
#include "ide/shell/navigator/zdwgetdocdesc.h"
#include "ide/shell/navigator/zdwnavigate.h"
#include "platform/inifile.h"
#include "platform/shellopen.h"
#include "tests/ide/shell/navigator/core/navigatorfixture.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "ui/actionbinding.h"
#include "ui/filenameedit.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Stored as the program of a documentation entry below. It writes its arguments to the file named
// by QVX_ARGV_LOG, which lets the test see how it was called.
const std::string kLogger = std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger";

// Finds a direct child by its shown text and returns the first match. A null item gives null, so
// lookups can be nested and a missing group is noticed at the end of the chain.
QTreeWidgetItem *child(QTreeWidgetItem *item, const char *text)
{
    for (int i = 0; item && i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == QLatin1String(text))
            return item->child(i);
    }
    return nullptr;
}

// The texts of the direct children, in order. A null item gives an empty list, so a missing node
// fails the comparison and does not crash the test.
std::vector<std::string> texts(QTreeWidgetItem *item)
{
    std::vector<std::string> out;
    for (int i = 0; item && i < item->childCount(); ++i)
        out.push_back(item->child(i)->text(0).toStdString());
    return out;
}

// Starts the main window on a settings file and drives the navigator inside it. File dialogs and
// questions are answered from a script, so no test waits for a user.
class Navigator : public ::testing::Test {
protected:
    Tfzdwnavigate &start(const std::string &settings = "first-run.ini")
    {
        // The settings have to be in place before the window starts, since the recent projects are
        // read from them at that point.
        host.world.writeSettings(settings);
        Tfzdwmain &main = host.start();
        auto *navigator = main.findChild<Tfzdwnavigate *>();
        EXPECT_NE(navigator, nullptr);
        return *navigator;
    }
    Tfzdwmain &main() { return host.main(); }

    // Looked up anew on each call, because a rebuild of the tree can replace its items and leave
    // older pointers dangling. The result is null while no project is open.
    QTreeWidgetItem *root(Tfzdwnavigate &navigator) { return navigator.tree1().topLevelItem(0); }
    QTreeWidgetItem *node(Tfzdwnavigate &navigator, const char *group, const char *text)
    {
        return child(child(root(navigator), group), text);
    }
    // NavigatorCommand gets a command number and a panel but no node; it works on the tree's
    // current item, which is therefore set first. A null item ends only this helper, and the test
    // goes on with the failure recorded.
    void run(Tfzdwnavigate &navigator, QTreeWidgetItem *item, int command)
    {
        ASSERT_NE(item, nullptr);
        navigator.tree1().setCurrentItem(item);
        navigator.NavigatorCommand(command, Tfzdwnavigate::Panel::Files);
    }

    test::IdeHost host;
    test::ScratchDir scratch;
    // What the scripted dialogs report as a failure becomes a failure of the running test.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Declared after answers, which it refers to, so that it is destroyed first.
    ScopedDialogs installed{answers};
};

TEST_F(Navigator, BrowsingAProject)
{
    Tfzdwnavigate &navigator = start();
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    main().SetProject(folder + "main.pjt");

    QTreeWidgetItem *top = root(navigator);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(0).toStdString(), "main");
    EXPECT_EQ(texts(top), (std::vector<std::string>{"Source", "Output", "Documentation"}));
    QTreeWidgetItem *source = child(top, "Source");
    EXPECT_EQ(texts(source), (std::vector<std::string>{"main", "b"}));
    // Bold marks the compile unit. The fixture stores none, so it is the first unit, main.
    EXPECT_TRUE(child(source, "main")->font(0).bold());
    EXPECT_FALSE(child(source, "b")->font(0).bold());
    EXPECT_EQ(texts(child(source, "b")), (std::vector<std::string>{"b.c", "b.h"}));
    EXPECT_EQ(texts(child(top, "Output")),
              (std::vector<std::string>{"main.err", "main.hex", "main.lst", "main.sta",
                                        "main.sym", "b"}));
    EXPECT_EQ(texts(child(top, "Documentation")),
              (std::vector<std::string>{"Guide", "docs\\Manual", "Notes"}));
    // The project's files are main.c, main.h, sub/b.c and sub/b.h, so the third has index 2, found
    // in spite of the other letter case.
    EXPECT_EQ(navigator.IndexOfProjectFile(folder + "Sub/B.c"), 2);

    // The user collapses "Output"; a compile touches the symbol file and rebuilds the tree.
    child(top, "Output")->setExpanded(false);
    // The time is set ahead so that the symbol file is sure to look changed. A mere rewrite could
    // fall within the resolution of the file time.
    test::setModifiedSecondsFromNow(folder + "main.sym", 5);
    main().RefreshProjectTree(main().ProjectBaseName());
    // The old item may be gone after the rebuild, so top is fetched again before its state is
    // read.
    top = root(navigator);
    EXPECT_FALSE(child(top, "Output")->isExpanded());
    EXPECT_TRUE(child(top, "Source")->isExpanded());
    EXPECT_TRUE(node(navigator, "Source", "b")->isExpanded());
    EXPECT_TRUE(child(child(top, "Output"), "b")->isExpanded()) << "a child keeps its state";

    // The identifiers of the project's ".esym", in their four groups.
    QTreeWidget &ids = navigator.IdList();
    // All four groups are counted, though only the first two are looked into.
    ASSERT_EQ(ids.topLevelItemCount(), 4);
    EXPECT_EQ(ids.topLevelItem(0)->text(0).toStdString(), "Functions");
    EXPECT_EQ(texts(ids.topLevelItem(0)), (std::vector<std::string>{"printf", "main"}));
    EXPECT_EQ(texts(ids.topLevelItem(1)), (std::vector<std::string>{"ticks", "faraway"}));

    // Double-clicks go to the open-file handler.
    std::vector<std::pair<std::string, int>> opened;
    navigator.SetOpenFileHandler(
        [&](const std::string &file, int line) { opened.emplace_back(file, line); });
    // Selects the item before sending the signal, as a real double-click does, so it makes no
    // difference whether the navigator uses the signal's item or the current one.
    const auto doubleClick = [](QTreeWidget &tree, QTreeWidgetItem *item) {
        tree.setCurrentItem(item);
        emit tree.itemDoubleClicked(item, 0);
    };
    doubleClick(ids, ids.topLevelItem(0)->child(1)); // main, file 0 line 2
    doubleClick(ids, ids.topLevelItem(1)->child(1)); // faraway: file 7, beyond the list
    doubleClick(ids, ids.topLevelItem(0)->child(0)); // printf: built in, no position
    doubleClick(navigator.tree1(), node(navigator, "Source", "b")->child(1));
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{
                          {"main.c", 2}, {"main.c", 0}, {"sub/b.h", 0}}));

    // The compile-unit menu lists the units with the compile unit ticked; a click makes
    // another one the compile unit.
    auto *menu = main().findChild<QMenu *>(QStringLiteral("CompileButtonMenu"));
    ASSERT_NE(menu, nullptr);
    // The entries follow the order of the units, so index 0 is main and index 1 is sub/b.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[1]->trigger();
    // One click has to change three things together: the window's compile unit, the tick in the
    // menu and the bold font in the tree.
    EXPECT_EQ(main().CompileUnit(), "sub/b");
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    EXPECT_TRUE(node(navigator, "Source", "b")->font(0).bold());
    EXPECT_FALSE(node(navigator, "Source", "main")->font(0).bold());

    // Closing the project empties the trees.
    main().SetProject("");
    EXPECT_EQ(navigator.tree1().topLevelItemCount(), 0);
    answers.verify();
}

TEST_F(Navigator, AddUnitMakesAProjectWithoutUnitsLinked)
{
    Tfzdwnavigate &navigator = start();
    const std::string folder = test::copyNavigatorProject(scratch, "nounits");
    main().SetProject(folder + "main.pjt");
    EXPECT_EQ(texts(child(root(navigator), "Source")), std::vector<std::string>{"main"});

    // Queued before either run but meant for the second: the first one must not ask for a file, or
    // it would use up this answer.
    answers.expectOpenFile("Main File Name", std::vector<std::string>{folder + "lib/uart.c"});
    // main.hex is an output file, kind 10, which is not among the kinds AddUnit is enabled for.
    // The command must have no effect even when it is called directly, past the disabled button.
    run(navigator, node(navigator, "Output", "main.hex"), NavCommand::AddUnit);
    EXPECT_FALSE(IniFile(folder + "main.pjt").SectionExists("Units")) << "only on Source";
    run(navigator, child(root(navigator), "Source"), NavCommand::AddUnit);
    const IniFile project(folder + "main.pjt");
    EXPECT_EQ(project.ReadString("Units", "Link", ""), "1");
    EXPECT_EQ(project.ReadString("Units", "1", ""), "main.o");
    EXPECT_EQ(project.ReadString("Units", "2", ""), "lib/uart.c");
    EXPECT_EQ(project.ReadInteger("Units", "Count", 0), 2);
    // The project data held by the window has to change along with the file; otherwise the next
    // build would still treat the project as unlinked.
    EXPECT_TRUE(main().Project().LinkUnits);
    EXPECT_EQ(texts(child(root(navigator), "Source")), (std::vector<std::string>{"main", "uart"}));

    // Removing the new unit again rewrites [Units] without it.
    run(navigator, node(navigator, "Source", "uart"), NavCommand::Remove);
    // Count falls from 2 to 1, with main.o left as the only entry. The project is not turned back
    // into one without a [Units] section.
    EXPECT_EQ(project.ReadInteger("Units", "Count", 0), 1);
    EXPECT_EQ(texts(child(root(navigator), "Source")), std::vector<std::string>{"main"});
    answers.verify();
}

TEST_F(Navigator, DocumentationEntriesOpenByTheirMode)
{
    Tfzdwnavigate &navigator = start();
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    // Replaces the program of entry 3, Notes, with the logger. This has to happen before
    // SetProject, which reads the documentation entries into the tree.
    IniFile(folder + "main.pjt").WriteString("Documentation", "3E", kLogger);
    const std::string log = scratch.dir() + "argv.log";
    // Set in this process, so the logger inherits it when it is started.
    test::ScopedEnv logEnv("QVX_ARGV_LOG", log.c_str());
    // Takes the place of the system's launcher and keeps the requests, so that opening the PDF
    // starts no viewer on the test machine.
    RecordingLauncher launcher;
    setShellLauncher(&launcher);
    main().SetProject(folder + "main.pjt");

    run(navigator, node(navigator, "Documentation", "Notes"), NavCommand::Open);
    // The logger runs as a process of its own, so the log is waited for in two steps: first until
    // it exists, then until its line is complete. Reading it right away could find an empty or
    // partial file.
    ASSERT_TRUE(test::pumpUntil([&] { return std::filesystem::exists(log); }));
    ASSERT_TRUE(test::pumpUntil([&] { return test::readFile(log).ends_with("\n"); }));
    EXPECT_EQ(test::readFile(log), folder + "docs/notes.txt\n") << "the file is the only argument";

    // Manual has another mode than Notes and goes through the shell launcher. The stored name is
    // relative, but the request has to carry the full path.
    run(navigator, node(navigator, "Documentation", "docs\\Manual"), NavCommand::Open);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].arguments.back(), folder + "docs/manual.pdf");
    // The launcher is a local object, so the pointer to it is taken back before the test ends.
    setShellLauncher(nullptr);

    // A new entry with a named program keeps its title, program and mode in the project file.
    answers.expectOpenFile("Add Documentation", std::vector<std::string>{folder + "docs/new.txt"});
    // The command below shows the dialog and returns only once it is closed, so the steps that
    // fill it in are queued beforehand. They run from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        Tfzdwgetdocdesc *dialog = fzdwgetdocdesc();
        ASSERT_NE(dialog, nullptr);
        // The suggested title is the file name relative to the project folder, and the first way
        // of opening is chosen.
        EXPECT_EQ(dialog->TitleEdit().text().toStdString(), "docs/new.txt");
        EXPECT_TRUE(dialog->OpenWith(0).isChecked());
        EXPECT_TRUE(dialog->ProgramEdit().isHidden());
        dialog->TitleEdit().setText(QStringLiteral("c:New Doc"));
        dialog->OpenWith(2).setChecked(true);
        // The program field appears only with the third choice, which needs a program. Its
        // visibility has to follow the radio button at once.
        EXPECT_FALSE(dialog->ProgramEdit().isHidden());
        dialog->ProgramEdit().setFileName("/usr/bin/viewer");
        dialog->reject(); // the close box: the answers count all the same
    });
    run(navigator, child(root(navigator), "Documentation"), NavCommand::AddDocumentation);
    // The tree shows the title without its "c:" prefix, whereas the project file below keeps it as
    // typed.
    EXPECT_EQ(texts(child(root(navigator), "Documentation")),
              (std::vector<std::string>{"Guide", "docs\\Manual", "Notes", "New Doc"}));
    const IniFile project(folder + "main.pjt");
    EXPECT_EQ(project.ReadInteger("Documentation", "Count", 0), 4);
    // The file itself is stored with its full path, although the suggested title was relative.
    EXPECT_EQ(project.ReadString("Documentation", "4", ""), folder + "docs/new.txt");
    EXPECT_EQ(project.ReadString("Documentation", "4T", ""), "c:New Doc");
    EXPECT_EQ(project.ReadString("Documentation", "4E", ""), "/usr/bin/viewer");
    EXPECT_EQ(project.ReadString("Documentation", "4W", ""), "2");
    answers.verify();
}

TEST_F(Navigator, DeletingOutputsSafely)
{
    Tfzdwnavigate &navigator = start();
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    main().SetProject(folder + "main.pjt");

    // The properties balloon of the 1023-byte listing.
    run(navigator, node(navigator, "Output", "main.lst"), NavCommand::Properties);
    EXPECT_TRUE(navigator.Balloon().isVisible());
    EXPECT_TRUE(navigator.BalloonText().contains(QStringLiteral("Size: 1K")))
        << navigator.BalloonText().toStdString();

    // Replaced only after the project was opened, so the tree shown so far still comes from the
    // fixture's own symbol file. The deletion has to go by the new content.
    std::filesystem::copy_file(folder + "doctored.sym", folder + "main.sym",
                               std::filesystem::copy_options::overwrite_existing);
    // The answers are used in this order, one for each run of the command: the first must leave
    // the files alone, the second deletes them.
    answers.expectQuestion("Delete all output files?", MessageButton::No)
        .expectQuestion("Delete all output files?", MessageButton::Yes);
    run(navigator, child(root(navigator), "Output"), NavCommand::DeleteOutputs);
    EXPECT_TRUE(std::filesystem::exists(folder + "main.hex")) << "answered No";
    run(navigator, child(root(navigator), "Output"), NavCommand::DeleteOutputs);
    for (const char *gone : {"main.err", "main.hex", "sub/b.o", "sub/b.err"})
        EXPECT_FALSE(std::filesystem::exists(folder + gone)) << gone;
    // main.c and ../outside.c are sources that the doctored symbol file lists as outputs. sub/b is
    // a file with the same name as the unit's group node, and main.lst and main.sym are not in the
    // deletion plan for that symbol file.
    for (const char *kept : {"main.c", "../outside.c", "sub/b", "main.lst", "main.sym"})
        EXPECT_TRUE(std::filesystem::exists(folder + kept)) << kept;
    answers.verify();
}

TEST_F(Navigator, EnablingFollowsTheSelectedNode)
{
    Tfzdwnavigate &navigator = start();
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    main().SetProject(folder + "main.pjt");
    navigator.tree1().setCurrentItem(child(root(navigator), "Documentation"));
    // The menu is not really opened here, so its signal is sent by hand; the navigator sets the
    // visibility of the items when it arrives.
    emit navigator.TreeMenu().aboutToShow();
    EXPECT_TRUE(navigator.TreeMenuItem(NavCommand::AddDocumentation)->isVisible())
        << "the menu's Add document follows command 5";
    // The same rule shows in two ways: a command that does not fit the node is hidden in the menu
    // but stays on the panel as a disabled button.
    EXPECT_FALSE(navigator.TreeMenuItem(NavCommand::Open)->isVisible());
    EXPECT_FALSE(navigator.FilesButton(NavCommand::Open)->isEnabled());
    navigator.tree1().setCurrentItem(node(navigator, "Source", "b"));
    // The buttons follow the selection at once, without the menu signal. For a unit, kind 5,
    // adding documentation is off and removing is on.
    EXPECT_FALSE(navigator.FilesButton(NavCommand::AddDocumentation)->isEnabled());
    EXPECT_TRUE(navigator.FilesButton(NavCommand::Remove)->isEnabled());
}

// The build commands run the compile driver's project build through the window's compile
// routine: the unit made the compile unit alone, then every unit and the link.
TEST_F(Navigator, BuildCommandsRunTheProjectBuild)
{
    std::vector<CompileRequest> requests;
    test::StartOptions options;
    options.adjust = [&](MainWindowParts &parts) {
        parts.Compile = [&](const CompileRequest &request) {
            requests.push_back(request);
            std::string errorFile = request.errorFileSpec;
            // A leading >> belongs to the specification and not to the file name, so it is cut off
            // before the file is written.
            if (errorFile.starts_with(">>"))
                errorFile.erase(0, 2);
            // An empty error file looks like a compile without messages, which lets the build go
            // on to the next unit and the link.
            test::writeFile(errorFile, "");
        };
    };
    host.world.writeSettings("first-run.ini");
    // Started through the host directly, because the fixture's start takes no options.
    host.start(std::move(options));
    auto &navigator = *main().findChild<Tfzdwnavigate *>();
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    main().SetProject(folder + "main.pjt");

    run(navigator, node(navigator, "Source", "b"), NavCommand::CompileUnit);
    // The command does two things: it makes the unit the compile unit and compiles it alone, with
    // neither the other unit nor a link.
    EXPECT_EQ(main().CompileUnit(), "sub/b");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileBase, folder + "sub/b");

    // Cleared so that the count below covers only the second command.
    requests.clear();
    run(navigator, child(root(navigator), "Output"), NavCommand::BuildAll);
    ASSERT_EQ(requests.size(), 3u) << "both units, then the link";
    EXPECT_EQ(requests[2].outputKind.substr(0, 1), "L");
    EXPECT_NE(root(navigator), nullptr) << "the tree was rebuilt after the build";
    answers.verify();
}

TEST_F(Navigator, RecentProjectsAndTheViewActions)
{
    Tfzdwnavigate &navigator = start("navigator-projects.ini");
    QListWidget &list = navigator.projectlist();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1)->text().toStdString(), "missing");

    // The project was the third of the list, so it moves to the top and the other two each move
    // down one place. That is how missing comes to be number 3 in the saved settings below.
    main().OpenProject(host.world.folderA + "other.pjt");
    EXPECT_EQ(list.item(0)->text().toStdString(), "other") << "moved to the top";
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.currentRow(), 2) << "the last entry is selected";

    // The view actions show and hide their panels.
    TAction &files = main().Actions().Get("ViewProjectFiles");
    // Update brings the action's checked state in line with its panel, so it is called before each
    // reading of this action.
    files.Update();
    EXPECT_TRUE(files.Checked());
    files.Execute();
    files.Update();
    EXPECT_FALSE(files.Checked());
    // A second action that reports the state of the files panel, so it has to be off as well.
    EXPECT_FALSE(main().Actions().Get("projecttree").Checked());
    files.Execute();
    EXPECT_TRUE(navigator.FilesPanel().toggleViewAction()->isChecked());
    main().Actions().Get("ProjectListAct").Execute();
    // ProjectListAct brings up the projects panel as a window of its own and not docked.
    EXPECT_TRUE(navigator.ProjectsPanel().isFloating());

    // Closing the window writes the settings, so the values are read only after this line. Their
    // keys are looked up in lower case, as section and name joined by a bar.
    main().close();
    const auto values = host.world.settingsValues();
    EXPECT_EQ(values.at("projectlist|count"), "3");
    EXPECT_EQ(values.at("projectlist|1"), host.world.folderA + "other.pjt");
    EXPECT_EQ(values.at("projectlist|3"), host.world.project + "missing.pjt");
}

} // namespace
} // namespace qvx
