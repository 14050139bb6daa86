// The editing operations of the editor core on a fake host: a table of edits with the text,
// caret and undo step they give, the selection deletion that keeps the marks of the lines it
// does not remove, the clipboard's line breaks and NULs, UTF-8 characters, the gate, undo that
// gives back exactly what an edit cut, and a scripted session undone and redone whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/undosteps.h"
#include "tests/ide/editor/core/storedump.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {
namespace {

using Lines = std::vector<std::string>;

// Each test gets a new object of this fixture, so no text, marks or undo steps pass from one test
// to the next. Positions are {column, line} from zero, and the column counts bytes, not
// characters: in the row TabCountsCellsNotBytes the caret stands at 5 behind two characters.
class Editing : public ::testing::Test {
protected:
    // Replaces the whole text through the line store. Tests that check Count() without calling
    // ClearUndo first, such as UndoingEnterGivesBackTheWhiteSpaceItCut, rely on this leaving no
    // undo step of its own.
    void setText(const Lines &text) { core.Lines().Assign(text); }
    Lines text() { return core.ActiveLines().Strings(); }
    TextPos caret() const { return {core.CurX(), core.CurY()}; }
    void put(int x, int y) { core.MoveCaret(x, y, false); }
    // The first move sets the anchor and the second, with its last argument true, extends the
    // selection from there. The caret therefore ends at the position given as to.
    void select(TextPos from, TextPos to)
    {
        core.MoveCaret(from.x, from.y, false);
        core.MoveCaret(to.x, to.y, true);
    }
    // Step(0) is the newest step. The result is null when nothing is recorded, which the table
    // checks for edits that must leave no step.
    const UndoStep *newest() { return core.ActiveUndo().Step(0); }
    std::string dump() { return dumpLines(core.ActiveLines()) + " " + dumpBookmarks(core.Bookmarks()); }

