// The line store: lines, lengths, props and objects, TAB expansion, and what it does to and
// through its owner while attached.
#include "ide/editor/core/linestore.h"

#include <functional>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storedump.h"
#include "tests/ide/editor/support/fakeowner.h"

namespace qvx::test {
namespace {

// Tests the line store alone and attached to a FakeOwner, which plays the editor control: it holds
// the caret, bookmarks, folding flag and tab size, and records the calls the store makes. Tables
// of rows cover TAB expansion, edits at the edges and the inheritance of line props; single tests
// cover the owner's calls, change notifications, lengths and text storage. Tests that compare
// recorded calls clear them after the set-up, so that only the edit under test counts. Seeded
// random edits at the end check that lengths, bookmarks and marks still agree after each step.
std::vector<std::string> linesOf(const LineStore &store)
{
    return store.Strings();
}

// --- TAB expansion -------------------------------------------------------------------------

enum class Write { Add, Insert, InsertItem, Put, AddStrings };

struct TabCase {
    const char *name;
    // False leaves the store without an owner, and the TABs must then stay as they are, whatever
    // the tab size in the row says.
    bool attached;
    bool keepTabs;
    int tabSize;
    Write write;
    const char *input;
    const char *expected;
};

void PrintTo(const TabCase &row, std::ostream *out)
{
    *out << row.name;
}

// In the first row each TAB becomes 4 blanks, so the line has 1 + 4 + 1 + 8 + 1 = 15 characters.
// Aligning to tab stops would have put only 3 blanks after the "a".
const TabCase kTabCases[] = {
    // A fixed count of blanks per TAB, wherever it stands: no tab-stop alignment.
    {"AttachedAddExpands", true, false, 4, Write::Add, "a\tb\t\tc", "a    b        c"},
    {"AttachedInsertExpands", true, false, 4, Write::Insert, "\tx", "    x"},
    {"AttachedInsertItemExpands", true, false, 3, Write::InsertItem, "ab\tc", "ab   c"},
    {"AttachedPutExpands", true, false, 2, Write::Put, "\t\t", "    "},
    {"AttachedAddStringsExpands", true, false, 4, Write::AddStrings, "x\ty", "x    y"},
    {"KeepTabsAdd", true, true, 4, Write::Add, "a\tb", "a\tb"},
    {"KeepTabsInsertItem", true, true, 4, Write::InsertItem, "\tb", "\tb"},
    {"KeepTabsPut", true, true, 4, Write::Put, "a\t", "a\t"},
    {"DetachedAddVerbatim", false, false, 4, Write::Add, "a\tb", "a\tb"},
    {"DetachedPutVerbatim", false, false, 4, Write::Put, "\t", "\t"},
    // A tab size of 0 (the control passes through it when the font changes) must not make
    // TABs vanish.
    {"TabSizeZeroKeepsOneBlank", true, false, 0, Write::Add, "a\tb", "a b"},
};

class TabExpansion : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabExpansion, WritesTheExpectedLine)
{
    const TabCase &row = GetParam();
    LineStore store;
    // A null store leaves the owner unconnected. Being declared after the store, the owner is
    // destroyed first, while the store it was given still exists.
    FakeOwner owner(row.attached ? &store : nullptr);
    owner.keepTabsValue = row.keepTabs;
    owner.tabSize = row.tabSize;
    // This line takes index 0, so that Insert and InsertItem at 1 append, and all the ways of
    // writing end with two lines.
    store.Add("first");
    switch (row.write) {
    case Write::Add:
        store.Add(row.input);
        break;
    case Write::Insert:
        store.Insert(1, row.input);
        break;
    case Write::InsertItem:
        store.InsertItem(1, row.input);
        break;
    case Write::Put:
        store.Add("old");
        store.Put(1, row.input);
        break;
    case Write::AddStrings:
        store.AddStrings({row.input});
        break;
    }
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Get(1), row.expected);
    // The length must be that of the expanded text, not of the input.
    EXPECT_EQ(store.LineLength(1), static_cast<int>(std::string(row.expected).size()));
}

