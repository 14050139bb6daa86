// The toolbar dialog on the running main window (offscreen): layouts saved to and loaded from
// the desktops file, the customizer, the Toolbars and Keyboard tabs and the "Shortcuts" section.
#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "ide/shell/core/toolbarlayout.h"
#include "ide/shell/programblock.h"
#include "ide/shell/toolbarbutton.h"
#include "ide/shell/toolbarcustomizer.h"
#include "ide/shell/toolbarsetu.h"
#include "ide/shell/zdwactiontable.h"
#include "platform/textkit.h"
#include "platform/inifile.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/overlap.h"
#include "tests/support/qtapp.h"
#include "ui/actionbinding.h"
#include "ui/core/helphandler.h"
#include "ui/ribbonbar.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using Items = std::vector<std::string>;

// A tool bar's items as a layout names them, in order.
Items itemsOf(const QToolBar &toolBar)
{
    // Separators are given the marker that layouts store, so the result compares directly with
    // storedItems(). A placed item that is neither a separator nor a button with an action is left
    // out.
    Items items;
    for (const QAction *placed : toolBar.actions()) {
        if (placed->isSeparator())
            items.emplace_back(kToolbarSeparator);
        else if (const QAction *action = ItemButtonAction(*placed))
            items.push_back(action->objectName().toStdString());
    }
    return items;
}

Items storedItems(const IniFile &ini, const std::string &layout, const std::string &toolBar)
{
    Items items;
    // A missing count reads as -1, the loop does not run and the result is empty, just as for a
    // count of 0. With a count of 3 the keys Tools-BUTTON-0 to Tools-BUTTON-2 are read, and "?"
    // marks one that is missing.
    const int count = ini.ReadInteger(layout + "-buttons", toolBar + "-COUNT", -1);
    for (int i = 0; i < count; ++i)
        items.push_back(ini.ReadString(layout + "-Buttons", toolBar + "-BUTTON-" + std::to_string(i), "?"));
    return items;
}

// Returns the item placed on the tool bar, not the command it stands for: ItemShown() and
// defaultWidget() need the placed one. The first match wins, and null means the command is not on
// this tool bar.
QAction *placedFor(const QToolBar &toolBar, const std::string &actionName)
{
    for (QAction *placed : toolBar.actions()) {
        const QAction *action = ItemButtonAction(*placed);
        if (action && action->objectName().toStdString() == actionName)
            return placed;
    }
    return nullptr;
}

// The whole text has to match. For a missing line the result is -1, which setCurrentRow() takes as
// "no current row", so a wrong caption leaves nothing selected instead of failing at once.
int rowOf(const QListWidget &list, const QString &text)
{
    const auto found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list.row(found.first());
}

// One test can run the program several times over the same world: the desktops file carries
// layouts and shortcuts from one run to the next, and that is how the restart tests see what was
// saved.
class Toolbars : public ::testing::Test {
protected:
    Toolbars()
    {
        // Qt needs its application object before a widget is created, so this comes before any
        // start().
        test::testApplication();
        world.writeSettings("previous-run.ini");
    }

    // The caller owns the program, and pointers to its window or dialog are good only while it
    // lives. Tests with two runs put the first in its own block so that it is gone before the
    // second starts.
    std::unique_ptr<ZdwProgram> start()
    {
        ProgramOptions options;
        options.StartFolder = world.folderA;
        options.HeadlessRule = false;
        options.Parts = [this] {
            MainWindowParts parts = world.parts();
            // The world's tool bar part is replaced by the one with the real dialog; dialogOf()
            // depends on this exact type.
            parts.Seams.Toolbar = MakeToolbarSetupSeam();
            // Compiling is reduced to a counter and an empty error file, which lets the shortcut
            // test see how often a key reached the command.
            parts.Compile = [this](const CompileRequest &request) {
                ++compiles;
                // A leading ">>" belongs to the specification and not to the file name:
                // ">>main.err" is written as "main.err", and a name without it is used as it is.
                std::string errorFile = request.errorFileSpec;
                if (errorFile.starts_with(">>"))
                    errorFile.erase(0, 2);
                test::writeFile(errorFile, "");
            };
            return parts;
        };
        auto program = std::make_unique<ZdwProgram>(std::vector<std::string>{}, std::move(options));
        // EXPECT rather than ASSERT, because this function returns a value.
        EXPECT_TRUE(program->Start());
        return program;
    }

