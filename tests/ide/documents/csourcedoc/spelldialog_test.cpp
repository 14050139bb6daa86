// The spelling dialog offscreen: the first suggestion offered as the replacement, a picked
// suggestion taking its place, and each button's answer.
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include "ide/documents/sourcedocumentui.h"
#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// Each block builds its own dialog, so one block's answer cannot leak into the next.
TEST(SpellDialog, OffersTheSuggestionsAndAnswersByItsButtons)
{
    test::testApplication();
    {
        // With suggestions the edit starts on the first one; with an empty list, as in the blocks
        // below, it starts on the checked word itself.
        TfSpellCheck dialog("wrod", {"word", "wood"});
        EXPECT_EQ(dialog.ChangeTo().text(), "word");
        dialog.Suggestions().setCurrentRow(1);
        EXPECT_EQ(dialog.ChangeTo().text(), "wood");
        // "world" is in neither suggestion, so the answer has to come from the edit's text at the
        // click, not from the selected row.
        dialog.ChangeTo().setText("world");
        dialog.ReplaceClick();
        EXPECT_EQ(dialog.Answer().action, TSpellAnswer::Action::Replace);
        EXPECT_EQ(dialog.Answer().replacement, "world");
    }
    {
        TfSpellCheck dialog("qzx", {});
        EXPECT_EQ(dialog.ChangeTo().text(), "qzx");
        dialog.IgnoreAllClick();
        EXPECT_EQ(dialog.Answer().action, TSpellAnswer::Action::IgnoreAll);
    }
    {
        TfSpellCheck dialog("qzx", {});
        dialog.IgnoreClick();
        EXPECT_EQ(dialog.Answer().action, TSpellAnswer::Action::Ignore);
    }
    {
        TfSpellCheck dialog("qzx", {});
        // QDialog calls reject() for Escape too, so that way out also answers Cancel.
        dialog.reject();
        EXPECT_EQ(dialog.Answer().action, TSpellAnswer::Action::Cancel);
    }
}

} // namespace
} // namespace qvx