INSTANTIATE_TEST_SUITE_P(Rows, TabExpansion, ::testing::ValuesIn(kTabCases),
                         [](const auto &row) { return std::string(row.param.name); });

// --- Edge cases ----------------------------------------------------------------------------

struct Fixture {
    // The order of these members matters: the owner is built with the address of the store, so the
    // store must come first.
    LineStore lines;
    FakeOwner owner{&lines};

    // The lines go in through the attached store; the rows rely on the caret still being at 0,0
    // afterwards.
    explicit Fixture(std::vector<std::string> text)
    {
        for (const std::string &line : text)
            lines.Add(line);
    }
    std::string dump() const
    {
        return dumpLines(lines) + " " + dumpBookmarks(owner.bookmarks) + " caret:" +
               std::to_string(owner.caretX) + "," + std::to_string(owner.caretY);
    }
};

struct EdgeCase {
    const char *name;
    std::vector<std::string> text;
    // Runs after the text is in place and may hold checks of its own for things the dump does not
    // show.
    std::function<void(Fixture &)> act;
    const char *expected;
};

void PrintTo(const EdgeCase &row, std::ostream *out)
{
    *out << row.name;
}

const EdgeCase kEdgeCases[] = {
    {"InsertAtBookmarkedLineMovesItDown", {"a", "b", "c"},
     [](Fixture &f) {
         f.owner.bookmarks.SetBookmark(0, 1, f.lines);
         f.lines.InsertItem(1, "x");
     },
     "a|x|b[B]|c bm:0=2 caret:0,0"},
    {"InsertAboveBookmarkMovesItDown", {"a", "b", "c"},
     [](Fixture &f) {
         f.owner.bookmarks.SetBookmark(0, 1, f.lines);
         f.lines.Insert(0, "x");
     },
     "x|a|b[B]|c bm:0=2 caret:0,0"},
    {"InsertBelowBookmarkLeavesIt", {"a", "b", "c"},
     [](Fixture &f) {
         f.owner.bookmarks.SetBookmark(0, 1, f.lines);
         f.lines.InsertItem(2, "x");
     },
     "a|b[B]|x|c bm:0=1 caret:0,0"},
    {"ObjectSurvivesABreakpointMark", {"a", "b"},
     [](Fixture &f) {
         // The object is there before the mark is made, so CreateLineProp must keep the value the
         // line already has.
         f.lines.PutObject(1, 42);
         f.lines.CreateLineProp(1)->breakpoint = true;
     },
     "a|b[P]{42} bm:- caret:0,0"},
    {"ObjectWrittenAfterTheMarkStaysBesideIt", {"a"},
     [](Fixture &f) {
         // The same pair in the opposite order: writing the object must not replace the props that
         // hold the breakpoint.
         f.lines.CreateLineProp(0)->breakpoint = true;
         f.lines.PutObject(0, 7);
     },
     "a[P]{7} bm:- caret:0,0"},
    {"ObjectsOutsideTheTextIgnored", {"a"},
     [](Fixture &f) {
         f.lines.PutObject(1, 5);
         f.lines.PutObject(-1, 5);
         // Reading outside the text gives 0, the same answer as for a line without an object.
         EXPECT_EQ(f.lines.GetObject(1), 0);
     },
     "a bm:- caret:0,0"},
    {"DeletingTheOnlyLineLeavesTheCaretAtColumnZero", {"abc"},
     [](Fixture &f) {
         // Column 2 no longer exists once the text is empty, so the caret has to go to 0,0. The
         // expected string starts with a blank because the dump of no lines is empty.
         f.owner.caretX = 2;
         f.lines.Delete(0);
     },
     " bm:- caret:0,0"},
    {"DeleteOutsideTheTextIgnored", {"a", "b"},
     [](Fixture &f) {
         f.lines.Delete(-1);
         f.lines.Delete(2);
         // An ignored index must not reach the owner either, or the caret would be moved for a
         // line that was never removed.
         EXPECT_EQ(f.owner.count("DeleteCaretLine"), 0);
     },
     "a|b bm:- caret:0,0"},
    {"PutOutsideTheTextIgnored", {"a"},
     [](Fixture &f) {
         f.lines.Put(1, "x");
         f.lines.Put(-1, "x");
     },
     "a bm:- caret:0,0"},
    // The deleted line's bookmark goes with it; the others keep their marked lines.
    {"DeletingTheLastLineKeepsTheBookmarkAbove", {"a", "b", "c"},
     [](Fixture &f) {
         f.owner.bookmarks.SetBookmark(0, 1, f.lines);
         f.owner.caretY = 2;
         f.lines.Delete(2);
     },
     "a|b[B] bm:0=1 caret:0,1"},
    {"DeletingABookmarkedLineClearsTheBookmark", {"a", "b", "c"},
     [](Fixture &f) {
         // Line "c" moves up into index 1; it must not take over the bookmark of the line that was
         // deleted.
         f.owner.bookmarks.SetBookmark(3, 1, f.lines);
         f.lines.Delete(1);
     },
     "a|c bm:- caret:0,0"},
    {"DeletingAboveABookmarkMovesItUp", {"a", "b", "c"},
     [](Fixture &f) {
         f.owner.bookmarks.SetBookmark(9, 2, f.lines);
         f.lines.Delete(0);
     },
     "b|c[B] bm:9=1 caret:0,0"},
    {"DeleteAboveTheCaretMovesTheCaretLineUp", {"a", "bcd", "e"},
     [](Fixture &f) {
         f.owner.caretX = 2;
         f.owner.caretY = 1;
         f.lines.Delete(0);
     },
     "bcd|e bm:- caret:2,0"},
    {"DeleteBelowTheCaretKeepsTheCaret", {"a", "bcd", "e"},
     [](Fixture &f) {
         f.owner.caretX = 2;
         f.owner.caretY = 1;
         f.lines.Delete(2);
     },
     "a|bcd bm:- caret:2,1"},
};

class LineStoreEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LineStoreEdges, EndInTheExpectedState)
{
    Fixture fixture(GetParam().text);
    GetParam().act(fixture);
    EXPECT_EQ(fixture.dump(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LineStoreEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const auto &row) { return std::string(row.param.name); });

// --- Inside-region inheritance of new props ------------------------------------------------

struct Neighbours {
    const char *name;
    bool folding;
    std::function<void(LineProps &)> previous; // null: no props on the line before
    std::function<void(LineProps &)> next;     // null: no props on the line after
    // What the new props of the middle line must say.
    bool inside;
};

void PrintTo(const Neighbours &row, std::ostream *out)
{
    *out << row.name;
}

// The new line counts as inside when the line before it is inside a region that does not end
// there, when that line starts an expanded fold, or when the line after it is inside. With folding
// off nothing is inherited.
const Neighbours kNeighbours[] = {
    {"PreviousInsideNotEnding", true, [](LineProps &p) { p.insideRegion = true; }, nullptr, true},
    {"PreviousInsideButEnding", true,
     [](LineProps &p) {
         p.insideRegion = true;
         // One region ends on this line, so the line itself is still inside but the next one is
         // not.
         p.foldEndCount = 1;
     },
     nullptr, false},
    {"PreviousExpandedFoldStart", true, [](LineProps &p) { p.foldStart = true; }, nullptr, true},
    {"PreviousCollapsedFoldStart", true,
     [](LineProps &p) {
         p.foldStart = true;
         // The fold start in the row above leaves this flag alone and is taken as expanded, so a
         // collapsed one has to be set explicitly.
         p.expanded = false;
     },
     nullptr, false},
    {"NextInside", true, nullptr, [](LineProps &p) { p.insideRegion = true; }, true},
    {"NoMarksAround", true, [](LineProps &) {}, [](LineProps &) {}, false},
    {"FoldingOff", false, [](LineProps &p) { p.insideRegion = true; }, nullptr, false},
};

class CreateLineProp : public ::testing::TestWithParam<Neighbours> {};

TEST_P(CreateLineProp, InheritsInsideRegionFromItsNeighbours)
{
    LineStore store;
    FakeOwner owner(&store);
    owner.folding = GetParam().folding;
    store.AddStrings({"a", "b", "c"});
    // A null function leaves the neighbour without props, whereas the empty lambdas of
    // "NoMarksAround" create props with nothing set; neither may make the middle line inside.
    if (GetParam().previous)
        GetParam().previous(*store.CreateLineProp(0));
    if (GetParam().next)
        GetParam().next(*store.CreateLineProp(2));
    // The middle line gets its props last, since it looks at its neighbours at the moment they are
    // created.
    EXPECT_EQ(store.CreateLineProp(1)->insideRegion, GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Rows, CreateLineProp, ::testing::ValuesIn(kNeighbours),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(LineStoreProps, FirstLineAndDetachedStoresInheritNothing)
{
    LineStore store;
    store.AddStrings({"a", "b"});
    // The same mark would be inherited in an attached store with folding on; without an owner it
    // must have no effect.
    store.CreateLineProp(0)->foldStart = true;
    EXPECT_FALSE(store.CreateLineProp(1)->insideRegion) << "detached";

    LineStore attached;
    FakeOwner owner(&attached);
    owner.folding = true;
    attached.AddStrings({"a", "b"});
    attached.CreateLineProp(1)->insideRegion = true;
    EXPECT_FALSE(attached.CreateLineProp(0)->insideRegion) << "line 0";
}

TEST(LineStoreProps, CreatingTwiceKeepsTheMarks)
{
    LineStore store;
    store.Add("a");
    store.CreateLineProp(0)->breakpoint = true;
    // A second call must hand back the existing props, not a fresh set that would lose the
    // breakpoint.
    EXPECT_TRUE(store.CreateLineProp(0)->breakpoint);
    // Outside the text no props are created and the result is null, so callers that are unsure of
    // the index have to check it.
    EXPECT_EQ(store.CreateLineProp(5), nullptr);
}

TEST(LineStoreProps, SetLinePropIsTheRawSlot)
{
    LineStore store;
    store.AddStrings({"a", "b"});
    store.PutObject(0, 3);
    // The object is part of the props, so the new set replaces the earlier 3 with its own 9, and
    // setting null takes the object away along with the marks.
    auto props = std::make_unique<LineProps>();
    props->object = 9;
    props->modified = true;
    store.SetLineProp(0, std::move(props));
    EXPECT_EQ(store.GetObject(0), 9);
    EXPECT_TRUE(store.GetLineProp(0)->modified);
    store.SetLineProp(0, nullptr);
    EXPECT_EQ(store.GetLineProp(0), nullptr);
    EXPECT_EQ(store.GetObject(0), 0);
    EXPECT_EQ(store.GetLineProp(1), nullptr) << "a line without props";
}

TEST(LineStoreProps, MarksTravelWithTheirLines)
{
    LineStore store;
    store.AddStrings({"a", "b", "c"});
    store.CreateLineProp(1)->breakpoint = true;
    store.PutObject(2, 77);
    store.InsertItem(0, "new");
    store.Delete(1);
    EXPECT_EQ(dumpLines(store), "new|b[P]|c{77}");
}

// --- Attached hooks -------------------------------------------------------------------------

TEST(LineStoreAttached, InsertCollapsesTheSelectionAndReappliesTheCaret)
{
    LineStore store;
    FakeOwner owner(&store);
    store.AddStrings({"abc", "def"});
    owner.caretX = 3;
    owner.caretY = 1;
    owner.calls.clear();
    store.Insert(2, "");
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"ResetSelection", "Invalidate"}));
    EXPECT_EQ(store.Get(2), "");
    // The caret column was re-applied on its line, which still holds 3 characters.
    EXPECT_EQ(owner.caretX, 3);
}

