// The styler list and the checker base.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memochecker.h"
#include "ide/editor/core/stylerlist.h"

namespace qvx::test {
namespace {

TEST(StylerList, KeepsTheStylersAnnouncedUntilTheyGo)
{
    StylerList list;
    CStyler c;
    auto other = std::make_unique<MemoStyler>();
    list.Register(&c);
    list.Register(other.get());
    // A second registration of the same styler and a null pointer are both ignored, so the count
    // stays at 2.
    list.Register(&c);
    list.Register(nullptr);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], &c);

    other.reset();
    EXPECT_EQ(list.Count(), 1) << "a destroyed styler drops out";
    list.Unregister(&c);
    EXPECT_EQ(list.Count(), 0);
    // An index outside the list gives nullptr and does not fail.
    EXPECT_EQ(list[0], nullptr);
}

// The least a checker needs from its control: a line store to read and mark.
class Control : public MemoCheckerHost {
public:
    LineStore lines;
    LineStore &CheckerLines() override { return lines; }
};

class RecordingChecker : public MemoChecker {
public:
    std::vector<std::string> calls;
    void CheckLine(int line) override
    {
        // The text is read through the checker's LineText, so the log also shows that each number
        // leads to the right line of the control. CorrectLine logs the bare number instead.
        calls.push_back("check " + std::string(LineText(line)));
        MemoChecker::CheckLine(line);
    }
    void CorrectLine(int line) override { calls.push_back("correct " + std::to_string(line)); }
};

TEST(MemoChecker, RunsTheLineOperationOnEveryLineInOrder)
{
    Control control;
    control.lines.AddStrings({"a", "b", "c"});
    RecordingChecker checker;
    checker.SetMemo(&control);
    checker.CheckAllLines();
    checker.CorrectAllLines();
    EXPECT_EQ(checker.calls, (std::vector<std::string>{"check a", "check b", "check c", "correct 0",
                                                        "correct 1", "correct 2"}));
}

TEST(MemoChecker, CheckingALineEmptiesItsCheckerMarks)
{
    Control control;
    control.lines.AddStrings({"a"});
    // The pointer is kept across CheckLine, so the marks must be emptied in this same object and
    // not by replacing it.
    LineProps *props = control.lines.CreateLineProp(0);
    props->checkerMarks1 = {1, 2};
    props->checkerMarks2 = {3};
    MemoChecker checker;
    checker.SetMemo(&control);
    checker.CheckLine(0);
    checker.CheckLine(7); // outside: nothing
    EXPECT_TRUE(props->checkerMarks1.empty());
    EXPECT_TRUE(props->checkerMarks2.empty());
}

TEST(MemoChecker, ForgetsAControlThatGoes)
{
    RecordingChecker checker;
    {
        Control control;
        control.lines.AddStrings({"a"});
        checker.SetMemo(&control);
    }
    // The control died with the inner scope. With no memo left, CheckAllLines has no lines to
    // visit and must not call CheckLine even once.
    EXPECT_EQ(checker.Memo(), nullptr);
    checker.CheckAllLines();
    EXPECT_TRUE(checker.calls.empty());
}

} // namespace
} // namespace qvx::test
