/*
 * Checks the text rules behind an editor window that work without one: finding the expression or
 * identifier at a position, deciding which keys refresh the folds, sharing out the status bar and
 * ordering tabs. The functions take plain strings, numbers or vectors and the tests give them no
 * shared state, so most are tables of input and expected result. Positions are the main trap,
 * since hover positions count from 0 while identifier columns count from 1.
 */
#include "ide/shell/core/editorinsight.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// The result is the tail of the text that still reads as one member chain, found by scanning back
// from the end. A blank stops it, so "call(x) + y" gives only y, and a lone "-" is no arrow, so
// "p-" gives nothing.
TEST(ExtractTrailingExpression, TakesTheMemberChainThatEndsTheText)
{
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"x = p->next", "p->next"},
        {"a[i].b", "a[i].b"},
        {"(*p).q", "(*p).q"},
        {"f(x)", "x)"}, // the "(" is not preceded by "."
        {"a->b->c", "a->b->c"},
        {"  p->", "p->"},
        {"s.f(", ""},
        {"g(a).b", "a).b"},
        {"call(x) + y", "y"},
        {"q = \xC3\xA4x.y", "x.y"}, // a byte above 0x7F stops the scan
        {"p-", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExtractTrailingExpression(c.text), c.expected) << c.text;
}

// Position 6 in "  p->count" is the o, counted from 0, and the chain to its left is included. A
// point at the end of the result marks member access, for "->" as well as for "."; a plain name
// such as total has none.
TEST(HoverHintExpression, ExtendsOverTheIdentifierAndMarksMemberAccess)
{
    const struct {
        std::string line;
        int x;
        std::string expected;
    } cases[] = {
        {"  p->count", 6, "p->count."}, // member name ending the line: its last letter kept
        {"  total = 1;", 4, "total"},
        {"  s.a = 2;", 2, "s."},     // scan stops at the line's first "."
        {"  p->a = 2;", 2, "p."},    // and at its first "->"
        {"x", 7, "x"},               // a mouse right of the text
    };
    for (const auto &c : cases)
        EXPECT_EQ(HoverHintExpression(c.line, c.x), c.expected) << c.line << " @" << c.x;
}

// Columns count from 1 and both ends belong to the word: in "  count++" the word fills columns 3
// to 7. A directive counts as one word with its blank, so "#use delay" spans 1 to 10.
TEST(GetIdentifierAt, FindsTheWordAndStaysInsideTheLine)
{
    const std::string line = "#use delay(clock=20)";
    const struct {
        std::string text;
        int column;
        // Whether a word may begin with a digit; it alone decides between the two rows for 9abc.
        bool digitFirst;
        bool found;
        std::string word;
        int start;
        int end;
    } cases[] = {
        {line, 3, false, true, "#use delay", 1, 10},
        {"  x = 9abc;", 8, false, false, "", 0, 0},
        {"  x = 9abc;", 8, true, true, "9abc", 7, 10},
        {"  count++", 5, false, true, "count", 3, 7},
        {"  count", 8, false, true, "count", 3, 7}, // length + 1: the word left of it
        {"  count", 0, false, false, "", 0, 0},
        {"  count", 12, false, false, "", 0, 0},      // length + 5
        {"  count", -3, false, false, "", 0, 0},
        {"", 1, false, false, "", 0, 0},
        {"a + b", 3, false, false, "", 0, 0},
        {std::string("ab\0cd", 5), 4, false, false, "", 0, 0}, // past the terminator
    };
    for (const auto &c : cases) {
        // Made anew for each row, so nothing from an earlier match can hide in a failed one, which
        // must show an empty word and columns 0.
        IdentifierAt at;
        EXPECT_EQ(GetIdentifierAt(c.text, c.column, c.digitFirst, at), c.found)
            << c.text << " @" << c.column;
        EXPECT_EQ(at.word, c.word) << c.text << " @" << c.column;
        EXPECT_EQ(at.startColumn, c.start) << c.text << " @" << c.column;
        EXPECT_EQ(at.endColumn, c.end) << c.text << " @" << c.column;
    }
}

