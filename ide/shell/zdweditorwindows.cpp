// The way back from the floating editor windows for their documents (the handlers the main
// window gives them are in zdwfiletabs.cpp).
#include "ide/documents/frmeditorwindow.h"
#include "ide/editor/memoview.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/zdwmain.h"

namespace qvx {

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
