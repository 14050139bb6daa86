/*
 * Judges spelling and offers replacements, either from a set of words held in memory or from a
 * hunspell dictionary on disk. The in-memory checker scans its whole set for suggestions, using a
 * one-edit comparison that stops at the first difference. The hunspell one is made through open,
 * which takes the first folder holding both dictionary files and otherwise returns an error; its
 * checks and suggestions then go straight to the library.
 */
#include "ide/documents/core/spell/spellchecker.h"

#include <filesystem>
#include <utility>

#include <hunspell.hxx>

namespace qvx {

WordListChecker::WordListChecker(std::vector<std::string> words)
    : m_words(std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()))
{
}

std::unique_ptr<WordListChecker> WordListChecker::acceptingAll()
{
    auto checker = std::make_unique<WordListChecker>();
    checker->m_acceptAll = true;
    return checker;
}

bool WordListChecker::check(std::string_view word)
{
    // Counted before the answer is known, so words accepted by acceptingAll count too.
    ++m_checks;
    return m_acceptAll || m_words.contains(word);
}

namespace {

// One character changed, added or dropped, or two neighbours swapped.
bool oneEditApart(std::string_view a, std::string_view b)
{
    if (a.size() > b.size())
        std::swap(a, b);
    // Equal words are turned away here, so for equal lengths the loop below must stop at a real
    // difference, inside both words.
    if (b.size() - a.size() > 1 || a == b)
        return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    // The longer word has one character too many at i: for "cat" and "cart" i is 2, and "t" equals
    // "t".
    if (a.size() < b.size())
        return a.substr(i) == b.substr(i + 1);
    if (a.substr(i + 1) == b.substr(i + 1))
        return true;
    // For "form" and "from" i is 1: "o" and "r" stand crosswise and the rest, "m", is equal.
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
           a.substr(i + 2) == b.substr(i + 2);
}

} // namespace

std::vector<std::string> WordListChecker::suggest(std::string_view word)
{
    std::vector<std::string> found;
    for (const std::string &known : m_words) {
        if (oneEditApart(known, word))
            found.push_back(known);
    }
    return found;
}

struct HunspellChecker::Impl {
    Impl(const std::string &aff, const std::string &dic) : speller(aff.c_str(), dic.c_str()) {}
    Hunspell speller;
};

HunspellChecker::HunspellChecker(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs Impl to be complete.
HunspellChecker::~HunspellChecker() = default;

Result<std::unique_ptr<HunspellChecker>> HunspellChecker::open(
    const std::string &language, const std::vector<std::string> &folders)
{
    std::string looked;
    for (const std::string &folder : folders) {
        // Joined without a separator, so a folder has to end with its slash.
        const std::string stem = folder + language;
        // With an error code, a folder that cannot be examined counts as not holding the files
        // instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(stem + ".aff", error) &&
            std::filesystem::is_regular_file(stem + ".dic", error)) {
            return std::unique_ptr<HunspellChecker>(
                new HunspellChecker(std::make_unique<Impl>(stem + ".aff", stem + ".dic")));
        }
        looked += (looked.empty() ? "" : ", ") + folder;
    }
    return Error("No spelling dictionary \"" + language + "\" was found (looked in " +
                 (looked.empty() ? std::string("no folder") : looked) + ")");
}

std::vector<std::string> HunspellChecker::systemFolders()
{
    return {"/usr/share/hunspell/", "/usr/local/share/hunspell/", "/usr/share/myspell/",
            "/usr/share/myspell/dicts/"};
}

bool HunspellChecker::check(std::string_view word)
{
    return m_impl->speller.spell(std::string(word));
}

std::vector<std::string> HunspellChecker::suggest(std::string_view word)
{
    return m_impl->speller.suggest(std::string(word));
}

} // namespace qvx
