// The text documents' search listing, the listing document's execution line and the compare
// view in the running IDE: matches listed in the Output window's find list and opened from
// there after the current folder moved on, the arrow on a listing line, a compare result
// opened through the main window.
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "ide/build/findresultslist.h"
#include "ide/build/outputform.h"
#include "ide/documents/core/memo/breakpointeditor.h"
#include "ide/documents/core/compare/filecomparedocument.h"
#include "ide/documents/core/memo/memotextwork.h"
#include "ide/editor/memoview.h"
#include "platform/paths.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

void addResult(void *data, const std::string &text, const std::string &fileName)
{
    static_cast<TFindResultsList *>(data)->AddResult(text, fileName);
}

class SearchHost : public ::testing::Test {
protected:
    SearchHost()
    {
        host.world.writeSettings("first-run.ini");
        std::string source;
        for (int i = 0; i < 40; ++i)
            source += i % 10 == 3 ? "   PORTB = " + std::to_string(i) + ";\r\n" : "x++;\r\n";
        std::string listing;
        for (int i = 1; i <= 30; ++i)
            listing += "0000" + std::to_string(10 + i) + "  movlw 0x01\r\n";
        test::makeTree(host.world.project,
                       {"io.c=" + source, "p.lst=" + listing, "compare.$$$=same\nD <!abc\n"});
        host.start();
    }
    void TearDown() override { DebuggerActive() = false; }

    TeditorFileMemo &open(const std::string &name) { return host.openText(name); }
    MemoCore &memo() { return host.main().MainEditor().Memo(); }
    TFindResultsList &found() { return host.main().OutputWindow().FindResults(); }
    std::vector<std::string> listed()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < found().ResultCount(); ++i)
            lines.push_back(found().ResultAt(i));
        return lines;
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
};

TEST_F(SearchHost, MatchesAreListedInTheFindListAndOpenTheirPlace)
{
    TeditorFileMemo &io = open("io.c");
    const std::string name = host.world.project + "io.c";
    const auto line = [&](int number) {
        return "... \"" + name + "\" Line " + std::to_string(number) + "(4,9):    PORTB = " +
               std::to_string(number - 1) + ";";
    };
    ASSERT_TRUE(io.SearchAll("PORTB", kFindOptionDown, false, addResult, &found()));
    EXPECT_EQ(listed(), (std::vector<std::string>{line(4), line(14), line(24), line(34)}));

    found().ClearResults();
    io.SetCaretPos(23, 0);
    ASSERT_TRUE(io.SearchAll("portb", 0, true, addResult, &found()));
    EXPECT_EQ(listed(), (std::vector<std::string>{line(24), line(14), line(4)}));

    // The current folder follows the open project; the listed name still leads to the file.
    const std::string start = currentFolder();
    std::filesystem::create_directories(host.world.project + "elsewhere");
    ASSERT_TRUE(setCurrentFolder(host.world.project + "elsewhere/"));
    io.SetCaretPos(0, 0);
    found().setCurrentRow(1);
    found().OpenSelected();
    (void)setCurrentFolder(start);
    EXPECT_EQ(memo().GetMemoSource(), &io.Source());
    EXPECT_EQ(memo().CurY(), 13);
    EXPECT_EQ(memo().GetSelText(), "PORTB");
}

TEST_F(SearchHost, TheExecutionLineShowsWhenTheListingIsActivatedAgain)
{
    auto *lst = dynamic_cast<TBreakpointEditor *>(&open("p.lst"));
    ASSERT_NE(lst, nullptr);
    open("io.c");
    DebuggerActive() = true;
    lst->SetExecutionLine(12);
    lst->Activate();
    EXPECT_EQ(memo().ActiveLine(), 11);
    EXPECT_TRUE(memo().Properties.ActiveLine.ShowActiveLineIndicator);
}

TEST_F(SearchHost, ACompareResultOpensInTheCompareViewReadOnly)
{
    auto *compare = dynamic_cast<TeditorFilememoFileCompare *>(&open("compare.$$$"));
    ASSERT_NE(compare, nullptr);
    EXPECT_TRUE(memo().LinePaintHook);
    // The marked line shows "abc" on its background: a pixel of its first cell, off the glyph.
    MemoView &view = host.main().MainEditor();
    view.resize(400, 200);
    memo().SetCurY(0);
    const QImage shot = view.grab().toImage();
    const Rect text = memo().GetTextRect();
    const QPoint probe(text.left + 1, text.top + memo().Cell().height + 1);
    const QColor expected(0xFE, 0xA3, 0x96);
    EXPECT_EQ(shot.pixelColor(probe * shot.devicePixelRatio()).rgb(), expected.rgb());
    const QPoint common(text.left + 1, text.top + 1); // "same": not marked
    EXPECT_NE(shot.pixelColor(common * shot.devicePixelRatio()).rgb(), expected.rgb());
    memo().SetCurY(1);
    memo().KeyChar("x");
    EXPECT_EQ(compare->GetText(), "same\r\nD <!abc");
}

} // namespace
} // namespace qvx
