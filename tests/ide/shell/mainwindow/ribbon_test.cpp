// The main window's ribbon and classic menus run in-process on the offscreen platform: collapse
// and expand as set, the Compile page's debug-file button and button order, the button hints,
// the page and the search texts kept at close, the menu scheme switched both ways, the help
// icon's menu and the bold menu items.
#include <set>
#include <string>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/shell/core/windowstyle.h"
#include "ide/shell/programblock.h"
#include "platform/inifile.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/qtapp.h"
#include "ui/actionbinding.h"
#include "ui/aniicon.h"
#include "ui/ribbonbar.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Records what the menu scheme gives the navigator.
class RecordingNavigator final : public NavigatorSeam {
public:
    // A null menu is recorded as "none" instead of being skipped, so the list has one entry for
    // each call and back() is the latest.
    void SetCompileUnitMenu(QMenu *menu) override
    {
        menus.push_back(menu ? menu->objectName().toStdString() : "none");
    }
    void MarkCompileUnit() override { ++marks; }
    // Keeps the name alone; the style is passed by reference and is not held on to.
    void ApplyWindowStyle(const WindowStyle &style) override { styles.push_back(style.Name); }
    std::vector<std::string> menus;
    std::vector<std::string> styles;
    int marks = 0;
};

// Unlike a test that keeps its program in a local, this fixture holds it as a member, because
// start() returns a reference to the window inside it.
class Ribbon : public ::testing::Test {
protected:
    Ribbon() { test::testApplication(); }

    // The program block with the world's fakes on the given settings, shown and active.
    Tfzdwmain &start(const std::string &settingsFile)
    {
        // Written first, because the start reads the menu scheme, the page and the search texts
        // from it.
        world.writeSettings(settingsFile);
        test::StartOptions options;
        // Runs while the program is being started, before start() returns, so capturing this is
        // enough.
        options.adjust = [this](MainWindowParts &parts) {
            auto recording = std::make_unique<RecordingNavigator>();
            // The pointer is taken before the recorder is moved into the parts. The program owns
            // the object from then on, and the tests read it through navigator.
            navigator = recording.get();
            parts.Seams.Navigator = std::move(recording);
        };
        program = test::startProgram(world, observed, std::move(options));
        Tfzdwmain &main = *program->MainWindow();
        // The collapsing follows the keyboard focus, and a widget can only receive it in an active
        // window.
        main.activateWindow();
        // EXPECT instead of ASSERT, because ASSERT returns without a value and this method has to
        // return the window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        return main;
    }

    // Searches the whole ribbon, pages not shown included, and gives null when no button has the
    // name.
    QToolButton *ribbonButton(Tfzdwmain &main, const char *name)
    {
        return main.Ribbon().findChild<QToolButton *>(QString::fromLatin1(name));
    }

