// The undo list and its steps, replayed on a small editor over a vector of lines.
#include "ide/editor/core/undolist.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ide/editor/support/fakeeditor.h"

namespace qvx::test {
namespace {

using Change = std::pair<bool, bool>; // (CanUndo, CanRedo)

// --- Merging -------------------------------------------------------------------------------

std::unique_ptr<UndoStep> insertChar(TextPos before, TextPos after, const char *text)
{
    return std::make_unique<InsertCharUndo>(before, after, text);
}

std::unique_ptr<UndoStep> deleteChar(TextPos before, TextPos after, const char *text, bool back)
{
    return std::make_unique<DeleteCharUndo>(before, after, text, back);
}

TEST(UndoStepAppend, TypingMergesOnlyWhereTheLastStepEnded)
{
    InsertCharUndo step({2, 0}, {3, 0}, "a");
    // The new step begins at (3,0), where the first one ended, so the texts join and the end moves
    // to (4,0).
    EXPECT_TRUE(step.Append(*insertChar({3, 0}, {4, 0}, "b")));
    EXPECT_EQ(step.Text(), "ab");
    EXPECT_EQ(step.After(), (TextPos{4, 0}));
    EXPECT_FALSE(step.Append(*insertChar({7, 0}, {8, 0}, "c")));
    // This step and the paste below begin exactly at (4,0), so only their kind can be the reason
    // for the refusal.
    EXPECT_FALSE(step.Append(OverwriteInsertCharUndo({4, 0}, {5, 0}, "x", "y")));
    EXPECT_FALSE(step.Append(PasteUndo({4, 0}, {5, 0}, "p")));
}

TEST(UndoStepAppend, OverwritingMergesBothTexts)
{
    OverwriteInsertCharUndo step({0, 0}, {1, 0}, "x", "a");
    EXPECT_TRUE(step.Append(OverwriteInsertCharUndo({1, 0}, {2, 0}, "y", "b")));
    EXPECT_EQ(step.Text(), "xy");
    EXPECT_EQ(step.Overwritten(), "ab");
    // The position fits here too, but a plain insertion has no overwritten text to add, and the
    // kinds stay apart.
    EXPECT_FALSE(step.Append(*insertChar({2, 0}, {3, 0}, "z")));
}

TEST(UndoStepAppend, DeletionsMergeWithTheSameDirectionLatestFirst)
{
    DeleteCharUndo back({3, 0}, {2, 0}, "c", true);
    // Backspace removes "c" and then the "b" before it, so the later character goes in front and
    // the text reads as it stood in the line.
    EXPECT_TRUE(back.Append(*deleteChar({2, 0}, {1, 0}, "b", true)));
    EXPECT_EQ(back.Text(), "bc");
    EXPECT_EQ(back.After(), (TextPos{1, 0}));
    EXPECT_FALSE(back.Append(*deleteChar({1, 0}, {1, 0}, "x", false)));

    // Forward deletion leaves the caret in place and still puts the later character in front: "a"
    // then "b" is kept as "ba", the reverse of the line. Undo has to allow for the direction when
    // it puts such a run back.
    DeleteCharUndo forward({1, 0}, {1, 0}, "a", false);
    EXPECT_TRUE(forward.Append(*deleteChar({1, 0}, {1, 0}, "b", false)));
    EXPECT_EQ(forward.Text(), "ba");
}

TEST(UndoStepAppend, WholeEditsNeverMerge)
{
    // All steps share one position, so none of them can be refused for lying elsewhere.
    const TextPos at{0, 0};
    DeleteLineUndo line(at, at, "x", 0, true);
    DeleteBufUndo buffer(at, at, "x", at, {1, 0});
    PasteUndo paste(at, at, "x");
    IndentUndo indent(0, 0, 4);
    for (UndoStep *step : std::initializer_list<UndoStep *>{&line, &buffer, &paste, &indent}) {
        EXPECT_FALSE(step->Append(DeleteLineUndo(at, at, "y", 0, true)));
        EXPECT_FALSE(step->Append(PasteUndo(at, at, "y")));
    }
}

// --- The list ------------------------------------------------------------------------------

TEST(UndoList, TypingAWordIsOneStepUndoneAtOnce)
{
    FakeEditor editor({"x = ;"});
    editor.SetCaret(4, 0);
    editor.Type("abc");
    ASSERT_EQ(editor.Undos().Count(), 1);
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "x = ;");
    EXPECT_EQ(editor.caret, (TextPos{4, 0}));
}

TEST(UndoList, DeleteAndBackspaceRunsRestoreTheirCharactersInOrder)
{
    // Three deletions at column 1 take "b", "c" and "d"; two backspaces from column 3 then take
    // "f" and "e". The runs differ in direction, so they make two steps, and each undo also
    // returns the caret to where its run began.
    FakeEditor editor({"abcdef"});
    editor.SetCaret(1, 0);
    for (int i = 0; i < 3; ++i)
        editor.DeleteChar();
    EXPECT_EQ(editor.Text(), "aef");
    editor.SetCaret(3, 0);
    for (int i = 0; i < 2; ++i)
        editor.Backspace();
    EXPECT_EQ(editor.Text(), "a");
    ASSERT_EQ(editor.Undos().Count(), 2);
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "aef");
    EXPECT_EQ(editor.caret, (TextPos{3, 0}));
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "abcdef");
    EXPECT_EQ(editor.caret, (TextPos{1, 0}));
}

