/*
 * Puts a table of action texts through RibbonHintTitle and RibbonHintBody. Each row fills one
 * action in a fresh TActionList, and the two results are compared with the texts in the same row.
 */
#include <string>

#include <gtest/gtest.h>

#include "ide/shell/core/ribbonlayout.h"
#include "ui/core/actionlist.h"

namespace qvx {
namespace {

struct HintRow {
    const char *name;
    const char *caption;
    const char *shortCut;
    const char *hint;
    // The body is taken from the notes; with empty notes the action's hint is used, as for "Cut
    // it", and with neither it is empty.
    const char *notes;
    // The caption without its ampersand, then two blanks and the key in parentheses if there is
    // one.
    const char *title;
    const char *body;
};
const HintRow kHintRows[] = {
    {"CaptionAndKey", "&Compile", "F9", "", "Compile the unit.", "Compile  (F9)",
     "Compile the unit."},
    {"NoKey", "Select &All", "", "", "Select the text.", "Select All", "Select the text."},
    {"ActionHintWithoutNotes", "Cu&t", "Shift+Del", "Cut it", "", "Cut  (Shift+Del)", "Cut it"},
    {"NothingToSay", "Tool1", "", "", "", "Tool1", ""},
};
class RibbonHint : public ::testing::TestWithParam<HintRow> {};

TEST_P(RibbonHint, TitleAndBody)
{
    TActionList list;
    TActionRow row;
    row.Name = "act";
    row.Caption = GetParam().caption;
    row.ShortCut = GetParam().shortCut;
    row.Hint = GetParam().hint;
    const TAction &action = list.Add(row);
    EXPECT_EQ(RibbonHintTitle(action), GetParam().title);
    EXPECT_EQ(RibbonHintBody(GetParam().notes, action), GetParam().body);
}
INSTANTIATE_TEST_SUITE_P(Rows, RibbonHint, ::testing::ValuesIn(kHintRows),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx
