// The status bar at 144 dots per inch (its own program: the application font is changed for
// the whole run): every panel still holds its whole text in the default font.
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

#include "ide/shell/programblock.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Each panel is measured after the text is set, in the enlarged font that the whole application
// uses from before the main window is built.
TEST(StatusBarAt144Dpi, EveryPanelHoldsItsWholeText)
{
    // The offscreen screen keeps 96 dpi: the default font 1.5 times as large gives the
    // pixels it has at 144 dpi.
    test::testApplication();
    const QFont standard = QApplication::font();
    // A font set in pixels reports a point size of -1, which could not be scaled below.
    ASSERT_GT(standard.pointSizeF(), 0);
    QFont large = standard;
    // A 10 point default font, for example, becomes 10 * 144 / 96 = 15 points.
    large.setPointSizeF(standard.pointSizeF() * 144 / 96);
    QApplication::setFont(large);
    // Declared before the window and its world, so it is destroyed after them; the font also comes
    // back when an ASSERT leaves the test early.
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{standard};

    test::ShellWorld world;
    const std::string folder = world.project + "fixture/";
    test::makeTree(world.project, {"fixture/a.c=int a;\n", "fixture/a.pjt=[Units]\r\n1=a\r\n"});
    world.writeSettings("first-run.ini");
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    ProgramOptions options;
    options.StartFolder = world.folderA;
    options.HeadlessRule = false;
    options.Parts = [&world] { return world.parts(); };
    ZdwProgram program(std::vector<std::string>{}, std::move(options));
    ASSERT_TRUE(program.Start());
    Tfzdwmain &main = *program.MainWindow();
    main.resize(1400, 800);
    main.show();
    main.Project().ProjectName = "a";
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    main.UpdateStatusBar();
    QCoreApplication::processEvents();
    // These texts go in after UpdateStatusBar and the event loop have run, so neither replaces
    // them before the panels are measured.
    main.StatusPanel(1).setText(QStringLiteral("12345:123"));
    main.StatusPanel(2).setText(QStringLiteral("Overwrite"));
    main.StatusPanel(4).setText(QStringLiteral("Modified"));
    for (int i = 1; i < 7; ++i) {
        QLabel &label = main.StatusPanel(i);
        if (label.text().trimmed().isEmpty())
            continue;
        // Four pixels are asked for beyond the text itself: a text 60 pixels wide needs a panel of
        // at least 64.
        const int needed = label.fontMetrics().horizontalAdvance(label.text()) + 4;
        EXPECT_GE(label.width(), needed) << "panel " << i << " \"" << label.text().toStdString()
                                         << "\"";
        EXPECT_GE(label.height(), label.fontMetrics().height()) << "panel " << i;
        // A panel with a smaller font of its own could pass the size checks, so the enlarged size
        // is checked too.
        EXPECT_EQ(label.font().pointSizeF(), large.pointSizeF()) << "panel " << i;
    }
    // The last panel is checked by its right edge only: it must not run out of the bar.
    EXPECT_LE(main.StatusPanel(7).geometry().right(), main.statusBar()->width());
    if (const char *shot = std::getenv("QVX_STATUSBAR_SHOT"))
        main.statusBar()->grab().save(QString::fromLocal8Bit(shot));
}

} // namespace
} // namespace qvx
