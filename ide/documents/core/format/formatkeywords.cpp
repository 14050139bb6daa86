// Keyword case. A whole-word occurrence is a maximal run of word characters, so one pass over the
// line's words finds the first occurrence of every keyword.
#include <bitset>
#include <cctype>

#include "ide/documents/core/format/formatter.h"

namespace qvx {
namespace {

// Bytes 128-255 count as word characters: a keyword glued to one is part of a longer word.
bool isWordChar(unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c >= 0x80; }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalsUpper(std::string_view word, std::string_view keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upper(word[i]) != keyword[i])
            return false;
    return true;
}

int keywordIndex(std::string_view word)
{
    for (std::size_t k = 0; k < kFormatKeywords.size(); ++k)
        if (equalsUpper(word, kFormatKeywords[k]))
            return static_cast<int>(k);
    return -1;
}

} // namespace

void ChangeKeywordCase(std::string &line, bool upperCase)
{
    std::bitset<kFormatKeywords.size()> done;
    std::size_t i = 0;
    while (i < line.size()) {
        if (!isWordChar(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && isWordChar(static_cast<unsigned char>(line[end])))
            ++end;
        const std::string_view word(line.data() + i, end - i);
        const int k = word.size() <= 10 ? keywordIndex(word) : -1;
        if (k >= 0 && !done[static_cast<std::size_t>(k)]) {
            done.set(static_cast<std::size_t>(k));
            for (std::size_t j = i; j < end; ++j)
                line[j] = upperCase ? upper(line[j]) : lower(line[j]);
        }
        i = end;
    }
}

} // namespace qvx