TEST(UndoList, ANewStepDropsTheUndoneOnes)
{
    FakeEditor editor({"abc"});
    editor.SetCaret(3, 0);
    editor.Type("d");
    editor.SetCaret(0, 0);
    editor.Type("z");
    editor.Undos().Undo();
    EXPECT_TRUE(editor.Undos().CanRedo());
    editor.SetCaret(1, 0);
    // The undone "z" is dropped by this edit. What remains is "d", which ended at column 4 and so
    // cannot take up "q", hence two steps.
    editor.Type("q");
    EXPECT_FALSE(editor.Undos().CanRedo());
    EXPECT_EQ(editor.Undos().Count(), 2);
}

// An edit after an undo never merges into the undone step.
TEST(UndoList, DeletingAgainAfterAnUndoIsAStepOfItsOwn)
{
    FakeEditor editor({"abc"});
    editor.DeleteChar();
    editor.Undos().Undo();
    // Position and direction fit the undone step exactly, so this would merge if that step were
    // still considered. The redo below would then delete more than one character.
    editor.DeleteChar();
    EXPECT_TRUE(editor.Undos().CanUndo());
    EXPECT_FALSE(editor.Undos().CanRedo());
    EXPECT_EQ(editor.undoChanges.back(), (Change{true, false}));
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "abc");
    editor.Undos().Redo();
    EXPECT_EQ(editor.Text(), "bc") << "only the one character the user deleted";
}

TEST(UndoList, TypingBackWhereAnUndoneStepEndedIsAStepOfItsOwn)
{
    FakeEditor editor({"abc"});
    editor.Type("x");
    editor.Undos().Undo();
    editor.SetCaret(1, 0);
    // The undone "x" ended at (1,0), right where this begins. Merged with it, the undo below would
    // take back an "x" that is no longer in the text.
    editor.Type("y");
    EXPECT_TRUE(editor.Undos().CanUndo());
    EXPECT_FALSE(editor.Undos().CanRedo());
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "abc");
    EXPECT_FALSE(editor.Undos().CanUndo());
}

TEST(UndoList, AMergeThatDropsUndoneStepsReportsTheChange)
{
    FakeEditor editor({"abc"});
    editor.Type("x");    // (0,0) -> (1,0)
    editor.SetCaret(4, 0);
    editor.Type("y");    // a step of its own
    editor.Undos().Undo();
    editor.SetCaret(1, 0);
    // The log is emptied so that it holds only what the next edit reports.
    editor.undoChanges.clear();
    editor.Type("z");    // continues the first step once the undone one is gone
    EXPECT_EQ(editor.Undos().Count(), 1);
    EXPECT_EQ(editor.Undos().Step(0)->Text(), "xz");
    // The count stays at one because of the merge, but the redo step is gone, so CanRedo changed
    // and exactly one report is due.
    EXPECT_EQ(editor.undoChanges, (std::vector<Change>{{true, false}}));
}

TEST(UndoList, UndoingTheDeletionOfTheLastLinePutsItBackLast)
{
    FakeEditor editor({"A", "B", "C"});
    editor.SetCaret(1, 2);
    editor.DeleteCaretLine();
    EXPECT_EQ(editor.Text(), "A\nB");
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "A\nB\nC");
    EXPECT_EQ(editor.caret, (TextPos{1, 2}));
    editor.Undos().Redo();
    EXPECT_EQ(editor.Text(), "A\nB");
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "A\nB\nC");
}

