/*
 * Cuts a line into classified pieces and carries open comments and strings from line to line in a
 * LexerState. TokenizeLine splits the line into links and other text when the vocabulary asks for
 * it, TokenizeSegment classifies each segment, and a TokenEmitter joins the pieces into tokens.
 * ScanLineState follows only comments and strings, to get the state at a line's end without making
 * tokens. Both paths share openingAt, open, commentEnd and stringEnd, so a change to what opens or
 * ends a comment or string reaches both. Lines must be run in order, each with the state the line
 * before left.
 */
#include "ide/editor/core/tokenizer.h"

#include <array>

#include "ide/editor/core/links.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Indexed by the value of TokenClass, so the order must follow its enumerators.
constexpr std::array<std::string_view, 7> kClassNames = {"plain",   "comment", "string", "number",
                                                         "keyword", "symbol",  "url"};

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

bool isHexLetter(char ch)
{
    return (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

} // namespace

std::string_view tokenClassName(TokenClass kind)
{
    return kClassNames.at(static_cast<std::size_t>(kind));
}

void TokenEmitter::EmitToken(const Token &piece)
{
    if (piece.length <= 0)
        return;
    // Adjacent pieces that differ in nothing but their place become one token: plain pieces at
    // 0..3 and 3..4 are stored as one of length 4. The pending token is held back because the next
    // piece may still extend it.
    if (m_hasPending && m_pending.kind == piece.kind && m_pending.element == piece.element &&
        m_pending.customDraw == piece.customDraw &&
        m_pending.start + m_pending.length == piece.start) {
        m_pending.length += piece.length;
        return;
    }
    Finish();
    m_pending = piece;
    m_hasPending = true;
}

// The last token reaches the list only through this call, so it must follow the last piece.
void TokenEmitter::Finish()
{
    if (m_hasPending)
        m_tokens.push_back(m_pending);
    m_hasPending = false;
}

void Tokenizer::TokenizeLine(std::string_view line, LexerState &state,
                             std::vector<Token> &tokens) const
{
    TokenEmitter emitter(tokens);
    LineScan scan{state, false};
    if (m_vocabulary.UrlAware()) {
        UrlSegments(line, m_vocabulary.EscapeChar(), m_segments);
        for (const TextSegment &segment : m_segments)
            TokenizeSegment(line, segment.start, segment.start + segment.length, segment.url, scan,
                            emitter);
    } else {
        TokenizeSegment(line, 0, line.size(), false, scan, emitter);
    }
    emitter.Finish();
    state = scan.state;
}

std::vector<Token> Tokenizer::TokenizeLine(std::string_view line, LexerState &state) const
{
    std::vector<Token> tokens;
    TokenizeLine(line, state, tokens);
    return tokens;
}

// Each pass first continues what is already open, then looks for an opening, a number, a symbol
// and last a word; an earlier match keeps the later ones from being tried. Positions are those of
// the whole line, not of the segment.
void Tokenizer::TokenizeSegment(std::string_view line, std::size_t begin, std::size_t end,
                                bool url, LineScan &scan, TokenEmitter &emitter) const
{
    end = std::min(end, line.size());
    if (begin >= end)
        return;
    const auto piece = [&](std::size_t from, std::size_t to, TokenClass kind, int element = -1,
                           bool customDraw = false) {
        emitter.EmitToken({static_cast<int>(from), static_cast<int>(to - from), kind, element,
                           customDraw});
    };
    LexerState &state = scan.state;
    // A link leaves the state as it is, so a comment marker or a quote inside an address neither
    // opens nor ends anything.
    if (url) {
        // A link inside a comment or string is drawn as the comment or string it is part of.
        if (scan.lineComment || state.inComment)
            piece(begin, end, TokenClass::Comment);
        else if (state.inString)
            piece(begin, end, TokenClass::String, state.styleIndex);
        else
            piece(begin, end, TokenClass::Url);
        return;
    }
    if (!m_vocabulary.Active()) {
        piece(begin, end, TokenClass::Plain);
        return;
    }

    // Markers and strings never reach past the segment.
    const std::string_view text = line.substr(0, end);
    std::size_t at = begin;
    bool wordStart = true;
    while (at < end) {
        if (scan.lineComment) {
            piece(at, end, TokenClass::Comment);
            return;
        }
        if (state.inComment) {
            const std::size_t close = commentEnd(text, at);
            piece(at, close == npos ? end : close, TokenClass::Comment);
            if (close == npos)
                return;
            state.inComment = false;
            at = close;
            wordStart = true;
            continue;
        }
        if (state.inString) {
            const std::size_t from = at;
            const bool ended = stringEnd(text, at, state);
            piece(from, at, TokenClass::String, state.styleIndex);
            if (ended)
                endString(state);
            wordStart = true;
            continue;
        }

        const char ch = text[at];
        if (m_vocabulary.MayChangeState(ch)) {
            const Opening opening = openingAt(text, at);
            if (opening == Opening::BlockComment) {
                const std::size_t marker = m_vocabulary.MultiCommentLeft().size();
                // The opening marker is passed before the closing one is searched for, so its last
                // character cannot double as the first of the closing marker.
                piece(at, at + marker, TokenClass::Comment);
                open(opening, ch, scan);
                at += marker;
                continue;
            }
            if (opening == Opening::LineComment) {
                open(opening, ch, scan);
                continue;
            }
            if (opening == Opening::String) {
                // The string is opened first because the piece needs its styleIndex. Stepping over
                // the opening character keeps it from being taken for the closing one where both
                // are the same.
                open(opening, ch, scan);
                piece(at, at + 1, TokenClass::String, state.styleIndex);
                ++at;
                continue;
            }
        }
        // A number may start where a symbol stands ("-5"), so it is tried first.
        if ((wordStart || m_vocabulary.IsDelimiter(ch)) && m_vocabulary.IsNumberStart(ch)) {
            std::size_t runEnd = at;
            const std::size_t number = numberEnd(text, at, runEnd);
            if (number > at) {
                piece(at, number, TokenClass::Number);
                // Where digits and dots are number characters, 1.2.3 gives the number 1 and the
                // plain text .2.3, and scanning goes on behind the whole run.
                piece(number, runEnd, TokenClass::Plain);
                at = runEnd;
                wordStart = false;
                continue;
            }
        }
        if (const int symbol = m_vocabulary.SymbolStyle(ch); symbol >= 0) {
            piece(at, at + 1, TokenClass::Symbol, symbol);
            ++at;
            wordStart = true;
            continue;
        }
        const std::size_t to = wordEnd(text, at);
        if (to == at) { // a blank, TAB, or a colon or semicolon that is no symbol
            piece(at, at + 1, TokenClass::Plain);
            ++at;
            wordStart = true;
            continue;
        }
        const int keyword =
            wordStart ? m_vocabulary.KeywordStyle(text.substr(at, to - at)) : -1;
        if (keyword >= 0)
            piece(at, to, TokenClass::Keyword, keyword, m_vocabulary.CustomDrawKeywords());
        else
            piece(at, to, TokenClass::Plain);
        at = to;
        wordStart = false;
    }
    // Matters when the opening character is the last byte of the segment: the loop then ends
    // before stringEnd can report the end.
    if (state.inString && state.stringClose == '\0')
        endString(state); // it ends with its segment
}

void Tokenizer::ScanLineState(std::string_view line, LexerState &state) const
{
    if (!m_vocabulary.Active()) {
        state = {};
        return;
    }
    LineScan scan{state, false};
    if (m_vocabulary.UrlAware()) {
        UrlSegments(line, m_vocabulary.EscapeChar(), m_segments);
        for (const TextSegment &segment : m_segments) {
            if (segment.url)
                continue;
            // The text is cut at the segment's end but not at its start, so positions stay those
            // of the line and no marker is read across into a link.
            scanSegmentState(line.substr(0, segment.start + segment.length), segment.start, scan);
            if (scan.lineComment)
                break;
        }
    } else {
        scanSegmentState(line, 0, scan);
    }
    state = scan.state;
}

// The tokenizer's rules for comments and strings alone. Every other piece the tokenizer makes
// (numbers, symbols, words) ends where a comment or string could open, so looking for
// openings at every position outside comments and strings finds exactly the tokenizer's.
void Tokenizer::scanSegmentState(std::string_view text, std::size_t at, LineScan &scan) const
{
    LexerState &state = scan.state;
    while (at < text.size()) {
        if (state.inComment) {
            const std::size_t close = commentEnd(text, at);
            if (close == npos)
                return;
            state.inComment = false;
            at = close;
            continue;
        }
        if (state.inString) {
            if (stringEnd(text, at, state))
                endString(state);
            continue;
        }
        // MayChangeState must hold for the first character of each comment marker and for each
        // string opening, or this loop runs past it.
        while (at < text.size() && !m_vocabulary.MayChangeState(text[at]))
            ++at;
        if (at >= text.size())
            break;
        const Opening opening = openingAt(text, at);
        open(opening, text[at], scan);
        switch (opening) {
        case Opening::LineComment:
            return;
        case Opening::BlockComment:
            at += m_vocabulary.MultiCommentLeft().size();
            break;
        case Opening::String:
        case Opening::None:
            ++at;
            break;
        }
    }
    if (state.inString && state.stringClose == '\0')
        endString(state);
}

Tokenizer::Opening Tokenizer::openingAt(std::string_view text, std::size_t at) const
{
    const std::string_view rest = text.substr(at);
    // Block comments are tried first so that a longer marker wins over the line comment marker it
    // begins with: given --[[ and --, the text --[[ opens a block.
    if (m_vocabulary.HasBlockComments() && rest.starts_with(m_vocabulary.MultiCommentLeft()))
        return Opening::BlockComment;
    if (!m_vocabulary.LineComment().empty() && rest.starts_with(m_vocabulary.LineComment()))
        return Opening::LineComment;
    if (m_vocabulary.StringStyle(text[at]) >= 0)
        return Opening::String;
    return Opening::None;
}

void Tokenizer::open(Opening opening, char ch, LineScan &scan) const
{
    switch (opening) {
    case Opening::BlockComment:
        scan.state.inComment = true;
        break;
    case Opening::LineComment:
        scan.lineComment = true;
        break;
    case Opening::String:
        scan.state.inString = true;
        scan.state.stringOpen = ch;
        // A result of '\0' means the string has no closing character; it then ends at a blank or
        // with its segment.
        scan.state.stringClose = m_vocabulary.StringClose(ch);
        scan.state.styleIndex = m_vocabulary.StringStyle(ch);
        break;
    case Opening::None:
        break;
    }
}

std::size_t Tokenizer::commentEnd(std::string_view text, std::size_t at) const
{
    const std::string &right = m_vocabulary.MultiCommentRight();
    const std::size_t found = text.find(right, at);
    return found == npos ? npos : found + right.size();
}

// Moves at behind the last character read and returns whether the string ended. On false the whole
// text has been read and the string stays open, so the next segment or line goes on with it.
bool Tokenizer::stringEnd(std::string_view text, std::size_t &at, const LexerState &state) const
{
    const char escape = m_vocabulary.EscapeChar();
    const char close = state.stringClose;
    while (at < text.size()) {
        const char ch = text[at++];
        if (escape != '\0' && ch == escape) {
            if (at < text.size())
                ++at;
            continue;
        }
        if (close != '\0' ? ch == close : isBlank(ch))
            return true;
    }
    return close == '\0'; // a string without a closing character ends with its segment
}

void Tokenizer::endString(LexerState &state)
{
    state.inString = false;
    state.stringOpen = '\0';
    state.stringClose = '\0';
    state.styleIndex = -1;
}

// Returns the end of the number that starts at at, or at itself if there is none, and sets runEnd
// to the end of all the number characters. The two differ when the run holds a second dot.
std::size_t Tokenizer::numberEnd(std::string_view text, std::size_t at, std::size_t &runEnd) const
{
    enum class Base { Decimal, Hex, Binary };
    const std::string_view rest = text.substr(at);
    const std::string &hex = m_vocabulary.HexIdentifier();
    // A prefix counts only if no comment or string opens inside it; its first character was
    // checked by the caller.
    const auto prefixFits = [&](std::size_t size) {
        for (std::size_t i = at + 1; i < at + size; ++i) {
            if (opensAt(text, i))
                return false;
        }
        return true;
    };
    Base base = Base::Decimal;
    std::size_t i = at;
    if (!hex.empty() && startsWithIgnoringCase(rest, hex) && prefixFits(hex.size())) {
        base = Base::Hex;
        i += hex.size();
    } else if (rest.starts_with("0b") && prefixFits(2)) {
        base = Base::Binary;
        i += 2;
    }
    std::size_t firstDot = npos;
    std::size_t cut = npos;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        const bool member = base == Base::Binary ? ch == '0' || ch == '1'
                            : base == Base::Hex  ? m_vocabulary.IsNumberBody(ch) || isHexLetter(ch)
                                                 : m_vocabulary.IsNumberBody(ch);
        if (!member || (i > at && opensAt(text, i)))
            break;
        if (ch == '.') {
            if (firstDot == npos)
                firstDot = i;
            else if (cut == npos)
                cut = firstDot; // 1.2.3: only the 1 is a number
        }
    }
    runEnd = i;
    // For ..5 or .5.6 the first dot is at the start, so the cut equals at and no number is
    // reported.
    const std::size_t end = cut == npos ? i : cut;
    if (end == at + 1 && text[at] == '.')
        return at; // a lone "." stays a symbol
    return end;
}

// Returns at unchanged when the first character already ends a word, which tells the caller to
// treat it alone. The opening test skips that first character, as the caller has made it, and ends
// a word directly before a comment marker or quote.
std::size_t Tokenizer::wordEnd(std::string_view text, std::size_t at) const
{
    std::size_t i = at;
    while (i < text.size() && !m_vocabulary.EndsWord(text[i]) && (i == at || !opensAt(text, i)))
        ++i;
    return i;
}

} // namespace qvx
