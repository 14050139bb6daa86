#include "ide/documents/core/spell/spellcheck.h"

#include <set>
#include <string>

namespace qvx {

namespace {

bool isLetter(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
}

bool isWordChar(char ch)
{
    return isLetter(ch) || ch == '\'' || (ch >= '0' && ch <= '9');
}

// The word being read: its text and the columns of its first and last character.
struct WordRun {
    std::string text;
    int line = -1;
    int first = 0;
    int last = 0;

    bool empty() const { return text.empty(); }
    bool continuedBy(TextPos pos) const { return pos.y == line && pos.x == last + 1; }
    void clear() { text.clear(); }
};

// The run without apostrophes at its ends; false when it is not to be checked.
bool checkable(WordRun &run)
{
    while (!run.text.empty() && run.text.back() == '\'') {
        run.text.pop_back();
        --run.last;
    }
    std::size_t lead = 0;
    while (lead < run.text.size() && run.text[lead] == '\'')
        ++lead;
    run.text.erase(0, lead);
    run.first += static_cast<int>(lead);
    if (run.text.size() < 2)
        return false;
    return run.text.find_first_of("0123456789") == std::string::npos;
}

class Checking {
public:
    Checking(TSrcParser &parser, SpellChecker &checker, TSpellDialog *dialog)
        : m_parser(parser), m_checker(checker), m_dialog(dialog)
    {
    }

    SpellCheckEnd run()
    {
        bool readHere = false; // a replacement's first character, read without a move
        for (;;) {
            const bool at = readHere || m_parser.MoveNext();
            readHere = false;
            const TextPos pos = m_parser.GetPosition();
            const char ch = at ? m_parser.GetChar() : '\0';
            const bool continues = at && isWordChar(ch) && m_word.continuedBy(pos);
            if (!m_word.empty() && !continues) {
                const Outcome outcome = offer();
                if (outcome == Outcome::Cancelled)
                    return SpellCheckEnd::Cancelled;
                if (outcome == Outcome::Replaced) {
                    readHere = true;
                    resetEscape();
                    continue;
                }
                // Put back just after the word: on from there, unless that is where it stood.
                if (outcome == Outcome::Repositioned && !(at && m_parser.GetPosition() == pos)) {
                    resetEscape();
                    continue;
                }
            }
            if (!at)
                return SpellCheckEnd::Finished;
            take(pos, ch);
        }
    }

private:
    enum class Outcome { Accepted, Repositioned, Replaced, Cancelled };

    void resetEscape()
    {
        m_backslashes = 0;
        m_previous = {-1, -1};
    }

    // One character at a wanted position.
    void take(TextPos pos, char ch)
    {
        const bool adjacent = pos.y == m_previous.y && pos.x == m_previous.x + 1;
        const bool escaped = adjacent && m_backslashes % 2 == 1;
        m_backslashes = ch == '\\' ? (adjacent ? m_backslashes + 1 : 1) : 0;
        m_previous = pos;
        if (!isWordChar(ch) || (escaped && m_word.empty()))
            return;
        if (m_word.empty()) {
            m_word.line = pos.y;
            m_word.first = pos.x;
        }
        m_word.text += ch;
        m_word.last = pos.x;
    }

    Outcome offer()
    {
        WordRun word = m_word;
        m_word.clear();
        if (!checkable(word) || m_ignored.contains(word.text) || m_checker.check(word.text))
            return Outcome::Accepted;
        // The walker may have gone on past the word: it is selected from just after it.
        m_parser.SetPosition(word.last + 1, word.line);
        m_parser.SelectWord(word.last - word.first + 1);
        if (!m_dialog)
            return Outcome::Cancelled;
        const TSpellAnswer answer = m_dialog->AskSpelling(word.text, m_checker.suggest(word.text));
        switch (answer.action) {
        case TSpellAnswer::Action::Replace:
            // A replacement that changed nothing (read-only, the same word) is an Ignore:
            // reading it again would ask the same question for ever.
            if (!m_parser.ReplaceWord(answer.replacement))
                return Outcome::Repositioned;
            m_parser.SetPosition(0, word.line); // the word's start, from the pending column
            return answer.replacement.empty() ? Outcome::Repositioned : Outcome::Replaced;
        case TSpellAnswer::Action::IgnoreAll:
            m_ignored.insert(word.text);
            return Outcome::Repositioned;
        case TSpellAnswer::Action::Ignore:
            return Outcome::Repositioned;
        case TSpellAnswer::Action::Cancel:
            break;
        }
        return Outcome::Cancelled;
    }

    TSrcParser &m_parser;
    SpellChecker &m_checker;
    TSpellDialog *m_dialog;
    WordRun m_word;
    std::set<std::string, std::less<>> m_ignored;
    TextPos m_previous{-1, -1};
    int m_backslashes = 0; // backslashes just before the position
};

} // namespace

SpellCheckEnd RunSpellCheck(TSrcParser &parser, SpellChecker &checker, TSpellDialog *dialog)
{
    return Checking(parser, checker, dialog).run();
}

TSpellCheckerMaker &SpellCheckerMaker()
{
    static TSpellCheckerMaker maker = MakeSystemSpellChecker;
    return maker;
}

Result<std::unique_ptr<SpellChecker>> MakeSystemSpellChecker()
{
    auto opened = HunspellChecker::open("en_US", HunspellChecker::systemFolders());
    if (!opened)
        return opened.error();
    return std::unique_ptr<SpellChecker>(std::move(*opened));
}

} // namespace qvx
