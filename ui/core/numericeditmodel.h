// The editing rules of the numeric edit box: a number in a fixed format ("0.00" for two
// decimals) that the user types over like a pocket calculator. The widget translates its
// keys, clipboard and selection into these calls and shows the text and caret that result.
//
// Positions count bytes of the text from 0; the caret is the start of the selection (the
// widget's selection start, or its cursor when nothing is selected).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvx {

// The value written as the display format shows it: `decimals` digits after `separator`
// (none and no separator for 0), rounded half away from zero, never "-0". Nothing for an
// infinite value or NaN, which no format can show.
std::optional<std::string> formatNumber(double value, int decimals, char separator);
// The number a text holds, written with `separator` as the decimal point (spaces around it,
// a sign and an exponent allowed); nothing when it holds no number.
std::optional<double> parseNumber(std::string_view text, char separator);

class NumericEditModel {
public:
    static constexpr int kMaxDecimals = 9;
    static constexpr char kBackspace = '\b';

    // The separator is one character; the widget passes the locale's.
    explicit NumericEditModel(char separator = '.');

    const std::string &text() const { return m_text; }
    int caret() const { return m_selStart; }
    int selectionStart() const { return m_selStart; }
    int selectionLength() const { return m_selLength; }
    char separator() const { return m_separator; }

    // Any text, as the widget got it from elsewhere; the caret goes to its end.
    void setText(std::string text);
    // Clamped to the text.
    void setSelection(int start, int length);
    void setCaret(int position) { setSelection(position, 0); }

    int decimals() const { return m_decimals; }
    // Clamped to 0..9; the value is shown again in the new format (a text that holds no
    // number shows as 0).
    void setDecimals(int decimals);

    // The text's number; nothing when the text holds none.
    std::optional<double> value() const;
    // Shows the value in the display format; an infinite value or NaN leaves the text.
    void setValue(double value);

    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    void setMinValue(double value) { m_minValue = value; }
    void setMaxValue(double value) { m_maxValue = value; }
    // A range is set (MinValue differs from MaxValue) and the text lies outside it or holds
    // no number.
    bool isOutOfRange() const;

    bool readOnly() const { return m_readOnly; }
    // Nothing edits a read-only text: typing, deleting, cut and paste.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // One typed character (a byte; kBackspace for the backspace key). Other control
    // characters are not the model's: they change nothing.
    void typeChar(char32_t character);
    void backspace() { typeChar(kBackspace); }
    // The delete key: the selection, or the character after the caret.
    void deleteForward();
    // Puts the caret after the selection and deletes as many characters backwards.
    void deleteSelection();
    // The selected text (for the clipboard), deleted from the model; empty when nothing is
    // selected or the text is read-only.
    std::string cut();
    // Deletes the selection, then types each byte of the text.
    void paste(std::string_view text);

private:
    int length() const { return static_cast<int>(m_text.size()); }
    char at(int position) const;
    bool hasMinus() const { return at(0) == '-'; }
    // The backspace rules at position `after` (the character before it goes).
    void deleteBefore(int after, bool forward);
    void toggleSign();
    void typeDigit(char digit);
    bool replacesLeadingZero(int &zero) const;
    void collapse(int caret);

    std::string m_text;
    int m_selStart = 0;
    int m_selLength = 0;
    int m_decimals = 2;
    char m_separator;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_readOnly = false;
};

} // namespace qvx