    // The core is built from host and metrics, so both must stay declared before it: members are
    // constructed in the order of declaration and destroyed in reverse.
    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore core{host, metrics};
};

// ---- a table of edits ----

struct EditRow {
    // Becomes part of the gtest name of the row, so it has to be unique in the table and made of
    // letters and digits.
    const char *name;
    bool keepTabs; // set before the text is
    Lines before;
    TextPos caret;
    // Takes the host as well as the core, so that a row can fill the clipboard before it pastes.
    std::function<void(MemoCore &, FakeMemoHost &)> edit;
    Lines after;
    TextPos caretAfter;
    const std::type_info *step; // the class of the newest undo step; nullptr: none recorded
    // What Text() of the step must give, which is the inserted or the removed text. A break made
    // by Enter or removed by a join shows as "\r", pasted breaks as "\r\n". Rows with an
    // IndentUndo leave it empty, since the test does not compare it there.
    std::string stepText;
    TextPos caretUndone{-1, -1}; // where undo leaves the caret; {-1, -1}: where it was
};

// gtest calls this to show a parameter in its messages; without it the row would be printed as raw
// bytes. It is found by argument-dependent lookup, so it must stay in the namespace of EditRow.
void PrintTo(const EditRow &row, std::ostream *out)
{
    *out << row.name;
}

// The rows count on tab stops four cells apart: a TAB at column 5 adds three blanks and leaves the
// caret at 8. Settings a row changes inside its edit do not reach other rows, because each row
// runs on its own core.
const EditRow kEditRows[] = {
    {"OverwriteReplacesTheCharacterAtTheCaret", false, {"abcd"}, {2, 0},
     [](MemoCore &m, FakeMemoHost &) {
         // In overwrite mode the x takes the place of the c at column 2 rather than pushing it
         // right.
         m.SetOverwrite(true);
         m.InsertChar("x");
     },
     {"abxd"}, {3, 0}, &typeid(OverwriteInsertCharUndo), "x"},
    {"InsertModePushesItRight", false, {"abcd"}, {2, 0}, [](MemoCore &m, FakeMemoHost &) { m.InsertChar("x"); },
     {"abxcd"}, {3, 0}, &typeid(InsertCharUndo), "x"},
    {"TabInsertsBlanksToTheNextStop", false, {"abcde"}, {5, 0},
     [](MemoCore &m, FakeMemoHost &) { m.InsertChar("\t"); }, {"abcde   "}, {8, 0},
     &typeid(InsertCharUndo), "   "},
    {"TabWithKeepTabsIsOneTab", true, {"abcde"}, {5, 0},
     [](MemoCore &m, FakeMemoHost &) { m.InsertChar("\t"); },
     {"abcde\t"}, {6, 0}, &typeid(InsertCharUndo), "\t"},
    {"TabCountsCellsNotBytes", false, {"\xC3\xA9\xE2\x82\xAC"}, {5, 0}, // two characters, five bytes
     [](MemoCore &m, FakeMemoHost &) { m.InsertChar("\t"); },
     {"\xC3\xA9\xE2\x82\xAC  "}, {7, 0}, &typeid(InsertCharUndo), "  "},
    {"OverwriteTabOnlyMovesInsideTheLine", false, {"abcdefgh"}, {1, 0},
     [](MemoCore &m, FakeMemoHost &) {
         // From column 1 the next stop is 4, and the line is eight long, so the TAB has nothing to
         // fill. It moves the caret and records no step.
         m.SetOverwrite(true);
         m.InsertChar("\t");
     },
     {"abcdefgh"}, {4, 0}, nullptr, ""},
    {"OverwriteTabNearTheEndFillsToTheStop", false, {"abc"}, {1, 0},
     [](MemoCore &m, FakeMemoHost &) {
         // The stop at 4 lies past the end of a line of three, so one blank is added at column 3.
         // That is where undo leaves the caret, not at column 1 where the TAB was typed.
         m.SetOverwrite(true);
         m.InsertChar("\t");
     },
     {"abc "}, {4, 0}, &typeid(InsertCharUndo), " ", {3, 0}}, // the blanks went at the end
    {"TextWithLineBreaksSplitsTheLine", false, {"AB"}, {1, 0},
     [](MemoCore &m, FakeMemoHost &) { m.InsertText("x\r\ny\r\n"); }, {"Ax", "y", "B"}, {0, 2},
     &typeid(PasteUndo), "x\r\ny\r\n"},
    {"PasteOfALoneLineFeed", false, {""}, {0, 0},
     [](MemoCore &m, FakeMemoHost &h) {
         // A line feed without a carriage return is a full line break too. The step keeps the text
         // with the break turned into "\r\n".
         h.clipboard = "a\nb";
         m.PasteFromClipboard();
     },
     {"a", "b"}, {1, 1}, &typeid(PasteUndo), "a\r\nb"},
    {"PasteOfMixedLineBreaks", false, {"<>"}, {1, 0},
     [](MemoCore &m, FakeMemoHost &h) {
         // "\r", "\n" and "\r\n" each make one break, but "\n\r" makes two, which gives the empty
         // line between 4 and 5. Five characters of text and five breaks thus end as six lines.
         h.clipboard = "1\r2\n3\r\n4\n\r5";
         m.PasteFromClipboard();
     },
     {"<1", "2", "3", "4", "", "5>"}, {1, 5}, &typeid(PasteUndo), "1\r\n2\r\n3\r\n4\r\n\r\n5"},
    {"PasteEndsAtTheFirstNul", false, {"z"}, {0, 0},
     [](MemoCore &m, FakeMemoHost &h) {
         // The length has to be given, because the constructor from a plain literal would stop at
         // the first NUL and the test would lose the part it is about. Two letters, two NULs and
         // "junk" make 8.
         h.clipboard = std::string("ab\0\0junk", 8);
         m.PasteFromClipboard();
     },
     {"abz"}, {2, 0}, &typeid(PasteUndo), "ab"},
    {"PasteOfOnlyANulDoesNothing", false, {"z"}, {0, 0},
     [](MemoCore &m, FakeMemoHost &h) {
         // With the NUL first, nothing is left to paste. Such a paste must leave text, caret and
         // undo list as they were.
         h.clipboard = std::string("\0x", 2);
         m.PasteFromClipboard();
     },
     {"z"}, {0, 0}, nullptr, ""},
    {"EnterKeepsTheIndentUnderAutoIndent", false, {"    foo"}, {4, 0},
     [](MemoCore &m, FakeMemoHost &) { m.NewLine(); }, {"    ", "    foo"}, {4, 1},
     &typeid(InsertCharUndo), "\r    "},
    {"EnterCutsTheTailsWhiteSpace", false, {"  ab  cd  "}, {4, 0},
     [](MemoCore &m, FakeMemoHost &) { m.NewLine(); }, {"  ab", "  cd"}, {2, 1},
     &typeid(CutInsertUndo), "\r  "},
    {"UnindentWithKeepTabsTakesTheTab", true, {"  \tx", "      y"}, {0, 0},
     [](MemoCore &m, FakeMemoHost &) { m.IndentLines(1, 0, -4); },
     {"x", "  y"}, {0, 0}, &typeid(IndentUndo), ""},
    {"IndentWithKeepTabsPutsOneTab", true, {"a", "b"}, {0, 0},
     [](MemoCore &m, FakeMemoHost &) { m.IndentLines(0, 1, 3); },
     {"\ta", "\tb"}, {0, 0}, &typeid(IndentUndo), ""},
    {"IndentPutsBlanks", false, {"a", "b", "c"}, {0, 1},
     [](MemoCore &m, FakeMemoHost &) { m.IndentLines(1, 5, 2); }, {"a", "  b", "  c"}, {0, 1},
     &typeid(IndentUndo), ""},
    {"BackspaceAtColumn0Joins", false, {"ab", "cd"}, {0, 1},
     [](MemoCore &m, FakeMemoHost &) { m.Backspace(); }, {"abcd"}, {2, 0},
     &typeid(DeleteCharUndo), "\r"},
    {"DeleteAtTheEndJoins", false, {"ab", "cd"}, {2, 0},
     [](MemoCore &m, FakeMemoHost &) { m.DeleteChar(); }, {"abcd"}, {2, 0},
     &typeid(DeleteCharUndo), "\r"},
    {"DeleteWordLeftStopsAfterABlank", false, {"int foo bar"}, {11, 0},
     [](MemoCore &m, FakeMemoHost &) { m.DeleteWordLeft(); }, {"int foo "}, {8, 0},
     &typeid(DeleteCharUndo), "bar"},
    {"DeleteWordLeftStepsByCharacters", false, {"a \xE2\x82\xAC\xC3\xA9"}, {7, 0},
     [](MemoCore &m, FakeMemoHost &) { m.DeleteWordLeft(); }, {"a "}, {2, 0},
     &typeid(DeleteCharUndo), "\xE2\x82\xAC\xC3\xA9"},
    {"DeleteCaretLineOnTheOnlyLineEmptiesIt", false, {"only"}, {2, 0},
     [](MemoCore &m, FakeMemoHost &) { m.DeleteCaretLine(); }, {""}, {0, 0},
     &typeid(DeleteLineUndo), "only"},
    {"DeleteCaretLineInTheMiddle", false, {"a", "b", "c"}, {0, 1},
     [](MemoCore &m, FakeMemoHost &) { m.DeleteCaretLine(); }, {"a", "c"}, {0, 1},
     &typeid(DeleteLineUndo), "b"},
    {"TypingATwoByteCharacter", false, {"ab"}, {1, 0},
     [](MemoCore &m, FakeMemoHost &) { m.InsertChar("\xC3\xA9"); }, {"a\xC3\xA9" "b"}, {3, 0},
     &typeid(InsertCharUndo), "\xC3\xA9"},
    {"OverwriteReplacesAWholeCharacter", false, {"a\xE2\x82\xAC" "b"}, {1, 0},
     [](MemoCore &m, FakeMemoHost &) {
         // The euro sign takes three bytes, and all three must give way to the one byte of x.
         // Replacing a single byte would leave a broken character in the line.
         m.SetOverwrite(true);
         m.InsertChar("x");
     },
     {"axb"}, {2, 0}, &typeid(OverwriteInsertCharUndo), "x"},
    {"DeleteTakesAWholeCharacter", false, {"a\xE2\x82\xAC" "b"}, {1, 0},
     [](MemoCore &m, FakeMemoHost &) { m.DeleteChar(); }, {"ab"}, {1, 0},
     &typeid(DeleteCharUndo), "\xE2\x82\xAC"},
    {"BackspaceTakesAWholeCharacter", false, {"a\xC3\xA9" "b"}, {3, 0},
     [](MemoCore &m, FakeMemoHost &) { m.Backspace(); }, {"ab"}, {1, 0},
     &typeid(DeleteCharUndo), "\xC3\xA9"},
    {"SmartBackspaceUnindentsToTheWordAbove", false, {"x", "    foo", "        "}, {8, 2},
     [](MemoCore &m, FakeMemoHost &) {
         // The caret stands at 8 behind eight blanks, and the word on the line above starts at 4.
         // Backspace therefore takes four blanks in one step instead of one.
         m.Properties.SmartTabs = true;
         m.Backspace();
     },
     {"x", "    foo", "    "}, {4, 2}, &typeid(DeleteCharUndo), "    "},
    {"SmartTabAlignsWithTheWordAbove", false, {"x", "int  name = 1;", "ab"}, {1, 2},
     [](MemoCore &m, FakeMemoHost &) {
         // The words above start at columns 0, 5, 10 and 12. The first one right of the caret at 1
         // is at 5, so four blanks go in, where a plain TAB would stop at 4.
         m.Properties.SmartTabs = true;
         m.TabKey(false);
     },
     {"x", "int  name = 1;", "a    b"}, {5, 2}, &typeid(InsertCharUndo), "    "},
    {"ShiftTabWithoutSmartTabsOnlyMoves", false, {"abcdefgh"}, {6, 0},
     [](MemoCore &m, FakeMemoHost &) { m.TabKey(true); }, {"abcdefgh"}, {2, 0}, nullptr, ""},
};

// Editing already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in Test a second time and make the base ambiguous.
class EditTable : public Editing, public ::testing::WithParamInterface<EditRow> {};

// Runs one row through its edit, then undo, then redo. A row that expects no step stops after the
// first part, as there is nothing to undo.
TEST_P(EditTable, GivesTheTextCaretAndStep)
{
    const EditRow &row = GetParam();
    // Comes before setText because rows such as UnindentWithKeepTabsTakesTheTab need the TAB in
    // their text to be stored as it is.
    core.Properties.keepTabs = row.keepTabs;
    setText(row.before);
    put(row.caret.x, row.caret.y);
    // Leaves the edit of the row as the one thing on the undo list, which the checks for a null
    // step and for a count of 1 depend on.
    core.ClearUndo();
    GetParam().edit(core, host);
    EXPECT_EQ(text(), row.after);
    EXPECT_EQ(caret(), row.caretAfter);
    const UndoStep *step = newest();
    if (!row.step) {
        EXPECT_EQ(step, nullptr);
        return;
    }
    ASSERT_NE(step, nullptr);
    // typeid of the dereferenced pointer gives the class of the object itself, so a step of a
    // derived class does not pass for its base. The name is printed because the comparison alone
    // would not say which class was found.
    EXPECT_EQ(typeid(*step), *row.step) << typeid(*step).name();
    // An edit that touches several lines must still be one step: the paste that makes six lines is
    // undone by one call.
    EXPECT_EQ(core.ActiveUndo().Count(), 1);
    if (typeid(*step) != typeid(IndentUndo)) {
        EXPECT_EQ(step->Text(), row.stepText);
    }
    // Each edit is undone to exactly the text it found.
    core.Undo();
    EXPECT_EQ(text(), row.before);
    // The pair {-1, -1} cannot be a place in the text, so it serves as the default for rows where
    // undo returns the caret to its start. OverwriteTabNearTheEndFillsToTheStop is the row that
    // sets another place.
    const TextPos undone = row.caretUndone == TextPos{-1, -1} ? row.caret : row.caretUndone;
    EXPECT_EQ(caret(), undone);
    // The redo is checked for its text alone; the rows do not say where it must leave the caret.
    core.Redo();
    EXPECT_EQ(text(), row.after);
}

// Names each test after its row, so that a failure or a filter shows the edit instead of an index.
INSTANTIATE_TEST_SUITE_P(Rows, EditTable, ::testing::ValuesIn(kEditRows),
                         [](const auto &row) { return std::string(row.param.name); });

// ---- marks ----

TEST_F(Editing, DeletingASelectionKeepsTheMarksOfTheLinesOutsideIt)
{
    // The marks differ from line to line on purpose, so that a mark that is lost or lands on the
    // wrong line changes the dump.
    setText({"l0", "l1", "l2", "l3", "l4", "l5"});
    for (const int line : {0, 1, 2, 3, 4, 5})
        core.SetBreakpointLine(line, true);
    core.SetBookmark(1, 1);
    core.SetBookmark(2, 3);
    core.SetBookmark(5, 5);
    select({1, 1}, {1, 3}); // the tail of l1, l2 whole, the head of l3
    core.ClearSelection();
    EXPECT_EQ(dump(), "l0[P]|l3[B][P]|l4[P]|l5[B][P] bm:1=1,5=3");
    EXPECT_EQ(caret(), (TextPos{1, 1}));

    core.Undo();
    EXPECT_EQ(dump(), "l0[P]|l1[B][P]|l2[P]|l3[B][P]|l4[P]|l5[B][P] bm:1=1,2=3,5=5");
    // Undo also selects the text it put back, so a caller that types or pastes next replaces it
    // unless the selection is reset.
    EXPECT_EQ(core.GetSelText(), "1\r\nl2\r\nl");
}

TEST_F(Editing, DeletingALineKeepsTheBookmarksAboveAndUndoPutsItsOwnBack)
{
    setText({"a", "b", "c"});
    core.SetBookmark(0, 1);
    core.SetBookmark(1, 2);
    core.SetBreakpointLine(2, true);
    put(0, 2);
    core.DeleteCaretLine();
    EXPECT_EQ(dump(), "a|b[B] bm:0=1");
    EXPECT_EQ(caret().y, 1);
    core.Undo();
    EXPECT_EQ(dump(), "a|b[B]|c[B][P] bm:0=1,1=2");

    // Through the line store's Delete the same step is recorded once.
    core.Lines().Delete(1);
    EXPECT_EQ(dump(), "a|c[B][P] bm:1=1");
    ASSERT_NE(newest(), nullptr);
    EXPECT_EQ(typeid(*newest()), typeid(DeleteLineUndo));
    // A single call must bring back both the line and its bookmark. Had the store and the core
    // each recorded a step, one undo would not be enough.
    core.Undo();
    EXPECT_EQ(dump(), "a|b[B]|c[B][P] bm:0=1,1=2");
}

// Found by the random editing test: the marks the undo gives back to a line join a bookmark
// set there since, rather than hiding it while the table still names the line.
TEST_F(Editing, ABookmarkSetAfterTheEditKeepsItsMarkThroughTheUndo)
{
    setText({"only"});
    core.SetBreakpointLine(0, true);
    core.DeleteCaretLine();
    core.SetBookmark(4, 0);
    EXPECT_EQ(dump(), "[B][P] bm:4=0");
    core.Undo();
    EXPECT_EQ(dump(), "only[B][P] bm:4=0");
}

TEST_F(Editing, AJoinedLinesMarksComeBackWithTheUndo)
{
    setText({"ab", "cd", "ef"});
    core.SetBreakpointLine(1, true);
    core.SetBookmark(3, 1);
    put(0, 1);
    // At column 0 Backspace joins "cd" onto "ab". The joined line keeps the marks of the upper
    // line, which has none, so breakpoint and bookmark must travel in the undo step to come back.
    core.Backspace();
    EXPECT_EQ(dump(), "abcd|ef bm:-");
    core.Undo();
    EXPECT_EQ(dump(), "ab|cd[B][P]|ef bm:3=1");
}

TEST_F(Editing, PastedLinesAreMarkedModified)
{
    setText({"x", "y", "z"});
    put(1, 1);
    host.clipboard = "1\n2\n3";
    core.PasteFromClipboard();
    EXPECT_EQ(text(), (Lines{"x", "y1", "2", "3", "z"}));
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(core.IsLineModified(line), line >= 1 && line <= 3) << line;
}

TEST_F(Editing, EnterMovesMarkersOnTheCaretLineAndBackspaceBringsThemBack)
{
    setText({"ab", "cd", "ef"});
    core.Markers().AddMarker(1, "on the line");
    core.Markers().AddMarker(2, "below");
    // The caret stands between c and d, so Enter splits the line that has the first marker. That
    // marker goes down with the tail, from 1 to 2, and the one below from 2 to 3; the join must
    // reverse both moves.
    put(1, 1);
    core.NewLine();
    EXPECT_EQ(core.Markers()[0].LineNumber, 2);
    EXPECT_EQ(core.Markers()[1].LineNumber, 3);
    core.Backspace();
    EXPECT_EQ(text(), (Lines{"ab", "cd", "ef"}));
    EXPECT_EQ(core.Markers()[0].LineNumber, 1);
    EXPECT_EQ(core.Markers()[1].LineNumber, 2);
}

// ---- the gate ----

class RefusingCore : public MemoCore {
public:
    using MemoCore::MemoCore;
    // Refuses edits by way of the virtual check, while the read-only flag stays off. This lets the
    // test try both ways of blocking an edit apart from each other.
    bool CanPasteSlot() const override { return false; }
};

// One editing entry point of the core. A new operation that changes text belongs in the table
// below, so that it is tried against both refusals.
struct GatedOp {
    const char *name;
    std::function<void(MemoCore &)> run;
};

void PrintTo(const GatedOp &op, std::ostream *out)
{
    *out << op.name;
}

const GatedOp kGatedOps[] = {
    {"InsertChar", [](MemoCore &m) { m.InsertChar("q"); }},
    {"Tab", [](MemoCore &m) { m.TabKey(false); }},
    {"InsertText", [](MemoCore &m) { m.InsertText("q\r\nr"); }},
    {"ClearSelection", [](MemoCore &m) { m.ClearSelection(); }},
    {"DeleteChar", [](MemoCore &m) { m.DeleteChar(); }},
    {"Backspace", [](MemoCore &m) { m.Backspace(); }},
    {"DeleteWordLeft", [](MemoCore &m) { m.DeleteWordLeft(); }},
    {"NewLine", [](MemoCore &m) { m.NewLine(); }},
    {"IndentLines", [](MemoCore &m) { m.IndentLines(0, 2, 4); }},
    {"DeleteCaretLine", [](MemoCore &m) { m.DeleteCaretLine(); }},
    {"StoreDelete", [](MemoCore &m) { m.Lines().Delete(1); }},
    {"Cut", [](MemoCore &m) { m.CutToClipboard(); }},
    {"Paste", [](MemoCore &m) { m.PasteFromClipboard(); }},
};

// Does not use the Editing fixture, because the test needs two cores of different classes.
class Gate : public ::testing::TestWithParam<GatedOp> {};

TEST_P(Gate, ReadOnlyOrRefusedChangesAndRecordsNothing)
{
    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore readOnly(host, metrics);
    RefusingCore refusing(host, metrics);
    // Both elements need the same type for the list to be deduced, hence the cast to the base
    // pointer.
    for (MemoCore *core : {&readOnly, static_cast<MemoCore *>(&refusing)}) {
        const Lines before{"  one", "  two", "three"};
        core->Lines().Assign(before);
        // Leaves a selection from {3, 1} to {2, 2}, with text on both sides of the caret. Without
        // it Cut and ClearSelection would have nothing to remove and would pass even if the gate
        // were open.
        core->MoveCaret(3, 1, false);
        core->MoveCaret(2, 2, true);
        core->ClearUndo();
        // Both cores share this host, so the clipboard is filled again for each of them.
        host.clipboard = "pasted";
        // The flag is set after the text and the selection are in place, so that the setup itself
        // does not depend on what read-only allows.
        if (core == &readOnly)
            core->SetReadOnly(true);
        GetParam().run(*core);
        EXPECT_EQ(core->ActiveLines().Strings(), before);
        EXPECT_EQ(core->ActiveUndo().Count(), 0);
        EXPECT_EQ(host.clipboard, "pasted") << "Cut copies nothing when it cannot delete";
    }
}

INSTANTIATE_TEST_SUITE_P(Ops, Gate, ::testing::ValuesIn(kGatedOps),
                         [](const auto &op) { return std::string(op.param.name); });

// ---- undo gives back what the edit cut ----

TEST_F(Editing, UndoingAPasteWithATabGivesTheTextBack)
{
    setText({"z"});
    // A pasted TAB becomes four blanks wherever it stands, while a typed one fills up to the next
    // stop. Three clipboard characters thus turn into six in the text, and undo has to remove six
    // to leave the z alone.
    host.clipboard = "a\tb";
    core.PasteFromClipboard();
    EXPECT_EQ(text(), (Lines{"a    bz"}));
    core.Undo();
    EXPECT_EQ(text(), (Lines{"z"}));
    EXPECT_EQ(caret(), (TextPos{0, 0}));
    core.Redo();
    EXPECT_EQ(text(), (Lines{"a    bz"}));
}

TEST_F(Editing, UndoingEnterGivesBackTheWhiteSpaceItCut)
{
    core.Properties.TrimTrailingSpaces = true;
    setText({"  ab  cd"});
    put(4, 0);
    // Enter cuts the two blanks before cd and puts in an indent of two copied from "  ab". The
    // step must keep what was cut, since the new line by itself does not tell what stood there.
    core.NewLine();
    EXPECT_EQ(text(), (Lines{"  ab", "  cd"}));
    core.InsertChar("x"); // typing after Enter is part of its step
    EXPECT_EQ(core.ActiveUndo().Count(), 1);
    core.Undo();
    EXPECT_EQ(text(), (Lines{"  ab  cd"}));
    EXPECT_EQ(caret(), (TextPos{4, 0}));
    // The step now holds Enter and the x, so one redo brings back both and the caret ends behind
    // the x.
    core.Redo();
    EXPECT_EQ(text(), (Lines{"  ab", "  xcd"}));
    EXPECT_EQ(caret(), (TextPos{3, 1}));
}

TEST_F(Editing, UndoingASmartTabGivesBackTheTrailingBlanks)
{
    core.Properties.SmartTabs = true;
    setText({"", "ab    cd", "x  y  "});
    put(1, 2);
    // The next word above starts at 6, so five blanks go in at column 1 and make seven with the
    // two already there. The two blanks behind y are trimmed by the same edit, and undo has to
    // return them as well.
    core.TabKey(false);
    EXPECT_EQ(text(), (Lines{"", "ab    cd", "x       y"}));
    core.Undo();
    EXPECT_EQ(text(), (Lines{"", "ab    cd", "x  y  "}));
    core.Redo();
    EXPECT_EQ(text(), (Lines{"", "ab    cd", "x       y"}));
}

TEST_F(Editing, RedoingASmartBackspaceTakesTheSameBlanks)
{
    core.Properties.SmartTabs = true;
    setText({"x", "  foo", "      bar"});
    put(6, 2);
    // From column 6 back to the word above at 2 makes four blanks. The redo must take four again;
    // taking one character, as a plain Backspace does, would leave five blanks before bar.
    core.Backspace();
    EXPECT_EQ(text(), (Lines{"x", "  foo", "  bar"}));
    core.Undo();
    EXPECT_EQ(text(), (Lines{"x", "  foo", "      bar"}));
    core.Redo();
    EXPECT_EQ(text(), (Lines{"x", "  foo", "  bar"}));
}

TEST_F(Editing, DeletedCharactersOfSeveralBytesComeBackInOrder)
{
    setText({"a\xC3\xA9\xE2\x82\xAC" "b"});
    put(1, 0);
    // The caret stays at 1 while the first call removes two bytes and the second three. Both merge
    // into one step, whose text must grow at its end, or undo would put the two characters back in
    // the wrong order.
    core.DeleteChar();
    core.DeleteChar();
    EXPECT_EQ(text(), (Lines{"ab"}));
    EXPECT_EQ(core.ActiveUndo().Count(), 1);
    core.Undo();
    EXPECT_EQ(text(), (Lines{"a\xC3\xA9\xE2\x82\xAC" "b"}));
    core.Redo();
    EXPECT_EQ(text(), (Lines{"ab"}));
}

// ---- undo entry points and refresh ----

TEST_F(Editing, UndoEntryPointsAndTheModifiedFlag)
{
    std::vector<std::pair<bool, bool>> reports;
    // Collects what the callback is told, to be compared at the end with the four changes made
    // here: the typing, the undo, the redo and the clearing.
    core.OnUndoChange = [&](bool canUndo, bool canRedo) { reports.emplace_back(canUndo, canRedo); };
    EXPECT_FALSE(core.CanUndo());
    core.InsertChar("a");
    EXPECT_TRUE(core.GetModified());
    EXPECT_TRUE(core.CanUndo());
    // Clearing the flag neither drops the step nor reports anything. The Undo below still works,
    // and the list of reports has no entry for this call.
    core.SetModified(false);
    EXPECT_FALSE(core.ActiveUndo().Modified());
    core.Undo();
    EXPECT_TRUE(core.CanRedo());
    EXPECT_FALSE(core.CanUndo());
    // Taken just before the redo, so that the check below sees the repaint the redo asks for and
    // not an earlier one.
    const int repaints = host.allInvalidations;
    core.Redo();
    EXPECT_GT(host.allInvalidations, repaints);
    core.ClearUndo();
    EXPECT_FALSE(core.CanUndo() || core.CanRedo());
    EXPECT_EQ(reports, (std::vector<std::pair<bool, bool>>{
                           {true, false}, {false, true}, {true, false}, {false, false}}));
}

TEST_F(Editing, AnEditNotifiesOnceAndEndsARefreshBatch)
{
    int changes = 0;
    core.OnChange = [&] { ++changes; };
    // The edit has to turn refreshing on again by itself, as the test does not call anything for
    // that.
    core.DisableRefresh();
    // Three lines go in, yet OnChange is called once, for the whole edit and not per line.
    core.InsertText("one\r\ntwo\r\nthree");
    EXPECT_TRUE(core.RefreshEnabled());
    EXPECT_EQ(changes, 1);
    core.NewLine();
    EXPECT_EQ(changes, 2);
}

TEST_F(Editing, ClearLinesEmptiesTheTextAndTheView)
{
    setText({"a", "b", "c"});
    put(1, 2);
    // The text ends with no lines at all, not with one empty line, so code that reads the caret
    // line has to allow for a count of zero.
    core.ClearLines();
    EXPECT_EQ(core.LineCount(), 0);
    EXPECT_EQ(caret(), (TextPos{0, 0}));
    EXPECT_EQ(core.TopLine(), 0);
    core.InsertChar("x");
    EXPECT_EQ(text(), (Lines{"x"})) << "an empty text gets one line to type in";
}

// ---- the fold rescan after an edit ----

TEST_F(Editing, AnEditThatNamesNoRegionRunsNoRescanAndTheRegionsMoveWithTheirLines)
{
    CStyler styler;
    ApplyMainEditorPreset(core, &styler);
    setText({"namespace a", "{", "  int x;", "}", "namespace b", "{", "}"});
    // The first scan is asked for by hand, and the counter is read after it, so that the checks
    // below count just the rescans that edits cause.
    core.RescanFoldRegions();
    const int rescans = core.FoldRescans();
    // The end of "  int x;". The text typed from here holds no brace or other region word.
    put(8, 2);
    for (const char ch : std::string(" y = x + 1;"))
        core.InsertChar(std::string(1, ch));
    core.NewLine();
    core.InsertChar("z");
    core.RunPendingRescan();
    EXPECT_EQ(core.FoldRescans(), rescans);
    EXPECT_TRUE(core.IsFoldStart(0));
    // Enter put one line into the first region: its end moves from 3 to 4, and the second region
    // from 4 to 6 down to 5 to 7. The regions follow without a rescan.
    EXPECT_EQ(core.Folding().FindFoldEnd(0), 4);
    EXPECT_EQ(core.Folding().FindFoldEnd(5), 7);

    core.InsertChar("{"); // a brace opens a region
    core.RunPendingRescan();
    EXPECT_EQ(core.FoldRescans(), rescans + 1);
    // Taking the brace away changes the region words of the line just as typing it did, so the
    // undo asks for a rescan of its own.
    core.Undo();
    core.RunPendingRescan();
    EXPECT_EQ(core.FoldRescans(), rescans + 2);
    // The styler is local to the test and dies before the core of the fixture, so the core must
    // let go of it first.
    core.SetSyntaxStyles(nullptr);
}

// Typing in a line that holds region words runs no rescan while the words and the comment
// state after them stay alike; a comment that opens does.
TEST_F(Editing, AnEditThatKeepsALinesRegionWordsRunsNoRescan)
{
    CStyler styler;
    ApplyMainEditorPreset(core, &styler);
    core.Properties.TrimTrailingSpaces = false;
    setText({"namespace a", "{", "  x;", "}"});
    core.RescanFoldRegions();
    const int rescans = core.FoldRescans();
    ASSERT_EQ(core.Folding().FindFoldEnd(0), 3);
    // Column 11 is the end of "namespace a". The line holds a region word, but the letters added
    // after it leave that word as it is.
    put(11, 0);
    for (const char ch : std::string(" b;"))
        core.InsertChar(std::string(1, ch));
    // A line comment behind the closing brace ends with its line, so the lines below scan as
    // before and the brace still counts.
    put(1, 3);
    for (const char ch : std::string(" // f"))
        core.InsertChar(std::string(1, ch));
    core.Backspace();
    core.RunPendingRescan();
    EXPECT_EQ(core.FoldRescans(), rescans);
    EXPECT_EQ(core.Folding().FindFoldEnd(0), 3);

    put(0, 2);
    core.InsertChar("/");
    core.InsertChar("*"); // the brace below is in a comment now
    core.RunPendingRescan();
    EXPECT_EQ(core.FoldRescans(), rescans + 1);
    EXPECT_FALSE(core.IsFoldStart(0));
    core.SetSyntaxStyles(nullptr);
}

// An unindent leaves the caret past the end; Delete joins at the end, and its undo puts the
// break back there, not at the caret's old column.
TEST_F(Editing, UndoingADeleteFromPastTheEndSplitsAtTheEnd)
{
    ApplyMainEditorPreset(core, nullptr); // a caret past the end stays off the text
    core.Properties.TrimTrailingSpaces = false;
    setText({"  ab", "cd"});
    put(4, 0);
    // Takes two blanks off a line of four while the caret stays at 4, two columns past the new
    // end.
    core.IndentLines(0, 0, -2);
    ASSERT_EQ(text(), (Lines{"ab", "cd"}));
    ASSERT_EQ(caret(), (TextPos{4, 0}));
    // The first Delete joins the lines to "abcd" and the second takes the c. They form one step,
    // so the single Undo below brings back both the break and the c.
    core.DeleteChar();
    core.DeleteChar();
    EXPECT_EQ(text(), (Lines{"abd"}));
    core.Undo();
    EXPECT_EQ(text(), (Lines{"ab", "cd"}));
    core.Redo();
    EXPECT_EQ(text(), (Lines{"abd"}));
    // The first of these undoes the deletion again, the second the unindent from the start of the
    // test.
    core.Undo();
    core.Undo();
    EXPECT_EQ(text(), (Lines{"  ab", "cd"}));
}

// Typing past the end pads the line with blanks; the undo takes them with the character.
TEST_F(Editing, UndoingTypingFromPastTheEndTakesItsBlanksToo)
{
    ApplyMainEditorPreset(core, nullptr);
    core.Properties.TrimTrailingSpaces = false;
    setText({"  ab", "x"});
    put(4, 0);
    core.IndentLines(0, 0, -2);
    ASSERT_EQ(caret(), (TextPos{4, 0}));
    core.InsertChar("c");
    // The whole line is kept so that the redo can be compared with it exactly. The next check
    // covers just the first five bytes: two letters, two blanks of padding and the c.
    const std::string typed = text()[0];
    EXPECT_EQ(typed.substr(0, 5), "ab  c");
    core.Undo();
    EXPECT_EQ(text(), (Lines{"ab", "x"}));
    core.Redo();
    EXPECT_EQ(text()[0], typed);
    core.Undo();
    core.Undo();
    EXPECT_EQ(text(), (Lines{"  ab", "x"}));
}

// A TAB typed past the end becomes blanks up to the next stop after the padding blanks; the
// undo takes both, in insert and in overwrite mode.
TEST_F(Editing, UndoingATabFromPastTheEndTakesItsBlanksToo)
{
    ApplyMainEditorPreset(core, nullptr);
    core.Properties.TrimTrailingSpaces = false;
    core.SetTabSize(4);
    // Both modes must give the same line, since past the end there is no character for overwrite
    // mode to replace.
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "insert");
        core.SetOverwrite(overwrite);
        setText({"  ab", "x"});
        put(4, 0);
        core.IndentLines(0, 0, -2);
        ASSERT_EQ(caret(), (TextPos{4, 0}));
        // Two blanks pad "ab" up to the caret at 4 and four more reach the stop at 8, which makes
        // six. An undo that took just the four of the TAB would leave the padding behind.
        core.InsertChar("\t");
        EXPECT_EQ(text(), (Lines{"ab      ", "x"}));
        core.Undo();
        EXPECT_EQ(text(), (Lines{"ab", "x"}));
        core.Redo();
        EXPECT_EQ(text(), (Lines{"ab      ", "x"}));
    }
}

