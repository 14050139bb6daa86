// A project whose file names hold a byte that is not UTF-8 (0xE9, "é" in Latin-1 and
// Windows-1252), opened in the main window on the offscreen platform: the name shows as that
// letter, never as a replacement mark, wherever the window shows it.
#include <memory>
#include <string>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>

#include <gtest/gtest.h>

#include "ide/shell/programblock.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// The bytes read as Latin-1, which agrees with Windows-1252 at 0xE9.
QString latin1(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class Latin1Names : public ::testing::Test {
protected:
    Latin1Names()
    {
        test::testApplication();
        test::writeFile(world.project + "caf\xE9.c", "int caf\xE9;\n");
        test::writeFile(world.project + "caf\xE9.pjt", "[Units]\r\nCount=1\r\n1=caf\xE9.c\r\n");
        world.writeSettings("first-run.ini");
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    std::unique_ptr<ZdwProgram> program;
};

TEST_F(Latin1Names, ShowInTheStatusBarTheTabAndTheRecentLists)
{
    program = test::startProgram(world, observed);
    ASSERT_NE(program, nullptr);
    Tfzdwmain &main = *program->MainWindow();
    main.resize(1000, 700);
    main.show();
    ASSERT_GE(main.OpenProject(world.project + "caf\xE9.pjt"), 0);
    main.UpdateStatusBar();

    const QString project = main.StatusPanel(5).text();
    EXPECT_EQ(project, QStringLiteral("Pjt: caf") + QChar(0xE9)) << project.toStdString();
    EXPECT_FALSE(project.contains(QChar::ReplacementCharacter));

    ASSERT_GE(main.FileTabs().count(), 1);
    const QString tab = main.FileTabs().tabText(main.FileTabs().currentIndex());
    EXPECT_EQ(tab.trimmed(), QStringLiteral("caf") + QChar(0xE9) + QStringLiteral(".c"))
        << tab.toStdString();

    const auto *recent = main.findChild<QMenu *>(QStringLiteral("ProjReopen"));
    ASSERT_NE(recent, nullptr);
    ASSERT_FALSE(recent->actions().isEmpty());
    EXPECT_EQ(recent->actions().front()->text(), latin1(world.project + "caf\xE9.pjt"));

    const auto *files = main.findChild<QMenu *>(QStringLiteral("FileReopen"));
    ASSERT_NE(files, nullptr);
    ASSERT_FALSE(files->actions().isEmpty());
    EXPECT_EQ(files->actions().front()->text(), latin1(world.project + "caf\xE9.c"));
}

} // namespace
} // namespace qvx
