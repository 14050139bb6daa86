// Find and replace in the editor core: a table of searches (direction, case, whole word, the
// selection on the caret line, trailing blanks, running off the text), Replace that leaves an
// unrelated selection alone, Replace All that replaces each original occurrence once with one
// undo step each, and a scripted session of sixty keys ending in a find and a Replace All.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memocore.h"
#include "tests/ide/editor/support/fakememohost.h"
#include "tests/ide/editor/support/foldcheck.h"
#include "tests/ide/editor/support/keyscript.h"

namespace qvx::test {
namespace {

using Lines = std::vector<std::string>;

// Every test starts with a fresh editor core. The text, core, host and script runner come from the
// inherited helper; the class itself adds only a way to select.
class Find : public ::testing::Test, public ScriptedCore {
protected:
    // Puts the anchor at from and drags the caret to to, so the caret ends on to. Passing false in
    // the first move drops an earlier selection, and true in the second extends from there.
    void select(TextPos from, TextPos to)
    {
        core.MoveCaret(from.x, from.y, false);
        core.MoveCaret(to.x, to.y, true);
    }
};

// One search case. The script may hold several finds, but only the selection left by the last one
// is compared.
struct FindRow {
    const char *name;
    Lines text;
    TextPos caret;
    const char *script;                // find statements
    // A find without a match logs -1, so the list has one entry for each find, hit or miss.
    std::vector<std::string> log;      // "found <offset>" per find
    // Equal start and end mean that nothing is selected. A failed search clears to {0, 0}, while a
    // search for the empty text leaves the position as it was.
    TextPos selStart;                  // of the last find
    TextPos selEnd;
};

// Google Test picks this overload by the argument's type when it prints a parameter, so a failure
// shows the row's name instead of its raw bytes.
void PrintTo(const FindRow &row, std::ostream *out)
{
    *out << row.name;
}

// Offsets count bytes from the start of the text plus two for each line break: in "abc", "de",
// "xab" the match stands at 3+2 + 2+2 + 1 = 10. Trailing blanks stay in the text but cannot be
// matched, so "b " misses in "ab   ". In the row on bytes above ASCII, only folding the capital
// letter's second byte could give a match, hence -1.
const FindRow kFindRows[] = {
    {"TheNextMatchOnTheSameLineNotTheSameOneAgain", {"ab ab ab"}, {0, 0}, "find \"ab\" x3",
     {"found 0", "found 3", "found 6"}, {6, 0}, {8, 0}},
    {"OffsetsCountTwoForEachLineBreak", {"abc", "de", "xab"}, {0, 1}, "find \"ab\"", {"found 10"},
     {1, 2}, {3, 2}},
    {"ASelectionAtTheLineEndGoesOnBelow", {"ab", "ab"}, {0, 0}, "find \"ab\" x2", {"found 0", "found 4"},
     {0, 1}, {2, 1}},
    {"AMatchBeforeTrailingBlanksIsFound", {"xx ab   "}, {0, 0}, "find \"ab\"", {"found 3"}, {3, 0}, {5, 0}},
    {"TextInTheTrailingBlanksIsNot", {"ab   ", "x"}, {0, 0}, "find \"b \"", {"found -1"}, {0, 0}, {0, 0}},
    {"CaseIsFoldedForAsciiLetters", {"say HeLLo"}, {0, 0}, "find \"hello\"", {"found 4"}, {4, 0}, {9, 0}},
    {"MatchCaseComparesAsTheyAre", {"say HeLLo", "hello"}, {0, 0}, "find \"hello\" case", {"found 11"},
     {0, 1}, {5, 1}},
    {"BytesAboveAsciiAreNotFolded", {"\xC3\x89t\xC3\xA9"}, {0, 0}, "find \"\\xC3\\xA9t\"", {"found -1"},
     {0, 0}, {0, 0}},
    {"WholeWordFindsTheFirstBoundedMatch", {"ab xab ab"}, {0, 0}, "find \"ab\" word", {"found 0"},
     {0, 0}, {2, 0}},
    {"WholeWordTriesTheLaterMatchesOfALine", {"xab ab"}, {0, 0}, "find \"ab\" word", {"found 4"},
     {4, 0}, {6, 0}},
    {"WholeWordUpTriesTheEarlierMatches", {"ab abx"}, {6, 0}, "find \"ab\" up word", {"found 0"},
     {0, 0}, {2, 0}},
    {"UpFindsTheMatchesBeforeTheSelection", {"ab ab", "c"}, {0, 1}, "find \"ab\" up x3",
     {"found 3", "found 0", "found -1"}, {0, 0}, {0, 0}},
    {"UpFromLineZeroWithoutAMatchClearsTheSelection", {"abc"}, {3, 0}, "find \"zz\" up", {"found -1"},
     {0, 0}, {0, 0}},
    {"AnEmptyTextFindsNothing", {"abc"}, {1, 0}, "find \"\"", {"found -1"}, {1, 0}, {1, 0}},
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FindTable : public Find, public ::testing::WithParamInterface<FindRow> {};

TEST_P(FindTable, AnswersTheOffsetAndSelectsTheMatch)
{
    const FindRow &row = GetParam();
    // The starting caret matters as much as the text, since searches run from it and not from the
    // top.
    setText(row.text, row.caret);
    const KeyScriptResult r = run(row.script);
    EXPECT_EQ(r.log, row.log);
    EXPECT_EQ(r.selStart, row.selStart);
    EXPECT_EQ(r.selEnd, row.selEnd);
    // After a hit the caret is at the start of the match, even when searching down. Repeated finds
    // still advance, 0, 3, 6 in "ab ab ab", so a search down has to go on from the selection's
    // end. Misses are left out, because there the caret need not agree with the cleared selection.
    if (r.selStart != r.selEnd) {
        EXPECT_EQ(r.caret, row.selStart) << "the caret stands at the match";
    }
    // Searching must leave the text alone, trailing blanks included.
    EXPECT_EQ(r.text, row.text);
}

// Google Test needs unique suffixes of letters, digits and underscores here, so row names have to
// keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, FindTable, ::testing::ValuesIn(kFindRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Find, ASearchRunningOffTheTextKeepsTheCaret)
{
    setText({"abc", "def"}, {1, 1});
    // The selection ends at the caret {2, 1}. The failed search resets the selection to {0, 0} but
    // not the caret, so the two disagree afterwards and neither can be derived from the other.
    select({0, 1}, {2, 1});
    EXPECT_EQ(core.FindText("zz", {}), -1);
    EXPECT_EQ(core.SelStart(), (TextPos{0, 0}));
    EXPECT_EQ(core.SelEnd(), (TextPos{0, 0}));
    EXPECT_EQ(core.CurY(), 1);
    EXPECT_EQ(core.CurX(), 2);
}

// ---- Replace ----

TEST_F(Find, ReplaceLeavesASelectionThatIsNotTheFindTextAndSelectsTheNextMatch)
{
    setText({"zz a a"});
    select({0, 0}, {2, 0});
    // "zz" is selected and is not the find text, so this call only searches. True means that a
    // next match was found and selected, not that something was replaced.
    EXPECT_TRUE(core.ReplaceNext("a", "b", {}));
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"zz a a"});
    EXPECT_EQ(core.GetSelText(), "a");
    EXPECT_EQ(core.SelStart(), (TextPos{3, 0}));