TEST(UndoList, UndoingTheDeletionOfTheOnlyLineRefillsIt)
{
    FakeEditor editor({"only"});
    editor.DeleteCaretLine();
    // A text keeps at least one line, so deleting the only one empties it. Undo must refill that
    // line; inserting another would leave an empty one behind it.
    EXPECT_EQ(editor.lines, std::vector<std::string>{""});
    editor.Undos().Undo();
    EXPECT_EQ(editor.lines, std::vector<std::string>{"only"});
    editor.Undos().Redo();
    EXPECT_EQ(editor.lines, std::vector<std::string>{""});
}

TEST(UndoList, UndoingAMiddleLineDeletionPutsItBackInPlace)
{
    FakeEditor editor({"A", "B", "C"});
    editor.SetCaret(0, 1);
    editor.DeleteCaretLine();
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "A\nB\nC");
}

TEST(UndoList, RedoingAnOverwriteReplacesAgain)
{
    FakeEditor editor({"abcd"});
    editor.SetCaret(2, 0);
    editor.Overwrite('x');
    editor.Overwrite('y');
    EXPECT_EQ(editor.Text(), "abxy");
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "abcd");
    EXPECT_EQ(editor.caret, (TextPos{2, 0}));
    // The redo has to take "cd" away again; merely inserting the typed text would give "abxycd".
    editor.Undos().Redo();
    EXPECT_EQ(editor.Text(), "abxy");
}

TEST(UndoList, UndoingAnUnindentRestoresEachLinesOwnIndent)
{
    FakeEditor editor({"  two", "      six", "none", "\tx"});
    // At most four leading blanks go from each line: two from "  two", four from the next, none
    // from "none" or the tab line. The step must remember each amount, since adding four
    // everywhere would not restore the text.
    editor.IndentLines(0, 3, -4);
    EXPECT_EQ(editor.Text(), "two\n  six\nnone\n\tx");
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "  two\n      six\nnone\n\tx");
    editor.Undos().Redo();
    EXPECT_EQ(editor.Text(), "two\n  six\nnone\n\tx");
}

TEST(UndoList, UndoingASelectionDeletionSelectsTheTextAgain)
{
    FakeEditor editor({"one two", "three four"});
    editor.SelectRange({4, 0}, {5, 1});
    editor.DeleteSelection(true);
    // The two blanks are the one after "one" and the one before "four", on either side of the
    // removed part.
    EXPECT_EQ(editor.Text(), "one  four");
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "one two\nthree four");
    EXPECT_EQ(editor.selStart, (TextPos{4, 0}));
    EXPECT_EQ(editor.selEnd, (TextPos{5, 1}));
    EXPECT_EQ(editor.focuses, 1);
    editor.Undos().Redo();
    EXPECT_EQ(editor.Text(), "one  four");
}

TEST(UndoList, ReplayRunsBusyWithAutoIndentOffAndSetsTheLineBeforeTheColumn)
{
    FakeEditor editor({"a", "abcdef"});
    editor.SetCaret(6, 1);
    editor.NewLine();
    ASSERT_EQ(editor.Undos().Count(), 1);
    const bool modifiedBefore = editor.Undos().Modified();
    // The flag is cleared so that only the replay can set it again.
    editor.Undos().SetModified(false);
    editor.caretLog.clear();
    editor.Undos().Undo();
    EXPECT_EQ(editor.Text(), "a\nabcdef");
    EXPECT_TRUE(editor.autoIndent) << "restored after the replay";
    EXPECT_EQ(editor.Undos().Count(), 1) << "the replay's own edits were dropped";
    EXPECT_TRUE(editor.Undos().Modified()) << "but they set the modified flag";
    EXPECT_TRUE(modifiedBefore);
    ASSERT_GE(editor.caretLog.size(), 4u);
    // The replay first goes to where the edit ended, (0,2), and finishes where it began, (6,1). In
    // both moves the line is logged before the column.
    EXPECT_EQ(editor.caretLog[0], "y2");
    EXPECT_EQ(editor.caretLog[1], "x0");
    EXPECT_EQ(editor.caretLog[editor.caretLog.size() - 2], "y1");
    EXPECT_EQ(editor.caretLog.back(), "x6");

    editor.autoIndent = true;
    // The lines are replaced directly, which records no step. Column 12 is the end of the text: 4
    // blanks and 8 letters.
    editor.lines = {"    indented"};
    editor.SetCaret(12, 0);
    editor.NewLine();
    editor.Undos().Undo();
    editor.Undos().Redo();
    // If AutoIndent also ran during the redo, the new line would get its four blanks twice.
    EXPECT_EQ(editor.Text(), "    indented\n    ") << "the indent comes from the step, not AutoIndent";
}