// Indenting leaves the caret where it was; where that now falls inside a character it goes
// back to the character's start, so that typing there does not split the character.
TEST_F(Editing, AfterAnIndentTheCaretStaysOnACharacterStart)
{
    ApplyMainEditorPreset(core, nullptr);
    const std::string euro = "\xE2\x82\xAC";
    for (const int amount : {2, -2}) {
        SCOPED_TRACE(amount);
        setText({amount > 0 ? "a" + euro : "  a" + euro + euro});
        put(amount > 0 ? 4 : 6, 0); // after a character of three bytes
        // With 2, the euro sign moves to bytes 3 to 5 and the caret at 4 falls inside it, so it
        // goes back to 3. With -2, the second euro sign moves to bytes 4 to 6 and the caret at 6
        // goes back to 4.
        core.IndentLines(0, 0, amount);
        EXPECT_EQ(caret(), (TextPos{amount > 0 ? 3 : 4, 0}));
        core.InsertChar("b");
        EXPECT_EQ(text(), (Lines{amount > 0 ? "  ab" + euro : "a" + euro + "b" + euro}));
        // One call for the typed b and one for the indent.
        core.Undo();
        core.Undo();
        EXPECT_EQ(text(), (Lines{amount > 0 ? "a" + euro : "  a" + euro + euro}));
    }
}

