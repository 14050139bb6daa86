// The completion list and the parameter hint of the editor core, with the windows faked: the
// pieces without a control (entry parts, matching, sizes, the list's key table, the hint's scan
// and split), opening the list and what it collects, keys while it is open, inserting an
// entry, member completion from the timer, the hint following the caret, and the tooltips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/editor/core/completion.h"
#include "ide/editor/core/completionwindows.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memostyler.h"
#include "tests/ide/editor/support/fakememohost.h"
#include "ui/core/shortcut.h"

namespace qvx::test {
namespace {

using Lines = std::vector<std::string>;

// Bold text is one pixel wider a character than the 8-pixel cell.
class BoldMetrics : public FontMetrics {
public:
    TextExtent Extent(std::string_view text) const override
    {
        // Bold differs from the normal 8 by 16 cell in width alone. A test width that holds 27 for
        // "Foo" therefore shows the name was measured in the bold font, since the normal one would
        // give 24, while row heights stay at 16 whichever font is asked.
        return {9 * static_cast<int>(text.size()), 16};
    }
    bool FixedPitch() const override { return true; }
};

// Stands in for the list window and the hint window without drawing. The show and hide calls store
// their arguments and a flag, and the queries answer from those same fields, so the core sees a
// consistent window state and a test can read what was last asked for.
class FakeCompletionWindows : public CompletionWindows {
public:
    FixedMetrics normal;
    BoldMetrics bold;
    bool listShown = false;
    int listShows = 0;
    Rect listRect;
    CompletionLook look;
    // Copies of the texts, taken out of the entry pointers while SetListEntries runs. Tests can
    // compare them later without caring how long the core keeps the entries.
    std::vector<std::string> entries; // as listed now
    // Index into the listed entries, -1 for no selection. Nobody can move the selection in the
    // fake, so SelectedEntry hands back whatever the core last set, and that decides what Enter
    // inserts.
    int selected = -1;
    bool hintShown = false;
    Rect hintRect;
    HintParts hint;