TEST(UndoList, BusyAndSuspendedListsDropStepsButSetModified)
{
    UndoList list;
    list.SetSuspended(true);
    // -1 says that no new entry was made, which holds for a dropped step as well as for a merged
    // one; a new entry returns 0, the index of the newest.
    EXPECT_EQ(list.AddUndo(insertChar({0, 0}, {1, 0}, "a")), -1);
    EXPECT_TRUE(list.Modified());
    EXPECT_EQ(list.Count(), 0);
    list.SetSuspended(false);
    EXPECT_EQ(list.AddUndo(insertChar({0, 0}, {1, 0}, "a")), 0);
    EXPECT_EQ(list.AddUndo(insertChar({1, 0}, {2, 0}, "b")), -1) << "merged";
    EXPECT_EQ(list.Count(), 1);
}

TEST(UndoList, KeepsAtMostItsLimitDroppingTheOldest)
{
    UndoList list;
    // Each insertion lies on a line of its own, so none merge and 101 separate steps meet the
    // limit of 100.
    for (int i = 0; i < 101; ++i)
        list.AddUndo(insertChar({0, i}, {1, i}, i == 0 ? "first" : "x"));
    EXPECT_EQ(list.Count(), 100);
    // Steps are counted from the newest, so index 99 is the oldest one kept. It comes from i = 1,
    // because "first" was dropped.
    EXPECT_EQ(list.Step(99)->Before(), (TextPos{0, 1}));
}

TEST(UndoList, SetLimitClampsAndClears)
{
    FakeEditor editor;
    UndoList &list = editor.Undos();
    editor.Type("a");
    editor.undoChanges.clear();
    list.SetLimit(100);
    EXPECT_EQ(list.Count(), 1) << "an unchanged limit keeps the steps";
    // Zero and negative limits become 10, not 1, and values above 100 become 100; a limit of 1 is
    // accepted as it is. A real change of the limit also clears the list and reports it.
    list.SetLimit(0);
    EXPECT_EQ(list.Limit(), 10);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(editor.undoChanges, (std::vector<Change>{{false, false}}));
    list.SetLimit(500);
    EXPECT_EQ(list.Limit(), 100);
    list.SetLimit(-3);
    EXPECT_EQ(list.Limit(), 10);
    list.SetLimit(1);
    EXPECT_EQ(list.Limit(), 1);
    editor.SetCaret(0, 0);
    editor.Type("b");
    // The caret goes back to column 0, away from where "b" ended, so "c" is a new step and has to
    // push the old one out.
    editor.SetCaret(0, 0);
    editor.Type("c");
    EXPECT_EQ(list.Count(), 1);
}

TEST(UndoList, WithoutAControlNothingReplays)
{
    UndoList list;
    list.AddUndo(insertChar({0, 0}, {1, 0}, "a"));
    // With no control to replay on, the step must stay undoable and not be counted as undone.
    list.Undo();
    EXPECT_TRUE(list.CanUndo());
    EXPECT_EQ(list.UndoneCount(), 0);
}

TEST(UndoList, ReportsEveryChange)
{
    FakeEditor editor({"abc"});
    editor.Type("x");
    editor.SetCaret(3, 0);
    editor.Type("y");
    editor.Undos().Undo();
    editor.Undos().Undo();
    editor.Undos().Undo(); // nothing left: no report
    editor.Undos().Redo();
    editor.Undos().Clear();
    // Seven calls give six reports, since the third undo finds nothing. The moved caret keeps "x"
    // and "y" apart, so the first undo still leaves a step to undo.
    EXPECT_EQ(editor.undoChanges, (std::vector<Change>{{true, false},
                                                       {true, false},
                                                       {true, true},
                                                       {false, true},
                                                       {true, true},
                                                       {false, false}}));
}

// --- A scripted session: every kind of step, the two fault sequences, undo all, redo all ----

