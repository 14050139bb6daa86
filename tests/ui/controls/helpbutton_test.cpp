// The dialog help button and F1, with a recording help handler.
#include "ui/helpbutton.h"

#include <ostream>
#include <vector>

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/overlap.h"
#include "tests/support/qtapp.h"
#include "ui/core/helphandler.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Attaches a help button to various dialogs and records the context numbers that reach the
// installed help handler. A click on the button and F1 in the dialog both end in that handler,
// which appends to the asked list. With a button box the button joins it; otherwise it gets a
// place at the top right that covers no control. Tests build the dialog's contents first, then
// attach the button, then show the dialog. The handler is declared after the list it writes to, so
// it is removed before the list is destroyed.
class HelpButtonTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }

    void showActive(QDialog &dialog)
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    std::vector<int> asked;
    ScopedHelpHandler handler{[this](int context) { asked.push_back(context); }};
};

TEST_F(HelpButtonTest, ClickAndF1ReportTheDialogsNumberOnce)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(box);
    QToolButton *help = attachHelpButton(&dialog, 20405);
    showActive(dialog);
    ASSERT_NE(help, nullptr);
    // The box already there takes the button in, under its help role, so its layout places it.
    EXPECT_EQ(box->buttonRole(help), QDialogButtonBox::HelpRole);
    EXPECT_EQ(help->text().toStdString(), "?");
    EXPECT_EQ(help->toolTip().toStdString(), "Help for this dialog");
    EXPECT_TRUE(help->isVisible());

    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_THAT(asked, ElementsAre(20405));
    QTest::keyClick(&dialog, Qt::Key_F1);
    // One more entry and not two: F1 must be answered in a single place even though the dialog
    // also has the button.
    EXPECT_THAT(asked, ElementsAre(20405, 20405));
    EXPECT_TRUE(dialog.isVisible()) << "help leaves the dialog open";
}

TEST_F(HelpButtonTest, PressDraggedOffDoesNotClickAndRightClickDoesNothing)
{
    QDialog dialog;
    dialog.resize(300, 200);
    QToolButton *help = attachHelpButton(&dialog, 7);
    showActive(dialog);
    const QPoint inside = help->rect().center();
    // 40 pixels left of the button and 40 below it, so clearly off it in both directions.
    const QPoint outside(-40, help->height() + 40);

    // The release outside must cancel the press, and the right click inside must not count either,
    // so the list is still empty after both.
    QTest::mousePress(help, Qt::LeftButton, {}, inside);
    QTest::mouseMove(help, outside);
    QTest::mouseRelease(help, Qt::LeftButton, {}, outside);
    QTest::mouseClick(help, Qt::RightButton, {}, inside);
    EXPECT_THAT(asked, IsEmpty());

    // Only the place of the release decides: leaving and coming back with the button held still
    // makes one click.
    QTest::mousePress(help, Qt::LeftButton, {}, inside);
    QTest::mouseMove(help, outside);
    QTest::mouseMove(help, inside);
    QTest::mouseRelease(help, Qt::LeftButton, {}, inside);
    EXPECT_THAT(asked, ElementsAre(7)) << "dragged back while held, it clicks";
}

// Dialogs shaped like those whose corner the button once covered: a column of buttons on the
// right, a browse button in the top row, and no layout at all.
struct DialogShape {
    const char *name;
    // Fills the empty dialog. A plain function pointer is enough because the shapes' lambdas
    // capture nothing.
    void (*build)(QDialog &dialog);
};
// Lets GoogleTest name the shape in its messages instead of dumping the struct's bytes.
void PrintTo(const DialogShape &shape, std::ostream *out)
{
    *out << shape.name;
}
const DialogShape kShapes[] = {
    {"ButtonColumn",
     [](QDialog &dialog) {
         auto *row = new QHBoxLayout(&dialog);
         row->addWidget(new QLineEdit(&dialog), 1);
         auto *column = new QVBoxLayout;
         for (const char *caption : {"&Ok", "&Preview", "&Cancel"})
             column->addWidget(new QPushButton(QString::fromLatin1(caption), &dialog));
         row->addLayout(column);
     }},
    {"BrowseButtonOnTop",
     [](QDialog &dialog) {
         // The second row fills column 0 only, which leaves the browse button alone in the top
         // right corner.
         auto *grid = new QGridLayout(&dialog);
         grid->addWidget(new QLineEdit(&dialog), 0, 0);
         grid->addWidget(new QPushButton(QStringLiteral("..."), &dialog), 0, 1);
         grid->addWidget(new QLineEdit(&dialog), 1, 0);
     }},
    {"NoLayout", [](QDialog &dialog) { dialog.resize(300, 200); }},
};

// Keeps the fixture's handler and showActive and adds the dialog shape as the parameter.
class HelpButtonPlace : public HelpButtonTest, public ::testing::WithParamInterface<DialogShape> {};

TEST_P(HelpButtonPlace, WithoutAButtonBoxItTakesARowAboveTheControlsAtTheRight)
{
    QDialog dialog;
    GetParam().build(dialog);
    QToolButton *help = attachHelpButton(&dialog, 1);
    showActive(dialog);
    ASSERT_TRUE(help->isVisible());
    // Collects the controls that lie under the button, so a failure lists which ones it covers.
    const QStringList covered = test::controlsUnder(*help, dialog);
    EXPECT_TRUE(covered.isEmpty()) << covered.join(", ").toStdString();
    // The button's rectangle in the dialog's coordinates, whatever widget its parent is; the next
    // checks want it within 15 pixels of the top and right edges.
    const QRect at(help->mapTo(&dialog, QPoint(0, 0)), help->size());
    EXPECT_LT(at.top(), 15);
    EXPECT_GT(at.right(), dialog.width() - 15);
    dialog.resize(dialog.width() + 100, dialog.height());
    // Lets pending events run, so that the layout has followed the new width before the position
    // is read again.
    QTest::qWait(0);
    EXPECT_GT(help->mapTo(&dialog, QPoint(help->width(), 0)).x(), dialog.width() - 15)
        << "it keeps to the right as the dialog widens";
}
INSTANTIATE_TEST_SUITE_P(Shapes, HelpButtonPlace, ::testing::ValuesIn(kShapes),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(HelpButtonTest, HiddenWithoutHandler)
{
    // Takes away the handler that the fixture installed. A button is still made and returned, but
    // it stays hidden, F1 reaches nobody and showHelp reports false.
    setHelpHandler({});
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok, &dialog));
    QToolButton *help = attachHelpButton(&dialog, 20405);
    showActive(dialog);
    EXPECT_FALSE(help->isVisible());
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_FALSE(showHelp(20405));
    EXPECT_THAT(asked, IsEmpty());
}

} // namespace
} // namespace qvx
