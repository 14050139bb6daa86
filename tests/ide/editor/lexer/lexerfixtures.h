// What the lexer tests share: the C styler as a control takes it on, text pictures of tokens
// ("keyword0:int|plain: x" for one line), the golden dump of a whole text (one token a line:
// line, start, length, class, element, text), and generated lines.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/core/tokenizer.h"
#include "testing/textgen/textgen.h"

namespace qvx::test {

// Keywords prepared for lookups, as taking the styler on does.
inline std::unique_ptr<CStyler> cStyler(bool caseSensitive = false)
{
    auto styler = std::make_unique<CStyler>();
    styler->PrepareKeywords(caseSensitive);
    return styler;
}

inline std::vector<std::string> generatedLines(int count, std::uint32_t seed = 1)
{
    textgen::Options options;
    options.lines = count;
    options.seed = seed;
    std::vector<std::string> lines;
    forEachLine(textgen::generateC(options), [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

inline std::string tokenName(const Token &token)
{
    std::string name(tokenClassName(token.kind));
    if (token.element >= 0)
        name += std::to_string(token.element);
    if (token.customDraw)
        name += "*";
    return name;
}

inline std::string picture(std::string_view line, const std::vector<Token> &tokens)
{
    std::string out;
    for (const Token &token : tokens) {
        if (!out.empty())
            out += '|';
        out += tokenName(token) + ":";
        out += line.substr(static_cast<std::size_t>(token.start), static_cast<std::size_t>(token.length));
    }
    return out;
}

// Printable ASCII as it is; everything else (and the quote and backslash) escaped, so that
// the dump stays readable whatever bytes the text holds. Long texts are cut.
inline std::string quoted(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (const char ch : text.substr(0, kShown)) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += ch;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    out += '"';
    if (text.size() > kShown)
        out += "...";
    return out;
}

inline std::string dumpTokens(const LineStore &lines, const Tokenizer &tokenizer)
{
    std::string out = "# line start length class element text\n";
    LexerState state;
    for (int line = 0; line < lines.Count(); ++line) {
        const std::string_view text = lines.Line(line);
        for (const Token &token : tokenizer.TokenizeLine(text, state)) {
            out += std::to_string(line) + " " + std::to_string(token.start) + " " +
                   std::to_string(token.length) + " " + std::string(tokenClassName(token.kind)) +
                   " " + std::to_string(token.element) + " " +
                   quoted(text.substr(static_cast<std::size_t>(token.start),
                                      static_cast<std::size_t>(token.length))) +
                   "\n";
        }
    }
    return out;
}

} // namespace qvx::test
