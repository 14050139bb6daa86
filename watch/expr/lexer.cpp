/*
 * Turns a text into one token at a time, expanding macros from the shared tables as their names
 * turn up. Start() loads the text and reads the first token, next() moves on, and m_token with
 * m_value, m_width or m_string describes the current one. The unread input sits reversed in
 * m_rest, so its end is the reading position: taking characters shrinks it, and a macro's
 * replacement is appended there and read like typed text. An error becomes the current token and
 * stays until the next Start(). Limits counted over the whole text bound the macro work.
 */
#include "watch/expr/lexer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "common/picfloat.h"
#include "platform/textkit.h"

namespace qvx::watch {

namespace {

// A reserved word and its token number. The number is not always what the parser sees:
// keywordToken() passes some of them through the type settings and a second mapping.
struct Keyword {
    const char *name;
    std::uint8_t token;
};

// Searched in this order.
constexpr Keyword kKeywords[] = {
    {"int", 9},      {"char", 16},    {"float", 17},   {"double", 18},  {"struct", 19},
    {"union", 20},   {"long", 10},    {"short", 11},   {"unsigned", 21}, {"signed", 22},
    {"auto", 2},     {"extern", 6},   {"const", 8},    {"enum", 23},    {"void", 24},
    {"register", 4}, {"typedef", 25}, {"static", 7},   {"goto", 26},    {"return", 27},
    {"sizeof", 28},  {"break", 29},   {"continue", 30}, {"if", 31},     {"else", 32},
    {"for", 33},     {"do", 34},      {"while", 35},   {"switch", 36},  {"case", 37},
    {"default", 38}, {"entry", 39},   {"inline", 90},  {"separate", 91}, {"int1", 12},
    {"int8", 13},    {"int16", 14},   {"int32", 15},
};
static_assert(std::size(kKeywords) == 38);

// A spelling and its token. readOperator() takes the first row that matches, so a new row must
// stand above any row that is a prefix of it: with ">" first, ">>=" would come out as ">", ">",
// "=".
struct Operator {
    std::string_view text;
    std::uint8_t token;
};

// Longest forms first, so that the longest one the input spells wins.
constexpr Operator kOperators[] = {
    {">>=", kTokShrAssign}, {"<<=", kTokShlAssign},
    {"/=", kTokDivAssign},  {"*=", kTokMulAssign},  {"&=", kTokAndAssign}, {"-=", kTokSubAssign},
    {"+=", kTokAddAssign},  {"^=", kTokXorAssign},  {"|=", kTokOrAssign},  {"%=", kTokModAssign},
    {"&&", kTokAndAnd},     {"--", kTokDec},        {"->", kTokArrow},     {"++", kTokInc},
    {"!=", kTokNotEqual},   {"==", kTokEqual},      {"||", kTokOrOr},      {">=", kTokGreaterEqual},
    {"<=", kTokLessEqual},  {">>", kTokShr},        {"<<", kTokShl},
    {"=", kTokAssign},      {"/", kTokSlash},       {"*", kTokStar},       {"-", kTokMinus},
    {"&", kTokAmp},         {"+", kTokPlus},        {"!", kTokNot},        {"%", kTokPercent},
    {"^", kTokCaret},       {"|", kTokBar},         {">", kTokGreater},    {"<", kTokLess},
    {"~", kTokTilde},       {"(", kTokOpen},        {")", kTokClose},      {"[", kTokOpenBracket},
    {"]", kTokCloseBracket}, {"{", kTokOpenBrace},  {"}", kTokCloseBrace}, {"?", kTokQuestion},
    {":", kTokColon},       {",", kTokComma},       {".", kTokDot},        {";", kTokSemicolon},
};

// The first value that no longer fits the 32 bits a token carries.
constexpr std::uint64_t k2To32 = std::uint64_t(1) << 32;
// Far beyond any float's range; keeps the exponent's arithmetic defined.
constexpr int kExponentClamp = 100000;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// "@" may begin a name but not continue one, so a@b reads as the two names a and @b.
bool isIdentifierStart(char c)
{
    return isLetter(c) || c == '_' || c == '@';
}
bool isIdentifierChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
// The 99 for a non-digit exceeds every base used here, so a single "less than base" test rejects
// both letters outside the base and other characters.
int digitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// #x: the argument as a string literal.
std::string stringified(std::string_view argument)
{
    // The quotes and backslashes escaped here are undone by readEscape() when the literal is read
    // again, so a"b becomes "a\"b" and yields a"b.
    std::string text = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

// Removes every "##" with the blanks and tabs on both sides of it.
std::string pasted(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0;;) {
        // Without another "##" this is npos, and substr clamps the huge count to the rest of the
        // text.
        const std::size_t hashes = text.find("##", i);
        out.append(text.substr(i, hashes - i));
        if (hashes == std::string_view::npos)
            return out;
        // The blanks before "##" are already in out and are removed there; those after it are
        // skipped in text. So "a ## b" gives "ab".
        while (!out.empty() && isBlank(out.back()))
            out.pop_back();
        i = hashes + 2;
        while (i < text.size() && isBlank(text[i]))
            ++i;
    }
}

} // namespace

// Loads a new text, clears any error with the counters of the previous text, and reads the first
// token, so the caller can look at the current token without calling next().
void Lexer::Start(std::string_view text)
{
    m_rest.assign(text.rbegin(), text.rend());
    m_token = kTokEnd;
    m_expansions = 0;
    m_expandedText = 0;
    m_argumentScan = 0;
    // Nested macro calls scan the same characters again at each level, so the total is bounded in
    // proportion to the typed text plus the largest expansion.
    m_argumentScanLimit = kArgumentScanFactor * (text.size() + kMaxExpandedText);
    readToken();
}

void Lexer::next()
{
    // An error is sticky: further calls leave the token and its error number as they are.
    if (m_token != kTokError)
        readToken();
}

// Puts text in front of the unread input by appending it reversed. The text must not point into
// m_rest, because the resize may move that storage.
void Lexer::prepend(std::string_view text)
{
    const std::size_t size = m_rest.size();
    m_rest.resize(size + text.size());
    std::reverse_copy(text.begin(), text.end(), m_rest.begin() + static_cast<std::ptrdiff_t>(size));
}

// The error number travels in m_value, so it must be read as such while the token is kTokError.
void Lexer::error(std::uint8_t number)
{
    m_token = kTokError;
    m_value = number;
}

void Lexer::setToken(std::uint8_t token, std::uint32_t value)
{
    m_token = token;
    m_value = value;
}

void Lexer::readToken()
{
    do {
        // A marker that each reader replaces with its token or an error. It survives when a macro
        // was spliced in, and the loop then reads on from the expansion; an empty expansion thus
        // leads straight to what follows the call.
        m_token = kTokRescan;
        if (!skipBlanksAndComments())
            return;
        const char c = peek();
        if (c == kEnd)
            setToken(kTokEnd);
        else if (isDigit(c) || (c == '.' && isDigit(peek(1))))
            readNumber();
        else if (c == '\'')
            readCharConstant();
        else if (c == '"')
            readString();
        else if (isIdentifierStart(c))
            readIdentifier();
        else if (!readOperator())
            error(kErrIllegalCharacter);
    } while (m_token == kTokRescan);
}

// Returns false just when it has set an error, which readToken() must then leave in place.
bool Lexer::skipBlanksAndComments()
{
    for (;;) {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\n') {
            take();
        } else if (c == '\\') {
            // A backslash counts as blank when nothing but blanks and tabs separates it from the
            // newline. For a backslash, two blanks and a newline k ends at 3, and k + 1 = 4
            // characters are dropped.
            std::size_t k = 1;
            while (isBlank(peek(k)))
                ++k;
            if (peek(k) != '\n') {
                error(kErrIllegalCharacter);
                return false;
            }
            m_rest.resize(m_rest.size() - (k + 1));
        } else if (c == '/' && peek(1) == '*') {
            take();
            take();
            while (!(peek() == '*' && peek(1) == '/')) {
                if (peek() == kEnd) {
                    error(kErrOpenComment);
                    return false;
                }
                take();
            }
            take();
            take();
        } else if (c == '/' && peek(1) == '/') {
            // The newline stays in the input and the next round skips it as a blank.
            while (peek() != '\n' && peek() != kEnd)
                take();
        } else {
            return true;
        }
    }
}

