// The lexer of watch expressions: C tokens with the keyword widths of the loaded file's type
// settings, numeric, character and string literals, comments, and the #define macros expanded
// as they are met (their replacement spliced into the input and read again).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "watch/core/watchtables.h"

namespace qvx::watch {

// Token codes.
enum Token : std::uint8_t {
    kTokError = 0, // value: the error number
    kTokRescan = 1,
    kTokAuto = 2,
    kTokRegister = 4,
    kTokExtern = 6,
    kTokStatic = 7,
    kTokConst = 8,
    kTokInt = 9,       // after the settings: the 8-bit width
    kTokWidth16 = 10,  // after the settings
    kTokWidth1 = 11,   // after the settings
    kTokWidth32 = 15,  // after the settings
    kTokChar = 16,
    kTokFloat = 17,
    kTokDouble = 18,
    kTokStruct = 19,
    kTokUnion = 20,
    kTokUnsigned = 21,
    kTokSigned = 22,
    kTokEnum = 23,
    kTokVoid = 24,
    kTokSizeof = 28,
    kTokIdentifier = 40,
    kTokInteger = 41,
    kTokFloatConst = 42,
    kTokString = 43,
    kTokDivAssign = 44,
    kTokMulAssign = 45,
    kTokAndAssign = 46,
    kTokSubAssign = 47,
    kTokAddAssign = 48,
    kTokXorAssign = 49,
    kTokOrAssign = 50,
    kTokShrAssign = 51,
    kTokShlAssign = 52,
    kTokModAssign = 53,
    kTokAssign = 54,
    kTokSlash = 55,
    kTokStar = 56,
    kTokAndAnd = 57,
    kTokDec = 58,
    kTokMinus = 59,
    kTokAmp = 60,
    kTokArrow = 61,
    kTokInc = 62,
    kTokPlus = 63,
    kTokNot = 64,
    kTokNotEqual = 65,
    kTokPercent = 66,
    kTokEqual = 67,
    kTokCaret = 68,
    kTokOrOr = 69,
    kTokBar = 70,
    kTokGreaterEqual = 71,
    kTokGreater = 72,
    kTokLessEqual = 73,
    kTokLess = 74,
    kTokTilde = 75,
    kTokShr = 76,
    kTokShl = 77,
    kTokOpen = 78,
    kTokClose = 79,
    kTokOpenBracket = 80,
    kTokCloseBracket = 81,
    kTokOpenBrace = 82,
    kTokCloseBrace = 83,
    kTokQuestion = 84,
    kTokColon = 85,
    kTokComma = 86,
    kTokDot = 87,
    kTokSemicolon = 88,
    kTokEnd = 103,
};

// Lexer error numbers (texts in the evaluator's table).
inline constexpr std::uint8_t kErrIllegalCharacter = 1;
inline constexpr std::uint8_t kErrTooManyIdentifiers = 2;
inline constexpr std::uint8_t kErrBadCharConstant = 5;
inline constexpr std::uint8_t kErrStringTooLong = 6;
inline constexpr std::uint8_t kErrDefineSyntax = 8;
inline constexpr std::uint8_t kErrMacroNeedsParameters = 9;
inline constexpr std::uint8_t kErrEndInDefine = 10;
inline constexpr std::uint8_t kErrExpansionTooLarge = 11;
inline constexpr std::uint8_t kErrUndefinedIdentifier = 12;
inline constexpr std::uint8_t kErrTooManyParameters = 55;
inline constexpr std::uint8_t kErrOpenComment = 25;
inline constexpr std::uint8_t kErrNoDigits = 51;

// Expansions allowed in one evaluation: a macro whose replacement starts with its own name
// would otherwise be expanded for ever.
inline constexpr unsigned kMaxExpansions = 1000;
// The replacement text of one evaluation, all expansions together, is held to the size of one
// replacement: without that a recursive macro could splice a thousand replacements of the
// largest size into one watch text.
inline constexpr std::size_t kMaxExpandedText = 32767;
inline constexpr std::size_t kMaxMacroParameters = 20;
// The bytes read while finding macro arguments, in one evaluation, are held to this many times
// the text that can exist (the watch text and the expansion limit). Finding an argument reads
// to its end, and past it to the end of the text when a quote in it is never closed, so nested
// calls would otherwise read the same text again for every expansion.
inline constexpr std::size_t kArgumentScanFactor = 8;

class Lexer {
public:
    // Identifiers new to the name table are added to it.
    explicit Lexer(WatchTables &tables) : m_tables(tables) {}

    // Starts on text and reads the first token.
    void Start(std::string_view text);
    // Reads the next token; after an error token the lexer stays on it.
    void next();

    std::uint8_t token() const { return m_token; }
    // The error number, name id, integer value or PIC float bits of the current token.
    std::uint32_t value() const { return m_value; }
    // 8, 16 or 32 for an integer constant; 0 for a float.
    std::uint8_t width() const { return m_width; }
    // The input from the start of the current token on (kept for "," tokens only).
    const std::string &textAfter() const { return m_textAfter; }
    // A string literal's text.
    const std::string &stringText() const { return m_string; }

private:
    // The unread input is kept reversed, so that a macro's replacement is put in front of it
    // at the cost of the replacement alone.
    char peek(std::size_t ahead = 0) const
    {
        return ahead < m_rest.size() ? m_rest[m_rest.size() - 1 - ahead] : kEnd;
    }
    char take()
    {
        if (m_rest.empty())
            return kEnd;
        const char c = m_rest.back();
        m_rest.pop_back();
        return c;
    }
    void prepend(std::string_view text);
    void readToken();
    void error(std::uint8_t number);
    void setToken(std::uint8_t token, std::uint32_t value = 0);
    bool skipBlanksAndComments();
    bool readOperator();
    void readNumber();
    void readDecimal();
    void readRadix(unsigned base, std::uint64_t limit);
    void finishInteger(std::uint64_t value, bool big);
    std::uint8_t readEscape();
    void readCharConstant();
    void readString();
    void readIdentifier();
    std::uint8_t keywordToken(std::string_view name) const;
    bool expandMacro(NameId name);

    static constexpr char kEnd = 26;

    WatchTables &m_tables;
    std::string m_rest;
    std::uint8_t m_token = kTokEnd;
    std::uint32_t m_value = 0;
    std::uint8_t m_width = 0;
    std::string m_textAfter;
    std::string m_string;
    unsigned m_expansions = 0;
    std::size_t m_expandedText = 0;
    std::size_t m_argumentScan = 0;
    std::size_t m_argumentScanLimit = 0;
};

} // namespace qvx::watch
