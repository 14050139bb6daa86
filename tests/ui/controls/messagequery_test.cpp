// The question box and the check list: through the scripted answerer, and as the real Qt
// dialogs offscreen.
#include "ui/messagequery.h"

#include <ostream>
#include <sstream>
#include <string>

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/modal.h"
#include "tests/support/qtapp.h"
#include "ui/checklistdialog.h"
#include "ui/headlessdialogs.h"
#include "ui/qtdialogs.h"
#include "ui/scripteddialogs.h"

namespace qvx {

// Asks questions and shows check lists through whichever dialogs object is installed, and checks
// what comes back. ShowMessageQuery turns button bits into a box and the pressed button into a
// number; SelectFromCheckList rewrites the caller's list to the entries left ticked. ScopedDialogs
// decides who answers: a script that records the prompts, the real Qt dialogs driven by a
// callback, or the headless one that cancels. This printer shows check list entries in failure
// messages; it stands in the type's own namespace so that GoogleTest finds it.
void PrintTo(const CheckListEntry &entry, std::ostream *out)
{
    *out << (entry.ticked ? "[x] " : "[ ] ") << entry.text;
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct QueryCase {
    const char *name;
    // Bit 1 stands for Ok and 2 for Cancel, while 4 and 8 together make Yes and No; 14 = 2 + 4 + 8
    // therefore asks for Yes, No and Cancel.
    std::uint8_t buttons;
    MessageButtons box;    // the box asked for
    MessageButton pressed; // None: closed without a button
    // 0 for Ok, 1 for Cancel, 2 for No, 3 for Yes, 4 when the box closed without a button.
    std::uint8_t answer;
};

void PrintTo(const QueryCase &row, std::ostream *out)
{
    *out << row.name;
}

// Ok has priority over Yes and No: 13 = 1 + 4 + 8 gives a box with Ok alone, and 15 adds only
// Cancel to it. Without any bit the box still gets Ok, so it can be answered.
const QueryCase kQueryCases[] = {
    {"NoneGivesOk", 0, MessageButton::Ok, MessageButton::Ok, 0},
    {"OkClosedOtherwise", 1, MessageButton::Ok, MessageButton::None, 4},
    {"OkCancel", 3, MessageButton::Ok | MessageButton::Cancel, MessageButton::Cancel, 1},
    {"YesNoAnsweredYes", 12, MessageButton::Yes | MessageButton::No, MessageButton::Yes, 3},
    {"YesNoAnsweredNo", 12, MessageButton::Yes | MessageButton::No, MessageButton::No, 2},
    {"OkWinsOverYesNo", 13, MessageButton::Ok, MessageButton::Ok, 0},
    {"YesNoCancel", 14, MessageButton::Yes | MessageButton::No | MessageButton::Cancel,
     MessageButton::No, 2},
    {"OkCancelWinsOverYesNo", 15, MessageButton::Ok | MessageButton::Cancel, MessageButton::Ok, 0},
};

class MessageQueryButtons : public ::testing::TestWithParam<QueryCase> {};

TEST_P(MessageQueryButtons, AskForTheirBoxAndMapTheAnswer)
{
    const QueryCase &row = GetParam();
    // Failures found by the script become test failures through this callback.
    ScriptedDialogs answers([](const std::string &failure) { ADD_FAILURE() << failure; });
    answers.expectQuestion("Continue?", row.pressed);
    ScopedDialogs installed(answers);
    EXPECT_EQ(ShowMessageQuery("Continue?", "ICD Error", row.buttons), row.answer);
    // Reports an expected question that was never asked, which the returned number alone might not
    // show.
    answers.verify();
    ASSERT_EQ(answers.shown().size(), 1u);
    const ShownPrompt &shown = answers.shown().front();
    EXPECT_EQ(shown.buttons, row.box) << "bits " << shown.buttons.bits();
    EXPECT_EQ(shown.caption, "ICD Error");
    EXPECT_EQ(shown.defaultButton, MessageButton::None) << "the first button, as on Windows";
}

INSTANTIATE_TEST_SUITE_P(Rows, MessageQueryButtons, ::testing::ValuesIn(kQueryCases),
                         [](const auto &row) { return std::string(row.param.name); });

class RealDialogs : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }
    QtDialogs qt;
    // Declared after the dialogs it installs, so it is undone before they are destroyed.
    ScopedDialogs installed{qt};
};