bool Lexer::readOperator()
{
    for (const Operator &op : kOperators) {
        bool spelled = true;
        for (std::size_t i = 0; i < op.text.size() && spelled; ++i)
            spelled = peek(i) == op.text[i];
        if (!spelled)
            continue;
        m_rest.resize(m_rest.size() - op.text.size());
        setToken(op.token);
        // The text from this comma on is kept in reading order, with the comma put back since it
        // has just been removed. Macros further on are still unexpanded in it, and each later
        // comma token overwrites it.
        if (op.token == kTokComma)
            m_textAfter = "," + std::string(m_rest.rbegin(), m_rest.rend());
        return true;
    }
    return false;
}

void Lexer::readNumber()
{
    const char second = peek(1);
    if (peek() == '0' && (second == 'x' || second == 'X')) {
        take();
        take();
        readRadix(16, k2To32);
    } else if (peek() == '0' && (second == 'b' || second == 'B')) {
        take();
        take();
        readRadix(2, 65536);
    } else if (peek() == '0' && second != '.') {
        take();
        std::uint64_t value = 0;
        // Reading stops once the value reaches 65536, so it is at most 65535 * 8 + 7 = 524287 and
        // can't overflow. Further digits stay in the input. A lone 0 also comes through here.
        while (peek() >= '0' && peek() <= '7' && value < 65536)
            value = value * 8 + std::uint64_t(take() - '0');
        // Without this test 08 would split into the two numbers 0 and 8.
        if (peek() == '8' || peek() == '9')
            return error(kErrNoDigits);
        finishInteger(value, false);
    } else {
        readDecimal();
    }
}

