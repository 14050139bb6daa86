/*
 * Works out the completion list and the parameter hint from text, font metrics and settings,
 * keeping no state between calls. ParseEntry cuts an entry into the parts that
 * MeasureCompletionList sizes the list from, while CollectMatches and FilterMatches test the raw
 * entry text against a token the caller has already upper-cased. For a hint, FindHintCall scans
 * left from the caret for the call's name and parameter index, and SplitParameterHint cuts a hint
 * text around such an index. Both take their delimiters from the same settings, where an empty
 * string switches a delimiter off.
 */
#include "ide/editor/core/completion.h"

#include <algorithm>
#include <array>

#include "ui/core/shortcut.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// Starts with the token, comparing the text upper-cased.
bool startsUpper(std::string_view text, std::string_view upperToken)
{
    // An empty token passes this test and the loop, so it matches every text.
    if (text.size() < upperToken.size())
        return false;
    for (std::size_t k = 0; k < upperToken.size(); ++k) {
        if (asciiUpper(text[k]) != upperToken[k])
            return false;
    }
    return true;
}

std::string_view afterFirst(std::string_view text, char ch)
{
    const std::size_t at = text.find(ch);
    return at == std::string_view::npos ? text : text.substr(at + 1);
}

char firstOf(const std::string &text)
{
    return text.empty() ? '\0' : text[0];
}

} // namespace

// The parts are views into the caller's text, which must outlive them. "int foo(char c)" gives
// prefix "int ", name "foo" and rest "(char c)".
EntryParts ParseEntry(std::string_view text)
{
    EntryParts parts;
    const std::size_t blank = text.find(' ');
    if (blank != std::string_view::npos) {
        parts.prefix = text.substr(0, blank + 1);
        text.remove_prefix(blank + 1);
    }
    // A missing character gives npos, the largest value, so the minimum picks whichever of the two
    // exists; clamping to the size covers a text with neither, whose rest is then empty.
    const std::size_t end = std::min(text.find('\t'), text.find('('));
    parts.name = text.substr(0, std::min(end, text.size()));
    parts.rest = text.substr(parts.name.size());
    return parts;
}

bool CollectMatches(std::string_view upperToken, std::string_view entryText)
{
    return startsUpper(afterFirst(entryText, ' '), upperToken);
}

// The blank goes first, then the dot: "void Form.Show" becomes "Form.Show" and then "Show", so the
// token "SH" matches. A text lacking either character passes that step unchanged.
bool FilterMatches(std::string_view upperToken, std::string_view entryText)
{
    return startsUpper(afterFirst(afterFirst(entryText, ' '), '.'), upperToken);
}

namespace {

// Text widths summed from the widths of single characters, each measured once: a symbol list
// of a large project holds tens of thousands of entries and measuring each whole text would
// cost the font engine a call per piece. Text with bytes past ASCII is measured whole, as
// several bytes may make one character.
class WidthTable {
public:
    // The metrics are kept by reference and must outlive the table; -1 marks a character not
    // measured yet, since 0 could be a real width.
    explicit WidthTable(const FontMetrics &metrics) : m_metrics(metrics) { m_widths.fill(-1); }
    int width(std::string_view text)
    {
        int sum = 0;
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            // The sum so far is dropped here, because the whole text is measured again from its
            // start.
            if (byte >= 128)
                return m_metrics.Extent(text).width;
            int &known = m_widths[byte];
            if (known < 0)
                known = m_metrics.Extent(std::string_view(&ch, 1)).width;
            sum += known;
        }
        return sum;
    }

private:
    const FontMetrics &m_metrics;
    std::array<int, 128> m_widths;
};

} // namespace

// With prefix widths 30 and 10, bodies 50 and 80 after them, and a plain entry of 100, the column
// is 30 and the widest row is max(100, 30 + 80) = 110. A bar of 16 and images then give 110 + 16 +
// 28 = 154. An empty list still gets the bar, the margin and an item height.
ListSize MeasureCompletionList(const std::vector<CompletionEntry> &entries,
                               const FontMetrics &normal, const FontMetrics &bold,
                               int scrollBarWidth, bool showImages)
{
    WidthTable normalWidths(normal);
    WidthTable boldWidths(bold);
    // One pass: the prefix column is the same for every entry with a prefix, so the widest
    // such entry is the widest prefix plus the widest name and rest after one.
    ListSize size;
    int widestAfterPrefix = 0;
    int widestPlain = 0;
    for (const CompletionEntry &entry : entries) {
        const EntryParts parts = ParseEntry(entry.Text);
        const int body = boldWidths.width(parts.name) + normalWidths.width(parts.rest);
        if (parts.prefix.empty()) {
            widestPlain = std::max(widestPlain, body);
        } else {
            size.prefixColumn = std::max(size.prefixColumn, normalWidths.width(parts.prefix));
            widestAfterPrefix = std::max(widestAfterPrefix, body);
        }
    }
    const int widest = std::max(widestPlain, size.prefixColumn + widestAfterPrefix);
    size.width = widest + scrollBarWidth + (showImages ? 28 : 8);
    size.itemHeight = std::max(normal.Extent("h_").height, 16);
    return size;
}