TEST(LineStoreAttached, ChangesAboveTheTopLineDropItsLexerState)
{
    LineStore store;
    FakeOwner owner(&store);
    store.AddStrings({"a", "b", "c", "d"});
    // Only a change at an index below the top line counts. The insert at 2 and the put at 3 leave
    // the state alone; the insert at 1 and the put and delete at 0 each drop it once, which makes
    // 3.
    owner.topLine = 2;
    owner.calls.clear();
    store.InsertItem(2, "at the top line");
    store.Put(3, "below");
    EXPECT_EQ(owner.count("DropTopLineLexerState"), 0);
    store.InsertItem(1, "above");
    store.Put(0, "above");
    store.Delete(0);
    EXPECT_EQ(owner.count("DropTopLineLexerState"), 3);
}

TEST(LineStoreAttached, DeleteRemovesTheFoldOfItsLineFirst)
{
    LineStore store;
    FakeOwner owner(&store);
    owner.folding = true;
    store.AddStrings({"a", "b", "c", "d"});
    store.CreateLineProp(0)->foldStart = true;
    LineProps *end = store.CreateLineProp(2);
    end->insideRegion = true;
    end->foldEndCount = 1;
    store.CreateLineProp(1)->insideRegion = true;

    // Deleting from the bottom up keeps the indexes of the remaining lines as they were set up.
    // The fold is removed before the line in both cases, while the line number passed to the owner
    // still refers to the right line.
    store.Delete(2);
    store.Delete(1); // inside but ending nothing
    store.Delete(0);
    EXPECT_EQ(owner.calls,
              (std::vector<std::string>{"RemoveFoldEndingAt 2", "DeleteCaretLine",
                                        "DeleteCaretLine", "RemoveFoldStartingAt 0",
                                        "DeleteCaretLine"}));
    EXPECT_EQ(linesOf(store), std::vector<std::string>{"d"});
}