class UndoScript : public ::testing::Test {
protected:
    // One edit that must add exactly one step.
    template <class Edit>
    void step(const char *what, Edit &&edit)
    {
        // Undone steps are left out because the edit drops them. With 5 steps and 1 undone, 4
        // count; the edit brings the total back to 5, which is the expected 4 + 1.
        const int steps = list().Count() - list().UndoneCount();
        edit();
        history.push_back(editor.Text());
        EXPECT_EQ(list().Count(), steps + 1) << what << ": one step of its own";
        EXPECT_EQ(editor.undoChanges.back(), (Change{true, false})) << what;
    }
    void undo(const char *what)
    {
        list().Undo();
        history.pop_back();
        EXPECT_EQ(editor.Text(), history.back()) << what;
        // The history starts with the original text, so its size is one more than the number of
        // steps still in effect. Only beyond size 1 is there anything left to undo.
        EXPECT_EQ(editor.undoChanges.back(), (Change{history.size() > 1, true})) << what;
    }
    UndoList &list() { return editor.Undos(); }

    FakeEditor editor{{"int main()", "{", "    return 0;", "}"}};
    // Initialised from the editor, so it must stay declared after it.
    std::vector<std::string> history{editor.Text()};
};

TEST_F(UndoScript, UndoAllGivesTheOriginalAndRedoAllTheFinalText)
{
    step("typing", [&] {
        editor.SetCaret(10, 0);
        editor.Type(" // entry");
    });
    step("delete run", [&] {
        editor.SetCaret(4, 2);
        for (int i = 0; i < 3; ++i)
            editor.DeleteChar();
    });
    step("backspace run", [&] {
        editor.SetCaret(3, 0);
        for (int i = 0; i < 3; ++i)
            editor.Backspace();
    });
    // The line break, its indent and the typed word must all end up in one step, which the undo
    // below takes back at once.
    step("enter with indent", [&] {
        editor.SetCaret(10, 2);
        editor.Type("\rnext;");
    });
    undo("enter with indent");
    step("line delete on the last line", [&] {
        editor.SetCaret(0, 3);
        editor.DeleteCaretLine();
    });
    step("indent", [&] { editor.IndentLines(0, 1, 4); });
    // The lines have 5, 4 and 4 leading blanks at this point, all fewer than six, so each loses a
    // different or smaller amount than asked and the undo depends on the stored ones.
    step("unindent", [&] { editor.IndentLines(0, 2, -6); });
    step("pasted block", [&] {
        editor.SetCaret(0, 1);
        editor.DoInsertText("/* a */\r\n/* b */\r\n");
    });
    step("overwrite", [&] {
        editor.SetCaret(3, 1);
        editor.Overwrite('A');
        editor.Overwrite('B');
    });
    // The fault sequences: an edit after an undo is a step of its own.
    step("delete at (0,0)", [&] {
        editor.SetCaret(0, 0);
        editor.DeleteChar();
    });
    undo("delete at (0,0)");
    step("delete at (0,0) again", [&] {
        editor.SetCaret(0, 0);
        editor.DeleteChar();
    });
    step("type x", [&] {
        editor.SetCaret(0, 1);
        editor.Type("x");
    });
    undo("type x");
    step("type y where x ended", [&] {
        editor.SetCaret(1, 1);
        editor.Type("y");
    });
    step("delete the selection", [&] {
        editor.SelectRange({2, 1}, {3, 2});
        editor.DeleteSelection(true);
    });
    step("delete a middle line", [&] {
        editor.SetCaret(2, 1);
        editor.DeleteCaretLine();
    });
    // The helpers only note their failures and go on. Stopping here keeps a broken history from
    // being replayed.
    ASSERT_FALSE(HasFailure());

    const int steps = list().Count();
    // The last action was an edit, so no undone step is left, and the history holds one text for
    // each of the 12 steps plus the original.
    ASSERT_EQ(steps, static_cast<int>(history.size()) - 1);
    for (int i = steps; i > 0; --i) {
        list().Undo();
        // Undoing step i leads to the text recorded before it, history[i - 1]; the last round, i =
        // 1, reaches the original and leaves nothing to undo.
        ASSERT_EQ(editor.Text(), history[static_cast<std::size_t>(i - 1)]) << "undo to " << i - 1;
        ASSERT_EQ(editor.undoChanges.back(), (Change{i > 1, true}));
    }
    EXPECT_EQ(editor.Text(), "int main()\n{\n    return 0;\n}");
    for (int i = 1; i <= steps; ++i) {
        list().Redo();
        // Redoing runs the other way: step i leads to history[i], and redo stays available until i
        // reaches the number of steps.
        ASSERT_EQ(editor.Text(), history[static_cast<std::size_t>(i)]) << "redo to " << i;
        ASSERT_EQ(editor.undoChanges.back(), (Change{true, i < steps}));
    }
}

} // namespace
} // namespace qvx::test
