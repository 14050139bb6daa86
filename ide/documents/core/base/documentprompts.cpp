/*
 * Holds one replaceable, non-owning pointer for each dialog interface and sends questions and
 * messages through the installed prompts; an installer must set null before destroying its object,
 * or later calls reach a dead one.
 */
#include "ide/documents/core/base/documentprompts.h"

namespace qvx {

namespace {

// Returning the pointer by reference lets getter and setter share one slot.
TDocumentPrompts *&installedPrompts()
{
    static TDocumentPrompts *prompts = nullptr;
    return prompts;
}

TSpellDialog *&installedSpellDialog()
{
    static TSpellDialog *dialog = nullptr;
    return dialog;
}

} // namespace

TDocumentPrompts *DocumentPrompts()
{
    return installedPrompts();
}

void SetDocumentPrompts(TDocumentPrompts *prompts)
{
    installedPrompts() = prompts;
}

TSpellDialog *SpellDialog()
{
    return installedSpellDialog();
}

void SetSpellDialog(TSpellDialog *dialog)
{
    installedSpellDialog() = dialog;
}

bool ConfirmDocumentQuestion(const std::string &question)
{
    TDocumentPrompts *prompts = DocumentPrompts();
    return prompts && prompts->Confirm(question);
}

void ShowDocumentMessage(const std::string &text)
{
    if (TDocumentPrompts *prompts = DocumentPrompts())
        prompts->Message(text);
}

} // namespace qvx