TEST(LineStoreAttached, ClearResetsTheCaretFoldCountAndProps)
{
    LineStore store;
    FakeOwner owner(&store);
    store.AddStrings({"a", "b"});
    store.CreateLineProp(1)->breakpoint = true;
    owner.caretY = 1;
    owner.calls.clear();
    store.Clear();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"ClearCaretAndSelection", "Invalidate",
                                                     "ResetFoldRegionCount"}));
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.LongestLine(), 0);
    // A line added after Clear must start without props.
    store.Add("again");
    EXPECT_EQ(store.GetLineProp(0), nullptr);
}

TEST(LineStoreAttached, AssignGoesThroughTheControlWithFoldingOff)
{
    LineStore store;
    FakeOwner owner(&store);
    owner.folding = true;
    store.AddStrings({"old"});
    owner.calls.clear();
    store.Assign({"x\ty", "z"});
    // Folding must be off before the old lines are cleared and come back on only after the new
    // ones are in, so these are the first and last calls.
    EXPECT_EQ(owner.calls[0], "FoldingOff");
    EXPECT_EQ(owner.calls.back(), "FoldingOn");
    EXPECT_EQ(owner.count("ClearLines"), 1);
    EXPECT_EQ(owner.count("SetLines"), 1);
    EXPECT_EQ(owner.count("UpdateScrollBars"), 1);
    // The TAB is expanded to four blanks here as well, since the new text passes through the
    // attached store.
    EXPECT_EQ(linesOf(store), (std::vector<std::string>{"x    y", "z"}));
}