ListKey CompletionListKey(int key, int shift)
{
    const bool shifted = (shift & kScShift) != 0;
    switch (key) {
    case vk::Back: return {ListKeyAction::Backspace};
    case vk::Tab:
    case vk::Escape: return {ListKeyAction::Close};
    case vk::Return:
    case vk::Space:
    case '5': return {ListKeyAction::Insert};
    case vk::Delete: return {ListKeyAction::Delete};
    case vk::OemMinus: return {ListKeyAction::Type, '_'};
    case vk::Shift:
    case vk::Control:
    case vk::Menu:
    case vk::LShift:
    case vk::RShift:
    case vk::LMenu:
    case vk::RMenu: return {ListKeyAction::LeaveToList};
    default: break;
    }
    // Relies on the virtual-key codes from Page Up to Down being consecutive: the paging keys,
    // End, Home and the four arrows.
    if (key >= vk::Prior && key <= vk::Down)
        return {ListKeyAction::LeaveToList};
    // Only keys that are characters type: the keypad's codes are not letters here.
    if (key >= '0' && key <= '9')
        return {ListKeyAction::Type, static_cast<char>(key)};
    if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9)
        return {ListKeyAction::Type, static_cast<char>('0' + key - vk::Numpad0)};
    // Letter key codes equal the upper-case ASCII letters, so without Shift 'B' becomes 66 - 65 +
    // 97 = 98, which is 'b'.
    if (key >= 'A' && key <= 'Z')
        return {ListKeyAction::Type, static_cast<char>(shifted ? key : key - 'A' + 'a')};
    return {ListKeyAction::Cancel};
}

// In "foo(a, b" with the caret at column 8 and the delimiters "(", ")" and ",", the scan passes
// one comma, stops at index 3 and returns "foo" with parameter 1.
std::optional<HintCall> FindHintCall(std::string_view line, int column,
                                     const HintParameterSettings &settings)
{
    const char start = firstOf(settings.HintCharStart);
    const char end = firstOf(settings.HintCharEnd);
    const char delimiter = firstOf(settings.HintCharWriteDelimiter);
    // A column outside the line is pulled to its nearest end, so the scan cannot read out of
    // bounds.
    int at = std::min(std::max(column, 0), static_cast<int>(line.size()));
    HintCall call;
    int blanks = 0;
    for (;;) {
        if (at == 0)
            return std::nullopt;
        const char ch = line[std::size_t(--at)];
        // An unset delimiter is held as '\0'; skipping such bytes in the line keeps them from
        // matching it.
        if (ch == '\0')
            continue;
        if (ch == start)
            break;
        if (ch == end)
            return std::nullopt;
        if (ch == delimiter)
            ++call.parameter;
        // Counts blanks in a row only; any other character resets the count, and the fifth
        // consecutive blank ends the search.
        blanks = ch == ' ' ? blanks + 1 : 0;
        if (blanks > 4)
            return std::nullopt;
    }
    // Here at is the index of the opening character, and the name is the run just before it. The
    // name is empty when a blank or the start of the line comes directly before that character,
    // and the call is still returned.
    int first = at;
    while (first > 0) {
        const char ch = line[std::size_t(first - 1)];
        if (ch == ' ' || ch == start || ch == end)
            break;
        --first;
    }
    call.name = std::string(line.substr(std::size_t(first), std::size_t(at - first)));
    return call;
}

// With parameter 1, "foo(int a; int b; int c)" splits into "int a;", " int b;" and " int c". An
// index past the last parameter puts everything into before and leaves nothing bold.
HintParts SplitParameterHint(std::string_view hint, int parameter,
                             const HintParameterSettings &settings)
{
    // Searching for an empty string succeeds at position 0, so the emptiness test is what makes an
    // unset delimiter leave the hint alone.
    if (const std::size_t open = hint.find(settings.HintCharStart);
        !settings.HintCharStart.empty() && open != std::string_view::npos)
        hint.remove_prefix(open + settings.HintCharStart.size());
    // Done after the opening text is cut away, so that a closing text standing before it is not
    // taken for the end.
    if (const std::size_t close = hint.find(settings.HintCharEnd);
        !settings.HintCharEnd.empty() && close != std::string_view::npos)
        hint = hint.substr(0, close);
    const char write = firstOf(settings.HintCharWriteDelimiter);
    const char stored = firstOf(settings.HintCharDelimiter);
    const auto isDelimiter = [&](char ch) { return ch != '\0' && (ch == write || ch == stored); };

    HintParts parts;
    int index = 0;
    std::size_t pieceStart = 0;
    // Runs one step past the last character so that the final piece, which has no delimiter after
    // it, is added too.
    for (std::size_t k = 0; k <= hint.size(); ++k) {
        const bool last = k == hint.size();
        if (!last && !isDelimiter(hint[k]))
            continue;
        const std::size_t pieceEnd = last ? k : k + 1; // with the delimiter that ends it
        const std::string_view piece = hint.substr(pieceStart, pieceEnd - pieceStart);
        std::string &into = index < parameter ? parts.before
                            : index == parameter ? parts.current
                                                 : parts.rest;
        into += piece;
        pieceStart = pieceEnd;
        ++index;
    }
    if (parts.before.empty() && parts.current.empty() && parts.rest.empty())
        parts.before = "()";
    parts.currentBold = !parts.current.empty();
    return parts;
}

} // namespace qvx