    static TFrmToolBar &dialogOf(Tfzdwmain &main)
    {
        // The cast to a reference throws std::bad_cast if another kind of seam was installed, so a
        // wrong setup cannot go unnoticed.
        auto &seam = dynamic_cast<ToolbarSetupSeam &>(*main.Seams().Toolbar);
        return *seam.Dialog();
    }

    // The desktops file starts as a fixture of tests/ide/shell/data/toolbars.
    void useDesktops(const char *fixture)
    {
        // Replaces the whole desktops file. Call it before start(), which reads the shortcuts from
        // this file and adds the default layout to it.
        test::writeFile(desktops(), test::readFile(std::string(QVX_SOURCE_ROOT) +
                                                   "/tests/ide/shell/data/toolbars/" + fixture));
    }
    std::string desktops() const { return GetDesktopsIniName(); }

    test::ShellWorld world;
    // Counts over all runs of one test, since it belongs to the fixture and not to the program.
    int compiles = 0;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
};

TEST_F(Toolbars, StartRegistersEveryToolbarAndSavesTheDefaultLayout)
{
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    TFrmToolBar &dialog = dialogOf(main);

    const std::vector<QToolBar *> registered = dialog.Toolbars();
    // front() and back() below need a list that is not empty, so this check has to stop the test.
    ASSERT_GE(registered.size(), 3u);
    EXPECT_EQ(registered.front(), &main.StandardToolBar()) << "the top area comes first";
    EXPECT_EQ(registered.back()->objectName(), "User Toolbar") << "the ribbon's last page";
    EXPECT_EQ(dialog.ToolbarList().count(), static_cast<int>(registered.size()));

    QToolBar &standard = main.StandardToolBar();
    EXPECT_TRUE(standard.isHidden());
    EXPECT_EQ(standard.iconSize(), QSize(16, 16));
    const Items standardItems = itemsOf(standard);
    EXPECT_EQ(std::count(standardItems.begin(), standardItems.end(), std::string(kToolbarSeparator)), 0)
        << "the default list's separators are skipped";
    ASSERT_NE(placedFor(standard, "ActionCompile"), nullptr);
    EXPECT_TRUE(ItemShown(*placedFor(standard, "ActionCompile")));
    // This button is checked only if the tool bar has it; its absence is accepted.
    if (QAction *enable = placedFor(standard, "ActionDbgEnable")) {
        EXPECT_TRUE(ItemShown(*enable));
    }

    const IniFile ini(desktops());
    // The saved default layout must match what is on the tool bar now, item by item and in order.
    EXPECT_EQ(storedItems(ini, "DEFAULT_TOOLBAR_SEC", "Edit"), itemsOf(*dialog.ToolbarNamed("Edit")));
    EXPECT_EQ(ini.ReadString("DEFAULT_TOOLBAR_SEC-VISIBLE-TOOLBARS", "StandardToolBar", "?"), "0");
    EXPECT_EQ(ini.ReadString("DEFAULT_TOOLBAR_SEC-TOOLBAR", "USER_NAME", "?"), "User Toolbar");
    // In position sections the dock area comes before the layout's name, unlike the other
    // sections, which begin with the layout. Code that looks for a layout by its prefix misses
    // these; the round trip test checks one separately after erasing.
    EXPECT_EQ(ini.ReadString("TopDockPanel-DEFAULT_TOOLBAR_SEC-POSITION", "StandardToolBar-AREA", "?"),
              "TopDockPanel");
    EXPECT_TRUE(ini.ValueExists("TopDockPanel-DEFAULT_TOOLBAR_SEC-POSITION", "StandardToolBar-LINE"));

    // The options menu lists the tool bars in reverse order above its own items.
    const QList<QAction *> menu = dialog.OptionsMenu().actions();
    // Strictly more entries than tool bars, because the menu's own items follow them.
    ASSERT_GT(menu.size(), static_cast<qsizetype>(registered.size()));
    EXPECT_EQ(menu.first()->text().toStdString(), "User Toolbar");
    // The reversed list puts the first registered tool bar last: with 3 tool bars the entries are
    // 0 to 2, and number 2 is Standard.
    EXPECT_EQ(menu.at(static_cast<qsizetype>(registered.size()) - 1)->text(), "Standard");

    // A visibility action flips its tool bar and follows it.
    TAction &help = dialog.VisibilityActions().At(
        static_cast<std::size_t>(std::find(registered.begin(), registered.end(),
                                           dialog.ToolbarNamed("Help")) - registered.begin()));
    // The action was fetched by the position of Help among the registered tool bars, so both lists
    // have to keep the same order.
    EXPECT_EQ(help.Category(), "Toolbars");
    ASSERT_TRUE(help.Execute());
    EXPECT_TRUE(dialog.ToolbarNamed("Help")->isHidden());
    EXPECT_FALSE(help.Checked());
    main.close();
}

