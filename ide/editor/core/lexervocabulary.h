// What the tokenizer knows of the active styler, taken from it at each paint: the number
// start and body sets, the delimiters (TAB and every symbol of the symbol styles), the string
// openers of the bracket styles, the comment markers, the escape character and the keyword
// lookup. Empty (inactive) without a styler or with UseStyler off.
//
// Bytes 128-255 belong to no set: they are word characters, so a UTF-8 sequence inside an
// identifier, string or comment stays inside its token.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

class MemoStyler;

class LexerVocabulary {
public:
    // Inactive, without URLs.
    LexerVocabulary();
    // styler may be nullptr. The vocabulary refers to the styler for keyword lookups, so it
    // lives no longer than the styler (it is rebuilt at each paint).
    LexerVocabulary(const MemoStyler *styler, bool useStyler, bool caseSensitive, bool urlAware);

    bool Active() const { return m_styler != nullptr; }
    bool UrlAware() const { return m_urlAware; }

    // Number start: the styler's number characters and hex identifier, in upper case;
    // number body: the number characters and "E", in upper case. Both are tested with the
    // character in upper case.
    bool IsNumberStart(char ch) const { return has(upper(ch), kNumberStart); }
    bool IsNumberBody(char ch) const { return has(upper(ch), kNumberBody); }
    const std::string &HexIdentifier() const { return m_hexIdentifier; } // upper case
    // TAB and the symbols of every symbol style.
    bool IsDelimiter(char ch) const { return has(ch, kDelimiter); }
    // Ends a word: blank, TAB, colon, semicolon or a delimiter.
    bool EndsWord(char ch) const { return has(ch, kWordEnd); }
    // The first symbol style listing the character, or -1.
    int SymbolStyle(char ch) const { return m_symbolStyle[byte(ch)]; }
    // The first bracket style opening a string with the character, or -1; and the closing
    // character of that style ('\0': none).
    int StringStyle(char ch) const { return m_stringStyle[byte(ch)]; }
    char StringClose(char open) const { return m_stringClose[byte(open)]; }
    // The character may begin a comment marker or open a string: the places where the
    // comment and string state can change.
    bool MayChangeState(char ch) const { return has(ch, kStateFirst); }

    const std::string &LineComment() const { return m_lineComment; }
    // Block comments need both markers.
    bool HasBlockComments() const { return !m_commentLeft.empty() && !m_commentRight.empty(); }
    const std::string &MultiCommentLeft() const { return m_commentLeft; }
    const std::string &MultiCommentRight() const { return m_commentRight; }
    // The styler's escape character, a backslash when it sets none; '\0' without a styler.
    char EscapeChar() const { return m_escape; }

    // The first keyword style listing the word, or -1.
    int KeywordStyle(std::string_view word) const;
    // The styler draws its keywords itself.
    bool CustomDrawKeywords() const { return m_customDraw; }

    // Names what the comment and string state depends on: states scanned under one key are
    // good for another vocabulary with the same key only.
    std::uint64_t StateKey() const { return m_stateKey; }

private:
    static constexpr std::uint8_t kNumberStart = 1;
    static constexpr std::uint8_t kNumberBody = 2;
    static constexpr std::uint8_t kDelimiter = 4;
    static constexpr std::uint8_t kWordEnd = 8;
    static constexpr std::uint8_t kStateFirst = 16;

    static std::size_t byte(char ch) { return static_cast<unsigned char>(ch); }
    static char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; }
    bool has(char ch, std::uint8_t kind) const { return (m_kinds[byte(ch)] & kind) != 0; }
    void add(char ch, std::uint8_t kind) { m_kinds[byte(ch)] |= kind; }
    void computeStateKey();

    const MemoStyler *m_styler = nullptr;
    bool m_urlAware = false;
    bool m_caseSensitive = false;
    bool m_customDraw = false;
    std::array<std::uint8_t, 256> m_kinds{};
    std::array<std::int16_t, 256> m_symbolStyle;
    std::array<std::int16_t, 256> m_stringStyle;
    std::array<char, 256> m_stringClose{};
    std::string m_hexIdentifier;
    std::string m_lineComment;
    std::string m_commentLeft;
    std::string m_commentRight;
    char m_escape = '\0';
    std::uint64_t m_stateKey = 0;
};

} // namespace qvx