TEST_F(RealDialogs, QueryBoxOffersExactlyItsButtonsWithoutIcon)
{
    // Must be set up before the call below: ShowMessageQuery does not return until the box closes,
    // so the checks and the click have to run from inside it.
    test::whenShown<QMessageBox>([](QMessageBox &box) {
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.windowTitle().toStdString(), "Zdw");
        EXPECT_EQ(box.text().toStdString(), "q");
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ShowMessageQuery("q", "Zdw", 12), 2);

    test::whenShown<QMessageBox>([](QMessageBox &box) {
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        box.button(QMessageBox::Ok)->click();
    });
    // The same bits as the scripted row for 13, now through a real box: Ok only, answered with 0.
    EXPECT_EQ(ShowMessageQuery("q", "Zdw", 13), 0);
}

TEST_F(RealDialogs, CheckListOffersTildeEntriesUntickedAndKeepsTheTicked)
{
    // The tilde marks an entry that starts unticked and is not part of its name: "~b.lst" is
    // offered as "b.lst" and also comes back without the tilde once ticked.
    std::vector<std::string> list{"a.c", "~b.lst"};
    test::whenShown<CheckListDialog>([](CheckListDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Select");
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
        QListWidget *entries = dialog.list();
        ASSERT_EQ(entries->count(), 2);
        EXPECT_EQ(entries->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(entries->item(1)->text().toStdString(), "b.lst");
        EXPECT_EQ(entries->item(1)->checkState(), Qt::Unchecked);
        entries->item(1)->setCheckState(Qt::Checked);
        dialog.continueButton()->click();
    });
    SelectFromCheckList(list);
    EXPECT_THAT(list, ElementsAre("a.c", "b.lst"));
}

TEST_F(RealDialogs, CheckListClosedByTheWindowEmptiesTheList)
{
    std::vector<std::string> list{"a.c", "~b.lst"};
    // Closing is not the same as continuing: "a.c" starts ticked and is still lost.
    test::whenShown<CheckListDialog>([](CheckListDialog &dialog) { dialog.close(); });
    SelectFromCheckList(list);
    EXPECT_THAT(list, IsEmpty());
}

TEST(CheckList, ScriptedAnswerTicksTheNamedEntriesInTheirOrder)
{
    ScriptedDialogs answers([](const std::string &failure) { ADD_FAILURE() << failure; });
    // The answer names the complete set of ticks, in an order unlike the list's. "a.c" starts
    // ticked but is not named, so it drops out.
    answers.expectCheckList("b.lst", std::vector<std::string>{"c.h", "b.lst"});
    ScopedDialogs installed(answers);
    std::vector<std::string> list{"a.c", "~b.lst", "c.h"};
    SelectFromCheckList(list);
    answers.verify();
    // The result keeps the list's order, b.lst before c.h, not the order of the answer.
    EXPECT_THAT(list, ElementsAre("b.lst", "c.h"));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown().front().caption, "Select");
    // The script records the entries as they were offered, before its answer changed the ticks.
    EXPECT_THAT(answers.shown().front().entries,
                ElementsAre(CheckListEntry{"a.c", true}, CheckListEntry{"b.lst", false},
                            CheckListEntry{"c.h", true}));
}

TEST(CheckList, ClosedOrAnsweredWithAnEntryNotOfferedEmptiesTheList)
{
    // Made without a failure callback, because the mismatch below is wanted: it is read from
    // verify() instead of failing the test.
    ScriptedDialogs answers;
    answers.expectCheckList("", std::nullopt)
        .expectCheckList("", std::vector<std::string>{"~a.c"});
    ScopedDialogs installed(answers);
    std::vector<std::string> closed{"a.c"};
    SelectFromCheckList(closed);
    EXPECT_THAT(closed, IsEmpty());

    // Offered as "a.c", so an answer that names "~a.c" with its tilde matches no entry. It counts
    // as a cancelled list and leaves one failure text.
    std::vector<std::string> wrong{"~a.c"};
    SelectFromCheckList(wrong);
    EXPECT_THAT(wrong, IsEmpty());
    EXPECT_THAT(answers.verify(), ElementsAre("check list \"Select\" offers no \"~a.c\""));
}

TEST(CheckList, HeadlessProgramCancelsIt)
{
    std::ostringstream out;
    // Has nobody to ask, so it writes one line with the caption and number of entries to the
    // stream and cancels, which empties the list.
    HeadlessDialogs headless(out);
    ScopedDialogs installed(headless);
    std::vector<std::string> list{"a.c", "b.c"};
    SelectFromCheckList(list);
    EXPECT_THAT(list, IsEmpty());
    EXPECT_EQ(out.str(), "Check list (Select): 2 entries -> Cancel\n");
}

} // namespace
} // namespace qvx
