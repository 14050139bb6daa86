/*
 * Formats and parses decimal numbers and applies editing keys to a numeric text. The text is the
 * only store of the number: value parses it on demand and setValue writes it anew. With m_decimals
 * above zero, editing keeps the fraction at that length, so positions are found by counting back
 * from the end of the text. Typing, pasting and deleting work through typeDigit, toggleSign and
 * deleteBefore, which keep this shape and place the caret.
 */
#include "ui/core/numericeditmodel.h"
#include "platform/textkit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace qvx {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isControl(char32_t c)
{
    return c < 0x20 || c == 0x7f;
}

// A separator that could be mistaken for a digit, the sign or a control key is no separator.
char usableSeparator(char separator)
{
    // Converted first because char may be signed, and a negative value would become a huge
    // char32_t in isControl.
    const auto byte = static_cast<unsigned char>(separator);
    if (isDigit(separator) || separator == '-' || isControl(byte) || byte >= 0x80)
        return '.';
    return separator;
}

// Adds one to the last digit of a digit string, carrying; "99" becomes "100".
void roundUp(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::optional<std::string> formatNumber(double value, int decimals, char separator)
{
    if (!std::isfinite(value))
        return std::nullopt;
    decimals = std::clamp(decimals, 0, NumericEditModel::kMaxDecimals);
    // The shortest text that reads back as the value, so that 1.005 rounds as it is written.
    std::array<char, 512> buffer{};
    // The sign is left out here and added at the end, once it is known whether anything but zeros
    // remains.
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                      std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::nullopt;
    const std::string_view shortest(buffer.data(), written.ptr - buffer.data());
    const auto point = shortest.find('.');
    std::string digits(shortest.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view()
                                                         : shortest.substr(point + 1));
    // Looks at the first digit to be dropped; a 5 rounds away from zero. For 1.005 with two
    // decimals the fraction is "005", so "100" becomes "101" and the text "1.01".
    const bool up = fraction.size() > static_cast<std::size_t>(decimals) &&
                    fraction[static_cast<std::size_t>(decimals)] >= '5';
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    digits += fraction;
    if (up)
        roundUp(digits);
    // Measured after rounding, since a carry can lengthen the integer part: 9.99 with one decimal
    // goes from "99" to "100" and gives "10.0".
    const std::size_t integerLength = digits.size() - fraction.size();
    std::string text = digits.substr(0, integerLength);
    if (decimals > 0)
        text += separator + digits.substr(integerLength);
    // Keeps "-0.00" from appearing: -0.004 with two decimals is shown as "0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero)
        text.insert(text.begin(), '-');
    return text;
}

std::optional<double> parseNumber(std::string_view text, char separator)
{
    std::string number(trimSpaces(text));
    if (separator != '.') {
        // With another separator a point is an error. Without this test "1.5" would pass as a
        // number in a field that uses a comma.
        if (number.find('.') != std::string::npos)
            return std::nullopt;
        std::replace(number.begin(), number.end(), separator, '.');
    }
    std::string_view rest(number);
    // from_chars accepts a leading minus but no plus.
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    const std::string_view unsigned_ = !rest.empty() && rest.front() == '-' ? rest.substr(1) : rest;
    // from_chars also reads "inf" and "nan", which are no numbers a user typed.
    if (unsigned_.empty() || !(isDigit(unsigned_.front()) || unsigned_.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto read = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The whole text must be used up, so "1.2.3" is no number although its start can be read.
    if (read.ec != std::errc() || read.ptr != rest.data() + rest.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

NumericEditModel::NumericEditModel(char separator) : m_separator(usableSeparator(separator))
{
    setValue(0);
}

char NumericEditModel::at(int position) const
{
    // Positions outside the text give '\0', so callers can look at a character without testing the
    // length.
    return position >= 0 && position < length() ? m_text[static_cast<std::size_t>(position)]
                                                : '\0';
}

void NumericEditModel::collapse(int caret)
{
    // The clamp lets callers pass a caret one step too far, as toggleSign does with -1 when the
    // sign is removed at caret 0.
    m_selStart = std::clamp(caret, 0, length());
    m_selLength = 0;
}

void NumericEditModel::setText(std::string text)
{
    m_text = std::move(text);
    collapse(length());
}

void NumericEditModel::setSelection(int start, int length)
{
    // A negative length selects to the left: start 5 with length -3 becomes start 2 with length 3.
    if (length < 0) {
        start += length;
        length = -length;
    }
    m_selStart = std::clamp(start, 0, this->length());
    m_selLength = std::clamp(length, 0, this->length() - m_selStart);
}

void NumericEditModel::setDecimals(int decimals)
{
    // Read before m_decimals changes, while text and setting still agree. Text that is no number
    // counts as 0. Fewer decimals round for good: 1.25 at one decimal becomes "1.3", and nothing
    // keeps the old digits.
    const double shown = value().value_or(0);
    m_decimals = std::clamp(decimals, 0, kMaxDecimals);
    setText(formatNumber(shown, m_decimals, m_separator).value_or("0"));
}

std::optional<double> NumericEditModel::value() const
{
    return parseNumber(m_text, m_separator);
}

void NumericEditModel::setValue(double value)
{
    // A value that cannot be written, such as infinity, leaves the old text in place.
    if (auto text = formatNumber(value, m_decimals, m_separator))
        setText(std::move(*text));
}

bool NumericEditModel::isOutOfRange() const
{
    // Equal limits mean that no range is set. Otherwise text that cannot be read also counts as
    // out of range.
    if (m_minValue == m_maxValue)
        return false;
    const auto shown = value();
    return !shown || *shown < m_minValue || *shown > m_maxValue;
}

void NumericEditModel::typeChar(char32_t character)
{
    if (m_readOnly || (isControl(character) && character != kBackspace))
        return;
    const bool separator = character == static_cast<unsigned char>(m_separator);
    if (separator) {
        // The separator only moves the caret, so a selection is dropped and its text kept.
        collapse(m_selStart);
    } else if (m_selLength > 0) {
        deleteSelection();
        // Backspace has done its work by removing the selection; going on would delete one more
        // character.
        if (character == kBackspace)
            return;
    }
    const bool digit = character >= '0' && character <= '9';
    if (!(digit || separator || character == '-' || character == kBackspace))
        return;
    if (separator && m_decimals == 0)
        return;
    if (character == '-') {
        toggleSign();
        return;
    }
    // At the end of the text the fraction is full, so a further digit is refused: "1.25" stays as
    // it is with the caret at 4.
    if (m_selStart == length() && m_decimals > 0 && !separator && character != kBackspace)
        return;
    if (separator) {
        // In "12.50" with two decimals this is 5 - 2 = 3, wherever the caret was.
        collapse(length() - m_decimals); // just after the separator
        return;
    }
    // Keeps digits from landing in front of the minus sign.
    if (hasMinus() && m_selStart == 0)
        m_selStart = 1;
    if (character == kBackspace) {
        deleteBefore(m_selStart, false);
        return;
    }
    typeDigit(static_cast<char>(character));
}

void NumericEditModel::toggleSign()
{
    if (hasMinus()) {
        m_text.erase(0, 1);
        // The caret moves with the text, so it stays beside the same digit.
        collapse(m_selStart - 1);
    } else {
        m_text.insert(m_text.begin(), '-');
        collapse(m_selStart + 1);
    }
}

// A digit on a leading zero (or on the zero right after "-") takes its place, from either
// side of it, so that "0.00" becomes "5.00" and not "05.00".
bool NumericEditModel::replacesLeadingZero(int &zero) const
{
    if (hasMinus() && at(1) == '0' && m_selStart <= 2) {
        zero = 1;
        return true;
    }
    if (at(0) == '0' && m_selStart <= 1) {
        zero = 0;
        return true;
    }
    return false;
}

void NumericEditModel::typeDigit(char digit)
{
    int replaced = -1;
    if (!replacesLeadingZero(replaced) && m_decimals > 0) {
        const int fraction = length() - m_decimals; // first fraction digit
        const bool inFraction = m_selStart >= fraction && m_selStart < length();
        const bool onIntegerDigit = m_selStart < fraction - 1 && isDigit(at(m_selStart));
        // Fraction digits and integer digits right of the caret are overwritten: a 7 at caret 2
        // turns "1.25" into "1.75". Just before the separator a digit is inserted instead, so a 9
        // at caret 2 turns "12.50" into "129.50". Without decimals digits are inserted, except on
        // a leading zero.
        if (inFraction || onIntegerDigit)
            replaced = m_selStart;
    }
    if (replaced >= 0) {
        m_text[static_cast<std::size_t>(replaced)] = digit;
        collapse(replaced + 1);
        return;
    }
    m_text.insert(static_cast<std::size_t>(m_selStart), 1, digit);
    collapse(m_selStart + 1);
}

// Removes the character that ends at `after`, for Backspace and Delete alike; `forward` matters
// only at the separator. Backspace at the start and Delete at the end fall outside the range and
// do nothing.
void NumericEditModel::deleteBefore(int after, bool forward)
{
    const int textLength = length();
    if (after <= 0 || after > textLength)
        return;
    const auto gone = static_cast<std::size_t>(after - 1);
    int integerEnd = textLength; // the sign and the integer digits end here
    if (m_decimals > 0) {
        const int fraction = textLength - m_decimals;
        if (after > fraction) {
            m_text.erase(gone, 1);
            // A zero fills up the fraction from the right: deleting the 2 of "1.25" gives "1.50",
            // and the separator stays where it was.
            m_text += '0';
            collapse(after - 1);
            return;
        }
        if (after == fraction) { // on the separator: jump over it
            collapse(forward ? fraction : fraction - 1);
            return;
        }
        integerEnd = fraction - 1;
    }
    // The only integer digit stays as "0".
    if ((after == 2 && integerEnd == 2 && hasMinus()) || (after == 1 && integerEnd == 1)) {
        m_text[gone] = '0';
        // The caret now touches the zero, after it in "0.00" and before it in "-0.00", so the next
        // digit replaces it.
        collapse(1);
        return;
    }
    m_text.erase(gone, 1);
    collapse(after - 1);
}

void NumericEditModel::deleteForward()
{
    if (m_readOnly)
        return;
    if (m_selLength > 0) {
        deleteSelection();
        return;
    }
    deleteBefore(m_selStart + 1, true);
}

void NumericEditModel::deleteSelection()
{
    if (m_readOnly)
        return;
    const int count = m_selLength;
    // Works from the right end, one character at a time, so the rules for fraction, separator and
    // last digit hold for a selection too. Deleting all of "12.50" passes through "12.00" and
    // "1.00" and ends as "0.00" with the caret at 1. The count is saved first because collapse
    // resets m_selLength.
    collapse(m_selStart + count);
    for (int i = 0; i < count; ++i)
        deleteBefore(m_selStart, false);
}

std::string NumericEditModel::cut()
{
    if (m_readOnly || m_selLength == 0)
        return {};
    // Copied before deletion, which may leave zeros in place of the selected digits.
    std::string selected = m_text.substr(static_cast<std::size_t>(m_selStart),
                                         static_cast<std::size_t>(m_selLength));
    deleteSelection();
    return selected;
}

void NumericEditModel::paste(std::string_view text)
{
    if (m_readOnly)
        return;
    deleteSelection();
    // Each byte obeys the rules of a typed key: letters are ignored and a minus toggles the sign.
    // Pasting "12.5" over a selected "0.00" gives "1.00", "12.00", a jump over the separator, then
    // "12.50".
    for (const char byte : text)
        typeChar(static_cast<unsigned char>(byte));
}

} // namespace qvx