TEST(LineStoreAttached, AssignLinesLeavesTheControlAlone)
{
    LineStore store;
    FakeOwner owner(&store);
    owner.keepTabsValue = true;
    store.AddStrings({"a", "b"});
    store.CreateLineProp(0)->breakpoint = true;
    owner.calls.clear();
    store.AssignLines({"one\t", "two", "three"});
    // Unlike Assign, this call neither clears nor sets lines through the control; it only tells it
    // that its lexer cache no longer fits the text.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"DropLexerCache"});
    EXPECT_EQ(dumpLines(store), "one\t|two|three");
    EXPECT_EQ(store.LongestLine(), 5);
}

TEST(LineStoreAttached, DetachedStoreAssignsPlainly)
{
    LineStore store;
    store.AddStrings({"a"});
    store.Assign({"b\t", "c"});
    EXPECT_EQ(linesOf(store), (std::vector<std::string>{"b\t", "c"}));
}

TEST(LineStoreAttached, UpdatesHoldBackTheChangeNotification)
{
    LineStore store;
    FakeOwner owner(&store);
    store.Add("a");
    EXPECT_EQ(owner.linesChanged, 1);
    // Two begins make the updates nest. The first end brings the count from 2 to 1 and stays
    // silent; the second brings it to 0 and sends one notification for both edits.
    store.SetUpdateState(true);
    store.SetUpdateState(true);
    store.AddStrings({"b", "c"});
    store.Put(0, "x");
    store.SetUpdateState(false);
    EXPECT_EQ(owner.linesChanged, 1);
    store.SetUpdateState(false);
    EXPECT_EQ(owner.linesChanged, 2) << "the outermost end notifies once";
    store.SetUpdateState(false);
    EXPECT_EQ(store.UpdateCount(), 0) << "never below 0";
    EXPECT_EQ(owner.linesChanged, 2);
    // Had the extra end taken the count to -1, this begin would only bring it back to 0, and the
    // Add below would notify at once.
    store.SetUpdateState(true);
    store.Add("d");
    EXPECT_EQ(owner.linesChanged, 2) << "one update after the extra end still holds back";
}

// --- Lengths and storage --------------------------------------------------------------------

TEST(LineStoreLengths, FollowAddPutInsertAndDelete)
{
    LineStore store;
    EXPECT_EQ(store.LongestLine(), 0);
    store.AddStrings({"ab", "abcdef", "abc"});
    EXPECT_EQ(store.LongestLine(), 6);
    // This shortens the longest line itself, so the old maximum of 6 cannot be kept; the longest
    // is now "abc" with 3.
    store.Put(1, "a");
    EXPECT_EQ(store.LongestLine(), 3);
    store.InsertItem(0, "abcdefgh");
    EXPECT_EQ(store.LongestLine(), 8);
    // Deleting the longest line lowers the maximum in the same way, from 8 back to 3.
    store.Delete(0);
    EXPECT_EQ(store.LongestLine(), 3);
    EXPECT_EQ(store.LineLength(2), 3);
    EXPECT_EQ(store.LineLength(3), 0) << "outside the text";
}

TEST(LineStoreStorage, WritesMayTakeTheirTextFromTheStoreItself)
{
    LineStore store;
    store.AddStrings({"hello world", "x"});
    // Line gives a view into the store's own memory, so the source of this write lies inside the
    // text that is being replaced.
    store.Put(0, store.Line(0).substr(6)); // shrinks in place, overlapping
    // Adding may make the storage grow or move while the view still points into it, so the text
    // has to be kept intact until it is written.
    store.Add(store.Line(0));
    // Replaces the one-character "x" with 103 characters, far more than the line had room for.
    store.Put(1, std::string(store.Line(0).substr(0, 3)) + std::string(100, '!'));
    store.InsertItem(0, store.Line(2));
    EXPECT_EQ(linesOf(store),
              (std::vector<std::string>{"world", "world", "wor" + std::string(100, '!'), "world"}));
}

