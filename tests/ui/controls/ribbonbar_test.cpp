// The ribbon's expand and collapse rules and its page-change reports, in a real window.
#include "ui/ribbonbar.h"

#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// A window with a three-page ribbon above a line edit that stands for the editor.
class RibbonBarTest : public ::testing::Test {
protected:
    RibbonBarTest()
    {
        // The layout belongs to the window, and so do the ribbon and editor, so the raw pointers
        // are never deleted here.
        auto *layout = new QVBoxLayout(&window);
        ribbon = new RibbonBar(&window);
        for (const char *caption : {"Compile ", "Debug ", "Tools "}) {
            // addPage returns the index that addToolBar needs. Three captions make pages 0 to 2,
            // and each gets one tool bar with one action.
            const int page = ribbon->addPage(QString::fromLatin1(caption));
            ribbon->addToolBar(page, QStringLiteral("Bar"))->addAction(QStringLiteral("Go"));
        }
        editor = new QLineEdit(&window);
        layout->addWidget(ribbon);
        layout->addWidget(editor);
    }

    // Focus moves only count in an active window, so tests that check focus call this first. A
    // failed ASSERT here returns from this helper only, though the test is still marked as failed.
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The point is in the tab row's own coordinates, so mouse events using it must be sent to the
    // tab row and not to the ribbon.
    QPoint tabCentre(int page) const { return ribbon->tabRow().tabRect(page).center(); }

    // Members are initialised in the order they are declared. This must stay above the window,
    // because Qt aborts when a QWidget is built without an application.
    QApplication &application = test::testApplication(); // before any widget
    QWidget window;
    RibbonBar *ribbon = nullptr;
    QLineEdit *editor = nullptr;
};

TEST_F(RibbonBarTest, PageChangeReportsFromAndToThenExpands)
{
    // Starting collapsed is what lets the last check prove that the page change expanded the
    // ribbon.
    ribbon->setExpanded(false);
    // Both handlers write to one list, so the comparison also checks that the announcement comes
    // before the change.
    std::vector<std::string> heard;
    QObject::connect(ribbon, &RibbonBar::pageAboutToChange, [&](int from, int to) {
        heard.push_back("about " + std::to_string(from) + "->" + std::to_string(to));
    });
    QObject::connect(ribbon, &RibbonBar::pageChanged,
                     [&](int page) { heard.push_back("changed " + std::to_string(page)); });

    ribbon->setCurrentPage(2);
    ribbon->setCurrentPage(2); // no change, no report
    ribbon->setCurrentPage(7); // no such page

    EXPECT_EQ(heard, (std::vector<std::string>{"about 0->2", "changed 2"}));
    EXPECT_EQ(ribbon->currentPage(), 2);
    EXPECT_TRUE(ribbon->isExpanded());
}

TEST_F(RibbonBarTest, StateChangesAreSignalledOnce)
{
    // The spy stores one argument list per emission, so at(1).at(0) is the new state in the second
    // signal. The ribbon starts expanded, so of the four calls only the second and fourth change
    // anything.
    QSignalSpy changes(ribbon, &RibbonBar::expandedChanged);
    ribbon->setExpanded(true); // already expanded
    ribbon->setExpanded(false);
    ribbon->setExpanded(false);
    ribbon->setExpanded(true);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_FALSE(changes.at(0).at(0).toBool());
    EXPECT_TRUE(changes.at(1).at(0).toBool());
}

struct FocusLeaves {
    const char *name;
    bool autoCollapse;
    bool expandedAfter;
};
class RibbonFocusLeaves : public RibbonBarTest, public ::testing::WithParamInterface<FocusLeaves> {};

TEST_P(RibbonFocusLeaves, CollapsesOnlyWithAutoCollapse)
{
    ribbon->setAutoCollapse(GetParam().autoCollapse);
    showActive();
    // Collapsed by hand so that the focus arriving on the tab row has something to expand. This
    // happens in both rows; only the step after it depends on the auto-collapse setting.
    ribbon->setExpanded(false);
    ribbon->tabRow().setFocus();
    ASSERT_TRUE(ribbon->isExpanded()) << "receiving the focus expands it";

    // The editor is outside the ribbon, so this is the moment the focus leaves it.
    editor->setFocus();
    EXPECT_EQ(ribbon->isExpanded(), GetParam().expandedAfter);
}
const FocusLeaves kFocusLeaves[] = {
    {"AutoCollapse", true, false},
    {"StaysExpanded", false, true},
};
// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, RibbonFocusLeaves, ::testing::ValuesIn(kFocusLeaves),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(RibbonBarTest, ExpandingTakesTheFocusAndAClickOnTheTabRowExpands)
{
    ribbon->setAutoCollapse(true);
    showActive();
    // The focus has to start outside the ribbon, or the last check would hold without the ribbon
    // taking it.
    editor->setFocus();
    ribbon->setExpanded(false);

    // Page 0 is already current, so the expansion cannot come from a page change.
    QTest::mouseDClick(&ribbon->tabRow(), Qt::LeftButton, {}, tabCentre(0));
    EXPECT_TRUE(ribbon->isExpanded());
    EXPECT_EQ(ribbon->currentPage(), 0);
    EXPECT_TRUE(ribbon->contains(QApplication::focusWidget())) << "it takes the focus";
}

TEST_F(RibbonBarTest, APopupOpenedInsideCountsAsInside)
{
    // The menu is never shown and page 1 is not the current page: being inside follows from
    // parentage, not from what is visible.
    QMenu menu(ribbon->page(1));
    QLineEdit outside;
    EXPECT_TRUE(ribbon->contains(&menu));
    EXPECT_TRUE(ribbon->contains(ribbon->toolBars(0).at(0)));
    EXPECT_FALSE(ribbon->contains(&outside));
    // Null counts as outside, so the result of QApplication::focusWidget() can be passed on when
    // nothing has the focus.
    EXPECT_FALSE(ribbon->contains(nullptr));
}

TEST(RibbonBarOverflow, TheExtensionListsWhatDidNotFitAndRunsIt)
{
    test::testApplication();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *ribbon = new RibbonBar(&window);
    layout->addWidget(ribbon);
    const int page = ribbon->addPage(QStringLiteral("Tools "));
    QToolBar *toolBar = ribbon->addToolBar(page, QStringLiteral("Tools"));
    // The ribbon's buttons are widgets of their own, most with an action, some bound by hand.
    std::vector<std::string> ran;
    // The name is captured by value because the loop's string is gone when the handler runs; the
    // list is captured by reference because it outlives the clicks.
    const auto record = [&ran](const std::string &name) { return [&ran, name] { ran.push_back(name); }; };
    for (int k = 1; k <= 11; ++k) {
        const std::string name = "Tool " + std::to_string(k);
        auto *button = new QToolButton;
        auto *action = new QAction(QString::fromStdString(name), button);
        QObject::connect(action, &QAction::triggered, record(name));
        // The button takes its text from the action, which is why button->text() can be used below
        // for both kinds of button.
        button->setDefaultAction(action);
        toolBar->addWidget(button);
    }
    // This button has no action of its own, so choosing it in the overflow menu has to reach its
    // clicked signal.
    auto *byHand = new QToolButton;
    byHand->setText(QStringLiteral("Tool 12"));
    QObject::connect(byHand, &QToolButton::clicked, record("Tool 12"));
    toolBar->addWidget(byHand);
    QAction *hidden = toolBar->addAction(QStringLiteral("Hidden"));
    hidden->setVisible(false);
    window.resize(300, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Qt's own object name for the extension button of a tool bar.
    auto *extension = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->isVisible()) << "twelve buttons do not fit in 300 pixels";
    EXPECT_TRUE(extension->isEnabled());
    QStringList cut;
    for (QAction *placed : toolBar->actions()) {
        auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(placed));
        // A button that did not fit is hidden while its action stays visible. Testing the action
        // as well leaves out "Hidden", whose button is hidden for the other reason.
        if (placed->isVisible() && button && button->isHidden())
            cut << button->text();
    }
    ASSERT_FALSE(cut.isEmpty());

    QTest::mouseClick(extension, Qt::LeftButton);
    auto *menu = toolBar->findChild<QMenu *>(QStringLiteral("RibbonOverflowMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList listed;
    for (QAction *item : menu->actions())
        listed << item->text();
    EXPECT_EQ(listed, cut) << "an item the user hid is not listed";
    // The first entry runs through an action and the last is the button bound by hand, so both
    // ways of running an entry are covered.
    menu->actions().constFirst()->trigger();
    menu->actions().constLast()->trigger();
    menu->hide();
    EXPECT_EQ(ran, (std::vector<std::string>{cut.first().toStdString(), "Tool 12"}));

    window.resize(1400, 120);
    // Lets pending events run, so the tool bar can lay itself out again before the check.
    QTest::qWait(0);
    EXPECT_FALSE(extension->isVisible()) << "everything fits";
}

} // namespace
} // namespace qvx