// The round trip: the customizer and the dialog change the tool bars, a named layout keeps
// them, a fresh window gets them back, Reset Toolbars restores the start, erasing leaves nothing.
TEST_F(Toolbars, LayoutRoundTripThroughCustomizerAndDialog)
{
    // Both lists live outside the first run's block because the second run is compared with them.
    Items expected;
    Items original;
    {
        auto program = start();
        Tfzdwmain &main = *program->MainWindow();
        TFrmToolBar &dialog = dialogOf(main);
        QToolBar *tools = dialog.ToolbarNamed("Tools");
        ASSERT_NE(tools, nullptr);
        original = itemsOf(*tools);
        // The steps below remove row 1 and put a separator in its place; three items leave a
        // button on either side of it.
        ASSERT_GE(original.size(), 3u);

        dialog.show();
        // The current row decides which tool bar the Customize button opens.
        dialog.ToolbarList().setCurrentRow(rowOf(dialog.ToolbarList(), "Tools"));
        bool customized = false;
        // Queued before the click, because click() does not return until the modal customizer
        // closes. Capturing by reference works for that reason: the test's variables are still
        // alive when the lambda runs.
        QTimer::singleShot(0, [&] {
            auto *customizer = qobject_cast<ToolbarCustomizer *>(QApplication::activeModalWidget());
            ASSERT_NE(customizer, nullptr);
            EXPECT_EQ(customizer->windowTitle(), "Tools");
            // Starting from A, B, C, removing row 1 gives A, C. A separator added with row 0
            // current goes in after that row, giving A, separator, C.
            customizer->ItemList().setCurrentRow(1);
            customizer->RemoveButton().click();
            customizer->ItemList().setCurrentRow(0);
            customizer->SeparatorButton().click();
            // Set before OK is clicked, and checked after the dialog has closed. It stays false if
            // the lambda stopped early or did not run, since a failed ASSERT in there ends only
            // the lambda.
            customized = true;
            customizer->OkButton().click();
        });
        dialog.CustomizeButton().click();
        ASSERT_TRUE(customized);

        // The same edits are made on a copy of the original list: drop item 1, then insert the
        // separator at index 1.
        expected = original;
        expected.erase(expected.begin() + 1);
        expected.insert(expected.begin() + 1, std::string(kToolbarSeparator));
        // How many items a tool bar may hold depends on the screen's width, so the expected list
        // is cut by the same rule instead of being assumed to fit.
        const int limit = CustomizedItemLimit(QGuiApplication::primaryScreen()->geometry().width(),
                                              true, tools->iconSize().width());
        if (expected.size() > static_cast<std::size_t>(limit))
            expected.resize(static_cast<std::size_t>(limit));
        EXPECT_EQ(itemsOf(*tools), expected);
        // One less than the items, because the added separator gets no line in the command list.
        EXPECT_EQ(dialog.CommandList().count(),
                  static_cast<int>(expected.size()) - 1) << "listed again, one line per button";

        // Clearing the check mark is followed by OK before the tool bar's state is looked at.
        dialog.ToolbarList().item(rowOf(dialog.ToolbarList(), "Help"))->setCheckState(Qt::Unchecked);
        dialog.OkButton().click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.ToolbarNamed("Help")->isHidden());

        main.Seams().Toolbar->SaveNamedLayout(desktops(), "X");
        const IniFile ini(desktops());
        // The file is opened after the save, so these checks see what a later run would read.
        EXPECT_EQ(storedItems(ini, "X", "Tools"), expected);
        EXPECT_EQ(ini.ReadString("X-Buttons", "Tools-BUTTON-1", "?"), "--TOOLBAR_SEPARATOR--");
        EXPECT_EQ(ini.ReadString("X-VISIBLE-TOOLBARS", "Help", "?"), "0");
        EXPECT_EQ(ini.ReadString("X-VISIBLE_BUTTONS", "Tools-SEP_Tools1", "?"), "1");
        main.close();
    }

    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    TFrmToolBar &dialog = dialogOf(main);
    QToolBar *tools = dialog.ToolbarNamed("Tools");
    // Saving under a name does not make a layout the one used at start: it is in the file, but has
    // no effect until it is loaded by name.
    EXPECT_EQ(itemsOf(*tools), original) << "a new start builds the tool bars afresh";
    main.Seams().Toolbar->LoadNamedLayout(desktops(), "X");
    EXPECT_EQ(itemsOf(*tools), expected);
    EXPECT_TRUE(dialog.ToolbarNamed("Help")->isHidden());

    // Reset must undo both kinds of change the layout made, the items on Tools and the hidden
    // Help.
    main.Actions().Get("ResetToolbarsAct").Execute();
    EXPECT_EQ(itemsOf(*tools), original);
    EXPECT_FALSE(dialog.ToolbarNamed("Help")->isHidden());

    // The name comes first and the file second here, the reverse of SaveNamedLayout() and
    // LoadNamedLayout(). Both are strings, so the compiler does not notice a swap.
    main.Seams().Toolbar->EraseToolbarLayout("X", desktops());
    for (const std::string &section : IniFile(desktops()).ReadSections())
        EXPECT_FALSE(startsWithIgnoringCase(section, "X-")) << section;
    // This section starts with the area's name, so the loop over "X-" does not cover it.
    EXPECT_FALSE(IniFile(desktops()).SectionExists("TopDockPanel-X-POSITION"));
    // The default layout has to survive, or Reset Toolbars would have nothing to go back to.
    EXPECT_TRUE(IniFile(desktops()).SectionExists("DEFAULT_TOOLBAR_SEC-Buttons"));
    main.close();
}