// Reads digits until one is outside the base or the value has reached limit. The limit is tested
// before a digit is added, so the result may pass it by one digit: 0x123456789 is read whole, is
// marked big and keeps the low 32 bits 0x23456789. At least one digit is required after the
// prefix.
void Lexer::readRadix(unsigned base, std::uint64_t limit)
{
    std::uint64_t value = 0;
    bool any = false;
    while (digitValue(peek()) < int(base) && value < limit) {
        value = value * base + std::uint64_t(digitValue(take()));
        any = true;
    }
    if (!any)
        return error(kErrNoDigits);
    finishInteger(value, value >= k2To32);
}

void Lexer::readDecimal()
{
    // The integer wraps in 64 bits, which keeps its low 32 bits right however long it is.
    std::uint64_t value = 0;
    // Stays set once the value has passed 32 bits, because a longer number may wrap to a small
    // one. The crossing can't be missed: one digit takes a value below 2^32 to less than 2^36, far
    // from wrapping.
    bool big = false;
    std::string digits; // the number as from_chars reads it
    while (isDigit(peek())) {
        const char c = take();
        value = value * 10 + std::uint64_t(c - '0');
        big = big || value >= k2To32;
        digits += c;
    }
    bool isFloat = false;
    std::string fraction;
    if (peek() == '.') {
        take();
        isFloat = true;
        while (isDigit(peek()))
            fraction += take();
    }
    int exponent = 0;
    if (peek() == 'E' || peek() == 'e') {
        take();
        isFloat = true;
        int sign = 1;
        if (peek() == '+' || peek() == '-')
            sign = take() == '-' ? -1 : 1;
        // An exponent without digits counts as 0, so 1e reads as 1.0.
        while (isDigit(peek()))
            exponent = std::min(exponent * 10 + (take() - '0'), kExponentClamp);
        exponent *= sign;
    }
    if (!isFloat)
        return finishInteger(value, big);

    // Empty parts are filled with 0, so .5 becomes "0.5e0" and 5. becomes "5.0e0".
    const std::string text = (digits.empty() ? "0" : digits) + "." +
                             (fraction.empty() ? "0" : fraction) + "e" + std::to_string(exponent);
    double real = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), real);
    // from_chars leaves real unchanged when the number is out of range, so the result is chosen
    // here: 1e999 becomes infinity and 1e-999 becomes 0.
    if (result.ec == std::errc::result_out_of_range)
        real = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    // Floats carry width 0, which no integer constant has.
    m_width = 0;
    setToken(kTokFloatConst, IeeeToPicFloat(real));
}

