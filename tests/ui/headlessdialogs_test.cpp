// Headless answers, the default-button rule they share with the other implementations, and
// the current implementation of an in-process (offscreen) program.
#include "ui/headlessdialogs.h"

#include <ostream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/qtapp.h"
#include "ui/utility.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;

struct DefaultRow {
    const char *name;
    MessageButtons buttons;
    // None means that the caller names no default. A default that the box does not show, such as
    // Ok on a Retry and Cancel box, is passed over in the same way.
    MessageButton defaultButton;
    MessageButton expected;
};
// The order in which the flags are combined has no effect: No | Yes without a default still gives
// Yes, because the first button is the first one shown. An empty set is treated as a box with Ok.
const DefaultRow kDefaults[] = {
    {"GivenDefaultShown", MessageButton::Yes | MessageButton::No | MessageButton::Cancel,
     MessageButton::Cancel, MessageButton::Cancel},
    {"NoDefaultTakesFirstShown", MessageButton::No | MessageButton::Yes, MessageButton::None,
     MessageButton::Yes},
    {"DefaultNotShownTakesFirstShown", MessageButton::Retry | MessageButton::Cancel,
     MessageButton::Ok, MessageButton::Retry},
    {"NoButtonsIsOk", MessageButtons(), MessageButton::None, MessageButton::Ok},
    {"NoButtonsWithOkDefault", MessageButtons(), MessageButton::Ok, MessageButton::Ok},
};
void PrintTo(const DefaultRow &row, std::ostream *out)
{
    *out << row.name;
}
class EffectiveDefault : public ::testing::TestWithParam<DefaultRow> {};
TEST_P(EffectiveDefault, IsTheButtonEnterWouldPress)
{
    EXPECT_EQ(effectiveDefault(GetParam().buttons, GetParam().defaultButton), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, EffectiveDefault, ::testing::ValuesIn(kDefaults),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(MessageButtons, ShownInAFixedOrderWithCancelLast)
{
    // Combined flags keep no order, so Cancel | No | Yes must come back as Yes, No, Cancel.
    EXPECT_THAT(buttonsInOrder(MessageButton::Cancel | MessageButton::No | MessageButton::Yes),
                ElementsAre(MessageButton::Yes, MessageButton::No, MessageButton::Cancel));
}

TEST(HeadlessDialogs, MessagesGoToTheStreamAndQuestionsTakeTheirDefault)
{
    std::ostringstream out;
    HeadlessDialogs headless(out);
    headless.error("Cannot start /opt/x y/tool");
    // The text comes first and the caption second, while the written line puts the caption in
    // parentheses ahead of the text.
    headless.warning("String not found.", "Find");
    headless.information("Done");
    EXPECT_EQ(headless.question({.text = "Save changes to a.c?",
                                 .buttons = MessageButton::Yes | MessageButton::No |
                                            MessageButton::Cancel,
                                 .defaultButton = MessageButton::Cancel}),
              MessageButton::Cancel);
    // An empty button set would answer Ok by the table above, so the Yes here shows that a request
    // starts out with buttons of its own.
    EXPECT_EQ(headless.question({.text = "Reload?", .caption = "zdw"}), MessageButton::Yes);
    EXPECT_EQ(out.str(), "Error: Cannot start /opt/x y/tool\n"
                         "Warning (Find): String not found.\n"
                         "Information: Done\n"
                         "Question: Save changes to a.c? -> Cancel\n"
                         "Question (zdw): Reload? -> Yes\n");
}

TEST(HeadlessDialogs, PromptsAndFileDialogsAreCancelled)
{
    std::ostringstream out;
    HeadlessDialogs headless(out);
    // The offered text Default is not taken as the answer; the caller gets the same empty result
    // as from a cancelled prompt.
    EXPECT_EQ(headless.prompt("Save Desktop", "Name:", "Default"), std::nullopt);
    EXPECT_EQ(headless.openFile({.caption = "Open", .fileName = "a.c"}), std::nullopt);
    EXPECT_EQ(headless.saveFile({.caption = "Save As", .fileName = "a.c"}), std::nullopt);
    EXPECT_EQ(headless.chooseFolder("Output", "/tmp/"), std::nullopt);
    EXPECT_EQ(out.str(), "Prompt (Save Desktop): Name: -> Cancel\n"
                         "Open file: Open -> Cancel\n"
                         "Save file: Save As -> Cancel\n"
                         "Choose folder: Output -> Cancel\n");
}

// In-process GUI tests run offscreen: a box nobody scripted must answer on its own rather
// than wait for a person.
TEST(CurrentDialogs, OffscreenApplicationWithoutScriptIsHeadless)
{
    test::testApplication();
    // An implementation left installed by another test would be returned by dialogs() and hide the
    // fallback, so the test stops here if there is one.
    ASSERT_EQ(installedDialogs(), nullptr);
    // Casting the address gives null for another class, where casting the reference would throw.
    EXPECT_NE(dynamic_cast<HeadlessDialogs *>(&dialogs()), nullptr);
}

TEST(ShowErrorBox, IsAnErrorBoxOfTheCurrentDialogs)
{
    std::ostringstream out;
    HeadlessDialogs headless(out);
    // Declared after headless and so destroyed before it: the current dialogs are put back while
    // the object they pointed to still exists.
    ScopedDialogs installed(headless);
    ShowErrorBox("Unable to open file");
    EXPECT_EQ(out.str(), "Error: Unable to open file\n");
}

} // namespace
} // namespace qvx