TEST_F(Toolbars, LoadingTakesBothSpellingsAndKeepsButtonsItHadAlready)
{
    useDesktops("both-spellings.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    TFrmToolBar &dialog = dialogOf(main);
    QToolBar *edit = dialog.ToolbarNamed("Edit");
    QAction *paste = placedFor(*edit, "ActionEditPaste");
    ASSERT_NE(paste, nullptr);
    // The widget's address is kept so that it can be compared after loading. A placed button is a
    // QWidgetAction, and its default widget is the tool button itself.
    QWidget *pasteButton = static_cast<QWidgetAction *>(paste)->defaultWidget();

    main.Seams().Toolbar->LoadNamedLayout(desktops(), "L");
    EXPECT_EQ(itemsOf(*edit), (Items{"ActionEditCopy", "--TOOLBAR_SEPARATOR--", "ActionEditPaste",
                                     "ActionEditUndo"}));
    // The placed item is looked up again, because loading rebuilds the tool bar's order and the
    // earlier pointer need not be the one in use now.
    QAction *pasteAgain = placedFor(*edit, "ActionEditPaste");
    ASSERT_NE(pasteAgain, nullptr);
    // Being hidden does not take an item off the tool bar: Paste is still listed in its stored
    // place above.
    EXPECT_FALSE(ItemShown(*pasteAgain));
    EXPECT_EQ(static_cast<QWidgetAction *>(pasteAgain)->defaultWidget(), pasteButton)
        << "the same button, its drop-down menu kept";
    EXPECT_NE(static_cast<QToolButton *>(pasteButton)->menu(), nullptr);
    EXPECT_TRUE(ItemShown(*placedFor(*edit, "ActionEditCopy")));
    EXPECT_TRUE(dialog.ToolbarNamed("Help")->isHidden());
    EXPECT_FALSE(edit->isHidden());
    // Loading fills in the name field; the tool bar's title and the ribbon page are checked only
    // after the dialog's OK below.
    EXPECT_EQ(dialog.UserToolbarName().text(), "Mine");
    EXPECT_EQ(main.StandardToolBar().iconSize(), QSize(16, 16)) << "LARGE_ICONS is not applied";

    // The dialog's rename after T&oolbar/Keyboard: the user toolbar and its page.
    QTimer::singleShot(0, [&] { dialog.OkButton().click(); });
    // Opens the dialog modally. The click queued above runs inside its event loop, presses OK and
    // so lets Execute() return.
    main.Actions().Get("ToolbarKeyboardAct").Execute();
    EXPECT_EQ(dialog.UserToolbar()->windowTitle(), "Mine");
    EXPECT_GE(main.Ribbon().pageIndex("Mine"), 0);
    main.close();
}

TEST_F(Toolbars, UnknownNamesAndMissingItemsAreSkipped)
{
    useDesktops("unknown-action.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    TFrmToolBar &dialog = dialogOf(main);
    // Taken before loading, to show that this tool bar comes through unchanged.
    const Items tools = itemsOf(*dialog.ToolbarNamed("Tools"));
    main.Seams().Toolbar->LoadNamedLayout(desktops(), "U");
    // Of the names stored for Edit only one is a known command, and the others leave no gap or
    // placeholder behind.
    EXPECT_EQ(itemsOf(*dialog.ToolbarNamed("Edit")), Items{"ActionEditCut"})
        << "names are matched exactly";
    EXPECT_EQ(itemsOf(*dialog.ToolbarNamed("Tools")), tools)
        << "a tool bar without a stored count keeps its buttons";
    main.close();
}

TEST_F(Toolbars, LayoutWithoutButtonsLeavesThemAndAFloatingToolbarDocksBack)
{
    useDesktops("no-buttons.ini");
    // Both fixtures are joined into one file, so layout N and layout F can be loaded in the same
    // run.
    test::writeFile(desktops(), test::readFile(desktops()) +
                                    test::readFile(std::string(QVX_SOURCE_ROOT) +
                                                   "/tests/ide/shell/data/toolbars/floating.ini"));
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    TFrmToolBar &dialog = dialogOf(main);
    QToolBar *edit = dialog.ToolbarNamed("Edit");
    const Items before = itemsOf(*edit);

    main.Seams().Toolbar->LoadNamedLayout(desktops(), "N");
    // Items and visibility are stored apart: without a button list the order stays as it was, yet
    // the stored visibility still hides Cut.
    EXPECT_EQ(itemsOf(*edit), before);
    EXPECT_FALSE(ItemShown(*placedFor(*edit, "ActionEditCut")));
    EXPECT_TRUE(dialog.ToolbarNamed("Help")->isHidden());

    QToolBar &standard = main.StandardToolBar();
    // Moved to the left first. Otherwise the tool bar would already be at the top and the check
    // after loading F could not fail.
    main.addToolBar(Qt::LeftToolBarArea, &standard);
    main.Seams().Toolbar->LoadNamedLayout(desktops(), "F");
    EXPECT_FALSE(standard.isHidden());
    EXPECT_EQ(main.toolBarArea(&standard), Qt::TopToolBarArea);
    main.close();
}

TEST_F(Toolbars, StoredShortcutsAreReadAtStart)
{
    useDesktops("shortcuts.ini");
    auto program = start();
    TActionList &actions = program->MainWindow()->Actions();
    const TAction &save = actions.Get("ActionFileSave");
    // The first key stored becomes the primary one, and the rest become secondary keys in their
    // stored order.
    EXPECT_EQ(save.ShortCut(), TextToShortCut("Shift+Ctrl+S"));
    EXPECT_EQ(save.SecondaryShortCuts(),
              (std::vector<TShortCut>{TextToShortCut("Alt+S"), TextToShortCut("Shift+Ins")}));
    // An empty value leaves the table's key in force, while a text that names no key, as for Cut
    // in the next check, takes the key away.
    EXPECT_EQ(actions.Get("ActionCompile").ShortCut(), TextToShortCut("F9")) << "an empty value";
    EXPECT_EQ(actions.Get("ActionEditCut").ShortCut(), kNoShortCut) << "names no key";
    EXPECT_EQ(actions.Get("ActionFileClose").SecondaryShortCuts(),
              std::vector<TShortCut>{TextToShortCut("Shift+F11")})
        << "a key the table gives already is not added twice";
    program->MainWindow()->close();

    // The keys of the older form were read once and are now kept by the actions' names.
    const IniFile stored(desktops());
    // The separator in the file is a backslash followed by the letter t, two characters and not a
    // tab, hence the doubled backslash here.
    EXPECT_EQ(stored.ReadString("Shortcuts", "ActionFileSave", "?"), "Shift+Ctrl+S\\tAlt+S\\tShift+Ins");
    // The entry under the old name must be gone, or there would be two sources for the same
    // command's keys.
    EXPECT_FALSE(stored.ValueExists("Shortcuts", "File Save"));
    EXPECT_FALSE(stored.ValueExists("Shortcuts", "Compile Compile"));
}

// A second key for Compile, assigned on the Keyboard tab, is written and works after a restart.
TEST_F(Toolbars, SecondKeyAssignedOnTheKeyboardTab)
{
    {
        auto program = start();
        Tfzdwmain &main = *program->MainWindow();
        TFrmToolBar &dialog = dialogOf(main);
        dialog.show();
        // The Keyboard tab is the second one, at index 1.
        dialog.Tabs().setCurrentIndex(1);
        ASSERT_GE(rowOf(dialog.CategoryList(), "compile"), 0);
        EXPECT_GE(rowOf(dialog.CategoryList(), "options"), 0);
        EXPECT_EQ(rowOf(dialog.CategoryList(), "&options"), -1) << "without \"&\"";
        // The category is chosen first because it decides what the command list holds; the
        // command's row is looked up only after that.
        dialog.CategoryList().setCurrentRow(rowOf(dialog.CategoryList(), "compile"));
        dialog.KeyCommandList().setCurrentRow(rowOf(dialog.KeyCommandList(), "Compile"));
        ASSERT_EQ(dialog.CurrentKeys().count(), 1);
        EXPECT_EQ(dialog.CurrentKeys().item(0)->text(), "F9");
        // Assign stays off until a key has been entered, and becomes available as soon as the
        // sequence below is set.
        EXPECT_FALSE(dialog.AssignButton().isEnabled());
        EXPECT_FALSE(dialog.ResetAllButton().isEnabled());
        dialog.HotKey().setKeySequence(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_K));
        ASSERT_TRUE(dialog.AssignButton().isEnabled());
        dialog.AssignButton().click();
        ASSERT_EQ(dialog.CurrentKeys().count(), 2);
        // The key is shown with Shift before Ctrl, in the same spelling that is stored in the
        // file.
        EXPECT_EQ(dialog.CurrentKeys().item(1)->text(), "Shift+Ctrl+K");
        // Compile's caption follows the file on show; the key must not depend on it.
        main.Actions().Get("ActionCompile").SetCaption("Compile main.c");
        // OK comes after the caption was changed, so the shortcuts are saved while the caption no
        // longer reads "Compile".
        dialog.OkButton().click();

        EXPECT_EQ(IniFile(desktops()).ReadString("Shortcuts", "ActionCompile", "?"), "F9\\tShift+Ctrl+K");
        main.close();
    }
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    ASSERT_FALSE(main.Project().ProjectName.empty()) << "the world's project is open";
    // offerKey() reports whether a command took the key. The counter shows that it ran once for
    // each key: 1 after F9, 2 after the new one.
    EXPECT_TRUE(main.ActionBinding().offerKey(TextToShortCut("F9")));
    EXPECT_EQ(compiles, 1);
    EXPECT_TRUE(main.ActionBinding().offerKey(TextToShortCut("Shift+Ctrl+K")));
    EXPECT_EQ(compiles, 2);
    main.close();
}

// Remove takes exactly the key the line shows; a list left empty shows "(none)", and Assign
// then gives the action its primary key again.
TEST_F(Toolbars, RemoveAndAssignOnTheKeyboardTab)
{
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    TFrmToolBar &dialog = dialogOf(main);
    dialog.CategoryList().setCurrentRow(rowOf(dialog.CategoryList(), "file"));
    dialog.KeyCommandList().setCurrentRow(rowOf(dialog.KeyCommandList(), "Close"));
    // Close starts with a primary and a secondary key, so both kinds of removal can be tried on
    // it.
    ASSERT_EQ(dialog.CurrentKeys().count(), 2);
    // No line is chosen yet, so there is nothing for Remove to act on.
    EXPECT_FALSE(dialog.RemoveButton().isEnabled());
    // The secondary key on row 1 goes first; the primary one must stay as it is.
    dialog.CurrentKeys().setCurrentRow(1);
    dialog.RemoveButton().click();
    const TAction &close = main.Actions().Get("ActionFileClose");
    // The reference sees the change without OK being pressed: the dialog edits the actions
    // themselves.
    EXPECT_EQ(close.ShortCut(), TextToShortCut("Ctrl+F4"));
    EXPECT_TRUE(close.SecondaryShortCuts().empty());
    dialog.CurrentKeys().setCurrentRow(0);
    // With the last key gone the action has no shortcut, and the list shows a placeholder line
    // instead of being empty.
    dialog.RemoveButton().click();
    EXPECT_EQ(close.ShortCut(), kNoShortCut);
    ASSERT_EQ(dialog.CurrentKeys().count(), 1);
    EXPECT_EQ(dialog.CurrentKeys().item(0)->text(), "(none)");
    dialog.CurrentKeys().setCurrentRow(0);
    // The placeholder can be the current row, but it is no key, so Remove stays off.
    EXPECT_FALSE(dialog.RemoveButton().isEnabled());

    dialog.HotKey().setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_W));
    dialog.AssignButton().click();
    // An action without keys takes the new one as its primary key, whereas Compile, which had F9,
    // got it as a second key in the earlier test.
    EXPECT_EQ(close.ShortCut(), TextToShortCut("Ctrl+W"));
    ASSERT_EQ(dialog.CurrentKeys().count(), 1);
    EXPECT_EQ(dialog.CurrentKeys().item(0)->text(), "Ctrl+W");
    main.close();
}

