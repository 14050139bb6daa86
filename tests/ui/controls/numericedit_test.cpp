// The numeric edit box as a person uses it: keys, focus, clipboard and context menu, all
// offscreen.
#include "ui/fnpnumericedit.h"

#include <memory>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// The locale for the boxes made in a scope.
class ScopedLocale {
public:
    // The member below is built before this body runs, and a default-made QLocale is the current
    // default, so the old locale is saved before it is replaced.
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// A shown, active window with the box and a second field to move the focus to.
class NumericEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fields have the window as parent, which deletes them, so the raw pointers stay valid
        // for the whole test.
        auto *layout = new QVBoxLayout(&window);
        edit = new NumericEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Focus changes only take full effect in an active window, and the tests on leaving and
        // entering the box depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }

    std::string text() const { return edit->text().toStdString(); }

    QApplication &app = test::testApplication(); // before any widget
    // Set before the window and the boxes exist, so the expected texts use a point whatever the
    // machine's locale is.
    ScopedLocale locale{QLocale::c()};
    QWidget window;
    NumericEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(NumericEditTest, TypesLikeACalculator)
{
    QSignalSpy invalid(edit, &NumericEdit::invalidEntry);
    edit->setDecimals(2);
    edit->setValue(12.34);
    // Position 5 is the end of "12.34". Backspace there does not shorten the text but turns the
    // last decimal into 0.
    edit->setCursorPosition(5);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(text(), "12.30");
    // Minus flips the sign wherever the cursor stands, instead of inserting a character at it.
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(text(), "-12.30");
    // Between "-12" and the point: a digit is inserted on the whole-number side and the decimals
    // stay as they are.
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_5);
    EXPECT_EQ(text(), "-125.30");
    // The point only moves the cursor past the existing separator; the 7 then overwrites the first
    // decimal.
    QTest::keyClicks(edit, ".7");
    EXPECT_EQ(text(), "-125.70");
    EXPECT_EQ(edit->value(), -125.7);

    // The range is checked when the focus leaves, not while typing: -125.7 lies outside 0 to 100,
    // so one signal comes, and the value is not pulled into the range.
    edit->setMinValue(0);
    edit->setMaxValue(100);
    other->setFocus();
    EXPECT_EQ(invalid.count(), 1);
    EXPECT_EQ(text(), "-125.70") << "the text stays";
}

TEST_F(NumericEditTest, NoInvalidEntryWithoutRangeOrInsideIt)
{
    QSignalSpy invalid(edit, &NumericEdit::invalidEntry);
    // With no limit set, -5 is as good as any value. Later the upper limit of 10 is given exactly,
    // which shows that the limit itself is allowed.
    edit->setValue(-5);
    other->setFocus();
    edit->setFocus();
    edit->setMaxValue(10);
    edit->setValue(10);
    other->setFocus();
    EXPECT_EQ(invalid.count(), 0);
}