    EXPECT_TRUE(core.ReplaceNext("a", "b", {}));
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"zz b a"});
    EXPECT_EQ(core.SelStart(), (TextPos{5, 0})) << "the next match is selected";
    // This call does replace the last "a", yet returns false because no match follows it. A caller
    // must not read false as "text unchanged".
    EXPECT_FALSE(core.ReplaceNext("a", "b", {}));
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"zz b b"});
}

TEST_F(Find, ReplaceComparesTheSelectionUnderTheCaseOption)
{
    setText({"A a"});
    select({0, 0}, {1, 0});
    FindOptions matchCase;
    matchCase.matchCase = true;
    // The selected "A" differs from "a" when case counts, so it stays and the search moves on to
    // column 2.
    core.ReplaceNext("a", "x", matchCase);
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"A a"});
    EXPECT_EQ(core.SelStart(), (TextPos{2, 0}));

    // The same selection under default options is equal to "a" by folding and is replaced.
    select({0, 0}, {1, 0});
    core.ReplaceNext("a", "x", {});
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"x a"});
}

TEST_F(Find, ReplaceUpGoesOnBeforeTheReplacement)
{
    setText({"a a a"}, {5, 0});
    FindOptions up;
    up.down = false;
    // Selects the last "a", which the replacement below relies on; hence an assertion that stops
    // the test.
    ASSERT_EQ(core.FindText("a", up), 4);
    EXPECT_TRUE(core.ReplaceNext("a", "aa", up));
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"a a aa"});
    // The new "aa" fills columns 4 and 5. A search resumed from its end would find the inserted
    // text again; the expected match is the older "a" at column 2.
    EXPECT_EQ(core.SelStart(), (TextPos{2, 0}));
}