// A key that another command holds is moved only when the user agrees, so one key never runs
// two commands.
TEST_F(Toolbars, AssigningAHeldKeyAsksAndMovesIt)
{
    const TShortCut key = TextToShortCut("Ctrl+Alt+K");
    // Chooses the command, enters the key and presses Assign. The sequence is the same combination
    // as key above; the two have to be changed together.
    const auto assign = [](TFrmToolBar &dialog, const char *command) {
        dialog.CategoryList().setCurrentRow(rowOf(dialog.CategoryList(), "file"));
        dialog.KeyCommandList().setCurrentRow(rowOf(dialog.KeyCommandList(), command));
        dialog.HotKey().setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
        dialog.AssignButton().click();
    };
    {
        auto program = start();
        Tfzdwmain &main = *program->MainWindow();
        TFrmToolBar &dialog = dialogOf(main);
        const TAction &open = main.Actions().Get("ActionFileOpen");
        const TAction &closeAll = main.Actions().Get("ActionFileCloseAll");
        assign(dialog, "Open");
        // No question is scripted for this first assignment: nobody holds the key yet, so it goes
        // through without asking.
        ASSERT_TRUE(open.HasShortCut(key));

        // The question opens while Assign is being clicked, so its answer has to be scripted
        // beforehand. No must leave both commands as they were.
        answers.expectQuestion("Ctrl+Alt+K is assigned to \"Open\"", MessageButton::No);
        assign(dialog, "Close All");
        EXPECT_TRUE(open.HasShortCut(key)) << "the user kept it there";
        EXPECT_FALSE(closeAll.HasShortCut(key));
        EXPECT_EQ(dialog.CurrentKeys().item(0)->text(), "(none)");

        answers.expectQuestion("Ctrl+Alt+K is assigned to \"Open\"", MessageButton::Yes);
        assign(dialog, "Close All");
        // After Yes the key has to leave the old holder as well as reach the new one.
        EXPECT_FALSE(open.HasShortCut(key));
        EXPECT_EQ(closeAll.ShortCut(), key);
        // Both questions must have been asked; one left unasked would still be in the script.
        EXPECT_TRUE(answers.verify().empty());
        dialog.OkButton().click();
        main.close();
    }
    auto program = start();
    TActionList &actions = program->MainWindow()->Actions();
    // After a restart both halves of the move are checked, since a saved key that was still listed
    // for Open as well would bring the conflict back.
    EXPECT_FALSE(actions.Get("ActionFileOpen").HasShortCut(key));
    EXPECT_EQ(actions.Get("ActionFileCloseAll").ShortCut(), key);
    program->MainWindow()->close();
}

