// The screen side of the C and text documents' prompts: the yes/no question and the message
// through the program's message boxes, and the modal spelling dialog.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "ide/documents/core/base/documentprompts.h"

class QLineEdit;
class QListWidget;

namespace qvx {

// The spelling dialog: the word, the text to put in its place (the first suggestion to start
// with), the suggestions, and Replace, Ignore, Ignore All and Cancel.
class TfSpellCheck final : public QDialog {
    Q_OBJECT
public:
    TfSpellCheck(const std::string &word, const std::vector<std::string> &suggestions,
                 QWidget *parent = nullptr);
    // The answer once the dialog closed; Cancel when it was closed any other way.
    TSpellAnswer Answer() const { return m_answer; }

    QLineEdit &ChangeTo() { return *m_changeTo; }
    QListWidget &Suggestions() { return *m_suggestions; }
    void ReplaceClick();
    void IgnoreClick();
    void IgnoreAllClick();

private:
    void finish(TSpellAnswer::Action action);

    QLineEdit *m_changeTo;
    QListWidget *m_suggestions;
    TSpellAnswer m_answer;
};

// Installs the prompts and the spelling dialog for the documents (RegisterDocumentClasses
// does). A program nobody sees answers the spelling dialog with Cancel.
void InstallSourceDocumentUi();

} // namespace qvx
