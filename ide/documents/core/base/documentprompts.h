// What the C and text documents ask a person besides find and format: a yes/no question, a
// message, and the spelling dialog. The window side installs its implementations; without one
// a question answers No, a message is dropped and the spelling dialog answers Cancel.
#pragma once

#include <string>
#include <vector>

namespace qvx {

class TDocumentPrompts {
public:
    virtual ~TDocumentPrompts() = default;
    virtual bool Confirm(const std::string &question) = 0; // Yes and No; true for Yes
    virtual void Message(const std::string &text) = 0;
};

// The person's answer to a misspelt word.
struct TSpellAnswer {
    enum class Action { Replace, Ignore, IgnoreAll, Cancel };
    Action action = Action::Cancel;
    std::string replacement; // Replace: the text put in place of the word
};

class TSpellDialog {
public:
    virtual ~TSpellDialog() = default;
    // Modal: the word as found and the checker's suggestions, best first.
    virtual TSpellAnswer AskSpelling(const std::string &word,
                                     const std::vector<std::string> &suggestions) = 0;
};

// The installed implementations (not owned), or none.
TDocumentPrompts *DocumentPrompts();
void SetDocumentPrompts(TDocumentPrompts *prompts);
TSpellDialog *SpellDialog();
void SetSpellDialog(TSpellDialog *dialog);

// Through the installed prompts, with their answers when none is installed.
bool ConfirmDocumentQuestion(const std::string &question);
void ShowDocumentMessage(const std::string &text);

} // namespace qvx
