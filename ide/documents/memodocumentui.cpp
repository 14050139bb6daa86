/*
 * Gives the text documents their find, replace, format and message windows through one object
 * installed with SetMemoSearchUi. Find and replace cast the editor to TMemoViewControl to reach
 * its view, then reuse one dialog each, bound anew to that view on every call.
 */
#include "ide/documents/memodocumentui.h"

#include <QApplication>
#include <QPointer>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/memo/memosearchui.h"
#include "ide/documents/formatsourcecode.h"
#include "ide/documents/memoeditorcontrol.h"
#include "ide/editor/memofinddialog.h"
#include "ui/dialogs.h"

namespace qvx {

namespace {

MemoView *viewOf(TMemoEditor &editor)
{
    auto *control = dynamic_cast<TMemoViewControl *>(&editor);
    return control ? &control->View() : nullptr;
}

class QtMemoDocumentUi final : public TMemoSearchUi {
public:
    std::string ShowFindDialog(TMemoEditor &editor, const std::string &text) override
    {
        MemoView *view = viewOf(editor);
        if (!view)
            return text;
        // The QPointer turns null if the dialog is ever deleted, so the next call makes a new one.
        if (!m_find)
            m_find = new MemoFindDialog(nullptr);
        return show(*m_find, *view, text);
    }
    void ShowReplaceDialog(TMemoEditor &editor, const std::string &text) override
    {
        MemoView *view = viewOf(editor);
        if (!view)
            return;
        if (!m_replace)
            m_replace = new MemoReplaceDialog(nullptr);
        show(*m_replace, *view, text);
    }
    void Information(const std::string &message) override { dialogs().information(message); }
    void ShowFormatDialog(TeditorFileMemo &document) override
    {
        // Each request makes a new dialog, and show() does not wait, so this returns while the
        // dialog is still open.
        auto *dialog = new Tfsource(document, QApplication::activeWindow());
        dialog->show();
    }

private:
    static std::string show(MemoSearchDialog &dialog, MemoView &view, const std::string &text)
    {
        dialog.SetAdvMemo(&view);
        dialog.SetFindText(text);
        dialog.Execute();
        return dialog.FindText();
    }

    // Made on first use, without an owner; they go with the process.
    QPointer<MemoFindDialog> m_find;
    QPointer<MemoReplaceDialog> m_replace;
};

} // namespace

void InstallMemoDocumentUi()
{
    // Static because SetMemoSearchUi gets its address, which has to stay valid after this returns.
    static QtMemoDocumentUi ui;
    SetMemoSearchUi(&ui);
}

} // namespace qvx
