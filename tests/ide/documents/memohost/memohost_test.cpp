// Text documents in the running IDE: opened through the main window into its shared editor,
// typed in, bookmarked and saved; recalled with their bookmarks after a restart; kept apart
// while they take turns; the binary view of a hex dump; the bytes of a file kept.
#include <filesystem>
#include <string>

#include <QTabBar>

#include <gtest/gtest.h>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/editor/core/memogutter.h"
#include "ide/editor/memoview.h"
#include "ide/shell/editorarea.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

constexpr char kA[] = "int a;\r\nvoid f(void)\r\n{\r\n\ta = 1;\r\n}\r\n";
constexpr char kB[] = "int b;\n";

class MemoHost : public ::testing::Test {
protected:
    MemoHost()
    {
        host.world.writeSettings("first-run.ini");
        test::makeTree(host.world.project, {std::string("a.c=") + kA, std::string("b.c=") + kB});
        host.start();
    }

    TeditorFileMemo &open(const std::string &name) { return host.openText(name); }
    MemoCore &memo() { return host.main().MainEditor().Memo(); }
    std::string tabCaption(TeditorfileBase &document)
    {
        QTabBar &tabs = host.fileTabs();
        return tabs.tabText(host.main().FindOpenFile(document.FullName)).toStdString();
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
};

TEST_F(MemoHost, TypeBookmarkSaveRestartAndSwitch)
{
    const std::string aName = host.world.project + "a.c";
    {
        TeditorFileMemo &a = open("a.c");
        TeditorFileMemo &b = open("b.c");
        EXPECT_EQ(host.editorArea().currentWidget(), &host.main().MainEditor());
        b.Activate();
        memo().InsertText("/* b */ ");
        a.ActivateLocked();
        EXPECT_EQ(memo().GetMemoSource(), &a.Source());
        memo().InsertText("/* a */ ");
        for (const int line : {0, 3}) {
            a.SetCaretPos(line, 0);
            a.ToggleBookmark(line);
        }
        a.BackupOnSave = true;
        a.Save();
        EXPECT_EQ(test::readFile(host.world.project + "a.bak"), kA);
        // The tab was expanded on load by the editor options' tab size (3 by default).
        EXPECT_EQ(test::readFile(aName),
                  "/* a */ int a;\r\nvoid f(void)\r\n{\r\n   a = 1;\r\n}\r\n");
        EXPECT_EQ(tabCaption(a), " a.c");
        EXPECT_TRUE(b.IsModified());
    }
    answers.expectQuestion("Save changes to", MessageButton::No);
    host.main().close();
    answers.verify();
    EXPECT_EQ(test::readFile(host.world.project + "b.c"), kB);
    host.stop();

    host.start();
    ASSERT_EQ(host.files().Count(), 2);
    auto &a = dynamic_cast<TeditorFileMemo &>(*host.files().GetFile(host.main().FindOpenFile(aName)));
    auto &b = dynamic_cast<TeditorFileMemo &>(
        *host.files().GetFile(host.main().FindOpenFile(host.world.project + "b.c")));
    a.ActivateLocked();
    EXPECT_TRUE(a.IsBookmarkSet(0));
    EXPECT_TRUE(a.IsBookmarkSet(3));
    EXPECT_EQ(memo().GetBookmark(3), 3);
    EXPECT_FALSE(b.IsBookmarkSet(0));

    // Switching A, B, A: each keeps its caret, selection and undo history.
    a.SelectRange(1, 1, 5, 6);
    memo().InsertText("g");
    b.ActivateLocked();
    b.SetCaretPos(0, 4);
    EXPECT_FALSE(b.CanUndo());
    a.ActivateLocked();
    EXPECT_EQ(a.GetLineText(1), "void g(void)");
    EXPECT_EQ(a.GetCaretLine(), 1);
    EXPECT_EQ(a.GetCaretCol(), 6);
    ASSERT_TRUE(a.CanUndo());
    a.Undo(); // the typing, then the selection it replaced
    a.Undo();
    EXPECT_EQ(a.GetLineText(1), "void f(void)");
    b.ActivateLocked();
    EXPECT_EQ(b.GetCaretCol(), 4);

    // A file made read-only is still saved.
    a.ActivateLocked();
    a.SelectRange(1, 1, 5, 6);
    memo().InsertText("h");
    fs::permissions(aName, fs::perms::owner_write | fs::perms::group_write |
                               fs::perms::others_write, fs::perm_options::remove);
    a.Save();
    EXPECT_NE(test::readFile(aName).find("void h(void)"), std::string::npos);
    EXPECT_EQ(tabCaption(a), " a.c");
}

TEST_F(MemoHost, BinaryViewNumbersItsLinesInSixteensAndRefusesTyping)
{
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += "line " + std::to_string(line) + "\n";
    test::makeTree(host.world.project, {"forty.txt=" + text});
    const int index = host.main().doopenreadonly(host.world.project + "forty.txt", {}, 'H');
    ASSERT_GE(index, 0);
    auto *binary = dynamic_cast<TeditorFileMemoBinary *>(host.files().GetFile(index));
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(memo().GetMemoSource(), &binary->Source());
    MemoGutter &gutter = host.main().MainEditor().Painter().Gutter();
    EXPECT_EQ(gutter.LineNumberText(1), "00000000");
    EXPECT_EQ(gutter.LineNumberText(2), "00000010");
    EXPECT_EQ(gutter.LineNumberText(3), "00000020");
    const std::string first = binary->GetLineText(0);
    memo().KeyChar("x");
    EXPECT_EQ(binary->GetLineText(0), first);
    EXPECT_FALSE(binary->IsModified());
}

// Bytes that are not UTF-8 and LF line ends come back unchanged; closing the document leaves
// the editor without its source.
TEST_F(MemoHost, BytesAreKeptAndTheEditorLetsGoOfAClosedDocument)
{
    constexpr char kBytes[] = "line\n\xff\x80 not UTF-8\n";
    test::makeTree(host.world.project, {std::string("raw.txt=") + kBytes});
    TeditorFileMemo &raw = open("raw.txt");
    EXPECT_EQ(raw.GetLineText(1), "\xff\x80 not UTF-8");
    test::writeFile(host.world.project + "raw.txt", "changed outside");
    raw.Save();
    EXPECT_EQ(test::readFile(host.world.project + "raw.txt"), kBytes);
    host.main().CloseDocument(&raw, true);
    EXPECT_EQ(memo().GetMemoSource(), nullptr);
}

} // namespace
} // namespace qvx
