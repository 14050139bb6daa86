// The main window's file tabs on the offscreen platform: the order "Order Open Files" gives and
// the file that was in front coming back in front.
#include <memory>
#include <string>

#include <QTabBar>

#include <gtest/gtest.h>

#include "ide/documents/core/editorfilebase.h"
#include "ide/shell/programblock.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

class FileTabs : public ::testing::Test {
protected:
    FileTabs()
    {
        test::testApplication();
        test::makeTree(world.project, {"b.c=int b;\n", "C.h=int c;\n", "a.c=int a;\n"});
    }

    Tfzdwmain &start()
    {
        ProgramOptions options;
        options.StartFolder = world.folderA;
        options.HeadlessRule = false;
        options.Parts = [this] { return world.parts(); };
        program = std::make_unique<ZdwProgram>(std::vector<std::string>{}, std::move(options));
        EXPECT_TRUE(program->Start());
        return *program->MainWindow();
    }
    std::string captions(Tfzdwmain &main)
    {
        std::string joined;
        for (int i = 0; i < main.FileTabs().count(); ++i)
            joined += main.FileTabs().tabText(i).trimmed().toStdString() + "|";
        return joined;
    }

    test::ShellWorld world;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    std::unique_ptr<ZdwProgram> program;
};

TEST_F(FileTabs, OrderedTabsBringTheRecalledFileBackInFront)
{
    world.writeSettings("ordered-recall.ini");
    Tfzdwmain &main = start();
    EXPECT_EQ(captions(main), "a.c|b.c|C.h|");
    TeditorfileBase *active = main.ActiveEditorFile();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->FileName, world.project + "C.h");
    EXPECT_EQ(main.FileTabs().currentIndex(), 2);
}

} // namespace
} // namespace qvx