// ---- Replace All ----

struct ReplaceAllRow {
    const char *name;
    Lines text;
    TextPos caret;
    const char *script;
    Lines after;
    // Each script has one replaceall, so a single entry with its count is enough.
    const char *log;
};

void PrintTo(const ReplaceAllRow &row, std::ostream *out)
{
    *out << row.name;
}

// Several replacements contain the find text, so scanning inserted text again would inflate the
// count or go on without end. "aaa" and "xa" hold 3 + 1 occurrences, hence "replaced 4" although
// the result again has four. In "a;b;" the first replacement moves the second ";" to a new line,
// and it must still be found there.
const ReplaceAllRow kReplaceAllRows[] = {
    {"AReplacementThatEndsWithTheFindTextReplacesEachOnce", {"aaa", "xa"}, {0, 0},
     "replaceall \"a\" \"ba\"", {"bababa", "xba"}, "replaced 4"},
    {"AReplacementThatHoldsTheFindTextSearchingUp", {"aa", "a"}, {1, 1},
     "replaceall \"a\" \"aXa\" up", {"aXaaXa", "aXa"}, "replaced 3"},
    {"AnEmptyReplacementRemovesNeighbours", {"xx", "axxb"}, {0, 0}, "replaceall \"x\" \"\"",
     {"", "ab"}, "replaced 4"},
    {"OnlyFromTheCaretOn", {"a", "a"}, {0, 1}, "replaceall \"a\" \"b\"", {"a", "b"}, "replaced 1"},
    {"WholeWordsOnly", {"ab xab ab", "abab"}, {0, 0}, "replaceall \"ab\" \"c\" word",
     {"c xab c", "abab"}, "replaced 2"},
    {"CaseFolded", {"Ab aB"}, {0, 0}, "replaceall \"ab\" \"x\"", {"x x"}, "replaced 2"},
    {"ALineBreakInTheReplacement", {"a;b;"}, {0, 0}, "replaceall \";\" \";\\r\\n\"", {"a;", "b;", ""},
     "replaced 2"},
    {"NothingFound", {"abc"}, {0, 0}, "replaceall \"z\" \"y\"", {"abc"}, "replaced 0"},
};

class ReplaceAllTable : public Find, public ::testing::WithParamInterface<ReplaceAllRow> {};

TEST_P(ReplaceAllTable, ReplacesEachOriginalOccurrenceOnce)
{
    const ReplaceAllRow &row = GetParam();
    setText(row.text, row.caret);
    // The count and the final text are checked together, since a wrong count can go with a right
    // text.
    const KeyScriptResult r = run(row.script);
    EXPECT_EQ(r.text, row.after);
    EXPECT_EQ(r.log, std::vector<std::string>{row.log});
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplaceAllTable, ::testing::ValuesIn(kReplaceAllRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Find, EachReplacementIsOneUndoStep)
{
    const Lines text{"a-a", "-a"};
    core.Properties.AutoExpand = false; // replays place the caret line first, then the column
    setText(text);
    // Drops whatever setting the text may have recorded, so that the count below covers the
    // replacements alone.
    core.ClearUndo();
    ASSERT_EQ(core.ReplaceAll("a", "bb", {}), 3);
    EXPECT_EQ(core.ActiveUndo().Count(), 3);
    core.Undo();
    // Undo takes back the latest replacement, the one on the second line, and leaves the two on
    // the first.
    EXPECT_EQ(core.ActiveLines().Strings(), (Lines{"bb-bb", "-a"}));
    core.Undo();
    core.Undo();
    EXPECT_EQ(core.ActiveLines().Strings(), text);
    // Three undos use up the three steps; an extra step wrapped around the whole operation would
    // still be left here.
    EXPECT_FALSE(core.CanUndo());
    core.Redo();
    core.Redo();
    core.Redo();
    EXPECT_EQ(core.ActiveLines().Strings(), (Lines{"bb-bb", "-bb"}));
}

// The gutter marks each changed line, as typing marks it; lines without a match keep theirs.
TEST_F(Find, ReplacedLinesGetTheModifiedMark)
{
    setText({"a", "x", "b a", "a;"});
    ASSERT_EQ(core.ReplaceAll("a", "c", {}), 3);
    // The break in the replacement splits "c;" into "c;" and an empty line. That makes five lines,
    // and the new one is expected to be marked too.
    ASSERT_EQ(core.ReplaceAll(";", ";\r\n", {}), 1);
    const std::vector<bool> expected = {true, false, true, true, true};
    for (int line = 0; line < core.LineCount(); ++line)
        EXPECT_EQ(core.IsLineModified(line), expected[std::size_t(line)]) << "line " << line;
}

TEST_F(Find, ReplaceAllOnAReadOnlyTextChangesNothing)
{
    setText({"aaa"});
    core.SetReadOnly(true);
    EXPECT_EQ(core.ReplaceAll("a", "b", {}), 0);
    EXPECT_FALSE(core.ReplaceNext("z", "b", {}));
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"aaa"});
    // A refused operation must not leave an empty undo step either.
    EXPECT_FALSE(core.CanUndo());
}