// A paste from past the end puts blanks up to the caret first; its undo takes them too.
TEST_F(Editing, UndoingAPasteFromPastTheEndTakesItsBlanksToo)
{
    ApplyMainEditorPreset(core, nullptr);
    core.Properties.TrimTrailingSpaces = false;
    setText({"    ", "x"});
    put(4, 0);
    core.IndentLines(0, 0, -2);
    ASSERT_EQ(caret(), (TextPos{4, 0}));
    host.clipboard = "p\nq";
    // The line has two blanks and the caret is at 4, so two more go in before the p. The undo must
    // come back to two blanks, not four.
    core.PasteFromClipboard();
    EXPECT_EQ(text(), (Lines{"    p", "q", "x"}));
    core.Undo();
    EXPECT_EQ(text(), (Lines{"  ", "x"}));
    core.Redo();
    EXPECT_EQ(text(), (Lines{"    p", "q", "x"}));
}

// A region that ends on the line before the next one's start is a single line, with no
// marks, until Enter puts a line after it.
TEST_F(Editing, EnterAfterAOneLineOpenRegionRescansTheFolds)
{
    CStyler styler;
    // Gives the styler a region that opens at its word and has no closing word, so where it ends
    // depends on the next region or the end of the text.
    styler.RegionDefinitions.emplace_back("procedure", "", "", RegionType::rtOpen);
    ApplyMainEditorPreset(core, &styler);
    core.Folding().SetScanCheckpointLines(0);
    setText({"procedure p", "procedure q", "x"});
    core.RescanFoldRegions();
    ASSERT_FALSE(core.IsFoldStart(0));
    put(11, 0);
    core.NewLine();
    core.RunPendingRescan();
    EXPECT_TRUE(core.IsFoldStart(0));
    EXPECT_EQ(core.Folding().FindFoldEnd(0), 1);
    core.SetSyntaxStyles(nullptr);
}

