// HasSelection, which copies nothing, gives the answer of the selected text being non-empty for
// every selection the caret can make in a few small texts, word-wrap continuations included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/editor/core/memocore.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {
namespace {

class Selection : public ::testing::Test {
protected:
    void select(TextPos from, TextPos to)
    {
        core.SetCurY(from.y);
        core.SetCurX(from.x);
        core.ResetSelection();
        core.SetCurY(to.y);
        core.SetCurX(to.x);
        core.ExtendSelectionToCaret();
    }
    // Every pair of caret positions over the lines and columns up to 7 (the caret clamps).
    void expectAgreementEverywhere(const char *what)
    {
        const int lines = core.LineCount();
        for (int y1 = 0; y1 < lines; ++y1)
            for (int x1 = 0; x1 < 8; ++x1)
                for (int y2 = 0; y2 < lines; ++y2)
                    for (int x2 = 0; x2 < 8; ++x2) {
                        select({x1, y1}, {x2, y2});
                        ASSERT_EQ(core.HasSelection(), !core.GetSelText().empty())
                            << what << ": (" << core.SelStart().x << "," << core.SelStart().y
                            << ")-(" << core.SelEnd().x << "," << core.SelEnd().y << ")";
                    }
    }

    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore core{host, metrics};
};

TEST_F(Selection, HasSelectionAgreesWithTheSelectedText)
{
    const std::vector<std::vector<std::string>> texts = {
        {"abc", "", "de"},
        {"", "", ""},
        {"x"},
        {"  ", "a", "", "bcdef"},
    };
    for (const auto &text : texts) {
        core.Lines().Assign(text);
        expectAgreementEverywhere(text.front().c_str());
    }
}

TEST_F(Selection, AcrossWrapContinuationsTheBreakIsNoText)
{
    core.Lines().Assign({"aaaaaaaaaaaa", "", "b"});
    core.Properties.RightMargin = 10;
    core.SetWordWrap(WordWrapMode::RightMargin);
    ASSERT_EQ(core.LineCount(), 4); // "aaaaaaaaaa", "aa" (continuation), "", "b"
    expectAgreementEverywhere("wrapped");
}

} // namespace
} // namespace qvx::test