TEST_F(NumericEditTest, StartsAsTheDesignSays)
{
    EXPECT_EQ(text(), "0.00");
    EXPECT_EQ(edit->decimals(), 2);
    EXPECT_EQ(edit->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(edit->autoSelect());
    EXPECT_EQ(edit->version().toStdString(), "1.00.01");
    EXPECT_EQ(edit->property("Version").toString().toStdString(), "1.00.01");
    EXPECT_EQ(edit->sizeHint().width(), NumericEdit::kDefaultWidth);
    // The number of decimals is held between 0 and 9: 12 becomes 9, and -1 becomes 0, which also
    // drops the separator.
    edit->setDecimals(12);
    EXPECT_EQ(text(), "0.000000000");
    edit->setDecimals(-1);
    EXPECT_EQ(text(), "0");
}

TEST_F(NumericEditTest, CommaLocaleTypesAndReadsTheComma)
{
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // A new box, because the fixture's was made under the C locale.
    NumericEdit box;
    EXPECT_EQ(box.decimalSeparator(), ',');
    box.setValue(1.5);
    EXPECT_EQ(box.text().toStdString(), "1,50");
    // From the very start the typed comma jumps behind the separator, so the 9 replaces the 5 in
    // "1,50".
    box.setCursorPosition(0);
    QTest::keyClicks(&box, ",9");
    EXPECT_EQ(box.text().toStdString(), "1,90");
    EXPECT_EQ(box.value(), 1.9);
    QTest::keyClicks(&box, ".");
    EXPECT_EQ(box.text().toStdString(), "1,90") << "a point is no separator here";
}

TEST_F(NumericEditTest, ShortcutsAndContextMenuCutAndPasteThroughTheRules)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    edit->setValue(12.34);
    // Covers "34". The cut puts both digits on the clipboard but leaves zeros, so the two decimals
    // remain.
    edit->setSelection(3, 2);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().toStdString(), "34");
    EXPECT_EQ(text(), "12.00");

    // Pasting follows the typing rules character by character: 1 takes the place of the lone 0,
    // the letter is dropped, 2 follows, the point jumps the separator and 5 overwrites a decimal.
    clipboard->setText("1a2.5");
    edit->setValue(0);
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "12.50");

    // A pasted minus flips the sign just as the key does, here through the menu's own action
    // instead of the shortcut.
    clipboard->setText("-");
    std::unique_ptr<QMenu> menu(edit->createContextMenu());
    QAction *paste = menu->findChild<QAction *>("edit-paste");
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(text(), "-12.50");

    // The sign shifts the positions by one, so 4 and 5 are the decimals "50".
    edit->setSelection(4, 2);
    menu.reset(edit->createContextMenu());
    QAction *cut = menu->findChild<QAction *>("edit-cut");
    ASSERT_NE(cut, nullptr);
    cut->trigger();
    EXPECT_EQ(clipboard->text().toStdString(), "50");
    EXPECT_EQ(text(), "-12.00");

    // Deleting everything falls back to zero with its decimals; the box does not become empty.
    edit->selectAll();
    menu.reset(edit->createContextMenu());
    menu->findChild<QAction *>("edit-delete")->trigger();
    EXPECT_EQ(text(), "0.00");
}

TEST_F(NumericEditTest, KeysThatWouldBypassTheRulesDoNothing)
{
    edit->setValue(12.34);
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_5);
    ASSERT_EQ(text(), "125.34");
    // Undo and word deletion would change the text without going through the number rules, so the
    // box ignores them, just as it ignores the letter.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier); // undo
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier); // delete a word
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(text(), "125.34");
    // Delete on the whole-number side really removes the digit, unlike on the decimals: "125.34"
    // becomes "25.34".
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(text(), "25.34");
    // End and Shift+Left select the last decimal, and Backspace sets the selected 4 to 0.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(text(), "25.30") << "navigation and selection keys still work";
}

TEST_F(NumericEditTest, ReadOnlyTakesNoEdit)
{
    edit->setValue(12.34);
    edit->setReadOnly(true);
    edit->setCursorPosition(2);
    // This clipboard text serves two checks: Ctrl+V must not bring the 9 into the box, and the cut
    // at the end must not replace it with the box's own text.
    QGuiApplication::clipboard()->setText("9");
    QTest::keyClicks(edit, "5-");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    edit->selectAll();
    edit->cut();
    EXPECT_EQ(text(), "12.34");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "9");
}

TEST_F(NumericEditTest, AutoSelectSelectsAllOnEntering)
{
    edit->setValue(7);
    other->setFocus();
    edit->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(edit->selectedText().toStdString(), "7.00");
    // The key replaces the selected "7.00" as a whole, and the decimals come back as zeros.
    QTest::keyClick(edit, Qt::Key_3);
    EXPECT_EQ(text(), "3.00") << "typing over the selection";

    edit->setAutoSelect(false);
    other->setFocus();
    edit->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumericEditTest, TextSetFromOutsideIsEditedAndHasNoValueWhenNotANumber)
{
    QSignalSpy invalid(edit, &NumericEdit::invalidEntry);
    // QLineEdit's setText is not virtual, so the call through the base pointer reaches it directly
    // and puts in text that is no number. The value is then missing, not 0.
    static_cast<QLineEdit *>(edit)->setText("abc");
    EXPECT_EQ(edit->value(), std::nullopt);
    edit->setMaxValue(1);
    // Once a limit is set, a text without a value counts as outside the range and gives the signal
    // on leaving.
    other->setFocus();
    EXPECT_EQ(invalid.count(), 1);
    edit->setText("5.00");
    EXPECT_EQ(edit->value(), 5.0);
    // Right behind the only whole digit: removing the 5 leaves a 0 in its place, so the text never
    // starts with the point.
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(text(), "0.00");
}

} // namespace
} // namespace qvx
