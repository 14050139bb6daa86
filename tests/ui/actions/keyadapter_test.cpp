// The typed-character side of the key adapter: what a key press types into the editor (and a
// keyboard macro records) beside the virtual-key code it makes.
#include "ui/keyadapter.h"

#include <QKeyEvent>
#include <QString>

#include <gtest/gtest.h>

#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// Checks that one key press yields two independent results: the characters it types and its
// shortcut code. Each table row becomes a QKeyEvent that goes through both typedCharacters and
// shortCutFromKeyEvent. Neither result follows from the other: Alt+F types nothing yet has a
// shortcut, while composed text types two characters and has none. The last test covers
// input-method text, which comes without a key, through textCharacters.
struct TypedCase {
    const char *what;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *text; // QKeyEvent::text() as the platform gives it (UTF-8 here)
    // One UTF-8 string per character, in typing order; empty when the press types nothing.
    std::vector<std::string> typed;
    // The virtual-key code joined with the modifier bits, whatever the text says.
    TShortCut shortCut;
};

TEST(KeyAdapter, TypedCharactersAndShortCuts)
{
    test::testApplication();
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // For Ctrl+letter the character comes from the key, not from the event's text: Z is the 26th
    // letter and gives 0x1a although its text is empty. Ctrl+Alt with a text counts as AltGr and
    // types that text, while Alt alone drops it.
    const TypedCase cases[] = {
        {"letter", Qt::Key_A, none, "a", {"a"}, 'A'},
        {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", {"A"}, makeShortCut('A', kScShift)},
        {"digit", Qt::Key_7, none, "7", {"7"}, '7'},
        {"Ctrl+A is 1", Qt::Key_A, Qt::ControlModifier, "a", {"\x01"},
         makeShortCut('A', kScCtrl)},
        {"Ctrl+Z is 26", Qt::Key_Z, Qt::ControlModifier, "", {"\x1a"},
         makeShortCut('Z', kScCtrl)},
        {"Ctrl+Shift+C still 3", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "C",
         {"\x03"}, makeShortCut('C', kScCtrl | kScShift)},
        {"Ctrl+digit types nothing", Qt::Key_1, Qt::ControlModifier, "1", {},
         makeShortCut('1', kScCtrl)},
        {"Alt+letter types nothing", Qt::Key_F, Qt::AltModifier, "f", {},
         makeShortCut('F', kScAlt)},
        {"Alt+Backspace is swallowed", Qt::Key_Backspace, Qt::AltModifier, "\b", {},
         makeShortCut(vk::Back, kScAlt)},
        {"AltGr reported as Ctrl+Alt", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@",
         {"@"}, makeShortCut('Q', kScCtrl | kScAlt)},
        {"AltGr euro without modifiers", Qt::Key_E, Qt::GroupSwitchModifier, "\u20ac",
         {"\u20ac"}, 'E'},
        {"dead key then letter", Qt::Key_E, none, "\u00e9", {"\u00e9"}, 'E'},
        {"keypad digit", Qt::Key_5, Qt::KeypadModifier, "5", {"5"}, vk::Numpad0 + 5},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", {"+"}, vk::Add},
        {"F5 types nothing", Qt::Key_F5, none, "", {}, vk::F1 + 4},
        {"Tab", Qt::Key_Tab, none, "\t", {"\t"}, vk::Tab},
        {"Backtab is Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", {"\t"},
         makeShortCut(vk::Tab, kScShift)},
        {"Return", Qt::Key_Return, none, "\r", {"\r"}, vk::Return},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", {"\r"}, vk::Return},
        {"Escape", Qt::Key_Escape, none, "\x1b", {"\x1b"}, vk::Escape},
        {"Backspace", Qt::Key_Backspace, none, "\b", {"\b"}, vk::Back},
        {"Delete types no DEL", Qt::Key_Delete, none, "\x7f", {}, vk::Delete},
        {"composed text, each character apart", Qt::Key_unknown, none, "\u00e4\U0001F600",
         {"\u00e4", "\U0001F600"}, kNoShortCut},
    };
    for (const TypedCase &c : cases) {
        // The rows hold UTF-8, so the text must be decoded as such; otherwise the euro sign would
        // arrive as three characters.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        EXPECT_EQ(typedCharacters(event), c.typed) << c.what;
        EXPECT_EQ(shortCutFromKeyEvent(event), c.shortCut) << c.what;
    }
}

TEST(KeyAdapter, InputMethodTextCharacterByCharacter)
{
    // The entries are characters, not bytes: the three kept ones take 1, 2 and 3 bytes in UTF-8.
    // The line break at the end is dropped.
    EXPECT_EQ(textCharacters(QString::fromUtf8("a\u00e9\u4e2d\n")),
              (std::vector<std::string>{"a", "\u00e9", "\u4e2d"}));
    EXPECT_TRUE(textCharacters(QString()).empty());
}

} // namespace
} // namespace qvx
