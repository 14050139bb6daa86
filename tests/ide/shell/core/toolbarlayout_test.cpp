// The screen-free rules of the toolbar layouts: default lists, the "Shortcuts" values, the
// Keyboard tab's categories and how many items a customized toolbar keeps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/shell/core/toolbarlayout.h"
#include "ui/core/actionlist.h"

namespace qvx {
namespace {

using Items = std::vector<std::string>;

TEST(DefaultListItems, TheStandardListsInOrderWithTheirSeparators)
{
    const Items items = DefaultListItems(kStandardToolbarList);
    // Separators count as items: the fifth of the 25 is one.
    ASSERT_EQ(items.size(), 25u);
    EXPECT_EQ(items.front(), "ICD");
    EXPECT_EQ(items[4], "--TOOLBAR_SEPARATOR--");
    EXPECT_EQ(items.back(), "ActionProjectFindText");
    // The shown list is a constant of its own, with one item more than the standard list.
    EXPECT_EQ(DefaultListItems(kStandardToolbarShown).size(), 26u);
}

struct ListRow {
    const char *name;
    const char *list;
    Items expected;
};
// Items are split at the commas, lose their dollar signs and are dropped when nothing is left.
// ",$,$a,," has the parts "", "$", "$a", "" and "", of which only "a" remains.
const ListRow kListRows[] = {
    {"LastItemWithoutCommaIsTaken", "$a,$b", {"a", "b"}},
    {"DollarInsideANameIsRemoved", "$pay$day,", {"payday"}},
    {"EmptyItemsAreDropped", ",$,$a,,", {"a"}},
    {"EmptyList", "", {}},
};
class DefaultListRows : public ::testing::TestWithParam<ListRow> {};
TEST_P(DefaultListRows, GiveTheItems)
{
    EXPECT_EQ(DefaultListItems(GetParam().list), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, DefaultListRows, ::testing::ValuesIn(kListRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ShownByList, NameOrCaptionWithoutRegardToCaseAndOnlyWholeItems)
{
    EXPECT_TRUE(ShownByList(kStandardToolbarShown, "ACTIONDBGDISABLE", "Disable"));
    EXPECT_FALSE(ShownByList(kStandardToolbarList, "actionDbgDisable", "Disable")) << "only in the shown list";
    // The name "ActionCompile" is not in this list, so only the caption can match.
    EXPECT_TRUE(ShownByList("$Compile,", "ActionCompile", "Compile")) << "by caption";
    EXPECT_FALSE(ShownByList("$actionCompileAll,", "actionCompile", "C&ompile"))
        << "a longer name is another item";
    // A match needs the comma after the item, so a last item without one is not found here,
    // although DefaultListItems takes it.
    EXPECT_FALSE(ShownByList("$actionCompile", "actionCompile", "x")) << "the list's \",\" counts";
}

struct ShortcutRow {
    const char *name;
    const char *value;
    TShortCut primary;
    std::vector<TShortCut> secondary;
    const char *written; // how the parsed keys are written back
};
// Function keys are counted from F1, so F1 + 8 is F9, F1 + 3 is F4 and F1 + 10 is F11. On writing,
// Shift comes before Ctrl whatever the order read. In the last row the unreadable first part
// leaves no primary key and "What" is dropped, so the text written back begins with the separator.
const ShortcutRow kShortcutRows[] = {
    {"PrimaryOnly", "F9", makeShortCut(vk::F1 + 8, 0), {}, "F9"},
    {"TwoSecondaries", "Ctrl+F4\\tShift+F11\\tShift+Ins", makeShortCut(vk::F1 + 3, kScCtrl),
     {makeShortCut(vk::F1 + 10, kScShift), makeShortCut(vk::Insert, kScShift)},
     "Ctrl+F4\\tShift+F11\\tShift+Ins"},
    {"Bracket", "Ctrl+]", makeShortCut(vk::Oem6, kScCtrl), {}, "Ctrl+]"},
    {"ModifiersInEitherOrder", "Ctrl+Shift+K\\tShift+Ctrl+K",
     makeShortCut('K', kScCtrl | kScShift), {makeShortCut('K', kScCtrl | kScShift)},
     "Shift+Ctrl+K\\tShift+Ctrl+K"},
    {"UnreadablePartsGiveNoKey", "Ctrl+Nothing\\tWhat\\tAlt+X", kNoShortCut,
     {makeShortCut('X', kScAlt)}, "\\tAlt+X"},
};
class ShortcutValues : public ::testing::TestWithParam<ShortcutRow> {};
TEST_P(ShortcutValues, ReadAndWrittenBack)
{
    const auto parsed = ParseShortcutValue(GetParam().value);
    // Ends the test here if there is no result, since the lines below dereference it.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Primary, GetParam().primary);
    EXPECT_EQ(parsed->Secondary, GetParam().secondary);
    EXPECT_EQ(ShortcutValue(parsed->Primary, parsed->Secondary), GetParam().written);
}
INSTANTIATE_TEST_SUITE_P(Rows, ShortcutValues, ::testing::ValuesIn(kShortcutRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ShortcutValues, AnEmptyValueChangesNothingAndNoKeyWritesEmpty)
{
    // No result at all is different from a result without a primary key: the first leaves the
    // present keys alone, the second is what an unreadable first part gives.
    EXPECT_FALSE(ParseShortcutValue("").has_value());
    EXPECT_EQ(ShortcutValue(kNoShortCut, {}), "");
    EXPECT_EQ(ShortcutValue(makeShortCut(vk::F1 + 8, 0), {makeShortCut('K', kScShift | kScCtrl)}),
              "F9\\tShift+Ctrl+K")
        << "the two characters backslash and t, not a TAB";
}

TEST(KeyboardCategories, LowerCasedWithoutAmpersandsOnceInOrderOfFirstAppearance)
{
    TActionList actions;
    // The fields are name, caption and category. "&Options" and "Options" fold into one entry, as
    // do "File" and "file", so five rows give three categories.
    const TActionRow rows[] = {
        {"a", "A", "File"}, {"b", "B", "&Options"}, {"c", "C", "file"},
        {"d", "D", "Debug Windows"}, {"e", "E", "Options"},
    };
    actions.AddAll(rows, std::size(rows));
    EXPECT_EQ(KeyboardCategories(actions), (Items{"file", "options", "debug windows"}));
}

TEST(CommandCaption, DropsMnemonicsUnderscoresAndDotsAndSpacesSlashes)
{
    EXPECT_EQ(CommandCaption("T&oolbar/Keyboard..."), "Toolbar Keyboard");
    // The underscore goes without leaving a blank, whereas the slash above turns into one.
    EXPECT_EQ(CommandCaption("Save_&All"), "SaveAll");
}

struct LimitRow {
    const char *name;
    int screenWidth;
    bool ribbon;
    int imageWidth;
    // K is the number of whole items that fit into the usable width.
    int expected; // K - 1
};
// In the first row 784 holds ten items of 72 (720), and 10 - 1 gives 9. The same 32 pixel image
// takes 72 on the ribbon but 39 in the top area, so the ribbon flag matters as much as the image
// width. An image width of 0 gives the same 38 as a width of 16. On the tiny screen not even one
// item fits, and the limit stops at 0 instead of going to -1.
const LimitRow kLimitRows[] = {
    {"Ribbon800", 800, true, 32, 9},          // 784 div 72 = 10
    {"Ribbon1920", 1920, true, 32, 25},       // 1882 div 72 = 26
    {"TopArea800", 800, false, 16, 38},       // 784 div 20 = 39
    {"TopArea1920", 1920, false, 16, 93},     // 1882 div 20 = 94
    {"TopAreaLargeImages", 1920, false, 32, 47}, // 1882 div 39 = 48
    {"NoImagesCountAs16", 800, false, 0, 38}, // would divide by zero
    {"TinyScreen", 10, true, 32, 0},
};
class CustomizedLimit : public ::testing::TestWithParam<LimitRow> {};
TEST_P(CustomizedLimit, KeepsKMinusOne)
{
    const LimitRow &row = GetParam();
    EXPECT_EQ(CustomizedItemLimit(row.screenWidth, row.ribbon, row.imageWidth), row.expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, CustomizedLimit, ::testing::ValuesIn(kLimitRows),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx
