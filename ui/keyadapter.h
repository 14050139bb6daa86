// The one adapter between Qt's keys and the Windows form of keys (virtual-key code and modifier
// bits) that stored shortcuts and the editor's key commands use. Punctuation keys are taken as
// the keys of the US layout, whatever character the layout makes of them with Shift.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QKeySequence>

#include "ui/core/shortcut.h"

class QKeyEvent;
class QString;

namespace qvx {

// The virtual-key code of a Qt key (keypad keys with keypad set), 0 when it has none.
std::uint8_t virtualKeyFromQtKey(int qtKey, bool keypad = false);
// The Windows modifier bits of Qt's modifiers.
TShortCut modifierBitsFromQt(Qt::KeyboardModifiers modifiers);
// The shortcut a key press makes; none for a key without a virtual-key code (a bare modifier).
TShortCut shortCutFromKeyEvent(const QKeyEvent &event);
// The characters a key press types, each as its UTF-8 bytes, as the editor and keyboard macros
// take them: Ctrl+letter gives its control character (Ctrl+A 1 ... Ctrl+Z 26), Enter 13, Tab
// 9, Backspace 8, Esc 27; nothing under Alt alone; otherwise the event's text, which carries
// AltGr and dead-key characters (Ctrl+Alt is AltGr where the platform reports it so).
std::vector<std::string> typedCharacters(const QKeyEvent &event);
// Committed input-method text, character by character; control characters are dropped.
std::vector<std::string> textCharacters(const QString &text);

// The shortcut as a Qt key sequence, for Qt's own widgets (key capture, menu display).
QKeySequence keySequenceFromShortCut(TShortCut shortCut);

} // namespace qvx
