// The main window's side of the floating editor windows: the handlers it gives them and the
// way back for their documents.
#include "ide/documents/frmeditorwindow.h"
#include "ide/editor/memoview.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/zdwmain.h"

namespace qvx {

TFRMEditorWindow *Tfzdwmain::NewEditorWindow(TeditorfileBase *document)
{
    const bool showActiveLine = MainEditor().Memo().Properties.ActiveLine.ShowActiveLine;
    TFRMEditorWindow *window =
        OpenEditorWindow(*m_docking, this, nullptr, showActiveLine, {}, &m_editorFiles);
    window->OnTabCanClose = [this](TeditorfileBase *closing) { return AskSaveDocument(closing); };
    window->OnTabClose = [this](TeditorfileBase *closing) { CloseDocument(closing, true); };
    window->OnReturnDocument = [this](TeditorfileBase *back) { ReturnDocument(back); };
    if (document) {
        window->MoveDocument(document);
        window->setWindowTitle(QString::fromStdString(document->FileName));
        window->Editor().show();
    }
    return window;
}

void Tfzdwmain::ReturnDocument(TeditorfileBase *document)
{
    if (!document || m_editorFiles.IndexOf(document) < 0 || document->TabSet == m_tabSet.get())
        return;
    MoveDocumentToTabSet(*document, *m_tabSet, m_editorArea->ControlOptions(), m_editorArea);
    m_editorArea->show();
    document->ActivateLocked();
    m_editorFiles.ClearCurrent();
    UpdateStatusBar();
}

} // namespace qvx
