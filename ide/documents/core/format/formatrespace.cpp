// Re-spacing of one text. There is no lexical analysis of C: the text is cut into punctuation,
// operators and everything else, and the blank between two neighbours follows from what each
// side asks for. Only token boundaries are touched, so no two tokens fuse into a different one.
#include "ide/documents/core/format/formatter.h"

#include <cctype>
#include <vector>

#include "ide/documents/core/format/formattext.h"

namespace qvx {
namespace {

using format::isBlankChar;

enum class Kind { Plain, Open, Close, Comma, Semicolon, Brace, Operator, AndOr, Marker };

struct Token {
    Kind kind;
    std::string_view text;
    bool blankBefore; // the input had blanks before it
};

// What one side asks of the blank between it and its neighbour, and how strongly: an explicit
// comma or semicolon blank beats an operator's wish, which beats a parenthesis' wish.
struct Want {
    enum Strength { Keep = 0, Parenthesis = 1, Operator = 2, Separator = 3 };
    Strength strength = Keep;
    bool blank = false;
};

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool isNumberChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

bool isOperatorChar(char c)
{
    return std::string_view("!%*+-/<>^=&|").find(c) != std::string_view::npos;
}

char at(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

// "/*", "*/" and "//" are comment markers; their characters are left alone.
bool isMarkerAt(std::string_view text, std::size_t i)
{
    const char c = text[i];
    const char next = at(text, i + 1);
    return (c == '/' && (next == '*' || next == '/')) || (c == '*' && next == '/');
}

// The sign of a floating constant's exponent ("1.5e-3") belongs to the number: a blank there
// would break the constant.
bool isExponentSign(std::string_view text, std::size_t i)
{
    if (i < 2 || (text[i - 1] != 'e' && text[i - 1] != 'E') || !isDigit(at(text, i + 1)))
        return false;
    std::size_t start = i - 1;
    while (start > 0 && isNumberChar(text[start - 1]))
        --start;
    const std::string_view number = text.substr(start, i - 1 - start);
    if (number.empty())
        return false;
    if (number[0] == '0' && number.size() > 1 && (number[1] == 'x' || number[1] == 'X'))
        return false;
    return isDigit(number[0]) || (number[0] == '.' && number.size() > 1 && isDigit(number[1]));
}

// An operator with its doubled form (++, <<, &&, ==) and its form followed by '=' (+=, <<=).
// A longer run of one character ("***", a comment's row of stars) stays whole too: C reads such
// a run the same whatever blanks surround it.
std::size_t operatorLength(std::string_view text, std::size_t i)
{
    const char c = text[i];
    std::size_t j = i + 1;
    // In "**/" the last star ends a comment.
    while (at(text, j) == c && !(c == '*' && at(text, j + 1) == '/'))
        ++j;
    const std::size_t run = j - i;
    if (at(text, j) == '=' && (run == 1 || (run == 2 && (c == '<' || c == '>'))))
        ++j;
    return j - i;
}

std::vector<Token> tokenize(std::string_view text)
{
    std::vector<Token> tokens;
    bool blank = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isBlankChar(c)) {
            blank = true;
            ++i;
            continue;
        }
        Kind kind = Kind::Plain;
        std::size_t length = 1;
        switch (c) {
        case '(': kind = Kind::Open; break;
        case ')': kind = Kind::Close; break;
        case ',': kind = Kind::Comma; break;
        case ';': kind = Kind::Semicolon; break;
        case '{': kind = Kind::Brace; break;
        default:
            if (isMarkerAt(text, i)) {
                kind = Kind::Marker;
                length = 2;
            } else if (c == '-' && at(text, i + 1) == '>') {
                length = 2; // member access is one token
            } else if ((c == '+' || c == '-') && isExponentSign(text, i)) {
                // stays Plain
            } else if (isOperatorChar(c)) {
                kind = (c == '&' || c == '|') ? Kind::AndOr : Kind::Operator;
                length = operatorLength(text, i);
            }
        }
        tokens.push_back({kind, text.substr(i, length), blank});
        blank = false;
        i += length;
    }
    return tokens;
}

Want want(Want::Strength strength, bool blank) { return {strength, blank}; }

Want wantAfter(const Token &token, const FormatOptions &options)
{
    switch (token.kind) {
    case Kind::Close: return want(Want::Parenthesis, options.spaceOutOfParentheses);
    case Kind::Comma: return want(Want::Separator, options.spaceComma);
    case Kind::Semicolon: return want(Want::Separator, options.spaceSemicolon);
    case Kind::Operator: return want(Want::Operator, options.spaceOperators);
    case Kind::AndOr: return want(Want::Operator, options.spaceAndOr);
    default: return {};
    }
}

Want wantBefore(const Token &token, const FormatOptions &options)
{
    switch (token.kind) {
    case Kind::Open: return want(Want::Parenthesis, options.spaceOutOfParentheses);
    case Kind::Operator: return want(Want::Operator, options.spaceOperators);
    case Kind::AndOr: return want(Want::Operator, options.spaceAndOr);
    default: return {};
    }
}

bool isOperatorLike(const Token &token)
{
    return token.kind == Kind::Operator || token.kind == Kind::AndOr || token.kind == Kind::Marker;
}

bool blankBetween(const Token &a, const Token &b, const FormatOptions &options)
{
    if (b.kind == Kind::Comma || b.kind == Kind::Semicolon)
        return false;
    if (a.kind == Kind::Open || b.kind == Kind::Close)
        return options.spaceInParentheses;
    if (b.kind == Kind::Brace)
        return options.bracesSpaced();
    // Parentheses inside brackets stay tight to them: "a[f(x)]".
    if ((a.kind == Kind::Close && b.text.front() == ']') || (a.text.back() == '[' && b.kind == Kind::Open))
        return false;
    // Stars and slashes against a comment marker stay as they were: "/**", "**/".
    if ((a.kind == Kind::Marker && isOperatorLike(b)) || (isOperatorLike(a) && b.kind == Kind::Marker))
        return b.blankBefore;
    const Want after = wantAfter(a, options);
    const Want before = wantBefore(b, options);
    if (after.strength == Want::Keep && before.strength == Want::Keep)
        return b.blankBefore;
    // The stronger wish decides; between equals a blank wins.
    bool blank = after.strength > before.strength   ? after.blank
                 : before.strength > after.strength ? before.blank
                                                    : after.blank || before.blank;
    // Two operators that the input kept apart must not fuse ("a - -b", "a / *p").
    if (!blank && b.blankBefore && isOperatorLike(a) && isOperatorLike(b))
        blank = true;
    return blank;
}

} // namespace

std::string Respace(std::string_view text, const FormatOptions &options)
{
    const std::vector<Token> tokens = tokenize(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (k > 0 && blankBetween(tokens[k - 1], tokens[k], options))
            out += ' ';
        out += tokens[k].text;
    }
    return out;
}

} // namespace qvx