// Picks the narrowest of 8, 16 and 32 bits that holds the value; a suffix L raises 8 to 16 and
// changes nothing else. So 200 has width 8, 200L has 16 and 70000 has 32. The big flag is needed
// for wrapped values: 18446744073709551616 arrives as 0 and must still have width 32.
void Lexer::finishInteger(std::uint64_t value, bool big)
{
    const auto low = static_cast<std::uint32_t>(value);
    m_width = big ? 32 : value < 256 ? 8 : value < 65536 ? 16 : 32;
    if (peek() == 'L' || peek() == 'l') {
        take();
        if (m_width == 8)
            m_width = 16;
    }
    setToken(kTokInteger, low);
}

// Reads what follows a backslash that the caller has already taken, and returns one byte.
std::uint8_t Lexer::readEscape()
{
    const char c = take();
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'x':
    case 'X': {
        unsigned value = 0;
        // At most two hex digits belong to the escape, so \x414 is the byte 0x41 followed by the
        // character 4. With no digit the byte is 0.
        for (int i = 0; i < 2 && digitValue(peek()) < 16; ++i)
            value = value * 16 + unsigned(digitValue(take()));
        return static_cast<std::uint8_t>(value);
    }
    case '\n':
        // The joined line's first character is returned as it stands, after skipping one more
        // newline if there is one; a quote or backslash there has no special meaning.
        if (peek() == '\n')
            take();
        return static_cast<std::uint8_t>(take());
    default:
        break;
    }
    if (c >= '0' && c <= '7') {
        unsigned value = unsigned(c - '0');
        for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i)
            value = value * 8 + unsigned(take() - '0');
        // Three octal digits can exceed a byte, and the cast keeps the low 8 bits: \777 is 511 and
        // becomes 255.
        return static_cast<std::uint8_t>(value);
    }
    return static_cast<std::uint8_t>(c); // the character itself, quotes and "?" among them
}

// Accepts exactly one character or escape between the quotes. The value is unsigned, so '\xFF' is
// 255 and not -1.
void Lexer::readCharConstant()
{
    take();
    if (peek() == kEnd)
        return error(kErrBadCharConstant);
    std::uint8_t value;
    if (peek() == '\\') {
        take();
        value = readEscape();
    } else {
        value = static_cast<std::uint8_t>(take());
    }
    if (peek() != '\'')
        return error(kErrBadCharConstant);
    take();
    m_width = 8;
    setToken(kTokInteger, value);
}

void Lexer::readString()
{
    take();
    m_string.clear();
    while (peek() != '"' && peek() != kEnd) {
        if (peek() == '\\') {
            take();
            m_string += static_cast<char>(readEscape());
        } else {
            m_string += take();
        }
        // Tested after each added character, so 254 characters pass and the 255th is an error.
        if (m_string.size() > 254)
            return error(kErrStringTooLong);
    }
    // The end of the input closes a string as well, so a missing quote is accepted.
    if (peek() == '"')
        take();
    setToken(kTokString);
}

// Returns 0 for a name that is no keyword. Names are compared by the rule in the tables, the same
// one that readIdentifier() uses for its name lookup.
std::uint8_t Lexer::keywordToken(std::string_view name) const
{
    for (const Keyword &keyword : kKeywords) {
        if (!m_tables.compare.equal(name, keyword.name))
            continue;
        std::uint8_t token = keyword.token;
        const TypeSettings &s = m_tables.settings;
        if (token == kTokenInt)
            token = s.intToken;
        else if (token == kTokenLong)
            token = s.longToken;
        else if (token == kTokenShort)
            token = s.shortToken;
        // Must follow the settings step, because a setting may itself yield one of these numbers:
        // if intToken is 13, "int" comes out as kTokInt just as "int8" does.
        if (token == 12)
            token = kTokWidth1;
        else if (token == 13)
            token = kTokInt;
        else if (token == 14)
            token = kTokWidth16;
        return token;
    }
    return 0;
}

