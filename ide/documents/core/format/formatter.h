// The source formatter: re-indents and re-spaces C text line by line with a fixed unit of three
// blanks. It works on characters, not on C tokens, so it also edits inside comments and string
// literals; bytes 128-255 are ordinary characters.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The eleven choices of the "Format Source Code" dialog, with its initial states.
struct FormatOptions {
    bool keywordsUpperCase = true;       // "Key Words in Upper Case"
    bool blankLinesBetweenBlocks = true; // "Add blank lines between blocks"
    bool splitLongLines = false;         // "Split long lines"
    bool trailBrace = false;             // "Trail brace at end of line"
    bool spaceInParentheses = false;     // "In Parentheses"
    bool spaceOutOfParentheses = true;   // "Out of Parentheses"
    bool spaceComma = true;              // "Comma"
    bool spaceSemicolon = true;          // "Semicolon"
    bool spaceOperators = true;          // "Operators (+, -, *. /. =, <, >)"
    bool spaceAndOr = false;             // "And/Or Sign"
    bool spaceBraces = false;            // "Braces": only enabled while trailBrace is on

    // "Braces" counts as off while its check box is disabled.
    bool bracesSpaced() const { return trailBrace && spaceBraces; }
};

// Keywords whose case the formatter sets, in the order it treats them.
inline constexpr std::array<std::string_view, 45> kFormatKeywords = {
    "ADDRESSMOD", "AUTO",     "BREAK",  "CASE",     "CHAR",      "CONST",    "CONTINUE", "DEFAULT",
    "DO",         "DOUBLE",   "ELSE",   "ENTRY",    "ENUM",      "EXTERN",   "_FIXED",   "FLOAT",
    "FOR",        "GOTO",     "IF",     "INLINE",   "INT",       "INT1",     "INT16",    "_INT24",
    "INT32",      "_INT40",   "INT8",   "LONG",     "_READONLY", "REGISTER", "RETURN",   "SEPARATE",
    "SHORT",      "SIGNED",   "SIZEOF", "STATIC",   "STRUCT",    "SWITCH",   "TYPEDEF",  "TYPEMOD",
    "UNION",      "UNSIGNED", "VOID",   "VOLATILE", "WHILE",
};

// Formats a document's lines. With a selection (both numbers >= 0, 0-based, inclusive) only the
// selected lines change: the lines before it only build the indentation state, and every line
// outside it is returned exactly as it was. Without one (-1) the whole text is formatted.
std::vector<std::string> FormatLines(const std::vector<std::string> &lines, int firstSelected,
                                     int lastSelected, const FormatOptions &options);

// Re-spaces one text (a line without its leading blanks): blank runs shrink to one, and blanks
// around parentheses, commas, semicolons, operators, and/or signs and braces follow the options.
std::string Respace(std::string_view text, const FormatOptions &options);

// The first whole-word occurrence of each keyword, found without regard to case, set to upper
// or lower case.
void ChangeKeywordCase(std::string &line, bool upperCase);

// One formatting run: feed the input lines in order, then take the output.
class SourceFormatter {
public:
    // contextRules: the blank-line and one-statement rules, used by whole-document runs only.
    SourceFormatter(const FormatOptions &options, bool contextRules);

    void ProcessLine(std::string_view line);

    // Forgets what was written so far but keeps the indentation state.
    void DiscardOutput() { m_out.clear(); }
    std::vector<std::string> TakeOutput() { return std::move(m_out); }

private:
    struct Block {
        int lead = 0;    // leading blanks of the line that opened the block
        int pending = 0; // one-statement indents that were pending when it opened
    };

    void processText(std::string_view text, bool respace);
    void processPiece(std::string_view piece, bool respace);
    void applyContextRules(std::string &line, bool &blankAfter);
    void splitLongLine(std::string &line);
    void placeBraces(std::string line);
    void openBlock(std::string line, int lead, int opens);
    void closeBlock(std::string_view line);
    bool joinBraceToLastLine();
    int leadOfLastContentLine() const;
    void writeBlank();
    void takeBackBlank();

    FormatOptions m_options;
    bool m_contextRules;

    std::vector<std::string> m_out;
    int m_indent = 0;
    int m_pending = 0;
    std::vector<Block> m_blocks;

    // Per input line.
    bool m_seenContent = false;        // a non-blank input line came before
    bool m_directiveLine = false;      // the line is (part of) a preprocessor directive
    bool m_continuesDirective = false; // it ended with a backslash: the next line belongs to it
    bool m_lastContentIsDirective = false;
    bool m_contextNow = false;         // context rules apply to the current input line
    bool m_blankBeforePending = false; // the blank line after preprocessor lines is still due
    bool m_joining = false;            // processing a line that took a trailing brace
};

} // namespace qvx
