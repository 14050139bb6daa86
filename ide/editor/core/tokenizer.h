// The tokenizer: a line split into styled tokens (comments, strings, numbers, keywords,
// symbols, URLs and plain text) with the lexer state it leaves for the next line, and the
// state-only scan that follows just comments and strings. The painter turns tokens into
// colours; nothing here draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ide/editor/core/lexerstate.h"
#include "ide/editor/core/lexervocabulary.h"
#include "ide/editor/core/links.h"

namespace qvx {

enum class TokenClass : std::uint8_t { Plain, Comment, String, Number, Keyword, Symbol, Url };

std::string_view tokenClassName(TokenClass kind);

struct Token {
    int start = 0; // byte in the line
    int length = 0;
    TokenClass kind = TokenClass::Plain;
    int element = -1;        // the element style of a string, keyword or symbol
    bool customDraw = false; // a keyword the styler draws itself

    friend bool operator==(const Token &, const Token &) = default;
};

// The scanner's state inside one line: the lexer state plus a line comment, which ends with
// its line.
struct LineScan {
    LexerState state;
    bool lineComment = false;
};

// Joins consecutive pieces of the same kind into one token; a token is complete when the kind
// changes and at the end of the line.
class TokenEmitter {
public:
    explicit TokenEmitter(std::vector<Token> &tokens) : m_tokens(tokens) {}
    void EmitToken(const Token &piece);
    void Finish();

private:
    std::vector<Token> &m_tokens;
    Token m_pending;
    bool m_hasPending = false;
};

class Tokenizer {
public:
    // The vocabulary must outlive the tokenizer.
    explicit Tokenizer(const LexerVocabulary &vocabulary) : m_vocabulary(vocabulary) {}

    // Appends the tokens of the line to tokens; state goes from the state at the line's start
    // to the state at the next line's start. With UrlAware the line is tokenized as its URL
    // and non-URL segments.
    void TokenizeLine(std::string_view line, LexerState &state, std::vector<Token> &tokens) const;
    std::vector<Token> TokenizeLine(std::string_view line, LexerState &state) const;

    // Tokenizes line[begin, end) as one segment. Without a styler, and for a URL segment, the
    // segment is one piece.
    void TokenizeSegment(std::string_view line, std::size_t begin, std::size_t end, bool url,
                         LineScan &scan, TokenEmitter &emitter) const;

    // The state at the next line's start, following only comments, line comments and strings
    // (URL segments skipped); always what TokenizeLine leaves.
    void ScanLineState(std::string_view line, LexerState &state) const;

private:
    enum class Opening { None, BlockComment, LineComment, String };
    // What opens at text[at] outside comments and strings.
    Opening openingAt(std::string_view text, std::size_t at) const;
    bool opensAt(std::string_view text, std::size_t at) const
    {
        return m_vocabulary.MayChangeState(text[at]) && openingAt(text, at) != Opening::None;
    }
    void open(Opening opening, char ch, LineScan &scan) const;
    // The end of the comment that started before at: past its closing marker, or npos.
    std::size_t commentEnd(std::string_view text, std::size_t at) const;
    // Scans string bytes from at; true when the string ended (its closing character, or a
    // blank or TAB without one). at moves past what belongs to the string.
    bool stringEnd(std::string_view text, std::size_t &at, const LexerState &state) const;
    static void endString(LexerState &state);

    void scanSegmentState(std::string_view text, std::size_t at, LineScan &scan) const;
    // A number at a word start: the number's end, and where the characters it took end
    // (after a cut at a second "." the rest of them is plain). at when there is none.
    std::size_t numberEnd(std::string_view text, std::size_t at, std::size_t &runEnd) const;
    std::size_t wordEnd(std::string_view text, std::size_t at) const;

    const LexerVocabulary &m_vocabulary;
    mutable std::vector<TextSegment> m_segments; // kept for its capacity
};

} // namespace qvx
