// The spell checkers the C documents check their strings and comments with: hunspell with an
// installed dictionary, and a fixed word list (tests and benchmarks).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace qvx {

class SpellChecker {
public:
    virtual ~SpellChecker() = default;
    virtual bool check(std::string_view word) = 0;
    // Replacements for a misspelt word, best first.
    virtual std::vector<std::string> suggest(std::string_view word) = 0;
};

// Knows exactly its words (compared as given); suggests those one edit away: a character
// changed, added or dropped, or two neighbours swapped.
class WordListChecker final : public SpellChecker {
public:
    WordListChecker() = default;
    explicit WordListChecker(std::vector<std::string> words);
    // Accepts every word: the walker's own cost in benchmarks.
    static std::unique_ptr<WordListChecker> acceptingAll();

    bool check(std::string_view word) override;
    std::vector<std::string> suggest(std::string_view word) override;
    int checks() const { return m_checks; }

private:
    std::set<std::string, std::less<>> m_words;
    bool m_acceptAll = false;
    int m_checks = 0;
};

// A hunspell dictionary: "<folder><language>.aff" and ".dic".
class HunspellChecker final : public SpellChecker {
public:
    ~HunspellChecker() override;
    // The first of the folders that holds the language's two files; the error names them all.
    static Result<std::unique_ptr<HunspellChecker>> open(const std::string &language,
                                                        const std::vector<std::string> &folders);
    // The system's dictionary folders (/usr/share/hunspell/ and the others hunspell looks in).
    static std::vector<std::string> systemFolders();

    bool check(std::string_view word) override;
    std::vector<std::string> suggest(std::string_view word) override;

private:
    struct Impl;
    explicit HunspellChecker(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace qvx
