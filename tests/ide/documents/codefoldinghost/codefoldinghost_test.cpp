// A folding document in the running IDE, on a generated C file: its regions reach the main
// editor through the timer cycle, a function the user collapsed stays collapsed after typing
// elsewhere, and closing a document whose worker is deep in a long computation returns at once.
#include <chrono>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "ide/documents/codefoldingeditor.h"
#include "ide/editor/memoview.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "testing/textgen/textgen.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

// Liveness only: the cycle itself takes 1.5 s (1000 ms of quiet, one 500 ms poll).
constexpr int kWaitMs = 10000;

class FoldingHost : public ::testing::Test {
protected:
    FoldingHost() { host.world.writeSettings("first-run.ini"); }

    TcodefoldingEditor &open(const std::string &name, const std::string &text)
    {
        test::makeTree(host.world.project, {name + "=" + text});
        const int index =
            host.main().doopenfile(host.world.project + name, CodefoldingEditorClass());
        auto *document = dynamic_cast<TcodefoldingEditor *>(host.files().GetFile(index));
        if (!document)
            throw std::runtime_error("no folding document for " + name);
        return *document;
    }

    MemoCore &memo() { return host.main().MainEditor().Memo(); }

    // The first line, from `from` on, that starts with the text.
    int lineStarting(const std::string &text, int from = 0)
    {
        for (int line = from; line < memo().LineCount(); ++line) {
            if (memo().ActiveLines().Get(line).starts_with(text))
                return line;
        }
        return -1;
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
};

TEST_F(FoldingHost, RegionsShowAndAUserCollapseSurvivesTypingElsewhere)
{
    textgen::Options options;
    options.lines = 2000;
    options.conditionals = true;
    host.start();
    const auto opened = Clock::now();
    TcodefoldingEditor &document = open("gen.c", textgen::generateC(options));
    ASSERT_EQ(memo().GetMemoSource(), &document.Source());
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo().Folding().FoldRegionCount() > 0; }, kWaitMs));
    const auto shownAfter = duration_cast<milliseconds>(Clock::now() - opened).count();
    RecordProperty("FoldsShownAfterMs", std::to_string(shownAfter));
    EXPECT_GE(shownAfter, TcodefoldingEditor::kQuietInterval);

    // The header comment, a function whose "{" stands alone, and every #elif and #else.
    EXPECT_TRUE(memo().IsFoldStart(0)) << "the header comment";
    const int brace = lineStarting("{");
    ASSERT_GT(brace, 0);
    EXPECT_TRUE(memo().IsFoldStart(brace - 1)) << "the function above line " << brace;
    for (const char *directive : {"#if ", "#ifdef ", "#ifndef ", "#elif ", "#else"}) {
        const int line = lineStarting(directive);
        ASSERT_GE(line, 0) << directive;
        EXPECT_TRUE(memo().IsFoldStart(line)) << directive << " on line " << line;
    }

    // Collapse a function, type well below it, refresh as a key press does.
    const int function = lineStarting("{", brace + 1) - 1;
    ASSERT_TRUE(memo().IsFoldStart(function));
    memo().SetLineExpanded(function, false);
    memo().SetCurY(1500);
    memo().SetCurX(0);
    memo().KeyChar("x");
    document.RefreshFolds();
    ASSERT_TRUE(document.FoldTimerActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document.FoldTimerActive(); }, kWaitMs));
    EXPECT_TRUE(memo().IsFoldStart(function));
    EXPECT_FALSE(memo().IsLineExpanded(function));
    EXPECT_TRUE(memo().IsLineExpanded(brace - 1));
}

TEST_F(FoldingHost, ClosingADocumentWhileItsWorkerComputesReturnsAtOnce)
{
    // Generated code after lines that each scan to the end of the text for their close:
    // 50,000 lines whose computation takes seconds.
    textgen::Options options;
    options.lines = 25000;
    std::string text;
    for (int line = 0; line < 25000; ++line)
        text += "} else {\n";
    text += textgen::generateC(options);
    host.start();
    TcodefoldingEditor &document = open("long.c", text);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return document.Worker().GetState() == TupdateCFThread::Computing; }, kWaitMs));
    const auto closing = Clock::now();
    host.main().CloseDocument(&document, true);
    const auto closedAfter = duration_cast<milliseconds>(Clock::now() - closing).count();
    RecordProperty("ClosedAfterMs", std::to_string(closedAfter));
    EXPECT_LT(closedAfter, 2000) << "the close waited for the computation";
    EXPECT_EQ(host.files().Count(), 0);
}

} // namespace
} // namespace qvx
