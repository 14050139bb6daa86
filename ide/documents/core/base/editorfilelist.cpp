/*
 * Keeps the open documents as borrowed pointers and answers which one the user works in.
 * ActiveFormChanged stores that document in Current and points its OwnerList back here;
 * GetActiveFile prefers Current and asks the windows only when it is null. Removing or clearing
 * documents leaves Current alone, so it has to be dropped separately through ForgetFile or
 * ClearCurrent before the document is freed.
 */
#include "ide/documents/core/base/editorfilelist.h"

#include <algorithm>

#include "common/utility.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "platform/textkit.h"
#include "platform/paths.h"

namespace qvx {

void TeditorFileList::AddFile(TeditorfileBase *document)
{
    document->BackupOnSave = BackupOnSave;
    m_documents.push_back(document);
}

TeditorfileBase *TeditorFileList::GetFile(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_documents[static_cast<std::size_t>(index)];
}

void TeditorFileList::Remove(TeditorfileBase *document)
{
    const auto found = std::find(m_documents.begin(), m_documents.end(), document);
    if (found != m_documents.end())
        m_documents.erase(found);
}

int TeditorFileList::IndexOf(const TeditorfileBase *document) const
{
    const auto found = std::find(m_documents.begin(), m_documents.end(), document);
    return found == m_documents.end() ? -1 : static_cast<int>(found - m_documents.begin());
}

int TeditorFileList::IndexOfFile(const std::string &fileName) const
{
    // FullName is compared as stored, so it must already be absolute and normalised to match.
    const std::string full = lexicallyNormal(ExpandFileNameFrom({}, fileName));
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        if (equalsIgnoringCase(m_documents[i]->FullName, full))
            return static_cast<int>(i);
    }
    return -1;
}

TeditorfileBase *TeditorFileList::GetActiveFile() const
{
    if (Current)
        return Current;
    TeditorfileBase *active = nullptr;
    // The active window is asked first; DefaultHost answers when there is none or it has no
    // document.
    if (IactiveHelpers *form = m_activeForm ? m_activeForm() : nullptr)
        active = form->GetActiveHelper();
    if (!active && DefaultHost)
        active = DefaultHost->GetActiveHelper();
    return active;
}

void TeditorFileList::ActiveFormChanged(IactiveHelpers *activeForm)
{
    // Current keeps its value here, so a tool bar command still acts on the document used before.
    if (!activeForm || activeForm->IsFocusOnToolbar())
        return;
    Current = activeForm->GetActiveHelper();
    if (Current)
        Current->OwnerList = this;
}

void TeditorFileList::ForgetFile(TeditorfileBase *document)
{
    if (Current == document)
        Current = nullptr;
}

void TeditorFileList::SelectNextTab()
{
    TeditorfileBase *active = GetActiveFile();
    TEditorTabSet *tabs = active ? active->TabSet : nullptr;
    if (!tabs || tabs->TabCount() == 0)
        return;
    // The remainder wraps the last tab to the first; with none selected, -1 becomes 0.
    tabs->SetTabIndex((tabs->TabIndex() + 1) % tabs->TabCount());
}

void TeditorFileList::SetBackupOnSave(bool value)
{
    BackupOnSave = value;
    for (TeditorfileBase *document : m_documents)
        document->BackupOnSave = value;
}

} // namespace qvx
