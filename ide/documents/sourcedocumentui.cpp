/*
 * Puts the documents' questions on the screen. InstallSourceDocumentUi registers one prompts
 * object and one spelling object; each spelling request then builds a new dialog, runs it modally
 * and reads its answer after it closes. The action buttons all end in finish, which stores the
 * answer and accepts, while Cancel only rejects and so leaves the answer as it was initialised.
 */
#include "ide/documents/sourcedocumentui.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ui/dialogs.h"
#include "ui/qtplatform.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

class QtDocumentPrompts final : public TDocumentPrompts {
public:
    bool Confirm(const std::string &question) override
    {
        QuestionBox box;
        box.text = question;
        box.buttons = MessageButton::Yes | MessageButton::No;
        return dialogs().question(box) == MessageButton::Yes;
    }
    void Message(const std::string &text) override { dialogs().information(text); }
};

class QtSpellDialog final : public TSpellDialog {
public:
    TSpellAnswer AskSpelling(const std::string &word,
                             const std::vector<std::string> &suggestions) override
    {
        // With nobody to close it, exec would never return, so a default answer goes back without
        // a dialog.
        if (isHeadless())
            return {};
        TfSpellCheck dialog(word, suggestions, QApplication::activeWindow());
        dialog.exec();
        return dialog.Answer();
    }
};

} // namespace

TfSpellCheck::TfSpellCheck(const std::string &word, const std::vector<std::string> &suggestions,
                           QWidget *parent)
    : QDialog(parent), m_changeTo(new QLineEdit(this)), m_suggestions(new QListWidget(this))
{
    setWindowTitle(tr("Spelling"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Not in the dictionary: %1").arg(qtText(word)), this));
    layout->addWidget(new QLabel(tr("Change to:"), this));
    layout->addWidget(m_changeTo);
    layout->addWidget(new QLabel(tr("Suggestions:"), this));
    layout->addWidget(m_suggestions);
    for (const std::string &suggestion : suggestions)
        m_suggestions->addItem(qtText(suggestion));
    // Without suggestions the field starts with the word itself, ready to be corrected by hand.
    m_changeTo->setText(qtText(suggestions.empty() ? word : suggestions.front()));
    if (!suggestions.empty())
        m_suggestions->setCurrentRow(0);
    // Connected after the list is filled and its first row selected, so only later changes of the
    // selection reach the field. They overwrite whatever was typed there.
    connect(m_suggestions, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        guardedSlot("TfSpellCheck suggestion", [&] { m_changeTo->setText(text); });
    });

    auto *buttons = new QDialogButtonBox(this);
    const auto add = [&](const QString &caption, void (TfSpellCheck::*click)()) {
        // Buttons of the action role make the box emit neither accepted nor rejected, so each gets
        // its own connection.
        QPushButton *button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        connect(button, &QPushButton::clicked, this,
                [this, click] { guardedSlot("TfSpellCheck button", [&] { (this->*click)(); }); });
        return button;
    };
    add(tr("&Replace"), &TfSpellCheck::ReplaceClick)->setDefault(true);
    add(tr("&Ignore"), &TfSpellCheck::IgnoreClick);
    add(tr("Ignore &All"), &TfSpellCheck::IgnoreAllClick);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TfSpellCheck::finish(TSpellAnswer::Action action)
{
    // The replacement is filled in for Replace alone. The answer is complete before accept closes
    // the dialog, because AskSpelling reads it as soon as exec returns.
    m_answer.action = action;
    if (action == TSpellAnswer::Action::Replace)
        m_answer.replacement = m_changeTo->text().toStdString();
    accept();
}

void TfSpellCheck::ReplaceClick()
{
    finish(TSpellAnswer::Action::Replace);
}

void TfSpellCheck::IgnoreClick()
{
    finish(TSpellAnswer::Action::Ignore);
}

void TfSpellCheck::IgnoreAllClick()
{
    finish(TSpellAnswer::Action::IgnoreAll);
}

void InstallSourceDocumentUi()
{
    // Static because only their addresses are handed over: the objects must outlive this call, and
    // a repeated call registers the same two again.
    static QtDocumentPrompts prompts;
    static QtSpellDialog spellDialog;
    SetDocumentPrompts(&prompts);
    SetSpellDialog(&spellDialog);
}

} // namespace qvx
