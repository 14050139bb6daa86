/*
 * Checks that shortcuts turn into text and back: each table row pairs a key and its modifiers with
 * one text and is tried in both directions. Two plain tests then cover text written more loosely
 * and text that names no key.
 */
#include "ui/core/shortcut.h"

#include <ostream>

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct ShortCutRow {
    const char *name;
    // F keys are written as an offset from F1, so vk::F1 + 4 is F5 and vk::F1 + 8 is F9.
    TShortCut shortCut;
    const char *text; // the Windows text, as written
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ShortCutRow;
// without it a failing row would be printed as raw bytes.
void PrintTo(const ShortCutRow &row, std::ostream *out)
{
    *out << row.name;
}

// The texts the action tables use, with the keys they stand for.
const ShortCutRow kShortCuts[] = {
    {"ShiftCtrlF5", makeShortCut(vk::F1 + 4, kScShift | kScCtrl), "Shift+Ctrl+F5"},
    {"CtrlBracket", makeShortCut(vk::Oem6, kScCtrl), "Ctrl+]"},
    {"ShiftCtrlBracket", makeShortCut(vk::Oem6, kScShift | kScCtrl), "Shift+Ctrl+]"},
    {"ShiftIns", makeShortCut(vk::Insert, kScShift), "Shift+Ins"},
    {"ShiftDel", makeShortCut(vk::Delete, kScShift), "Shift+Del"},
    {"CtrlAltI", makeShortCut('I', kScCtrl | kScAlt), "Ctrl+Alt+I"},
    {"ShiftCtrlDigit", makeShortCut('7', kScShift | kScCtrl), "Shift+Ctrl+7"},
    {"F9", makeShortCut(vk::F1 + 8, 0), "F9"},
    {"CtrlF9", makeShortCut(vk::F1 + 8, kScCtrl), "Ctrl+F9"},
    {"AltH", makeShortCut('H', kScAlt), "Alt+H"},
    {"F24", makeShortCut(vk::F24, 0), "F24"},
    {"CtrlNumPlus", makeShortCut(vk::Add, kScCtrl), "Ctrl+Num +"},
    {"Escape", makeShortCut(vk::Escape, 0), "Esc"},
};

class ShortCutText : public ::testing::TestWithParam<ShortCutRow> {};

TEST_P(ShortCutText, WrittenInTheWindowsOrderAndReadBack)
{
    EXPECT_EQ(ShortCutToText(GetParam().shortCut), GetParam().text);
    EXPECT_EQ(TextToShortCut(GetParam().text), GetParam().shortCut);
}

// The row name ends up in the test name, so it must be unique and made of letters and digits. The
// prefix Rows also keeps these cases in a suite of their own: gtest refuses one suite with two
// fixture classes, and the plain tests below use the bare name.
INSTANTIATE_TEST_SUITE_P(Rows, ShortCutText, ::testing::ValuesIn(kShortCuts),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ShortCutText, ModifiersReadInEitherOrderAndAnyCase)
{
    const TShortCut expected = makeShortCut(vk::F1 + 4, kScShift | kScCtrl);
    EXPECT_EQ(TextToShortCut("Ctrl+Shift+F5"), expected);
    EXPECT_EQ(TextToShortCut("ctrl+shift+f5"), expected);
    EXPECT_EQ(TextToShortCut("Alt+Ctrl+I"), makeShortCut('I', kScCtrl | kScAlt));
}

TEST(ShortCutText, WhatNamesNoKeyIsNoShortCut)
{
    // F25 is one past the F24 that the table accepts, and Hyper+A has a good key behind an unknown
    // modifier: one bad part voids the whole text.
    for (const char *text : {"", "Ctrl+", "Shift+Ctrl+", "Ctrl+Bogus", "F25", "Hyper+A"})
        EXPECT_EQ(TextToShortCut(text), kNoShortCut) << text;
    EXPECT_EQ(ShortCutToText(kNoShortCut), "");
    EXPECT_EQ(ShortCutToText(makeShortCut(0xFF, kScCtrl)), "") << "a key without a name";
}

} // namespace
} // namespace qvx
