/*
 * Boils a styler down to tables indexed by byte value, so that a scanner can classify a character
 * with one array read. The constructor fills a bit mask per byte, the style index for symbols and
 * string openers, and the comment markers. After that only KeywordStyle goes back to the styler.
 * The last step hashes the settings that decide comment and string state into the key under which
 * line states are stored.
 */
#include "ide/editor/core/lexervocabulary.h"

#include "ide/editor/core/memostyler.h"

namespace qvx {

namespace {

// FNV-1a, 64 bits: a key that changes with any byte fed to it.
class KeyHash {
public:
    void add(std::string_view bytes)
    {
        for (const char ch : bytes)
            addByte(static_cast<unsigned char>(ch));
        addByte(0xFF); // ends the field, so "ab"+"c" differs from "a"+"bc"
    }
    // Feeds four bytes, lowest first. The width is fixed, so no end mark is needed.
    void add(int value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            addByte(static_cast<std::uint8_t>(static_cast<unsigned>(value) >> shift));
    }
    std::uint64_t value() const { return m_value; }

private:
    void addByte(std::uint8_t byte)
    {
        m_value ^= byte;
        m_value *= 0x100000001B3ull;
    }
    std::uint64_t m_value = 0xCBF29CE484222325ull;
};

// Bytes 128-255 are word characters whatever a styler lists, so that no UTF-8 sequence is
// ever cut apart.
bool isAscii(char ch)
{
    return static_cast<unsigned char>(ch) < 0x80;
}

} // namespace

// The style tables need -1 for "none", because 0 is a valid style index.
LexerVocabulary::LexerVocabulary()
{
    m_symbolStyle.fill(-1);
    m_stringStyle.fill(-1);
    computeStateKey();
}

LexerVocabulary::LexerVocabulary(const MemoStyler *styler, bool useStyler, bool caseSensitive,
                                 bool urlAware)
    : LexerVocabulary()
{
    m_urlAware = urlAware;
    // An inactive vocabulary still hashes again, since the URL flag set just above is part of the
    // key.
    if (!styler || !useStyler) {
        computeStateKey();
        return;
    }
    m_styler = styler;
    m_caseSensitive = caseSensitive;
    m_customDraw = styler->CustomDraw;

    for (const char ch : styler->NumberChars) {
        if (!isAscii(ch))
            continue;
        add(upper(ch), kNumberStart);
        add(upper(ch), kNumberBody);
    }
    for (const char ch : styler->HexIdentifier) {
        if (isAscii(ch))
            add(upper(ch), kNumberStart);
        m_hexIdentifier += upper(ch);
    }
    // E joins the body set only, so it starts a number only if the styler's own number or hex
    // characters include it.
    add('E', kNumberBody);

    add('\t', kDelimiter);
    const ElementStyles &styles = styler->AllStyles();
    for (int index = 0; index < styles.Count(); ++index) {
        const ElementStyle &style = styles[index];
        if (style.StyleType() == ElementStyleType::stSymbol) {
            for (const char ch : style.Symbols()) {
                if (!isAscii(ch))
                    continue;
                add(ch, kDelimiter);
                // The first style listing a symbol keeps it: listed by styles 2 and 5, it stays
                // with 2.
                if (m_symbolStyle[byte(ch)] < 0)
                    m_symbolStyle[byte(ch)] = static_cast<std::int16_t>(index);
            }
        } else if (style.StyleType() == ElementStyleType::stBracket) {
            const char open = style.BracketStart();
            if (open != '\0' && isAscii(open) && m_stringStyle[byte(open)] < 0) {
                m_stringStyle[byte(open)] = static_cast<std::int16_t>(index);
                m_stringClose[byte(open)] = style.BracketEnd();
                add(open, kStateFirst);
            }
        }
    }
    for (const char ch : {' ', '\t', ':', ';'})
        add(ch, kWordEnd);
    // Runs after the style loop, when all delimiters are known: a symbol with mask 4 becomes 12.
    for (std::size_t ch = 0; ch < m_kinds.size(); ++ch) {
        if (m_kinds[ch] & kDelimiter)
            m_kinds[ch] |= kWordEnd;
    }

    m_lineComment = styler->LineComment;
    m_commentLeft = styler->MultiCommentLeft;
    m_commentRight = styler->MultiCommentRight;
    if (!m_lineComment.empty())
        add(m_lineComment.front(), kStateFirst);
    if (HasBlockComments())
        add(m_commentLeft.front(), kStateFirst);
    m_escape = styler->EscapeChar.empty() ? '\\' : styler->EscapeChar.front();
    computeStateKey();
}

int LexerVocabulary::KeywordStyle(std::string_view word) const
{
    if (!m_styler || word.empty())
        return -1;
    return m_styler->KeywordStyleIndex(word, m_caseSensitive);
}

// A block comment with one marker missing hashes like none at all. The bracket style's index is
// included because LexerState carries it; keywords, numbers and symbols are left out, so changing
// them keeps stored states usable.
void LexerVocabulary::computeStateKey()
{
    KeyHash key;
    key.add(m_styler ? 1 : 0);
    key.add(m_urlAware ? 1 : 0);
    key.add(m_lineComment);
    key.add(HasBlockComments() ? m_commentLeft : std::string());
    key.add(HasBlockComments() ? m_commentRight : std::string());
    key.add(static_cast<int>(static_cast<unsigned char>(m_escape)));
    for (std::size_t ch = 0; ch < m_stringStyle.size(); ++ch) {
        if (m_stringStyle[ch] >= 0) {
            key.add(static_cast<int>(ch));
            key.add(m_stringStyle[ch]);
            key.add(static_cast<int>(static_cast<unsigned char>(m_stringClose[ch])));
        }
    }
    m_stateKey = key.value();
}

} // namespace qvx