TEST_F(Toolbars, TheMenusToolbarEntriesShowAndHideTheirToolbarsWithReadableButtons)
{
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    TFrmToolBar &dialog = dialogOf(main);
    TActionList &actions = main.Actions();
    // Each pair joins a menu entry's action with the title of the tool bar it controls.
    const char *const entries[][2] = {
        {"ToolbarGeneralAct", "General"}, {"ToolbarProjectAct", "Project"},
        {"ToolbarEditAct", "Edit"},       {"ToolbarCompileAct", "Compile"},
        {"ToolbarViewAct", "View"},       {"ToolbarDebugAct", "Debug"},
        {"ToolbarHelpAct", "Help"},       {"ToolbarCompilerSelectAct", "Compiler Select"},
        {"ToolbarToolsAct", "Tools"},
    };
    for (const auto &[name, caption] : entries) {
        SCOPED_TRACE(name);
        TAction &entry = actions.Get(name);
        QToolBar *toolBar = dialog.ToolbarNamed(caption);
        ASSERT_NE(toolBar, nullptr);
        entry.Update();
        EXPECT_TRUE(entry.Enabled());
        EXPECT_TRUE(entry.Checked());
        // The check goes on to the QAction bound to the entry, the object a menu shows, because
        // its state and its trigger are what the user meets.
        QAction *item = main.ActionBinding().qaction(entry);
        EXPECT_TRUE(item->isEnabled() && item->isCheckable() && item->isChecked());
        // Triggered twice: the first hides the tool bar, the second brings it back, so each entry
        // leaves the window as it found it. The check mark has to follow both times without a call
        // to Update().
        item->trigger();
        EXPECT_TRUE(toolBar->isHidden());
        EXPECT_FALSE(entry.Checked());
        item->trigger();
        EXPECT_FALSE(toolBar->isHidden());
        EXPECT_TRUE(entry.Checked());
    }

    // Off the ribbon a button shows a picture, never a caption cut to its width.
    for (QToolButton *button : main.StandardToolBar().findChildren<QToolButton *>()) {
        // A QToolBar also has tool buttons of its own, such as the extension button, which carry
        // no command and are passed over.
        if (!button->defaultAction())
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    main.close();
}

TEST_F(Toolbars, TheDialogsHelpButtonCoversNoControl)
{
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    TFrmToolBar &dialog = dialogOf(main);
    // The handler is in place before the dialog is shown, does nothing with the number it is
    // given, and is removed at the end of the test.
    ScopedHelpHandler help{[](int) {}};
    dialog.show();
    // Positions are final only once the window has been laid out and exposed, and the overlap
    // check depends on them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QToolButton *button = nullptr;
    for (QToolButton *candidate : dialog.findChildren<QToolButton *>()) {
        // The button is recognised by its text alone; if several had it, the last one found would
        // be used.
        if (candidate->text() == QStringLiteral("?"))
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // The names of covered controls are collected so that a failure says which ones are hidden
    // under the button.
    const QStringList under = test::controlsUnder(*button, dialog);
    EXPECT_TRUE(under.isEmpty()) << under.join(", ").toStdString();
    dialog.hide();
    main.close();
}

} // namespace
} // namespace qvx
