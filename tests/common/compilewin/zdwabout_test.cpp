/*
 * Opens the about box with a hand-made compiler table and a program path, checks its texts,
 * colours and layout, then clicks OK and looks at how the window goes away. The flag given with
 * the path picks between two endings: with false the dialog is hidden, with true it gets a close
 * event. Both leave it invisible with an accepted result, so an event filter counting close events
 * tells them apart. The last test calls the label function on its own, without a window.
 */
#include "common/compilewin/zdwabout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "generated/version.h"
#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// ZKA usable, ZKE known but its engine unusable, ZKI usable but not listed.
CompilerTable aboutTable()
{
    CompilerTable table = makeCompilerTable();
    table[0].Status = kEngineUsable;
    table[0].Listed = 1;
    table[0].Version = "5.012";
    table[1].Status = kEngineNotUsable;
    table[1].Listed = 1;
    table[2].Status = kEngineUsable;
    table[2].Listed = 0;
    table[2].Version = "4.100";
    return table;
}

QString text(const QLabel *label)
{
    return label ? label->text() : QStringLiteral("<none>");
}

// Unlike text(), this dereferences the label, so it must exist.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Counts the close events a window gets: OK closes the main form and only hides a dialog.
class CloseCounter final : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            ++closes;
        // False lets the event go on to the window, so counting does not change how it closes.
        return false;
    }
    int closes = 0;
};

// Widgets need an application object first; the fixture's constructor runs before the test body
// that builds the dialog.
class AboutBox : public ::testing::Test {
protected:
    AboutBox() { test::testApplication(); }
};

TEST_F(AboutBox, IdeShowsListedEntriesAndOkHides)
{
    Tfzdwabout about(aboutTable(), {"/opt/qvx/zdw", false});
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(text(about.productLabel()), QString::fromUtf8(kEditionName.data()) + " Compiler");
    EXPECT_EQ(textColour(about.productLabel()), QColor(128, 0, 128));
    EXPECT_EQ(text(about.ideLabel()), "IDE");
    EXPECT_EQ(text(about.ideVersionLabel()),
              "Version " + QString::fromUtf8(kVersionText.data(), kVersionText.size()));

    const auto &lines = about.componentLines();
    // The lines are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 2u); // ZKI is not listed
    EXPECT_EQ(text(lines[0].name), "ZKA");
    EXPECT_EQ(text(lines[0].version), "Version 5.012");
    EXPECT_NE(textColour(lines[0].version), QColor(Qt::red));
    EXPECT_EQ(text(lines[1].name), "ZKE");
    EXPECT_EQ(text(lines[1].version), "Invalid");
    EXPECT_EQ(textColour(lines[1].name), QColor(255, 0, 0));
    EXPECT_EQ(textColour(lines[1].version), QColor(255, 0, 0));

    about.show();
    // Positions are compared after show() and a round of events, once pending layout work is done.
    QApplication::processEvents();
    // Each line sits one text row under the one before, names under "IDE", versions under
    // the IDE's version.
    EXPECT_EQ(lines[0].name->x(), about.ideLabel()->x());
    EXPECT_EQ(lines[0].version->x(), about.ideVersionLabel()->x());
    EXPECT_EQ(lines[1].name->x(), about.ideLabel()->x());
    EXPECT_GT(lines[0].name->y(), about.ideLabel()->y());
    EXPECT_GT(lines[1].name->y(), lines[0].name->y());
    EXPECT_EQ(lines[0].name->y(), lines[0].version->y());

    CloseCounter counter;
    about.installEventFilter(&counter);
    about.okButton()->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_EQ(counter.closes, 0);
}

TEST_F(AboutBox, CommandLineProgramInAFolderNamedLikeTheIdeKeepsItsLabelAndOkCloses)
{
    Tfzdwabout about(aboutTable(), {"/home/u/zdw/bin/qvxc", true});
    EXPECT_EQ(text(about.productLabel()), "QVX C Compiler");

    about.show();
    CloseCounter counter;
    about.installEventFilter(&counter);
    about.okButton()->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(counter.closes, 1);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(AboutBox, TableWithoutShownEntriesGivesOnlyProductAndIde)
{
    CompilerTable table = makeCompilerTable();
    table[3].Status = kEngineUsable; // usable but not listed
    table[4].Listed = 1;             // listed but unknown
    Tfzdwabout about(table, {"/usr/bin/zdw", false});
    EXPECT_TRUE(about.componentLines().empty());
    // findChildren() searches the whole tree, so a label nested in another widget would count as
    // well.
    EXPECT_EQ(about.findChildren<QLabel *>().size(), 4); // picture, product, IDE, version
}

// Folders named zdw do not count, nor do the case and extension of the file name: "Zdw.exe" gets
// the IDE's label, while "/home/zdw/zdwtools/qvxc" and an empty path get the command line one.
TEST(AboutProductLabel, OnlyTheProgramsOwnNameDecides)
{
    const std::string ide = std::string(kEditionName) + " Compiler";
    EXPECT_EQ(AboutProductLabel("/usr/bin/zdw"), ide);
    EXPECT_EQ(AboutProductLabel("/opt/ZDW-2/Zdw.exe"), ide);
    EXPECT_EQ(AboutProductLabel("/usr/bin/qvxc"), "QVX C Compiler");
    EXPECT_EQ(AboutProductLabel("/home/zdw/zdwtools/qvxc"), "QVX C Compiler");
    EXPECT_EQ(AboutProductLabel(""), "QVX C Compiler");
}

} // namespace
} // namespace qvx