    // The names of the enabled actions as a set, so two menu schemes can be compared without
    // regard to order.
    std::set<std::string> enabledActions(Tfzdwmain &main)
    {
        // Brings the enabled states up to date first; without it the set could show the state
        // before the last change.
        main.Actions().UpdateAll();
        std::set<std::string> enabled;
        for (std::size_t i = 0; i < main.Actions().Count(); ++i) {
            if (main.Actions().At(i).Enabled())
                enabled.insert(main.Actions().At(i).Name());
        }
        return enabled;
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    // Not owned: set while the program starts and valid as long as the program lives.
    RecordingNavigator *navigator = nullptr;
    // Declared last and so destroyed first, while the world, the observed parts and the dialogs it
    // uses still exist.
    std::unique_ptr<ZdwProgram> program;
};

// The focus is moved to the ribbon and away again twice, first with the option checked and then
// unchecked; only the first time does the ribbon close behind it.
TEST_F(Ribbon, CollapsesWhenTheFocusLeavesOnlyWhileCollapsMenuIsChecked)
{
    Tfzdwmain &main = start("ribbon-collapsing.ini");
    RibbonBar &ribbon = main.Ribbon();
    ASSERT_EQ(main.menuWidget(), &ribbon);
    EXPECT_EQ(ribbon.currentPage(), 4);
    EXPECT_EQ(ribbon.pageCaption(4).toStdString(), "Compile ");
    EXPECT_FALSE(main.RibbonExpanded()) << "Collaps Menu is checked";

    // Focus changes are delivered at once in an active window, so the state can be checked on the
    // next line.
    ribbon.tabRow().setFocus();
    ASSERT_TRUE(main.RibbonExpanded()) << "the ribbon took the focus";
    // While the ribbon has the focus, the commands still have to apply to the document that was
    // active before.
    EXPECT_TRUE(main.IsFocusOnToolbar()) << "the active document stays what it was";
    main.FileTabs().setFocus();
    EXPECT_FALSE(main.RibbonExpanded()) << "the focus went to the file tabs";
    EXPECT_FALSE(main.IsFocusOnToolbar());

    // A second way to open it: a double click on the current page's tab, while the focus is
    // elsewhere and the ribbon is collapsed.
    QTest::mouseDClick(&ribbon.tabRow(), Qt::LeftButton, {},
                       ribbon.tabRow().tabRect(4).center());
    EXPECT_TRUE(main.RibbonExpanded());

    main.Actions().Get("MenuHide").Execute(); // unchecked now
    ASSERT_FALSE(main.Actions().Get("MenuHide").Checked());
    // The same round trip as above, so the different outcome is due to the option alone.
    ribbon.tabRow().setFocus();
    main.FileTabs().setFocus();
    EXPECT_TRUE(main.RibbonExpanded()) << "it stays open";
}

// Execute toggles the option. Unchecking it opens the ribbon at once, while checking it again does
// not close one that is open; that waits for the focus to leave.
TEST_F(Ribbon, CollapsMenuExpandsACollapsedRibbonWhenUnchecked)
{
    Tfzdwmain &main = start("ribbon-collapsing.ini");
    ASSERT_FALSE(main.RibbonExpanded());
    main.Actions().Get("MenuHide").Execute(); // unchecked: the collapsed ribbon opens
    EXPECT_TRUE(main.RibbonExpanded());
    main.Actions().Get("MenuHide").Execute(); // checked: an open ribbon stays open
    EXPECT_TRUE(main.RibbonExpanded());
}

// One debug file format: the number the build services report, and the action and hint expected on
// the button for it.
struct DebugFileRow {
    const char *name;
    int format;
    const char *action;
    const char *hintTitle; // the action's caption, as every ribbon button's hint shows it
};
class RibbonDebugFile : public Ribbon, public ::testing::WithParamInterface<DebugFileRow> {};

// The view is chosen when the Compile page is entered, so the format has to be set while another
// page is shown.
TEST_P(RibbonDebugFile, EnteringCompileBindsTheViewOfTheFormat)
{
    Tfzdwmain &main = start("ribbon-expanded.ini");
    // Guards the premise: if Compile were already current, setting it below would be no change and
    // the page would not be entered.
    ASSERT_EQ(main.Ribbon().currentPage(), 0);
    observed.build->debugFileFormat = GetParam().format;
    // The page is found by its caption, and the blank at the end is part of it.
    main.Ribbon().setCurrentPage(main.Ribbon().pageIndex(QStringLiteral("Compile ")));

    ASSERT_NE(main.DebugFileAction(), nullptr);
    EXPECT_EQ(main.DebugFileAction()->objectName().toStdString(), GetParam().action);
    auto *button = main.Ribbon().findChild<QToolButton *>(QStringLiteral("DebugFileButton"));
    ASSERT_NE(button, nullptr);
    // The button's own text is the same for both formats; only the action behind it and the hint
    // change.
    EXPECT_EQ(button->text().toStdString(), "Debug &File");
    EXPECT_EQ(button->property("hintTitle").toString().toStdString(), GetParam().hintTitle);
}
const DebugFileRow kDebugFileRows[] = {
    {"Coff", 4, "ViewCOFFAct", "COFF Debug File"},
    {"Cod", 1, "ViewCODAct", "COD Debug File"},
};
// Each case is named after its row, so the report says Coff or Cod.
INSTANTIATE_TEST_SUITE_P(Rows, RibbonDebugFile, ::testing::ValuesIn(kDebugFileRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The Compile page's buttons, left to right as its table lists them.
const char *const kCompileButtons[] = {
    "ActionCompile__TOOLBARBUTTON__Compile", "buildall__TOOLBARBUTTON__Compile",
    "BuildAllAct__TOOLBARBUTTON__Compile",   "CleanAct__TOOLBARBUTTON__Compile",
    "separatelink__TOOLBARBUTTON__Compile",  "MakeFilePrjAct__TOOLBARBUTTON__Compile",
    "DebugFileButton",
};

// Checks the order after each event that could disturb it: a document opened, actions hidden and
// shown, and a layout loaded twice.
TEST_F(Ribbon, CompileButtonsKeepTheTableOrderThroughVisibilityChangesAndLayouts)
{
    Tfzdwmain &main = start("ribbon-expanded.ini");
    main.resize(1600, main.height()); // room for every group of the page
    main.Ribbon().setCurrentPage(main.Ribbon().pageIndex(QStringLiteral("Compile ")));
    // Walks the table and requires each button to lie further right than the one before. An ASSERT
    // in here leaves only the lambda, so the steps after the call still run.
    const auto expectInOrder = [&](const char *when) {
        // Pending layout work has to be done first, or the positions read below would be the old
        // ones.
        QApplication::processEvents();
        // Below any valid position, so a first button at x = 0 passes.
        int left = -1;
        for (const char *name : kCompileButtons) {
            QToolButton *button = ribbonButton(main, name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isVisible()) << name << ", " << when;
            // Strictly greater, so two buttons at the same place fail as well.
            EXPECT_GT(button->x(), left) << name << ", " << when;
            left = button->x();
        }
    };
    expectInOrder("at start");

    ASSERT_GE(main.OpenFileByExt(world.project + "main.c", false), 0);
    expectInOrder("a C source opened");

    // Hidden in table order but shown again in reverse. A tool bar that simply appended what
    // reappears would end up with the order turned round.
    for (const char *name :
         {"ActionCompile", "buildall", "BuildAllAct", "CleanAct", "separatelink", "MakeFilePrjAct"})
        main.Actions().GetNamed(name).SetVisible(false);
    // Lets the hiding take effect before the showing, so that the two do not cancel out within one
    // layout pass.
    QApplication::processEvents();
    for (const char *name :
         {"MakeFilePrjAct", "separatelink", "CleanAct", "BuildAllAct", "buildall", "ActionCompile"})
        main.Actions().GetNamed(name).SetVisible(true);
    expectInOrder("the actions hidden and shown again");

    // A desktop loads its layout so, at every start but the first: the tool bar's buttons are
    // put back from the layout's list, which leaves the Debug File button out.
    main.Seams().Toolbar->SaveNamedLayout("", "Kept");
    main.Seams().Toolbar->LoadNamedLayout("", "Kept");
    expectInOrder("a layout loaded");
    // The second load starts from a bar that already had its Debug File button put back, so it
    // shows that the repair can be repeated.
    main.Seams().Toolbar->LoadNamedLayout("", "Kept");
    expectInOrder("the layout loaded again");
}

TEST_F(Ribbon, ButtonHintsTitleTheCaptionAndKeyAndMarkTheHintShown)
{
    Tfzdwmain &main = start("ribbon-collapsing.ini");
    QToolButton *compile = ribbonButton(main, "ActionCompile__TOOLBARBUTTON__Compile");
    ASSERT_NE(compile, nullptr);
    // The caption, two blanks and the key in brackets.
    EXPECT_EQ(compile->property("hintTitle").toString().toStdString(), "Compile  (F9)");
    EXPECT_FALSE(compile->property("hintBody").toString().isEmpty());
    EXPECT_EQ(compile->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(compile->text().toStdString(), "Compile") << "the caption, without key or mnemonic";

    EXPECT_FALSE(main.HintShown);
    // A tooltip event made by hand and sent directly, so there is no hover delay to wait for. It
    // carries the same point in the button's and the screen's coordinates.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), compile->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(compile, &hover);
    EXPECT_TRUE(main.HintShown);
    EXPECT_EQ(main.HintControl, compile);
    // Leaving the window hides the hint, so the mark must not stay set.
    main.FormDeactivate();
    EXPECT_FALSE(main.HintShown);
}

// The stored list is full at ten. "needle" goes in front and pushes the last one out; "gamma" is
// already there and moves to the front. That leaves gamma, needle, alpha and so on, with iota at
// index 9.
TEST_F(Ribbon, ClosingKeepsThePageShownLastAndTheTenNewestSearchTexts)
{
    Tfzdwmain &main = start("ribbon-expanded.ini");
    QComboBox &find = main.FindCombo();
    ASSERT_EQ(find.count(), 10) << "two of the twelve stored are beyond the limit";
    EXPECT_EQ(find.itemText(0).toStdString(), "alpha");

    find.setFocus();
    find.lineEdit()->setText(QStringLiteral("needle"));
    // Return is what enters the text into the list; setting the text alone does not search.
    QTest::keyClick(find.lineEdit(), Qt::Key_Return);
    find.lineEdit()->setText(QStringLiteral("gamma")); // moves up, not in twice
    QTest::keyClick(find.lineEdit(), Qt::Key_Return);
    main.Ribbon().setCurrentPage(6);
    main.findChild<QCheckBox *>(QStringLiteral("IgnoreCaseBox"))->click();
    // The values are read after this, because the close is what writes them.
    main.close();

    const auto after = world.settingsValues();
    EXPECT_EQ(after.at("zdwform|menupage"), "6");
    EXPECT_EQ(after.at("zdwform-search|matchcase"), "1") << "the Ignore Case box";
    EXPECT_EQ(after.at("search-mru|count"), "10");
    EXPECT_EQ(after.at("search-mru|item0"), "gamma");
    EXPECT_EQ(after.at("search-mru|item1"), "needle");
    EXPECT_EQ(after.at("search-mru|item2"), "alpha");
    EXPECT_EQ(after.at("search-mru|item9"), "iota");
    // Index 10 would be an eleventh entry; the list is cut and not merely counted as ten.
    EXPECT_EQ(after.count("search-mru|item10"), 0u);
}

// Starts in the classic scheme, picks a compiler there and switches to the ribbon, which has to
// take over both the choice and the states of the commands.
TEST_F(Ribbon, ClassicMenusSelectTheCompilerAndSwitchBackToTheRibbon)
{
    Tfzdwmain &main = start("classic-menus.ini");
    ASSERT_TRUE(main.ClassicMenuInUse());
    EXPECT_EQ(main.menuWidget(), &main.ClassicMenuBar());
    EXPECT_EQ(navigator->menus.back(), "CompileUnitMenu");
    EXPECT_EQ(navigator->styles, std::vector<std::string>{"Office 2003 Silver"}) << "the default";
    EXPECT_FALSE(main.Ribbon().isVisible());
    // Disabled while the classic menus are in use. It is the one action whose state differs
    // between the schemes, as the comparison at the end shows.
    EXPECT_FALSE(main.Actions().Get("ShowFileMenuAct").Enabled());

    QAction *zki = nullptr;
    std::vector<std::string> radios;
    for (QAction *item : main.ClassicCompileMenu().actions()) {
        // The compiler items belong to an action group, and other items of the menu do not, which
        // tells them apart.
        if (!item->actionGroup())
            continue;
        radios.push_back(item->text().toStdString());
        if (item->text().startsWith(QStringLiteral("ZKI")))
            zki = item;
    }
    EXPECT_EQ(radios, (std::vector<std::string>{"ZKA PIC12", "ZKE 14 bit", "ZKI PIC18"}));
    ASSERT_NE(zki, nullptr);
    zki->trigger();
    // The group is exclusive: one item is checked and the others are not.
    for (QAction *item : zki->actionGroup()->actions())
        EXPECT_EQ(item->isChecked(), item == zki) << item->text().toStdString();
    EXPECT_EQ(main.SelectedCompilerIndex(), 2);

    // Taken before the switch, since the classic state cannot be read afterwards.
    const std::set<std::string> classicEnabled = enabledActions(main);
    // The editor properties hold the menu scheme: stored, then loaded into them.
    IniFile settings(world.settingsFile());
    settings.WriteInteger("EditOptions", "MenuStyle", 0);
    main.Seams().EditorProperties->LoadSettings(settings);
    main.ApplyWindowStyle();
    EXPECT_FALSE(main.ClassicMenuInUse());
    EXPECT_EQ(main.menuWidget(), &main.Ribbon());
    EXPECT_TRUE(main.Ribbon().isVisible());
    EXPECT_FALSE(main.ClassicMenuBar().isVisible());
    EXPECT_EQ(navigator->menus.back(), "CompileButtonMenu");
    // One mark from the start in the classic scheme and one from the switch back.
    EXPECT_EQ(navigator->marks, 2) << "the compile unit is marked after each switch";
    std::set<std::string> ribbonEnabled = enabledActions(main);
    // erase() returns the number removed, so 1 proves the action is enabled in the ribbon. With it
    // gone, the two sets have to be equal.
    EXPECT_EQ(ribbonEnabled.erase("ShowFileMenuAct"), 1u);
    EXPECT_EQ(ribbonEnabled, classicEnabled);
    EXPECT_EQ(main.SelectedCompilerIndex(), 2) << "the combo follows the classic choice";
}

TEST_F(Ribbon, AltHOpensTheHelpMenuUnderTheHelpIcon)
{
    Tfzdwmain &main = start("ribbon-expanded.ini");
    // Runs the action itself instead of sending the key. It returns with the menu open, so the
    // menu can be measured.
    main.Actions().Get("Show_HELP_MENU").Execute();
    ASSERT_TRUE(main.HelpMenu().isVisible());
    // Mapped to screen coordinates, because the geometry of a popup menu is given in them.
    const QRect icon(main.HelpButton().mapToGlobal(QPoint(0, 0)), main.HelpButton().size());
    // QRect::bottom() is the last row inside the rectangle: an icon with top 10 and height 20 has
    // bottom 29, so the menu begins at 30.
    EXPECT_EQ(main.HelpMenu().geometry().top(), icon.bottom() + 1);
    // An open popup would keep grabbing the input while the fixture is taken down.
    main.HelpMenu().close();
}

TEST_F(Ribbon, TaggedNewAndOpenItemsAreBoldAndLarger)
{
    Tfzdwmain &main = start("ribbon-expanded.ini");
    // The font Qt uses for menus in particular, which can differ from the application's general
    // one.
    const QFont menuFont = QApplication::font("QMenu");
    for (const char *name : {"NewSourceFileAct", "OpenSourceFileAct"}) {
        const QFont font = main.ActionBinding().qaction(name)->font();
        EXPECT_TRUE(font.bold()) << name;
        // Three points above the menu font, so 9 points become 12.
        EXPECT_DOUBLE_EQ(font.pointSizeF(), menuFont.pointSizeF() + 3) << name;
    }
    // The counterpart without the tag, which shows that the bold font is not given to the whole
    // menu.
    EXPECT_FALSE(main.ActionBinding().qaction("OpenListFileAct")->font().bold());
}

// The commands a tool bar's overflow menu offers, submenus included.
void addListed(const QMenu &menu, QSet<QString> &reached)
{
    for (QAction *item : menu.actions()) {
        // The item that opens a submenu is no command itself; the items inside it are, at any
        // depth.
        if (item->menu())
            addListed(*item->menu(), reached);
        else if (!item->isSeparator())
            reached << (item->objectName().isEmpty() ? item->text() : item->objectName());
    }
}

// A command counts as reachable when its button lies wholly inside the ribbon or when the overflow
// menu of its tool bar offers it.
TEST_F(Ribbon, EveryCommandOfEveryPageIsReachableAt1024PixelsWide)
{
    Tfzdwmain &main = start("ribbon-expanded.ini");
    // A maximised state restored from the settings would overrule the width set next.
    main.setWindowState(Qt::WindowNoState);
    main.resize(1024, 768);
    RibbonBar &ribbon = main.Ribbon();
    // Collected over the pages, so one failure names each missing command with its page.
    QStringList unreachable;
    for (int page = 0; page < ribbon.pageCount(); ++page) {
        ribbon.setCurrentPage(page);
        // Runs the event loop once, so the new page is laid out before it is measured.
        QTest::qWait(0);
        const QRect shown(QPoint(0, 0), ribbon.size());
        for (QToolBar *toolBar : ribbon.toolBars(page)) {
            // Asks whether the bar was hidden on purpose; such a bar offers nothing at present.
            if (toolBar->isHidden())
                continue;
            QSet<QString> reached;
            // The name Qt gives the button that a tool bar shows when its contents do not fit.
            // Only direct children are searched, so one from a nested bar is not taken.
            auto *extension = toolBar->findChild<QToolButton *>(
                QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
            if (extension && extension->isVisible()) {
                // The menu is looked up after the click, since opening it is what fills it.
                QTest::mouseClick(extension, Qt::LeftButton);
                if (auto *menu = toolBar->findChild<QMenu *>(QStringLiteral("RibbonOverflowMenu"))) {
                    addListed(*menu, reached);
                    // Hidden again, so the popup does not catch the click meant for the next tool
                    // bar.
                    menu->hide();
                }
            }
            for (QAction *placed : toolBar->actions()) {
                // Separators and widgets such as combo boxes give null here and are passed over,
                // as are actions that are not visible.
                auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(placed));
                if (!button || !placed->isVisible())
                    continue;
                // The same naming as in addListed, the object name or else the text; if the two
                // differed, a listed command would seem unreachable.
                const QString command = button->defaultAction()
                                            ? button->defaultAction()->objectName()
                                            : button->text();
                const QRect at(button->mapTo(&ribbon, QPoint(0, 0)), button->size());
                // contains() asks for the whole button. At a width of 1024, one that starts at
                // 1010 and is 40 wide is cut off and has to be in the menu.
                if (!(button->isVisible() && shown.contains(at)) && !reached.contains(command))
                    unreachable << ribbon.pageCaption(page) + command;
            }
        }
    }
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(", ").toStdString();
}

} // namespace
} // namespace qvx