TEST_F(Find, ReplaceAllLeavesTheFoldsAWholeRescanWouldFind)
{
    CStyler styler;
    // The core outlives this local styler, so it is detached again at the end of the test.
    ApplyMainEditorPreset(core, &styler);
    core.Folding().SetScanCheckpointLines(2); // local rescans start and stop inside the text
    setText({"namespace a", "BEGIN", "  x;", "END", "namespace b", "BEGIN", "  BEGIN", "  y;", "  END",
             "END", "z;"});
    core.RescanFoldRegions();
    ASSERT_EQ(core.ReplaceAll("BEGIN", "{", {}), 3);
    core.MoveCaret(0, 0, false);
    ASSERT_EQ(core.ReplaceAll("END", "}", {}), 3);
    // Taken before the full rescan below, so it holds what the local rescans during the
    // replacements produced.
    const std::vector<Region> after = readRegions(core.ActiveLines()).regions;
    EXPECT_EQ(checkFolds(core.ActiveLines(), core.Folding()), "");
    core.RescanFoldRegions();
    EXPECT_EQ(after, readRegions(core.ActiveLines()).regions);
    // Two empty lists would also compare equal, so this makes sure that there were folds to
    // compare.
    EXPECT_FALSE(after.empty());
    core.SetSyntaxStyles(nullptr);
}

// ---- a session ----

TEST_F(Find, ASixtyKeySession)
{
    core.Properties.AutoExpand = false; // as in the IDE's main editor
    setText({""});
    // The numbers at the right are running totals: each typed character, key, find and replaceall
    // counts as one. Ctrl+Y removes the first line, so the search starts at the beginning of "a b
    // a", behind "char b;" and its break: 7 + 2 gives "found 9". The replaceall then meets one "a"
    // in "char" and two in "a b a".
    const char *script =
        "type \"int a = 1; // one\"; key Enter; type \"char b;\"; key Enter; type \"a b a\";" // 31
        "key Ctrl+Left x2; key Ctrl+Right x2;"                                                // 35
        "key Ctrl+Home; key Right x2; key Left x2; key Esc;"                                  // 41
        "key Ctrl+Right x2; key Shift+End; key Ctrl+X; key Alt+BkSp; key Alt+Shift+BkSp;"     // 47
        "key Ctrl+End; key Enter; key Ctrl+V; key PgUp; key Ctrl+Y; key Down; key Home;"      // 54
        "find \"a\"; key Ctrl+Home; replaceall \"a\" \"ba\"; key Shift+Left x3";              // 60
    const KeyScriptResult r = run(script);
    EXPECT_EQ(r.text, (Lines{"chbar b;", "ba b ba", "= 1; // one"}));
    // Pasting leaves the clipboard as the cut filled it.
    EXPECT_EQ(host.clipboard, "= 1; // one");
    EXPECT_EQ(r.log, (std::vector<std::string>{"found 9", "replaced 3"}));
    EXPECT_EQ(r.caret, (TextPos{4, 1}));
    EXPECT_EQ(r.selStart, (TextPos{4, 1}));
    EXPECT_EQ(r.selEnd, (TextPos{6, 1}));
    EXPECT_TRUE(r.canUndo);
    EXPECT_FALSE(r.canRedo);
}

} // namespace
} // namespace qvx::test