    const FontMetrics &ListFont(bool isBold) const override
    {
        // The two members have unrelated types apart from their base class, so one branch must be
        // cast to the base for the conditional to have a common type. The result then refers to
        // the member itself, which outlives the call.
        return isBold ? static_cast<const FontMetrics &>(bold) : normal;
    }
    int ListScrollBarWidth() const override { return 16; }
    void ShowList(Rect screen, const CompletionLook &shown) override
    {
        listShown = true;
        ++listShows;
        listRect = screen;
        look = shown;
    }
    void SetListEntries(const std::vector<const CompletionEntry *> &listed, int select) override
    {
        entries.clear();
        for (const CompletionEntry *entry : listed)
            entries.push_back(entry->Text);
        selected = select;
    }
    int SelectedEntry() const override { return selected; }
    void HideList() override { listShown = false; }
    bool ListVisible() const override { return listShown; }
    // The hint shares the list's fonts, so its current parameter is measured at 9 pixels a
    // character when bold and its other parts at 8.
    const FontMetrics &HintFont(bool isBold) const override { return ListFont(isBold); }
    void ShowHint(Rect screen, const HintParts &parts, Color, Color) override
    {
        hintShown = true;
        hintRect = screen;
        hint = parts;
    }
    void HideHint() override { hintShown = false; }
    bool HintVisible() const override { return hintShown; }
};

// ---- the pieces ----

TEST(CompletionPieces, EntryParts)
{
    struct Row {
        const char *text, *prefix, *name, *rest;
    };
    // The three parts joined give back the entry's text. The prefix keeps its trailing blank, and
    // the name ends at a parenthesis or a TAB. "int\tcount" has no blank ahead of the TAB, so its
    // prefix is empty and "int" is the name, while "var x\tint" has the prefix "var " and the name
    // "x".
    const Row rows[] = {
        {"function Foo(int a; int b)", "function ", "Foo", "(int a; int b)"},
        {"main()", "", "main", "()"},
        {"int\tcount", "", "int", "\tcount"},
        {"var x\tint", "var ", "x", "\tint"},
        {"", "", "", ""},
    };
    for (const Row &row : rows) {
        const EntryParts parts = ParseEntry(row.text);
        EXPECT_EQ(parts.prefix, row.prefix) << row.text;
        EXPECT_EQ(parts.name, row.name) << row.text;
        EXPECT_EQ(parts.rest, row.rest) << row.text;
    }
}

TEST(CompletionPieces, CollectingSkipsThePrefixAndFilteringAlsoTheScope)
{
    // The first argument is a token already in upper case, and the match is a prefix match on the
    // entry's name: "FO" is held against "Foo", past "function ". An empty token accepts the
    // entry.
    EXPECT_TRUE(CollectMatches("FO", "function Foo(int a)"));
    EXPECT_TRUE(CollectMatches("", "anything"));
    EXPECT_FALSE(CollectMatches("FU", "function Foo(int a)"));
    EXPECT_TRUE(CollectMatches("MA", "main()"));
    // Collecting compares "ME" with "s.member" and fails at the first letter. Filtering steps over
    // the scope "s." as well and compares with "member". Swapping the two functions would change
    // which qualified entries reach the list.
    EXPECT_FALSE(CollectMatches("ME", "int s.member"));
    EXPECT_TRUE(FilterMatches("ME", "int s.member"));
    EXPECT_TRUE(FilterMatches("FOO", "function Foo(int a)"));
    // Only ASCII letters fold: other bytes compare as they are.
    EXPECT_EQ(asciiUpperCased("a\xE9z_1"), "A\xE9Z_1");
    EXPECT_FALSE(CollectMatches("\xC9", "\xE9t\xE9"));
}

TEST(CompletionPieces, ListSizeOverTheFontMetrics)
{
    const FixedMetrics normal;
    const BoldMetrics bold;
    const std::vector<CompletionEntry> entries = {{"function Foo(int a)", 5}, {"main()", 0},
                                                  {"v x", 1}};
    // Prefix column "function " 72; Foo: 72 + 27 bold + 56 rest = 155; main: 36 + 16 = 52.
    const ListSize withImages = MeasureCompletionList(entries, normal, bold, 16, true);
    // The prefix column is as wide as the widest prefix, here the 9 characters of "function " at 8
    // pixels. The shorter "v " and the missing prefix of "main()" do not narrow it.
    EXPECT_EQ(withImages.prefixColumn, 72);
    // The width is the widest entry, plus the scroll bar width passed in, plus a margin that
    // depends on the images: 155 + 16 + 28 = 199 with them and 155 + 16 + 8 = 179 without.
    EXPECT_EQ(withImages.width, 155 + 16 + 28);
    EXPECT_EQ(withImages.itemHeight, 16);
    EXPECT_EQ(MeasureCompletionList(entries, normal, bold, 16, false).width, 155 + 16 + 8);
}

TEST(CompletionPieces, TheListsKeyTable)
{
    struct Row {
        const char *name;
        int key;
        int shift;
        ListKeyAction action;
        char typed;
    };
    // The typed character is set for the Type action and 0 for the other actions. Letter keys
    // carry the upper-case code whatever Shift does, so 'M' gives "m" without Shift and "M" with
    // it. The 5 key inserts the selected entry although 7 types itself, and the minus key types an
    // underscore without Shift.
    const Row rows[] = {
        {"Backspace", vk::Back, 0, ListKeyAction::Backspace, 0},
        {"Esc", vk::Escape, 0, ListKeyAction::Close, 0},
        {"Tab", vk::Tab, 0, ListKeyAction::Close, 0},
        {"Enter", vk::Return, 0, ListKeyAction::Insert, 0},
        {"Space", vk::Space, 0, ListKeyAction::Insert, 0},
        {"Digit5", '5', 0, ListKeyAction::Insert, 0},
        {"Down", vk::Down, 0, ListKeyAction::LeaveToList, 0},
        {"PageUp", vk::Prior, 0, ListKeyAction::LeaveToList, 0},
        {"BareShift", vk::Shift, kScShift, ListKeyAction::LeaveToList, 0},
        {"LeftAlt", vk::LMenu, 0, ListKeyAction::LeaveToList, 0},
        {"Delete", vk::Delete, 0, ListKeyAction::Delete, 0},
        {"Letter", 'M', 0, ListKeyAction::Type, 'm'},
        {"ShiftLetter", 'M', kScShift, ListKeyAction::Type, 'M'},
        {"Digit", '7', 0, ListKeyAction::Type, '7'},
        {"Keypad1", vk::Numpad0 + 1, 0, ListKeyAction::Type, '1'},
        {"Minus", vk::OemMinus, 0, ListKeyAction::Type, '_'},
        // Not characters: they cancel rather than type "p", "-" or a letter.
        {"F1", vk::F1, 0, ListKeyAction::Cancel, 0},
        {"F11", vk::F1 + 10, 0, ListKeyAction::Cancel, 0},
        {"Insert", vk::Insert, 0, ListKeyAction::Cancel, 0},
        {"KeypadPlus", vk::Add, 0, ListKeyAction::Cancel, 0},
        {"Period", vk::OemPeriod, 0, ListKeyAction::Cancel, 0},
    };
    for (const Row &row : rows) {
        const ListKey key = CompletionListKey(row.key, row.shift);
        EXPECT_EQ(key.action, row.action) << row.name;
        EXPECT_EQ(key.typed, row.typed) << row.name;
    }
}

TEST(CompletionPieces, TheHintScanFindsTheCallAndTheParameter)
{
    const HintParameterSettings settings;
    struct Row {
        const char *line;
        int column;
        bool found;
        const char *name;
        int parameter;
    };
    // The column counts the characters before the caret, and the parameter is the number of
    // separators between the opening parenthesis and that column. In "x = FOO(1, 2," the
    // parenthesis ends at column 8 and two commas lie before column 13, which gives parameter 2.
    // In "FOO(1,)" column 6 is still inside the call and column 7 is outside.
    const Row rows[] = {
        {"x = FOO(", 8, true, "FOO", 0},
        {"x = FOO(1, 2,", 13, true, "FOO", 2},
        {"FOO(1,)", 6, true, "FOO", 1},
        {"FOO(1,)", 7, false, "", 0},          // after the ")": not inside the call
        {"FOO(BAR(1), ", 12, false, "", 0},    // a closed inner call ends the scan
        {"FOO(1,    x", 11, true, "FOO", 1},   // four blanks in a row are fine
        {"FOO(1,     x", 12, false, "", 0},    // five end it
        {"FOO(", 40, true, "FOO", 0},          // a column past the end reads the line
        {"no call here", 12, false, "", 0},
        {"(", 1, true, "", 0},                  // no name: the caller hides
    };
    for (const Row &row : rows) {
        const auto call = FindHintCall(row.line, row.column, settings);
        ASSERT_EQ(call.has_value(), row.found) << row.line;
        if (call) {
            // A call can be found with an empty name, as for a lone "(". Code that uses the result
            // has to test the name too, because a value alone does not mean there is something to
            // look up.
            EXPECT_EQ(call->name, row.name) << row.line;
            EXPECT_EQ(call->parameter, row.parameter) << row.line;
        }
    }
}

TEST(CompletionPieces, TheHintSplitMarksTheCurrentParameter)
{
    const HintParameterSettings settings;
    struct Row {
        const char *hint;
        int parameter;
        HintParts parts;
    };
    // The name and the parentheses are dropped, and a separator stays with the parameter it ends.
    // For parameter 1 of "Foo(int a; int b)" that gives "int a;" before and " int b" as current,
    // with its leading blank. An index past the last parameter puts the whole list in the first
    // part with nothing bold, an empty list shows as "()", and text after the closing parenthesis
    // is left out.
    const Row rows[] = {
        {"Foo(int a; int b)", 0, {"", "int a;", " int b", true}},
        {"Foo(int a; int b)", 1, {"int a;", " int b", "", true}},
        {"Foo(int a, int b; int c)", 1, {"int a,", " int b;", " int c", true}},
        {"Foo(int a; int b)", 5, {"int a; int b", "", "", false}},
        {"Foo()", 0, {"()", "", "", false}},
        {"Foo(int a) trailing", 0, {"", "int a", "", true}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(SplitParameterHint(row.hint, row.parameter, settings), row.parts) << row.hint;
}

// ---- the control ----

class Completion : public ::testing::Test {
protected:
    FakeMemoHost host;
    FixedMetrics metrics;
    // The core is built from references to the host and the metrics, so both must be declared
    // above it: members are constructed in declaration order.
    MemoCore core{host, metrics};
    MemoStyler styler;
    FakeCompletionWindows windows;

    void SetUp() override
    {
        // Two entries with different first letters let a token such as "FO" show that the other
        // one was filtered out. Tests that need more entries replace this list before they open
        // the completion.
        styler.AutoCompletion = {{"function Foo(int a; int b)", 5}, {"main()", 0}};
        styler.HintParameter.Parameters = {"Foo(int a; int b)"};
        core.SetSyntaxStyles(&styler);
        // Setting the styles is not enough. Completion stays closed while the styler is not in
        // use, which one of the tests below checks by turning this off.
        core.SetUseStyler(true);
        core.SetCompletionWindows(&windows);
        // Without the gutter the text starts at the client's left edge, so the expected screen
        // positions are the client origin plus whole cells and a small fixed gap.
        core.Properties.Gutter.Visible = false;
    }
    void setText(const Lines &text, TextPos caret)
    {
        // Assign replaces the text first, because the caret position must refer to the new lines.
        // The false argument moves without selecting, so no selection from an earlier step is left
        // over.
        core.Lines().Assign(text);
        core.MoveCaret(caret.x, caret.y, false);
    }
    void key(int code, int shift = 0) { core.KeyDown(code, shift); }
    void type(std::string_view text)
    {
        // Passes one byte at a time as its own character event, which suits ASCII text. A
        // multi-byte UTF-8 character would arrive here in pieces.
        for (const char ch : text)
            core.KeyChar(std::string(1, ch));
    }
    // A key while the list is open, as the list window hands it over.
    void listKey(int code, int shift = 0) { core.CompletionListKeyDown(code, shift); }
    std::string line(int index = 0) { return core.ActiveLines().Get(index); }
};

TEST_F(Completion, CtrlSpaceCollectsByTokenPlacesTheListAndEnterInsertsACall)
{
    // The caret stands right after "Fo", at column 4, so the word before it becomes the token, in
    // upper case: "FO".
    setText({"  Fo"}, {4, 0});
    std::vector<std::string> tokens;
    // Both handlers log into one list. Two times "FO", together with the single "var Fob" in the
    // listed entries, shows that each ran once and was given the same token.
    core.OnBeforeAutoCompletion = [&](const std::string &token, bool &) {
        tokens.push_back(token);
    };
    core.OnGetAutoCompletionList = [&](const std::string &token,
                                       std::vector<CompletionEntry> &list) {
        tokens.push_back(token);
        list.push_back({"var Fob", 1});
    };
    key(vk::Space, kScCtrl);
    ASSERT_TRUE(windows.listShown);
    EXPECT_EQ(tokens, (Lines{"FO", "FO"}));
    // The styler's matching entries come first and the handler's follow. "main()" is absent
    // because it does not start with the token.
    EXPECT_EQ(windows.entries, (Lines{"function Foo(int a; int b)", "var Fob"}));
    EXPECT_EQ(windows.selected, 0);
    EXPECT_FALSE(core.MemberCompletion());
    // Below the caret's cell on screen (the host puts the client at 1000, 500); sized to the
    // widest entry ("function " 72 + bold "Foo" 27 + 112) with the bar and margin.
    EXPECT_EQ(windows.listRect.left, 1000 + 4 * 8);
    EXPECT_EQ(windows.listRect.top, 500 + 16 + 2);
    EXPECT_EQ(windows.listRect.Width(), 72 + 27 + 112 + 16 + 8);
    EXPECT_EQ(windows.listRect.Height(), 100);
    EXPECT_EQ(windows.look.kindColors[5], colors::navy);

    // Enter replaces the typed "Fo" by the entry's name alone, leaving out "function " and the
    // parameter list, and adds an empty pair of parentheses. The caret goes to column 6, inside
    // them, and that position is what brings up the hint for parameter 0.
    listKey(vk::Return);
    EXPECT_EQ(line(), "  Foo()");
    EXPECT_EQ(core.CurX(), 6) << "between the parentheses";
    EXPECT_FALSE(windows.listShown);
    ASSERT_TRUE(windows.hintShown);
    EXPECT_EQ(windows.hint.current, "int a;");
    EXPECT_TRUE(windows.hint.currentBold);
    // The hint sits a row below the caret, as wide as its parts.
    EXPECT_EQ(windows.hintRect.top, 500 + 16);
    // The bold "int a;" takes 6 characters of 9 pixels and " int b" takes 6 of 8, with 6 more
    // pixels around them: 54 + 48 + 6 = 108. The name "Foo" is not shown and so adds nothing.
    EXPECT_EQ(windows.hintRect.Width(), 6 * 8 + 9 * 6 + 6);
    // Showing the hint also starts the timer whose firing hides it again. The host records the
    // interval by timer, so no real time has to pass.
    EXPECT_EQ(host.runningTimers[MemoTimer::Hint], kHintDelay);

    // One undo step takes the whole insertion back.
    core.Undo();
    EXPECT_EQ(line(), "  Fo");
}

TEST_F(Completion, TheListNeverOpensWhenItMayNotOrHasNothing)
{
    // In this test each block changes one condition and puts it back before the next, so a closed
    // list has a single cause. Here no entry starts with "ZZ" and no handler adds one.
    setText({"zz"}, {2, 0});
    key(vk::Space, kScCtrl);
    EXPECT_FALSE(windows.listShown) << "nothing collected";

    setText({"Fo"}, {2, 0});
    core.SetReadOnly(true);
    key(vk::Space, kScCtrl);
    EXPECT_FALSE(windows.listShown) << "read-only";
    core.SetReadOnly(false);

    core.OnBeforeAutoCompletion = [](const std::string &, bool &show) { show = false; };
    key(vk::Space, kScCtrl);
    EXPECT_FALSE(windows.listShown) << "refused";
    core.OnBeforeAutoCompletion = nullptr;

    core.SetUseStyler(false);
    key(vk::Space, kScCtrl);
    EXPECT_FALSE(windows.listShown) << "no styler in use";
    core.SetUseStyler(true);

    // The handler does offer a matching entry, yet the list stays closed. The styler's own list
    // must hold something before handler entries can count.
    styler.AutoCompletion.clear();
    core.OnGetAutoCompletionList = [](const std::string &, std::vector<CompletionEntry> &list) {
        list.push_back({"Foo", 0});
    };
    key(vk::Space, kScCtrl);
    EXPECT_FALSE(windows.listShown) << "the styler's list is empty";
}

TEST_F(Completion, AClickInsertsWithoutParenthesesAndARewriteGoesInVerbatim)
{
    setText({"x Fo y"}, {4, 0});
    key(vk::Space, kScCtrl);
    ASSERT_TRUE(windows.listShown);
    // The true argument stands for a mouse click, which inserts the bare name. "Fo" at columns 2
    // to 4 becomes "Foo", the caret ends at 5, and without a parenthesis there is no call for the
    // hint to find.
    core.InsertCompletionEntry(true);
    EXPECT_EQ(line(), "x Foo y");
    EXPECT_EQ(core.CurX(), 5);
    EXPECT_FALSE(windows.hintShown);

    setText({"Fo"}, {2, 0});
    // The handler changes the entry through the reference. Its text then goes in as it stands: it
    // is not split into prefix, name and rest, and no parentheses are added although the insertion
    // came from Enter.
    core.OnInsertAutoCompletionEntry = [](std::string &entry) { entry = "Bar (x; y)"; };
    int inserted = 0;
    core.OnAutoCompletion = [&] { ++inserted; };
    key(vk::Space, kScCtrl);
    listKey(vk::Return);
    EXPECT_EQ(line(), "Bar (x; y)");
    EXPECT_EQ(inserted, 1);
}

TEST_F(Completion, KeysThatAreNotCharactersCancelAndTypeNothing)
{
    int cancels = 0;
    core.OnCancelAutoCompletion = [&] { ++cancels; };
    for (const int code : {int(vk::F1), int(vk::Insert), int(vk::Add)}) {
        // The text is set afresh for each key, so a character typed by mistake in one round cannot
        // hide in the next, and the list has to open again from the same token.
        setText({"Fo"}, {2, 0});
        key(vk::Space, kScCtrl);
        ASSERT_TRUE(windows.listShown);
        listKey(code);
        EXPECT_FALSE(windows.listShown) << code;
        EXPECT_EQ(line(), "Fo") << code;
    }
    // One cancel event for each of the three keys. The count is checked again after Esc, where it
    // must still be 3.
    EXPECT_EQ(cancels, 3);

    // Keypad digits and the minus key type; Esc closes without the cancel event.
    setText({"Fo"}, {2, 0});
    key(vk::Space, kScCtrl);
    listKey(vk::Numpad0 + 1);
    listKey(vk::OemMinus);
    EXPECT_EQ(line(), "Fo1_");
    EXPECT_TRUE(windows.listShown);
    // An empty result leaves the list window open, so that Backspace can bring entries back. The
    // selection must then be -1, since Enter would otherwise insert an entry that is no longer
    // listed.
    EXPECT_TRUE(windows.entries.empty()) << "nothing starts with FO1_";
    EXPECT_EQ(windows.selected, -1);
    listKey(vk::Return);
    EXPECT_EQ(line(), "Fo1_") << "nothing selected, nothing inserted";
    listKey(vk::Escape);
    EXPECT_FALSE(windows.listShown);
    EXPECT_EQ(cancels, 3);
}

TEST_F(Completion, TypingAndBackspaceFilterTheList)
{
    styler.AutoCompletion = {{"function Foo(int a)", 5}, {"function Fab()", 5}, {"main()", 0}};
    setText({"F"}, {1, 0});
    key(vk::Space, kScCtrl);
    EXPECT_EQ(windows.entries.size(), 2U);
    // The token "F" lists Foo and Fab. Typing the O key without Shift puts "o" in the text, the
    // token becomes "FO", and Foo alone remains. Backspace edits the text in the same way and
    // filters again from "F", so the entries collected at opening must be kept and not thinned
    // out.
    listKey('O');
    EXPECT_EQ(windows.entries, Lines{"function Foo(int a)"});
    listKey(vk::Back);
    EXPECT_EQ(windows.entries.size(), 2U);
    EXPECT_TRUE(windows.listShown) << "Backspace closes only in member mode";
    listKey('5');
    EXPECT_EQ(line(), "Foo()") << "the 5 key inserts the selected entry";
}

TEST_F(Completion, TheTimerOpensMemberCompletionAndBackspaceOverTheDotClosesIt)
{
    core.OnGetAutoCompletionList = [](const std::string &token,
                                      std::vector<CompletionEntry> &list) {
        // Answering for this one token makes the three entries proof that the token included the
        // dot and was in upper case.
        if (token == "S.")
            list = {{"int member", 1}, {"int mode", 1}, {"char next", 1}};
    };
    setText({"s"}, {1, 0});
    type(".");
    // Typing the dot opens nothing by itself; it starts the completion timer. The fake host has no
    // clock, so the test has the timer fire and then calls the core's handler by hand.
    EXPECT_EQ(host.runningTimers[MemoTimer::Completion], 500);
    ASSERT_TRUE(host.fire(MemoTimer::Completion));
    core.CompletionTimerFired();
    ASSERT_TRUE(windows.listShown);
    EXPECT_TRUE(core.MemberCompletion());
    // The member starts just after the dot, which is at column 1. Text from here to the caret
    // filters the list, and a caret before this column ends member mode.
    EXPECT_EQ(core.MemberStart(), (TextPos{2, 0}));
    EXPECT_EQ(windows.entries.size(), 3U);

    // The prefixes "int " and "char " are skipped, so M keeps "member" and "mode" and drops
    // "next". The first Backspace brings the caret back to the member start, where the list may
    // stay open with its full contents. The second removes the dot itself and closes it.
    listKey('M');
    EXPECT_EQ(windows.entries, (Lines{"int member", "int mode"}));
    listKey(vk::Back);
    EXPECT_EQ(windows.entries.size(), 3U);
    EXPECT_TRUE(windows.listShown);
    listKey(vk::Back);
    EXPECT_EQ(line(), "s");
    EXPECT_FALSE(windows.listShown);
}

TEST_F(Completion, AMemberEntryReplacesOnlyWhatWasTypedOfItsWord)
{
    core.OnGetAutoCompletionList = [](const std::string &, std::vector<CompletionEntry> &list) {
        list = {{"int member", 1}};
    };
    // The caret follows the "m", so the text to replace runs from the member start at column 2 to
    // column 3. Both blanks and the assignment behind the caret must survive, and no parentheses
    // appear because the entry has none.
    setText({"s.m  = 5;"}, {3, 0});
    key(vk::Space, kScCtrl);
    ASSERT_TRUE(windows.listShown);
    EXPECT_TRUE(core.MemberCompletion());
    EXPECT_EQ(core.MemberStart(), (TextPos{2, 0}));
    listKey(vk::Return);
    EXPECT_EQ(line(), "s.member  = 5;");
}

TEST_F(Completion, TheHintFollowsTheCaretThroughTheCall)
{
    setText({"Foo("}, {4, 0});
    core.KeyChar(" ");
    ASSERT_TRUE(windows.hintShown);
    EXPECT_EQ(windows.hint.current, "int a;");
    // The comma moves the caret into the second parameter, so the first one passes to the part
    // before and the bold moves on. The closing parenthesis then takes the caret out of the call
    // and the hint goes.
    type("1,");
    EXPECT_EQ(windows.hint.before, "int a;");
    EXPECT_EQ(windows.hint.current, " int b");
    type(")");
    EXPECT_FALSE(windows.hintShown);

    // Five blanks after the parenthesis end the scan.
    setText({"Foo(     "}, {9, 0});
    // The parenthesis is at column 3. At column 8 four blanks lie between it and the caret, which
    // the scan accepts; at column 9 there are five.
    core.SetCurX(8);
    EXPECT_TRUE(windows.hintShown);
    core.SetCurX(9);
    EXPECT_FALSE(windows.hintShown);

    // The hint timer hides it; a handler's hint goes before the Parameters list.
    setText({"Foo("}, {3, 0});
    core.SetCurX(4);
    ASSERT_TRUE(windows.hintShown);
    core.HintTimerFired();
    EXPECT_FALSE(windows.hintShown);
    std::string asked;
    core.OnGetParameterHint = [&](const std::string &token, std::string &hint, bool &handled) {
        asked = token;
        hint = "Foo(long z)";
        // Marking the hint as handled keeps the styler's Parameters list out of it. That list also
        // has an entry for Foo, so "long z" could not appear otherwise.
        handled = true;
    };
    // Leaves the call and enters it again. The hint was hidden by its timer, and the caret has to
    // move before the core looks it up anew.
    core.SetCurX(3);
    core.SetCurX(4);
    EXPECT_EQ(asked, "FOO");
    EXPECT_EQ(windows.hint.current, "long z");
}

TEST_F(Completion, HintModesAndPlaces)
{
    setText({"", "Foo("}, {0, 0});
    core.Properties.AutoHintParameters = HintParameterMode::Manual;
    core.MoveCaret(4, 1, false);
    EXPECT_FALSE(windows.hintShown) << "manual hints do not follow the caret";
    key(vk::Space, kScCtrl | kScShift);
    ASSERT_TRUE(windows.hintShown);
    EXPECT_EQ(windows.hintRect.top, 500 + 2 * 16) << "below the caret row";
    core.MoveCaret(0, 0, false);
    EXPECT_FALSE(windows.hintShown) << "another line hides it";

    core.Properties.AutoHintParameterPosition = HintParameterPosition::AboveCode;
    core.MoveCaret(4, 1, false);
    key(vk::Space, kScCtrl | kScShift);
    // The caret row starts at 16 and the hint is one row high, so its top is at 0 within the
    // client. Below the code it started at 32, under the end of the caret row.
    EXPECT_EQ(windows.hintRect.top, 500 + 0 * 16) << "above the caret row";

    // The setter is used here because it also hides a visible hint, where the earlier plain
    // assignments just change the mode. With None even Ctrl+Shift+Space shows nothing.
    core.SetAutoHintParameters(HintParameterMode::None);
    EXPECT_FALSE(windows.hintShown) << "setting the mode hides the hint";
    key(vk::Space, kScCtrl | kScShift);
    EXPECT_FALSE(windows.hintShown);

    core.Properties.AutoHintParameters = HintParameterMode::Auto;
    core.MoveCaret(0, 1, false);
    key(vk::End);
    EXPECT_TRUE(windows.hintShown) << "automatic hints follow a key without Ctrl";
    core.FocusLost();
    EXPECT_FALSE(windows.hintShown) << "losing the focus hides it";
}

TEST_F(Completion, TooltipsAskTheWordThenTheTokenHandler)
{
    setText({"call(arg) x"}, {0, 0});
    const Rect text = core.GetTextRect();
    const int y = text.top + 4;
    // Two pixels into the column's 8-pixel cell, so the point is clearly inside one character. The
    // height above is 4 pixels into the first 16-pixel row.
    const auto xOf = [&](int column) { return text.left + column * 8 + 2; };
    EXPECT_FALSE(core.ToolTipAt(xOf(1), y).has_value()) << "no handler: the control's own hint";

    std::vector<std::string> asked;
    core.OnHintForToken = [&](int, int, const std::string &value, std::string &hint, bool &) {
        asked.push_back("token " + value);
        hint = "T:" + value;
    };
    EXPECT_EQ(core.ToolTipAt(xOf(6), y), "T:arg");
    core.OnHintForWord = [&](int, int, const std::string &value, std::string &hint, bool &show) {
        asked.push_back("word " + value);
        hint = "W:" + value;
        // Refusing the other words lets the question pass on to the token handler, which is how
        // both paths are reached with one text.
        show = value == "x";
    };
    EXPECT_EQ(core.ToolTipAt(xOf(10), y), "W:x");
    EXPECT_EQ(core.ToolTipAt(xOf(1), y), "T:call");
    // The word is cut at blanks, "call(arg)", and the token is the identifier alone, "call" or
    // "arg". The log shows the order: the word handler goes first once it is set, "x" is answered
    // there and its token is not asked for, and the refused "call(arg)" is followed by the token
    // "call".
    EXPECT_EQ(asked, (Lines{"token arg", "word x", "word call(arg)", "token call"}));
    // An empty hint differs from no value. Without handlers the core returns no value, while with
    // handlers and nothing under the mouse it returns an empty text.
    EXPECT_EQ(core.ToolTipAt(xOf(40), y), "") << "past the line: nothing to ask";
}

} // namespace
} // namespace qvx::test
