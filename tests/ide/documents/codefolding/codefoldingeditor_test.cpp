// The folding document's timer cycle, its handlers fired by hand on an editor without a
// screen: the hand-over, the result applied with the user's collapsed regions kept, the
// retries while the editor is hidden, the cycle stopping for a document no longer shown, and
// the order in which crossing regions are kept.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/codefoldingeditor.h"
#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"

namespace qvx {

void PrintTo(const FoldRange &fold, std::ostream *out)
{
    *out << "(" << fold.start << "," << fold.end << ")";
}

namespace {

using namespace std::chrono_literals;

using Folds = std::vector<FoldRange>;

constexpr char kSource[] = "/* head\n"       // 0
                           "   lines\n"      // 1
                           "*/\n"            // 2
                           "void f(void)\n"  // 3
                           "{\n"             // 4
                           "  a;\n"          // 5
                           "}\n"             // 6
                           "#if A\n"         // 7
                           "int b;\n"        // 8
                           "#else\n"         // 9
                           "int c;\n"        // 10
                           "#endif\n"        // 11
                           "void g(void)\n"  // 12
                           "{\n"             // 13
                           "  b;\n"          // 14
                           "}\n";            // 15

bool waitUntil(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class FoldCycle : public ::testing::Test {
protected:
    FoldCycle() { test::testApplication(); }

    TcodefoldingEditor &open(const std::string &text)
    {
        const auto name = std::filesystem::temp_directory_path() / "f.c";
        test::writeFile(name, text);
        document = window.document<TcodefoldingEditor>(name.string());
        document->Activate();
        return *document;
    }

    MemoCore &memo() { return window.editor.memo; }

    Folds editorFolds()
    {
        Folds folds;
        for (int line = 0; line < memo().LineCount(); ++line) {
            if (memo().IsFoldStart(line))
                folds.push_back({line, memo().Folding().FindFoldEnd(line)});
        }
        return folds;
    }

    // The start handler once the worker has let go of its last job, then the apply handler
    // once the result is there.
    void runCycle()
    {
        TupdateCFThread &worker = document->Worker();
        ASSERT_TRUE(document->FoldTimerActive());
        ASSERT_TRUE(waitUntil([&] {
            const auto state = worker.GetState();
            return state != TupdateCFThread::StopRequested && state != TupdateCFThread::Computing;
        }));
        document->FireFoldTimer();
        ASSERT_EQ(document->FoldTimerInterval(), TcodefoldingEditor::kPollInterval);
        ASSERT_TRUE(
            waitUntil([&] { return worker.GetState() == TupdateCFThread::ResultReady; }));
        document->FireFoldTimer();
        EXPECT_FALSE(document->FoldTimerActive());
    }

    test::MemoWindow window;
    std::unique_ptr<TcodefoldingEditor> document;
};

TEST_F(FoldCycle, TheResultReachesTheEditorAndTheStylerDerivesNoRegions)
{
    ASSERT_FALSE(window.styler.RegionDefinitions.empty());
    open(kSource);
    EXPECT_TRUE(window.styler.RegionDefinitions.empty());
    EXPECT_TRUE(document->FoldTimerActive());
    EXPECT_EQ(document->FoldTimerInterval(), TcodefoldingEditor::kQuietInterval);
    runCycle();
    EXPECT_EQ(editorFolds(), (Folds{{0, 2}, {3, 6}, {7, 8}, {9, 11}, {12, 15}}));
    EXPECT_FALSE(document->FoldsPending);
}

TEST_F(FoldCycle, ARegionTheUserCollapsedStaysCollapsedAfterTheNextComputation)
{
    open(kSource);
    runCycle();
    memo().SetLineExpanded(12, false);
    // Typing above moves the function down a line; the collapsed state moves with it.
    memo().SetCurY(5);
    memo().SetCurX(0);
    memo().InsertText("  x;\r\n");
    document->RefreshFolds();
    runCycle();
    EXPECT_EQ(editorFolds(), (Folds{{0, 2}, {3, 7}, {8, 9}, {10, 12}, {13, 16}}));
    EXPECT_FALSE(memo().IsLineExpanded(13));
    EXPECT_TRUE(memo().IsLineExpanded(3));
}

TEST_F(FoldCycle, TheHandOverWaitsWhileTheEditorIsHidden)
{
    open(kSource);
    window.editor.control.showing = false;
    document->FireFoldTimer();
    EXPECT_TRUE(document->FoldTimerActive());
    EXPECT_EQ(document->FoldTimerInterval(), TcodefoldingEditor::kRetryInterval);
    const auto state = document->Worker().GetState();
    EXPECT_TRUE(state == TupdateCFThread::StopRequested || state == TupdateCFThread::Stopped)
        << static_cast<int>(state);
    window.editor.control.showing = true;
    runCycle();
    EXPECT_EQ(editorFolds().size(), 5u);
}

// The result is polled for a document another one replaced in the editor: the cycle ends
// there, and the next activation starts it again.
TEST_F(FoldCycle, TheCycleStopsForADocumentNoLongerShownUntilItsNextActivation)
{
    open(kSource);
    auto other = window.document<TEditorFileMemoText>(
        (std::filesystem::temp_directory_path() / "f.c").string());
    ASSERT_TRUE(waitUntil([&] {
        return document->Worker().GetState() == TupdateCFThread::Stopped;
    }));
    document->FireFoldTimer(); // hands the text over
    other->Activate();
    document->FireFoldTimer();
    EXPECT_FALSE(document->FoldTimerActive());
    EXPECT_FALSE(document->FoldsPending);

    document->Activate();
    EXPECT_TRUE(document->FoldTimerActive());
    EXPECT_EQ(document->FoldTimerInterval(), TcodefoldingEditor::kQuietInterval);
    runCycle();
    EXPECT_EQ(editorFolds().size(), 5u);
}

// A result not there at the poll: a stopped worker computes again on the text it holds, the
// folds are pending, and an activation meanwhile leaves the cycle alone.
TEST_F(FoldCycle, APollWithoutAResultAsksAgainAndLeavesTheFoldsPending)
{
    open(kSource);
    ASSERT_TRUE(waitUntil([&] {
        return document->Worker().GetState() == TupdateCFThread::Stopped;
    }));
    document->FireFoldTimer();
    ASSERT_TRUE(waitUntil([&] {
        return document->Worker().GetState() == TupdateCFThread::ResultReady;
    }));
    document->Worker().RequestStop();
    ASSERT_TRUE(waitUntil([&] {
        return document->Worker().GetState() == TupdateCFThread::Stopped;
    }));
    document->FireFoldTimer();
    EXPECT_TRUE(document->FoldsPending);
    EXPECT_TRUE(document->FoldTimerActive());
    EXPECT_EQ(document->FoldTimerInterval(), TcodefoldingEditor::kPollInterval);

    document->Activate();
    EXPECT_EQ(document->FoldTimerInterval(), TcodefoldingEditor::kPollInterval);
    ASSERT_TRUE(waitUntil([&] {
        return document->Worker().GetState() == TupdateCFThread::ResultReady;
    }));
    document->FireFoldTimer();
    EXPECT_EQ(editorFolds().size(), 5u);
}

// An #if block that crosses the function's closing brace: the brace pass comes first, so the
// function's region is kept and the block's is refused.
TEST_F(FoldCycle, OfTwoCrossingRegionsTheOneComputedFirstStays)
{
    open("void f(void)\n{\n#if A\n  a;\n}\n#endif\n");
    runCycle();
    EXPECT_EQ(editorFolds(), (Folds{{0, 4}}));
}

TEST_F(FoldCycle, WithoutFoldingRefreshOnlyClearsTheEditorsRegions)
{
    open(kSource);
    runCycle();
    document->FoldingAllowed = false;
    document->RefreshFolds();
    EXPECT_TRUE(editorFolds().empty());
    EXPECT_FALSE(document->FoldTimerActive());
}

TEST_F(FoldCycle, EditsThroughTheDocumentRestartTheCycle)
{
    open(kSource);
    runCycle();
    memo().SetCurY(5);
    memo().SetCurX(0);
    memo().SetSelStart(memo().PosToCharIndex(0, 5));
    memo().SetSelLength(3);
    document->Cut();
    EXPECT_EQ(document->FoldTimerInterval(), TcodefoldingEditor::kQuietInterval);
    runCycle();
    document->Undo();
    EXPECT_TRUE(document->FoldTimerActive());
    EXPECT_EQ(document->FoldTimerInterval(), TcodefoldingEditor::kQuietInterval);
}

} // namespace
} // namespace qvx