// The skipped keys are 0x1B, 0x2D and the run 0x21 to 0x28. The second list has the neighbours of
// that run, 0x20 and 0x29, and the key just after 0x2D.
TEST(KeyRefreshesFolds, NavigationEscapeAndInsertSkipTheRefresh)
{
    for (int key : {0x1B, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2D})
        EXPECT_FALSE(KeyRefreshesFolds(key)) << key;
    for (int key : {0x08, 0x0D, 0x20, 0x29, 0x2E, 0x41, 0x30, 0xDD})
        EXPECT_TRUE(KeyRefreshesFolds(key)) << key;
}

// W is a fifth of what remains after panels 0 to 4 and 15 more, and not below 0. Linked, the last
// three panels get W, W and 3W. Unlinked, panel 5 gets 2W - 20, panel 6 a fixed 2 and panel 7
// still 3W: for a bar of 800 that is 158, 2 and 267. At 300 the rest is negative, so W is 0.
TEST(StatusBarWidths, SharesTheRestAndNeverGoesNegative)
{
    const StatusPanelWidths start{120, 80, 70, 10, 60, 0, 0, 0};
    const struct {
        int bar;
        bool link;
        StatusPanelWidths expected;
    } cases[] = {
        // S = 340 (panels 0 to 4); W = (800 - 340 - 15) / 5 = 89
        {800, true, {120, 80, 70, 10, 60, 89, 89, 267}},
        {800, false, {120, 80, 70, 10, 60, 158, 2, 267}},
        // W = 5: panel 5 without linking would be -10
        {380, true, {120, 80, 70, 10, 60, 5, 5, 15}},
        {380, false, {120, 80, 70, 10, 60, 0, 2, 15}},
        {300, true, {120, 80, 70, 10, 60, 0, 0, 0}},
        {300, false, {120, 80, 70, 10, 60, 0, 2, 0}},
        {40, true, {120, 80, 70, 10, 60, 0, 0, 0}},
        {40, false, {120, 80, 70, 10, 60, 0, 2, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatusBarWidths(start, c.bar, c.link), c.expected) << c.bar << " " << c.link;
}

// The arguments count from 0, line first. Without a caret the panel gets three blanks, whatever
// position is passed.
TEST(StatusBarText, CaretPositionIsOneBased)
{
    EXPECT_EQ(CaretPanelText(true, 0, 0), "1:1");
    EXPECT_EQ(CaretPanelText(true, 41, 6), "42:7");
    EXPECT_EQ(CaretPanelText(false, 3, 3), "   ");
}

struct Tab {
    std::string caption;
    int image;
    int document;
    friend bool operator==(const Tab &, const Tab &) = default;
};

// The second index is the place the tab has after the move: taking 0 to 3 puts it last and shifts
// the others down by one. Whole elements move, so a document cannot end up under another tab's
// caption.
TEST(MoveTab, KeepsCaptionImageAndDocumentTogether)
{
    const std::vector<Tab> tabs{{"a.c", 1, 10}, {"b.h", 2, 20}, {"c.txt", 3, 30}, {"d.c", 1, 40}};
    auto moved = tabs;
    MoveTab(moved, 2, 0);
    EXPECT_EQ(moved, (std::vector<Tab>{tabs[2], tabs[0], tabs[1], tabs[3]}));
    moved = tabs;
    MoveTab(moved, 0, 3);
    EXPECT_EQ(moved, (std::vector<Tab>{tabs[1], tabs[2], tabs[3], tabs[0]}));
    moved = tabs;
    MoveTab(moved, 1, 9); // outside: nothing moves
    EXPECT_EQ(moved, tabs);
}

// Plain byte order would put C.h first. Captions that differ only in case must give false both
// ways, because std::sort needs a strict ordering in which they are equal.
TEST(CaptionLess, OrdersIgnoringCase)
{
    std::vector<std::string> captions{"b.c", "C.h", "a.c"};
    std::sort(captions.begin(), captions.end(), CaptionLess);
    EXPECT_EQ(captions, (std::vector<std::string>{"a.c", "b.c", "C.h"}));
    EXPECT_FALSE(CaptionLess("A.c", "a.c"));
    EXPECT_FALSE(CaptionLess("a.c", "A.c"));
}

} // namespace
} // namespace qvx