// ---- a session ----

struct Snapshot {
    Lines text;
    std::string marks;
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// The marks string comes from dump() and holds the lines too, so printing it alone shows the full
// state.
void PrintTo(const Snapshot &snapshot, std::ostream *out)
{
    *out << snapshot.marks;
}

TEST_F(Editing, AScriptedSessionIsUndoneAndRedoneWhole)
{
    std::vector<std::pair<bool, bool>> reports;
    core.OnUndoChange = [&](bool canUndo, bool canRedo) { reports.emplace_back(canUndo, canRedo); };
    // As in the main editor: a caret past the end pads no line, which no step would undo.
    core.Properties.AutoExpand = false;
    setText({"// start", "", "// end"});
    core.SetBreakpointLine(2, true);
    core.SetBookmark(0, 2);
    const Snapshot original{text(), dump()};
    // Drops what the setup recorded, so that undoing all steps leads back to the state in
    // original. The reports are emptied after it, because clearing is reported as well.
    core.ClearUndo();
    reports.clear();

    // Types the way a user does, one call per character, with '\n' as Enter. Steps that merge
    // while typing are thus part of the test. It takes single bytes and so suits ASCII text.
    const auto type = [&](std::string_view keys) {
        for (const char ch : keys) {
            if (ch == '\n')
                core.NewLine();
            else
                core.InsertChar(std::string(1, ch));
        }
    };
    put(0, 1);
    type("int f()\n{\n");
    type("    return 1;\n");
    EXPECT_EQ(text(), (Lines{"// start", "int f()", "{", "    return 1;", "    ", "// end"}));
    core.Backspace(); // the indent Enter left
    core.Backspace();
    core.Backspace();
    core.Backspace();
    type("}");
    host.clipboard = "/* a\nb\nc */";
    // The end of "// start". Enter opens an empty line there and the paste fills it and adds two
    // more.
    put(8, 0);
    core.NewLine();
    core.PasteFromClipboard();
    EXPECT_EQ(text(), (Lines{"// start", "/* a", "b", "c */", "int f()", "{", "    return 1;", "}",
                             "// end"}));
    core.SetBreakpointLine(2, true);
    core.SetBookmark(4, 3);
    core.SetBreakpointLine(5, true);
    select({1, 1}, {1, 3}); // across the breakpoint on b and the bookmark on c */
    core.ClearSelection();
    put(0, 6);
    core.DeleteCaretLine(); // the last line, with its mark and bookmark
    core.IndentLines(2, 5, 4);
    // Four in and two back give the indent of two in the final text, as two separate edits.
    core.IndentLines(2, 5, -2);
    const Lines final{"// start", "/ */", "  int f()", "  {", "      return 1;", "  }"};
    EXPECT_EQ(text(), final);
    EXPECT_EQ(dump(), "// start|/ */|  int f()|  {[P]|      return 1;|  } bm:-");

    // Every report matches the list it came from.
    ASSERT_FALSE(reports.empty());
    for (const auto &[canUndo, canRedo] : reports) {
        EXPECT_TRUE(canUndo);
        EXPECT_FALSE(canRedo);
    }
    // Read from the list and not written as a number, since typed characters merge and the count
    // of edits is not the count of steps.
    const int steps = core.ActiveUndo().Count();
    reports.clear();
    for (int k = 0; k < steps; ++k)
        core.Undo();
    // Compares marks as well as text: the breakpoint and bookmark of the deleted last line must be
    // back, and those set during the session must be gone with their lines.
    EXPECT_EQ((Snapshot{text(), dump()}), original);
    ASSERT_EQ(reports.size(), std::size_t(steps));
    // Redo is possible after the first undo and stays so, while undo is possible until the last
    // step is taken. With three steps the reports are {true, true}, {true, true}, {false, true}.
    for (int k = 0; k < steps; ++k)
        EXPECT_EQ(reports[std::size_t(k)], std::make_pair(k + 1 < steps, true)) << k;
    reports.clear();
    for (int k = 0; k < steps; ++k)
        core.Redo();
    // The redo is checked for its text and its reports, not for the marks.
    EXPECT_EQ(text(), final);
    for (int k = 0; k < steps; ++k)
        EXPECT_EQ(reports[std::size_t(k)], std::make_pair(true, k + 1 < steps)) << k;
}

} // namespace
} // namespace qvx::test
