// The keyboard of the editor core, driven through key scripts: a table of (text, caret,
// settings, script) to (text, caret, selection), the read-only key matrix, keys on a collapsed
// region's caption line, word moves with the C styler's symbols, pages through folded text,
// the completion and hint requests, the word rules and the keys the view must let through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memocore.h"
#include "tests/ide/editor/support/fakememohost.h"
#include "tests/ide/editor/support/keyscript.h"
#include "ui/core/shortcut.h"

namespace qvx::test {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing of its own; it gives the key tests one fixture name, on which the table and the
// folding fixture build.
class Keys : public ::testing::Test, public ScriptedCore {};

// ---- the table ----

struct KeyRow {
    // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
    const char *name;
    Lines text;
    TextPos caret;
    // Runs on the core before the text is set, so the options are in force from the first key.
    std::function<void(MemoCore &)> settings; // may be empty
    const char *script;
    Lines after;
    TextPos caretAfter;
    // Columns start at zero, so a negative one cannot be a real position and can stand for "none".
    // Rows without a selection may then leave out both last fields.
    TextPos selStart{-1, -1}; // {-1, -1}: no selection
    TextPos selEnd{-1, -1};
};

void PrintTo(const KeyRow &row, std::ostream *out)
{
    *out << row.name;
}

// With AutoExpand on, moving down from column 10 onto "xyz" pads that line to ten characters and
// lands on column 10. With it off the text stays, and the caret stops on the last character,
// column 2. Rows about the remembered column need it off, or the padding would hide the short
// line.
void noAutoExpand(MemoCore &m)
{
    m.Properties.AutoExpand = false;
}

// In "    abc" Home then goes from column 7 to 4, the first non-blank, and a second Home goes to
// 0. From column 2, inside the indent, it goes straight to 0.
void enhancedHome(MemoCore &m)
{
    m.Properties.EnhancedHomeKey = true;
}

// The two lists are parallel: the old word and its replacement share an index. The correction
// takes place when a blank or Enter ends the word, so "teh" alone stays as typed and "tehx" is
// another word.
void autoCorrectTeh(MemoCore &m)
{
    m.Properties.AutoCorrect.Active = true;
    m.Properties.AutoCorrect.OldValue = {"teh"};
    m.Properties.AutoCorrect.NewValue = {"the"};
}

// The literal is split before "b" because b is a hex digit and would be read as part of the \xA9
// escape. Columns are bytes: Right from column 1 goes to 3 over a two-byte character. The
// remembered column outlives short lines, so Down twice returns to 10, but Left resets it: from 6,
// Down stops at 1 on "xy", Left goes to 0, and the next Down stays at 0. In "foo bar  baz"
// Ctrl+Right twice stops at 8, between the two blanks.
const KeyRow kKeyRows[] = {
    // Left and Right: whole characters, across line ends.
    {"RightStepsOverAWholeUtf8Character", {"a\xC3\xA9" "b"}, {1, 0}, {}, "key Right", {"a\xC3\xA9" "b"}, {3, 0}},
    {"LeftStepsBackOverIt", {"a\xC3\xA9" "b"}, {3, 0}, {}, "key Left", {"a\xC3\xA9" "b"}, {1, 0}},
    {"RightAtALineEndGoesToTheNextLine", {"ab", "cd"}, {2, 0}, {}, "key Right", {"ab", "cd"}, {0, 1}},
    {"LeftAtColumnZeroGoesToThePreviousEnd", {"ab", "cd"}, {0, 1}, {}, "key Left", {"ab", "cd"}, {2, 0}},
    {"ShiftRightSelectsAndAPlainRightCollapses", {"abcdefg"}, {2, 0}, {}, "key Shift+Right x3",
     {"abcdefg"}, {5, 0}, {2, 0}, {5, 0}},
    {"APlainRightCollapsesTheSelection", {"abcdefg"}, {2, 0}, {}, "key Shift+Right x3; key Right",
     {"abcdefg"}, {6, 0}},
    // Up and Down keep the display column.
    {"DownThroughAShortLineComesBackToTheColumn", {"0123456789ab", "xyz", "0123456789ab"}, {10, 0},
     noAutoExpand, "key Down x2", {"0123456789ab", "xyz", "0123456789ab"}, {10, 2}},
    {"DownOntoAShortLineStopsOnItsLastCharacter", {"0123456789ab", "xyz"}, {10, 0}, noAutoExpand,
     "key Down", {"0123456789ab", "xyz"}, {2, 1}},
    {"DownOntoAShortLinePadsItUnderAutoExpand", {"0123456789ab", "xyz"}, {10, 0}, {}, "key Down",
     {"0123456789ab", "xyz       "}, {10, 1}},
    {"ShiftDownExtendsToTheRememberedColumn", {"0123456789", "xy", "0123456789"}, {6, 0}, noAutoExpand,
     "key Shift+Down x2", {"0123456789", "xy", "0123456789"}, {6, 2}, {6, 0}, {6, 2}},
    {"LeftSetsANewRememberedColumn", {"0123456789", "xy", "0123456789"}, {6, 0}, noAutoExpand,
     "key Down; key Left; key Down", {"0123456789", "xy", "0123456789"}, {0, 2}},
    {"UpOnTheFirstLineLeavesTheCaret", {"abcdef"}, {6, 0}, {}, "key End; key BkSp x3; key Up", {"abc"}, {3, 0}},
    // Home and End.
    {"EnhancedHomeGoesToTheFirstNonBlank", {"    abc"}, {7, 0}, enhancedHome, "key Home", {"    abc"}, {4, 0}},
    {"EnhancedHomeTwiceGoesToColumnZero", {"    abc"}, {7, 0}, enhancedHome, "key Home x2", {"    abc"}, {0, 0}},
    {"EnhancedHomeInsideTheIndentGoesToZero", {"    abc"}, {2, 0}, enhancedHome, "key Home", {"    abc"}, {0, 0}},
    {"PlainHomeGoesToColumnZero", {"    abc"}, {7, 0}, {}, "key Home", {"    abc"}, {0, 0}},
    {"ShiftHomeSelectsToTheLineStart", {"abc", "defg"}, {3, 1}, {}, "key Shift+Home", {"abc", "defg"},
     {0, 1}, {0, 1}, {3, 1}},
    {"EndGoesToTheLineEnd", {"abc", "defgh"}, {1, 0}, {}, "key End", {"abc", "defgh"}, {3, 0}},
    {"CtrlEndGoesToTheTextEnd", {"abc", "defgh"}, {1, 0}, {}, "key Ctrl+End", {"abc", "defgh"}, {5, 1}},
    {"CtrlHomeGoesToTheTextStart", {"abc", "defgh"}, {3, 1}, {}, "key Ctrl+Home", {"abc", "defgh"}, {0, 0}},
    {"CtrlShiftEndSelectsFromTheOldCaret", {"abc", "defgh", "ij"}, {1, 0}, {},
     "key Shift+Down; key Ctrl+Shift+End", {"abc", "defgh", "ij"}, {2, 2}, {1, 1}, {2, 2}},
    // Word moves without a styler: the blank is the one symbol, so a move also stops after
    // each blank.
    {"CtrlRightStopsAtWordStarts", {"foo bar  baz"}, {0, 0}, {}, "key Ctrl+Right x2", {"foo bar  baz"}, {8, 0}},
    {"CtrlRightStopsAtTheLineEnd", {"foo bar  "}, {4, 0}, {}, "key Ctrl+Right", {"foo bar  "}, {7, 0}},
    {"CtrlRightAtTheLineEndGoesToTheNextLine", {"foo  ", "bar"}, {3, 0}, {}, "key Ctrl+Right", {"foo  ", "bar"}, {0, 1}},
    {"CtrlRightAtTheTextEndStays", {"foo"}, {3, 0}, {}, "key Ctrl+Right", {"foo"}, {3, 0}},
    {"CtrlLeftStopsAtWordStarts", {"foo bar  baz"}, {12, 0}, {}, "key Ctrl+Left x3", {"foo bar  baz"}, {4, 0}},
    {"CtrlLeftFromColumnZeroGoesToThePreviousWord", {"foo bar  ", "x"}, {0, 1}, {}, "key Ctrl+Left",
     {"foo bar  ", "x"}, {4, 0}},
    {"CtrlLeftTreatsHighBytesAsWordCharacters", {"ab \xC3\xA9\xC3\xA9"}, {7, 0}, {}, "key Ctrl+Left",
     {"ab \xC3\xA9\xC3\xA9"}, {3, 0}},
    {"CtrlShiftRightSelectsAWord", {"foo bar"}, {0, 0}, {}, "key Ctrl+Shift+Right", {"foo bar"}, {4, 0},
     {0, 0}, {4, 0}},
    // Editing keys.
    {"BackspaceDeletesBeforeTheCaret", {"abc"}, {2, 0}, {}, "key BkSp", {"ac"}, {1, 0}},
    {"CtrlBackspaceDeletesAWord", {"foo bar"}, {7, 0}, {}, "key Ctrl+BkSp", {"foo "}, {4, 0}},
    {"BackspaceDeletesTheSelection", {"abcdef"}, {1, 0}, {}, "key Shift+Right x3; key BkSp", {"aef"}, {1, 0}},
    {"DeleteDeletesAtTheCaret", {"abc"}, {1, 0}, {}, "key Del", {"ac"}, {1, 0}},
    {"DeleteJoinsAtALineEnd", {"ab", "cd"}, {2, 0}, {}, "key Del", {"abcd"}, {2, 0}},
    {"TypingReplacesTheSelection", {"abcdef"}, {1, 0}, {}, "key Shift+Right x2; type \"XY\"", {"aXYdef"}, {3, 0}},
    {"EnterReplacesTheSelectionWithABreak", {"abcdef"}, {1, 0}, {}, "key Shift+Right x2; key Enter",
     {"a", "def"}, {0, 1}},
    {"TabKeyInsertsBlanksToTheStop", {"ab"}, {2, 0}, {}, "key Tab", {"ab  "}, {4, 0}},
    {"CtrlYDeletesTheLine", {"a", "b", "c"}, {0, 1}, {}, "key Ctrl+Y", {"a", "c"}, {0, 1}},
    {"CtrlYOnTheOnlyLineLeavesAnEmptyLine", {"abc"}, {2, 0}, {}, "key Ctrl+Y", {""}, {0, 0}},
    {"CtrlAThenDeleteEmptiesTheText", {"ab", "cd"}, {0, 0}, {}, "key Ctrl+A; key Del", {""}, {0, 0}},
    {"CtrlZIsNotTheControlsUndo", {""}, {0, 0}, {}, "type \"ab\"; key Ctrl+Z", {"ab"}, {2, 0}},
    {"AltBackspaceUndoesAndAltShiftBackspaceRedoes", {""}, {0, 0}, {},
     "type \"abc\"; key Alt+BkSp; key Alt+Shift+BkSp", {"abc"}, {3, 0}},
    {"InsertTogglesOverwrite", {"abc"}, {0, 0}, {}, "key Ins; type \"XY\"", {"XYc"}, {2, 0}},
    {"InsertTwiceIsInsertModeAgain", {"abc"}, {0, 0}, {}, "key Ins x2; type \"X\"", {"Xabc"}, {1, 0}},
    {"EscapeDoesNothing", {"abc"}, {1, 0}, {}, "key Esc", {"abc"}, {1, 0}},
    // Completion and auto-correct.
    {"CtrlSpacesCharacterIsNotTyped", {""}, {0, 0}, {}, "type \"ab\"; key Ctrl+Space; type \"c\"", {"abc"}, {3, 0}},
    {"CtrlSpaceTypesABlankWithoutCompletion", {""}, {0, 0},
     [](MemoCore &m) { m.Properties.AutoCompletion.Active = false; }, "type \"ab\"; key Ctrl+Space",
     {"ab "}, {3, 0}},
    {"AutoCorrectOnBlank", {""}, {0, 0}, autoCorrectTeh, "type \"teh x\"", {"the x"}, {5, 0}},
    {"AutoCorrectOnEnter", {""}, {0, 0}, autoCorrectTeh, "type \"teh\"; key Enter", {"the", ""}, {0, 1}},
    {"AutoCorrectReplacesTheWordAroundTheCaret", {"teh"}, {1, 0}, autoCorrectTeh, "type \" \"", {"the "}, {4, 0}},
    {"AutoCorrectLeavesOtherWords", {""}, {0, 0}, autoCorrectTeh, "type \"tehx \"", {"tehx "}, {5, 0}},
};

// Takes the row through WithParamInterface, as Keys already has testing::Test as a base.
class KeyTable : public Keys, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(KeyTable, GivesTheTextCaretAndSelection)
{
    const KeyRow &row = GetParam();
    // Calling an empty std::function throws std::bad_function_call, so rows without settings must
    // be skipped here.
    if (row.settings)
        row.settings(core);
    setText(row.text, row.caret);
    const KeyScriptResult r = run(row.script);
    EXPECT_EQ(r.text, row.after);
    EXPECT_EQ(r.caret, row.caretAfter);
    // Without a selection only start == end is required. Where that empty selection lies is left
    // open, so a row need not give it.
    if (row.selStart.x < 0) {
        EXPECT_EQ(r.selStart, r.selEnd) << "no selection expected";
    } else {
        EXPECT_EQ(r.selStart, row.selStart);
        EXPECT_EQ(r.selEnd, row.selEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyTable, ::testing::ValuesIn(kKeyRows),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- read-only ----

TEST_F(Keys, ReadOnlyMovesAndCopiesButChangesNothing)
{
    const Lines text{"abc def", "ghi"};
    setText(text, {1, 0});
    // Set after the text is in place, so that only the keys meet the read-only state.
    core.SetReadOnly(true);
    // Gives the paste keys something to insert; with an empty clipboard they would pass without
    // being refused.
    host.clipboard = "zz";
    // The scripts run one after another on the same core, so each must leave the text and the undo
    // list as they were for the next check to mean anything.
    for (const char *script : {"type \"x\"", "key BkSp", "key Del", "key Enter", "key Tab", "key Ctrl+V",
                               "key Shift+Ins", "key Ctrl+X", "key Ctrl+Y", "key Shift+Del",
                               "key Ctrl+BkSp", "key Ins; type \"q\""}) {
        const KeyScriptResult r = run(script);
        EXPECT_EQ(r.text, text) << script;
        EXPECT_FALSE(r.canUndo) << script;
    }
    // The last script pressed Ins, and the mode must not have switched.
    EXPECT_FALSE(core.Overwrite());
    EXPECT_EQ(run("key Ctrl+A").selStart, run("key Ctrl+A").selEnd) << "Ctrl+A selects nothing";

    // The caret carries over from call to call, so the order of these lines matters. It still
    // starts at {1, 0}, which shows that the refused keys did not move it. The way is {2,0},
    // {2,1}, {0,1}, {3,1}, {3,0}, and then over the blank to {4,0}.
    EXPECT_EQ(run("key Right").caret, (TextPos{2, 0}));
    EXPECT_EQ(run("key Down").caret, (TextPos{2, 1}));
    EXPECT_EQ(run("key Home").caret, (TextPos{0, 1}));
    EXPECT_EQ(run("key End").caret, (TextPos{3, 1}));
    EXPECT_EQ(run("key PgUp").caret, (TextPos{3, 0}));
    EXPECT_EQ(run("key Ctrl+Right").caret, (TextPos{4, 0}));
    // Selects from column 4 to the line's end, which is "def".
    run("key Shift+End; key Ctrl+C");
    EXPECT_EQ(host.clipboard, "def");
    // Emptied so that the next check can only pass if Ctrl+Ins copies again. It also relies on the
    // selection surviving the first copy.
    host.clipboard.clear();
    run("key Ctrl+Ins");
    EXPECT_EQ(host.clipboard, "def");
}

// ---- events ----

TEST_F(Keys, OverwriteToggleCanBeRefused)
{
    setText({"abc"});
    // Built by hand instead of through run(), because the veto has to be set on the script object
    // before it runs.
    KeyScript script(core, host);
    script.vetoOverwrite = true;
    script.run("key Ins; type \"X\"");
    const KeyScriptResult r = script.result();
    // In insert mode "X" goes in front of "abc"; had the toggle worked, it would have replaced the
    // "a" and given "Xbc".
    EXPECT_EQ(r.text, Lines{"Xabc"});
    EXPECT_EQ(r.log, std::vector<std::string>{"overwrite refused"});
}

TEST_F(Keys, FindReplaceCompletionAndHintRequests)
{
    setText({"obj"}, {3, 0});
    // In log order: the two dialog keys, the "." that starts the completion timer, Ctrl+Space
    // listing for "me", the hint request, and the "(" that starts the timer again. Esc adds no
    // entry.
    const KeyScriptResult r = run("key Ctrl+F; key Ctrl+H; type \".me\"; key Ctrl+Space; key Esc; "
                                  "key Ctrl+Shift+Space; type \"(\"");
    EXPECT_EQ(r.text, Lines{"obj.me ("}) << "Ctrl+Shift+Space's blank is typed";
    EXPECT_EQ(r.log, (std::vector<std::string>{"find", "replace", "completion timer",
                                               "completion list \"me\"", "hint", "completion timer"}));
    // The scope starts just behind the ".", which is at column 3.
    EXPECT_EQ(core.CompletionScopeStart(), (TextPos{4, 0}));

    // With both features off, the same keys must raise no request and start no timer, so the log
    // stays empty.
    core.Properties.AutoHintParameters = HintParameterMode::None;
    core.Properties.AutoCompletion.Active = false;
    EXPECT_TRUE(run("key Ctrl+Shift+Space; type \"(\"").log.empty());
}

TEST_F(Keys, KeyDownStopsTheCompletionTimerAndFiresOnKeyDownFirst)
{
    setText({""});
    int seen = 0;
    // The key comes by reference and is acted on after the handler returns, so a change here
    // decides what the core does.
    core.OnKeyDown = [&](int &key, int) {
        ++seen;
        if (key == vk::Left)
            key = vk::Right; // the handler may change the key
    };
    // Runs before the character goes into the text, so "aa(" arrives as "bb(".
    core.OnKeyPress = [](char &ch) {
        if (ch == 'a')
            ch = 'b';
    };
    run("type \"aa(\"");
    // Confirms that the timer is running, since the check after the next key would otherwise prove
    // nothing.
    EXPECT_TRUE(host.runningTimers.count(MemoTimer::Completion));
    run("caret 0 0; key Left");
    EXPECT_FALSE(host.runningTimers.count(MemoTimer::Completion));
    // Left at column 0 would have stayed there; column 1 shows that the substituted Right was
    // carried out.
    EXPECT_EQ(core.CurX(), 1);
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"bb("});
    // Three typed characters and one Left. The caret statement sends no key and does not count.
    EXPECT_EQ(seen, 4);
}

TEST_F(Keys, AWordCompleteHandlerSeesAndMayChangeTheWord)
{
    setText({""});
    std::vector<std::string> seen;
    // newWord arrives holding the word itself, and leaving it alone keeps the text. The handler
    // records the pair before changing it, hence "x>x" for a word that ends up as "xyz".
    core.OnWordComplete = [&](const std::string &word, std::string &newWord) {
        seen.push_back(word + ">" + newWord);
        if (word == "x")
            newWord = "xyz";
    };
    const KeyScriptResult r = run("type \"x ab\"; key Enter");
    EXPECT_EQ(r.text, (Lines{"xyz ab", ""}));
    // The blank completes "x" and Enter completes "ab", so both kinds of word end reach the
    // handler.
    EXPECT_EQ(seen, (std::vector<std::string>{"x>x", "ab>ab"}));
}

// Records what the control asks of it; corrects "wrod" to "word".
class RecordingChecker : public MemoChecker {
public:
    // Decides which of the callbacks below the core uses. It is public so that one test can switch
    // it between keys.
    Kind kind = Kind::CheckWord;
    std::vector<std::string> calls;
    Kind CheckKind() const override { return kind; }
    // The returned text takes the word's place, so returning the word unchanged means no
    // correction.
    std::string CorrectWord(int line, int column, std::string_view word) override
    {
        calls.push_back("correct word " + std::to_string(line) + ":" + std::to_string(column) + " " +
                        std::string(word));
        return word == "wrod" ? "word" : std::string(word);
    }
    void CheckWord(int line, int column, std::string_view word) override
    {
        calls.push_back("check word " + std::to_string(line) + ":" + std::to_string(column) + " " +
                        std::string(word));
    }
    void CheckLine(int line) override { calls.push_back("check line " + std::to_string(line)); }
    // Unlike CorrectWord, this returns nothing: it writes the new line itself, through the memo it
    // is attached to. The whole line is replaced, so columns on the old line no longer hold
    // afterwards.
    void CorrectLine(int line) override
    {
        calls.push_back("correct line " + std::to_string(line));
        Memo()->CheckerLines().Put(line, "corrected line");
    }
};

TEST_F(Keys, TheCheckerIsCalledOnEnterTabAndBlank)
{
    RecordingChecker checker;
    // The core is given the address of a local object that it outlives, so the pointer is cleared
    // again as the last step.
    core.SetMemoChecker(&checker);
    setText({""});
    run("type \"a wrod \"");
    EXPECT_EQ(core.ActiveLines().Strings(), Lines{"a word "});
    // For each word the correction comes first and the check second, and the check sees the
    // corrected text: "wrod" goes in and "word" is checked. Columns are those of the word's start,
    // 0 and 2.
    EXPECT_EQ(checker.calls, (std::vector<std::string>{"correct word 0:0 a", "check word 0:0 a",
                                                       "correct word 0:2 wrod", "check word 0:2 word"}));
    checker.calls.clear();
    run("key Enter");
    // The caret stands behind the blank at column 7, so the word there is empty. It is still
    // checked, but not offered for correction.
    EXPECT_EQ(checker.calls, std::vector<std::string>{"check word 0:7 "});

    checker.kind = MemoChecker::Kind::CheckLine;
    checker.calls.clear();
    run("type \"b\"; key Enter");
    // The line reported is the one Enter was pressed on, not the new one below it.
    EXPECT_EQ(checker.calls, std::vector<std::string>{"check line 1"});

    checker.kind = MemoChecker::Kind::CorrectLine;
    checker.calls.clear();
    // Left puts the caret in front of "c", where a plain Enter would leave an empty line above.
    // Because the line is rewritten first, the break goes behind the new text instead.
    const KeyScriptResult r = run("type \"c\"; key Left; key Enter");
    EXPECT_EQ(checker.calls, std::vector<std::string>{"correct line 2"});
    EXPECT_EQ(r.text, (Lines{"a word ", "b", "corrected line", ""})) << "Enter went in at the line's end";
    core.SetMemoChecker(nullptr);
}

// Only Ctrl clears the flag. Shift leaves it set, and the second key shows that the value is not
// carried over from the first.
TEST_F(Keys, TheCtrlFreeFlagFollowsTheLastKeyDown)
{
    run("down Ctrl+Left");
    EXPECT_FALSE(core.LastKeyCtrlFree());
    run("down Shift+Left");
    EXPECT_TRUE(core.LastKeyCtrlFree());
}

// ---- folding ----

class FoldedKeys : public Keys {
protected:
    // The region definitions are filled in before the preset hands the styler to the core.
    void SetUp() override
    {
        RegionDefinition region("#region", "#region", "#endregion");
        region.SetShowComments(true);
        styler.RegionDefinitions = {region};
        ApplyMainEditorPreset(core, &styler);
    }
    // The styler is a member of this class and is destroyed before the core in the base class.
    // Detaching it here keeps the core from holding a dangling pointer in between.
    void TearDown() override { core.SetSyntaxStyles(nullptr); }
    CStyler styler;
};

TEST_F(FoldedKeys, KeysOnACollapsedCaptionLineAreIgnoredExceptEnter)
{
    const Lines text{"#region setup", "int a;", "#endregion", "x"};
    setText(text);
    core.RescanFoldRegions();
    ASSERT_TRUE(core.IsFoldStart(0));
    core.SetLineExpanded(0, false);
    // The keys are refused because of the caption, so without one the loop below would test
    // ordinary editing.
    ASSERT_TRUE(core.Folding().HasFoldCaption(0));
    for (const char *script : {"key End; type \"q\"", "key End; key BkSp", "key Home; key Del", "key Tab",
                               "key Space", "key Ins; key Ctrl+Y"})
        EXPECT_EQ(run(script).text, text) << script;
    // The last script also pressed Ins, which is ignored on the caption line as well.
    EXPECT_FALSE(core.Overwrite());
    const KeyScriptResult r = run("key End; key Enter");
    // Only the line count is compared: Enter must add one line, wherever it goes.
    EXPECT_EQ(r.text.size(), text.size() + 1);
}

TEST_F(FoldedKeys, PagesCountVisibleRowsThroughCollapsedRegions)
{
    Lines text;
    text.push_back("x");
    text.push_back("#region a");
    for (int i = 0; i < 10; ++i)
        text.push_back("body " + std::to_string(i));
    text.push_back("#endregion");
    for (int i = 0; i < 20; ++i)
        text.push_back("line " + std::to_string(i));
    setText(text);
    core.RescanFoldRegions();
    core.SetLineExpanded(1, false); // lines 2..12 hidden
    // That is 100 pixels in all. A page is one row less than what is visible, so one row stays in
    // view as context.
    host.height = 5 * 16 + 4 + 16;  // five rows and the horizontal bar: a page moves four
    ASSERT_EQ(core.VisibleRows(), 5);
    run("key PgDn");
    EXPECT_EQ(core.CurY(), 15); // rows 0 x, 1 #region, 2 line 0 (13), 3 (14), 4 (15)
    EXPECT_EQ(core.TopLine(), 15);
    run("key PgUp");
    EXPECT_EQ(core.CurY(), 0);
    const KeyScriptResult r = run("key Shift+PgDn; key Shift+PgDn");
    EXPECT_EQ(r.selStart, (TextPos{0, 0}));
    EXPECT_EQ(r.selEnd, (TextPos{0, 19}));
    EXPECT_EQ(run("key Ctrl+PgDn").caret, (TextPos{7, 32}));
    EXPECT_EQ(run("key Ctrl+PgUp").caret, (TextPos{0, 0}));
    EXPECT_EQ(run("key Down x2").caret, (TextPos{0, 13})) << "Down steps over the hidden lines";
}

TEST_F(FoldedKeys, WordMovesStopAfterTheStylersSymbols)
{
    setText({"a=f(b,c);  x"});
    std::vector<int> stops;
    // Each run continues from the caret the last one left, so the list shows the successive stops.
    for (int i = 0; i < 7; ++i)
        stops.push_back(run("key Ctrl+Right").caret.x);
    // The stops lie behind "=", "(", ",", ")" and ";", then at "x" and at the line's end. From 9
    // the move goes to 11 over both blanks, whereas without a styler it would also stop between
    // them.
    EXPECT_EQ(stops, (std::vector<int>{2, 4, 6, 8, 9, 11, 12}));
    stops.clear();
    for (int i = 0; i < 6; ++i)
        stops.push_back(run("key Ctrl+Left").caret.x);
    // The way back meets the same stops in reverse, without the line's end where it starts.
    EXPECT_EQ(stops, (std::vector<int>{11, 9, 8, 6, 4, 2}));
}

// ---- words and claims ----

TEST_F(Keys, WordRules)
{
    // The caret is between "a" and "r" of "bar". The text runs from column 2 to 14 with two blanks
    // on each side, so the line is 17 long.
    setText({"  foo.bar(x, y)  ", "z"}, {8, 0});
    // Here only blanks bound the word, so it takes in the dot, the bracket and the comma.
    EXPECT_EQ(core.GetWordAtCursor(), "foo.bar(x,");
    int start = 0;
    EXPECT_EQ(core.GetWordAtCursorStart(start), "foo.bar(x,");
    // The word begins at zero-based column 2, so the reported start is one higher.
    EXPECT_EQ(start, 3);
    // Same left bound, but cut off at the caret.
    EXPECT_EQ(core.GetWordBeforeCursor(), "foo.ba");
    // A completion token runs on past the caret and keeps the dot, but ends at the bracket.
    EXPECT_EQ(core.GetCompletionToken(), "foo.bar");
    // This one stops at the dot and the bracket too, so the same position gives three different
    // words depending on the call.
    EXPECT_EQ(core.GetWordAt(8, 0), "bar");
    EXPECT_EQ(core.GetDelimitedWordAt(8, 0), "foo.bar(x,");
    EXPECT_EQ(core.GetWordAt(18, 0), "") << "past the end of the line";
    // Column 17 is the end of the line, behind the trailing blanks. There, past the end, and on a
    // line that does not exist, the answer is empty text.
    EXPECT_EQ(core.GetWordAt(17, 0), "");
    EXPECT_EQ(core.GetWordAt(0, 5), "");
    EXPECT_TRUE(MemoCore::IsWordSeparator('-'));
    EXPECT_FALSE(MemoCore::IsWordSeparator('_'));
}

TEST_F(Keys, TheKeysTheViewMustLetThrough)
{
    for (const int key : {vk::Left, vk::Right, vk::Up, vk::Down, vk::Return, vk::Tab})
        EXPECT_TRUE(core.WantsKey(key)) << key;
    EXPECT_FALSE(core.WantsKey(vk::Escape));
    // Tab is the one key here that depends on a property. With WantTab off, the view can use it to
    // move the focus.
    core.Properties.WantTab = false;
    EXPECT_FALSE(core.WantsKey(vk::Tab));
    EXPECT_TRUE(core.WantsCharacters());
    // 8 is the backspace character. Alt+BkSp is the undo key, so its character must not go on to
    // the system.
    EXPECT_TRUE(MemoCore::SwallowsSystemChar(8));
    EXPECT_FALSE(MemoCore::SwallowsSystemChar('x'));
}

// Errors are thrown and not skipped, so a typing mistake in a table row makes its test fail
// instead of passing with fewer keys. The cases include an unknown key, a string without its
// closing quote, an unknown statement and a find text without quotes.
TEST_F(Keys, ABadScriptIsReported)
{
    for (const char *script : {"key Nope", "type \"abc", "char 0", "jump 3", "find abc"})
        EXPECT_THROW(run(script), std::invalid_argument) << script;
}

} // namespace
} // namespace qvx::test