void Lexer::readIdentifier()
{
    std::string name(1, take());
    // A longer name is consumed whole but cut to kMaxNameLength, so two names that differ only
    // beyond that length are the same name.
    while (isIdentifierChar(peek())) {
        const char c = take();
        if (name.size() < kMaxNameLength)
            name += c;
    }
    // Keywords are tested before the name table, so a macro named like a keyword is not expanded.
    if (const std::uint8_t keyword = keywordToken(name))
        return setToken(keyword);

    NameTable &names = m_tables.names;
    NameId id = names.find(name, m_tables.compare);
    // An unknown name is added to the shared table, so reading a text can change the tables. An id
    // of 0 means not found here and failure to add below.
    if (id == 0) {
        id = names.add(name);
        if (id == 0)
            return error(kErrUndefinedIdentifier);
    } else if (names.mark(id) != MacroMark::Identifier) {
        // A false result without an error means that the name has no define entry, and it goes on
        // as an identifier. After a true result m_token is still kTokRescan, which makes
        // readToken() continue.
        if (expandMacro(id) || m_token == kTokError)
            return;
    }
    if (id >= kMaxNames)
        return error(kErrTooManyIdentifiers);
    setToken(kTokIdentifier, id);
}

// Splices the expansion of macro name into the input; false when the name has no body (it is
// then read as an identifier) or on an error.
bool Lexer::expandMacro(NameId name)
{
    const DefineEntry *entry = m_tables.defines.find(name);
    if (!entry)
        return false;
    // Counted over the whole text, so a macro that expands to its own name ends in an error
    // instead of looping forever.
    if (++m_expansions > kMaxExpansions) {
        error(kErrExpansionTooLarge);
        return false;
    }
    const std::string_view body = entry->body;
    std::string replacement;
    if (body.empty() || body.front() != '(') {
        replacement = body;
    } else {
        // A body that begins with "(" holds the parameter list up to the first ")" and then the
        // text to substitute: "(a,b)a+b" has the parameters a and b and the text "a+b".
        const std::size_t close = body.find(')');
        if (close == std::string_view::npos) {
            error(kErrDefineSyntax);
            return false;
        }
        std::vector<std::string_view> parameters;
        const std::string_view list = body.substr(1, close - 1);
        if (!trimBlanks(list).empty())
            for (std::size_t from = 0;;) {
                const std::size_t comma = list.find(',', from);
                parameters.push_back(trimBlanks(list.substr(from, comma - from)));
                if (comma == std::string_view::npos)
                    break;
                from = comma + 1;
            }
        // Only the first 20 names would be replaced: the rest would stay in the body as plain
        // names and a call with all the arguments would find no ")" after the twentieth. So
        // such a macro is refused, with the reason.
        if (parameters.size() > kMaxMacroParameters) {
            error(kErrTooManyParameters);
            return false;
        }

        std::size_t k = 0;
        // Blanks and tabs may stand between the name and its "(", but a newline there makes the
        // call an error.
        while (isBlank(peek(k)))
            ++k;
        if (peek(k) != '(') {
            error(kErrMacroNeedsParameters);
            return false;
        }
        m_rest.resize(m_rest.size() - (k + 1));

        std::vector<std::string> arguments;
        for (;;) {
            // A double quote that is never closed is an ordinary character (a"b is one
            // argument), so the argument is scanned before it is taken. Reaching the end inside
            // a string makes its opening quote ordinary and the scan goes on just after it.
            // Every later quote was escaped inside that string, so a string it opened would
            // reach the end too: from there on all quotes are ordinary (two passes at most).
            std::size_t end = 0;
            // Commas inside nested parentheses don't separate arguments: f((1,2),3) has the
            // arguments (1,2) and 3.
            int depth = 0;
            std::size_t quote = SIZE_MAX;
            bool quotesOrdinary = false;
            for (;; ++end) {
                // The counter runs on through all calls in the text, including the second pass
                // after an unclosed quote.
                if (++m_argumentScan > m_argumentScanLimit) {
                    error(kErrExpansionTooLarge);
                    return false;
                }
                const char c = peek(end);
                if (c == kEnd) {
                    if (quote == SIZE_MAX)
                        break;
                    end = quote;
                    quote = SIZE_MAX;
                    quotesOrdinary = true;
                    continue;
                }
                if (quote == SIZE_MAX && depth == 0 && (c == ',' || c == ')'))
                    break;
                // Inside a string a backslash skips the next character, so \" doesn't close it;
                // the kEnd test keeps the scan from stepping over the end of the input.
                if (c == '"' && !quotesOrdinary)
                    quote = quote == SIZE_MAX ? end : SIZE_MAX;
                else if (quote != SIZE_MAX && c == '\\' && peek(end + 1) != kEnd)
                    ++end;
                else if (quote == SIZE_MAX && c == '(')
                    ++depth;
                else if (quote == SIZE_MAX && c == ')')
                    --depth;
            }
            if (peek(end) == kEnd) {
                error(kErrEndInDefine);
                return false;
            }
            // Copied back into reading order before the characters are dropped. The trimmed view
            // points into this copy, so arguments stores a string of its own.
            const std::string argument(m_rest.rbegin(), m_rest.rbegin() + end);
            m_rest.resize(m_rest.size() - end);
            arguments.emplace_back(trimBlanks(argument));
            if (take() == ')')
                break;
            // A comma after the last parameter's argument is an error, while too few arguments are
            // accepted. A macro without parameters still collects one empty argument from "()",
            // which nothing uses.
            if (arguments.size() >= parameters.size()) {
                error(kErrDefineSyntax);
                return false;
            }
        }

        // Whole words outside quotes that name a parameter take its argument (at most 29 times
        // each); one directly after a single "#" takes it as a string literal.
        const std::string_view text = body.substr(close + 1);
        std::vector<unsigned> uses(parameters.size(), 0);
        std::string out;
        bool quoted = false;
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '"' || quoted) {
                // Strings in the body are copied untouched, parameter names included. After a
                // backslash the next character is copied along, so \" doesn't end the string.
                if (c == '"')
                    quoted = !quoted;
                else if (c == '\\' && i + 1 < text.size())
                    out += text[i++];
                out += text[i++];
                continue;
            }
            if (!isIdentifierChar(c) && c != '@') {
                out += text[i++];
                continue;
            }
            // A word may also begin with a digit, so that 0x1 is taken whole and a parameter named
            // x1 is not replaced inside it.
            std::size_t end = i + 1;
            while (end < text.size() && isIdentifierChar(text[end]))
                ++end;
            const std::string_view word = text.substr(i, end - i);
            i = end;
            std::size_t p = 0;
            while (p < parameters.size() && !(isIdentifierStart(word.front()) &&
                                              m_tables.compare.equal(word, parameters[p])))
                ++p;
            if (p == parameters.size() || uses[p] >= 29) {
                out += word;
                continue;
            }
            ++uses[p];
            // A parameter whose argument was left out is replaced by nothing.
            const std::string_view argument =
                p < arguments.size() ? std::string_view(arguments[p]) : std::string_view();
            // Looks at the last two characters written: one "#" directly before the word makes a
            // string, while "##" is left for pasted().
            const bool single = !out.empty() && out.back() == '#' &&
                                (out.size() < 2 || out[out.size() - 2] != '#');
            if (single) {
                out.pop_back();
                out += stringified(argument);
            } else {
                out += argument;
            }
            // Tested at each substitution, so a long argument used many times is stopped before
            // out grows far past the limit.
            if (m_expandedText + out.size() > kMaxExpandedText) {
                error(kErrExpansionTooLarge);
                return false;
            }
        }
        // Pasting comes after substitution, so it joins the arguments: "(a,b)a##b" called with 1
        // and 2 gives "1##2" and then "12".
        replacement = pasted(out);
    }
    // Adds up over all expansions since Start(), including those of names found inside earlier
    // replacements.
    m_expandedText += replacement.size();
    if (m_expandedText > kMaxExpandedText) {
        error(kErrExpansionTooLarge);
        return false;
    }
    // Arguments were inserted as written; macro names in them, or formed by pasting, are expanded
    // when the spliced text is read.
    prepend(replacement);
    return true;
}

} // namespace qvx::watch