TEST(LineStoreStorage, TextsSurviveCompaction)
{
    // Enough replaced text to make the store compact its arena several times over.
    LineStore store;
    std::vector<std::string> expected;
    // The lines differ in number and letter, so a text that ends up at the wrong line is noticed.
    for (int i = 0; i < 500; ++i) {
        expected.push_back(std::to_string(i) + std::string(200, 'a' + i % 26));
        store.Add(expected.back());
    }
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 500; ++i) {
            expected[i] = std::to_string(round) + "-" + expected[i] + "+";
            store.Put(i, expected[i]);
        }
        // One line goes and one is added in each round, which keeps the count at 500 so that the
        // loop bounds stay valid, and makes the compaction cope with deleted lines too.
        store.Delete(round);
        expected.erase(expected.begin() + round);
        expected.push_back("tail" + std::to_string(round));
        store.Add(expected.back());
    }
    EXPECT_EQ(linesOf(store), expected);
    EXPECT_EQ(store.LineLength(7), static_cast<int>(expected[7].size()));
}

// --- Random edits: lengths, bookmarks and marks stay in agreement ---------------------------

void expectAgreement(const LineStore &store, const BookmarkTable &table, int step)
{
    // Recomputes everything from the texts and compares it with what the store and the table keep.
    // It starts at 0, the value an empty store must report. A failed ASSERT only leaves this
    // function, so the caller has to test for it.
    int longest = 0;
    for (int i = 0; i < store.Count(); ++i) {
        const int length = static_cast<int>(store.Line(i).size());
        ASSERT_EQ(store.LineLength(i), length) << "step " << step << " line " << i;
        longest = std::max(longest, length);
        const bool inTable = std::find(table.All().begin(), table.All().end(), i) != table.All().end();
        const LineProps *props = store.GetLineProp(i);
        // Checked in both directions: a marked line must be in the table, and a line in the table
        // must be marked.
        ASSERT_EQ(props && props->bookmark, inTable)
            << "step " << step << " line " << i << ": " << dumpBookmarks(table);
    }
    ASSERT_EQ(store.LongestLine(), longest) << "step " << step;
    // The loop above visits existing lines only, so a bookmark left pointing past the end has to
    // be caught here.
    for (const int line : table.All())
        ASSERT_LT(line, store.Count()) << "step " << step << ": " << dumpBookmarks(table);
}

TEST(LineStoreRandom, LengthsBookmarksAndMarksAgreeAfterEveryStep)
{
    // The fixed seed makes a failing step come up again on the next run.
    std::mt19937 random(20240611);
    // Gives a number from 0 to n - 1, so n must be above 0; the callers add 1 or 2 to the count,
    // which keeps that true for an empty store.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    LineStore store;
    FakeOwner owner(&store);
    for (int i = 0; i < 20; ++i)
        store.Add(std::string(static_cast<std::size_t>(below(30)), 'x'));

    for (int step = 0; step < 3000; ++step) {
        const int count = store.Count();
        const std::string text(static_cast<std::size_t>(below(60)), static_cast<char>('a' + below(26)));
        // The cases 4 and 5 both fall to the default, so about a third of the steps set a bookmark
        // and there are usually some to keep in step.
        switch (below(6)) {
        case 0:
            // The range includes the count itself, which appends.
            store.InsertItem(below(count + 1), text);
            break;
        case 1:
            store.Insert(below(count + 1), text);
            break;
        case 2:
            // A delete also moves the caret, so it is first put on a line that exists, or on 0
            // when there is none.
            owner.caretY = count ? below(count) : 0;
            // The index runs from -1 to the count: with 3 lines it is -1 to 3, where -1 and 3 must
            // be ignored.
            store.Delete(below(count + 2) - 1); // sometimes outside the text
            break;
        case 3:
            store.Put(below(count + 1), text);
            break;
        default:
            // With only ten numbers, bookmarks are soon set again on other lines, and the mark on
            // the former line must then go. The line may again be just outside the text.
            owner.bookmarks.SetBookmark(below(10), below(count + 2) - 1, store);
            break;
        }
        expectAgreement(store, owner.bookmarks, step);
        // Stops at the first step that disagrees; going on would bury it under the failures that
        // follow from it.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace qvx::test
