/*
 * Translates key presses into virtual-key shortcuts and typed characters, and shortcuts back into
 * Qt key sequences. Both shortcut directions share two tables, one for the keypad and one for the
 * other keys, while letters, digits, function keys and keypad digits are computed from their code
 * ranges. Several Qt keys may lead to one virtual key, so the way back depends on the order of the
 * table rows. Nothing here keeps state between calls.
 */
#include "ui/keyadapter.h"

#include <QKeyEvent>
#include <QString>

namespace qvx {

namespace {

// One row is read both ways: by qtKey for a key press, by key when a shortcut turns back into a Qt
// key.
struct KeyPair {
    int qtKey;
    std::uint8_t key;
};

// Named keys, then the punctuation of the US layout: each key with its unshifted character
// first (the one keySequenceFromShortCut gives back) and its shifted character after it.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, vk::Back},  {Qt::Key_Tab, vk::Tab},          {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},   {Qt::Key_Enter, vk::Return},     {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},     {Qt::Key_PageUp, vk::Prior},     {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},         {Qt::Key_Home, vk::Home},        {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},           {Qt::Key_Right, vk::Right},      {Qt::Key_Down, vk::Down},
    {Qt::Key_Insert, vk::Insert},   {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Semicolon, vk::Oem1},  {Qt::Key_Colon, vk::Oem1},
    {Qt::Key_Equal, vk::OemPlus},   {Qt::Key_Plus, vk::OemPlus},
    {Qt::Key_Comma, vk::OemComma},  {Qt::Key_Less, vk::OemComma},
    {Qt::Key_Minus, vk::OemMinus},  {Qt::Key_Underscore, vk::OemMinus},
    {Qt::Key_Period, vk::OemPeriod}, {Qt::Key_Greater, vk::OemPeriod},
    {Qt::Key_Slash, vk::Oem2},      {Qt::Key_Question, vk::Oem2},
    {Qt::Key_QuoteLeft, vk::Oem3},  {Qt::Key_AsciiTilde, vk::Oem3},
    {Qt::Key_BracketLeft, vk::Oem4}, {Qt::Key_BraceLeft, vk::Oem4},
    {Qt::Key_Backslash, vk::Oem5},  {Qt::Key_Bar, vk::Oem5},
    {Qt::Key_BracketRight, vk::Oem6}, {Qt::Key_BraceRight, vk::Oem6},
    {Qt::Key_Apostrophe, vk::Oem7}, {Qt::Key_QuoteDbl, vk::Oem7},
    // Shift with a digit key gives its character on the US layout.
    {Qt::Key_ParenRight, '0'},      {Qt::Key_Exclam, '1'},           {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},      {Qt::Key_Dollar, '4'},           {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},     {Qt::Key_Ampersand, '7'},        {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
};

// Period, Comma and Delete share vk::Decimal. The way back stops at the first match, so Period has
// to stay ahead of the other two.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, vk::Multiply}, {Qt::Key_Plus, vk::Add},  {Qt::Key_Minus, vk::Subtract},
    {Qt::Key_Period, vk::Decimal},    {Qt::Key_Comma, vk::Decimal}, {Qt::Key_Slash, vk::Divide},
    {Qt::Key_Delete, vk::Decimal},
};

} // namespace

std::uint8_t virtualKeyFromQtKey(int qtKey, bool keypad)
{
    // The keypad goes first because kKeys also holds Plus, Minus and others: Key_Plus is vk::Add
    // with keypad set and vk::OemPlus without. Keypad keys not found here, such as Enter or Home,
    // fall through to the general rules.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<std::uint8_t>(vk::Numpad0 + (qtKey - Qt::Key_0));
        for (const KeyPair &pair : kKeypadKeys) {
            if (pair.qtKey == qtKey)
                return pair.key;
        }
    }
    // Qt's codes for A to Z and 0 to 9 are the ASCII codes, and so are the virtual-key codes, so
    // the value passes unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint8_t>(qtKey);
    // Both numberings run without gaps, so the distance from F1 carries over: Key_F5 is 4 past
    // Key_F1 and gives vk::F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint8_t>(vk::F1 + (qtKey - Qt::Key_F1));
    for (const KeyPair &pair : kKeys) {
        if (pair.qtKey == qtKey)
            return pair.key;
    }
    return 0;
}

// Only Shift, Ctrl and Alt have a bit; Meta and the keypad flag are dropped.
TShortCut modifierBitsFromQt(Qt::KeyboardModifiers modifiers)
{
    TShortCut bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= kScShift;
    if (modifiers & Qt::ControlModifier)
        bits |= kScCtrl;
    if (modifiers & Qt::AltModifier)
        bits |= kScAlt;
    return bits;
}

TShortCut shortCutFromKeyEvent(const QKeyEvent &event)
{
    // The keypad flag is used up here in choosing the key code, since modifierBitsFromQt does not
    // pass it on.
    const std::uint8_t key =
        virtualKeyFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    if (key == 0)
        return kNoShortCut;
    // Shift stays in the bits even when Qt reports the shifted character: Key_Exclam with Shift
    // becomes '1' plus kScShift, the same as Key_1 with Shift.
    return makeShortCut(key, modifierBitsFromQt(event.modifiers()));
}

std::vector<std::string> textCharacters(const QString &text)
{
    std::vector<std::string> characters;
    // Going through UCS-4 keeps a surrogate pair together: U+1F600 is two QChars but comes out as
    // one string of four UTF-8 bytes.
    for (const char32_t code : text.toUcs4()) {
        if (code < 32 || code == 127)
            continue;
        characters.push_back(QString::fromUcs4(&code, 1).toStdString());
    }
    return characters;
}

std::vector<std::string> typedCharacters(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const int key = event.key();
    // This comes before the switch, so Ctrl+Enter or Ctrl+Tab types nothing. Ctrl+M gives 13 - 1 +
    // 1 = 13, the same character as Enter.
    if (ctrl && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return {std::string(1, static_cast<char>(key - Qt::Key_A + 1))};
        return {};
    }
    if (alt && !ctrl)
        return {};
    // These keys are answered by name because textCharacters drops control characters and would
    // return nothing for them.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return {"\r"};
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return {"\t"};
    case Qt::Key_Backspace: return {"\b"};
    case Qt::Key_Escape: return {"\x1b"};
    default: return textCharacters(event.text());
    }
}

QKeySequence keySequenceFromShortCut(TShortCut shortCut)
{
    const std::uint8_t key = shortCutKey(shortCut);
    int qtKey = 0;
    Qt::KeyboardModifiers modifiers;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        qtKey = key;
    } else if (key >= vk::F1 && key <= vk::F24) {
        qtKey = Qt::Key_F1 + (key - vk::F1);
    } else if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9) {
        // Numpad0 + 7 becomes Key_7 with KeypadModifier; without that flag it would be the same
        // sequence as the main row's 7.
        qtKey = Qt::Key_0 + (key - vk::Numpad0);
        modifiers |= Qt::KeypadModifier;
    } else {
        for (const KeyPair &pair : kKeypadKeys) {
            if (pair.key == key) {
                qtKey = pair.qtKey;
                modifiers |= Qt::KeypadModifier;
                break;
            }
        }
        // The qtKey == 0 test makes the first match win and also skips this table after a keypad
        // match. vk::OemPlus thus gives Key_Equal, not Key_Plus.
        for (const KeyPair &pair : kKeys) {
            if (qtKey == 0 && pair.key == key)
                qtKey = pair.qtKey;
        }
    }
    // A key code without a Qt key gives an empty sequence, whatever modifier bits came with it.
    if (qtKey == 0)
        return {};
    if (shortCut & kScShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & kScCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & kScAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(qtKey)));
}

} // namespace qvx
