// The dialog help button and F1, with a recording help handler.
#include "ui/helpbutton.h"

#include <vector>

#include <QDialog>
#include <QDialogButtonBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/qtapp.h"
#include "ui/core/helphandler.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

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
    EXPECT_EQ(box->buttonRole(help), QDialogButtonBox::HelpRole);
    EXPECT_EQ(help->text().toStdString(), "?");
    EXPECT_EQ(help->toolTip().toStdString(), "Help for this dialog");
    EXPECT_TRUE(help->isVisible());

    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_THAT(asked, ElementsAre(20405));
    QTest::keyClick(&dialog, Qt::Key_F1);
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
    const QPoint outside(-40, help->height() + 40);

    QTest::mousePress(help, Qt::LeftButton, {}, inside);
    QTest::mouseMove(help, outside);
    QTest::mouseRelease(help, Qt::LeftButton, {}, outside);
    QTest::mouseClick(help, Qt::RightButton, {}, inside);
    EXPECT_THAT(asked, IsEmpty());

    QTest::mousePress(help, Qt::LeftButton, {}, inside);
    QTest::mouseMove(help, outside);
    QTest::mouseMove(help, inside);
    QTest::mouseRelease(help, Qt::LeftButton, {}, inside);
    EXPECT_THAT(asked, ElementsAre(7)) << "dragged back while held, it clicks";
}

TEST_F(HelpButtonTest, DialogWithoutButtonBoxGetsItInTheTopRightCorner)
{
    QDialog dialog;
    dialog.resize(300, 200);
    QToolButton *help = attachHelpButton(&dialog, 1);
    showActive(dialog);
    EXPECT_EQ(help->parentWidget(), &dialog);
    EXPECT_TRUE(help->isVisible());
    EXPECT_LT(help->geometry().top(), 10);
    EXPECT_GT(help->geometry().right(), dialog.width() - 10);
    dialog.resize(400, 200);
    EXPECT_GT(help->geometry().right(), 390) << "it follows the corner";
}

TEST_F(HelpButtonTest, HiddenWithoutHandler)
{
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
