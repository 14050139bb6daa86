// The main window's end: the close query (refused while the debugger runs, with a stop whose
// continuation closes the window again), the close with saveenv, and the settings it writes.
#include "ide/shell/zdwmain.h"

#include <QCloseEvent>
#include <QTabBar>
#include <QTimer>

#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "ide/reportingfailure.h"
#include "ide/shell/editorarea.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace qvx {

void Tfzdwmain::closeEvent(QCloseEvent *event)
{
    // FormClose has already run, so a further close event must neither ask about documents nor
    // write the settings again, now that the document list is empty.
    if (m_closed) {
        event->accept();
        return;
    }
    // A failure while asking keeps the window (and whatever is unsaved) open; once the query
    // allowed the close, it happens.
    bool close = false;
    // The query raises Closing before it asks anything, so an exception on the way would leave it
    // raised although the window stays open.
    if (!reportingFailure("closing", [&] { close = FormCloseQuery(); }))
        Closing = false;
    if (close) {
        try {
            FormClose();
        } catch (const std::exception &error) {
            DebugTrace(std::string("closing: ") + error.what());
        } catch (...) {
            DebugTrace("closing: unknown failure");
        }
    }
    if (close)
        event->accept();
    else
        event->ignore();
}

bool Tfzdwmain::FormCloseQuery()
{
    Closing = true;
    // A running session refuses this close at once. The zero timer posts the second close() to the
    // event loop, so it arrives as a fresh close event that asks about the documents then.
    if (m_debugger->IsActive()) {
        // Nothing is asked until the driver is freed; then the stop's continuation closes the
        // window again, outside this close.
        m_debugger->StopDebugger(true, [this] {
            QTimer::singleShot(0, this, [this] { close(); });
        });
        m_debugger->ClearBreakList();
        for (int i = 0; i < m_editorFiles.Count(); ++i) {
            if (IEditorDebugMarks *marks = Supports<IEditorDebugMarks>(m_editorFiles.GetFile(i)))
                marks->ClearBreakpointMarks();
        }
        Closing = false;
        return false;
    }
    // The first refusal ends the loop: with three documents and a "no" at the second, the third is
    // not asked about and Closing drops back to false. Without documents the close is allowed.
    bool mayClose = true;
    for (int i = 0; i < m_editorFiles.Count() && mayClose; ++i)
        mayClose = AskSaveDocument(m_editorFiles.GetFile(i));
    Closing = mayClose;
    return mayClose;
}

// The settings go first because saveenv reads the open documents, their bookmarks and the current
// tab, all of which are gone further down. m_closed is set last, once everything is torn down.
void Tfzdwmain::FormClose()
{
    saveenv();
    deletePlacesBar();
    OpeningFiles = true;
    // Each document loses its tab, with the tab set's handlers quiet, before it is freed.
    m_fileTabs->blockSignals(true);
    for (int i = 0; i < m_editorFiles.Count(); ++i) {
        TeditorfileBase *document = m_editorFiles.GetFile(i);
        if (document->TabItem)
            m_tabSet->DeleteTab(document->TabItem);
        document->TabItem = nullptr;
    }
    m_fileTabs->blockSignals(false);
    m_editorFiles.Clear();
    m_documents.clear();
    OpeningFiles = false;
    m_closed = true;
}

// A window minimised from the maximised state can carry both state flags, so this may hold while
// it is minimised.
bool Tfzdwmain::showingMaximized() const
{
    return windowState().testFlag(Qt::WindowMaximized);
}

void Tfzdwmain::saveenv()
{
    IniFile settings(GetIniFileName());
    settings.WriteBool("zdwform-search", "matchcase", m_matchCase);
    settings.WriteString("DESKTOP_LIST", "DEBUG_DESKTOP", DebugDesktop);
    // Maximised is tested first and wins over minimised: 2 is maximised, 1 minimised, 0 normal.
    const int size = showingMaximized() ? 2 : (isMinimized() ? 1 : 0);
    settings.WriteInteger("zdwform", "size", size);
    settings.WriteInteger("zdwform", "menupage", m_menuPage);
    // A maximised window keeps the placement of its last normal close.
    if (!showingMaximized()) {
        // normalGeometry gives the rectangle the window returns to, so a minimised window still
        // stores a usable placement.
        const QRect placement = normalGeometry();
        settings.WriteInteger("zdwform", "top", placement.top());
        settings.WriteInteger("zdwform", "left", placement.left());
        settings.WriteInteger("zdwform", "height", placement.height());
        settings.WriteInteger("zdwform", "width", placement.width());
    }
    settings.WriteString("lastproject", "dir", m_dialogFolder);
    settings.WriteInteger("LAST_STYLE", "TOOLBAR_STYLE", m_toolbarStyle);
    m_parts.Seams.RecentLists->SaveRecentLists(settings);
    // These options have no variable read here; the check mark of the action is the value that
    // gets stored.
    settings.WriteBool("editoptions", "recall", m_actions.Get("RecallOpenFilesAct").Checked());
    settings.WriteBool("editoptions", "orderfiles", m_actions.Get("ActionOrderOpenFiles").Checked());
    settings.WriteBool("editOptions", "CollapsMenu", m_actions.Get("MenuHide").Checked());
    settings.WriteBool("zdwform", "userini", m_actions.Get("iniuser").Checked());
    // Names are numbered from 1: two documents give count 2 with f1 and f2. Names left from a
    // longer list are not erased here, so count marks where the list ends.
    settings.WriteInteger("openfiles", "count", m_editorFiles.Count());
    // Each document adds its own bookmarks in the loop, so the section is emptied once before it;
    // otherwise entries of documents no longer open would remain.
    settings.EraseSection("BOOKMARKS");
    for (int i = 0; i < m_editorFiles.Count(); ++i) {
        TeditorfileBase *document = m_editorFiles.GetFile(i);
        settings.WriteString("openfiles", "f" + std::to_string(i + 1), document->FullName);
        if (IEditorBookmarks *bookmarks = Supports<IEditorBookmarks>(document))
            bookmarks->SaveBookmarks(settings);
    }
    settings.WriteString("openfiles", "projectfile", ProjectBaseName());
    settings.WriteString("openfiles", "unitfile",
                         m_project.UnitDir + m_project.CompileUnit + ".?");
    settings.WriteString("openfiles", "currentfile", ActiveTabFileName());
    settings.WriteString("default", "includes", m_project.IncludePath);
    settings.WriteString("default", "dir", currentFolder());
    settings.WriteString("compiler", "name", SelectedCompilerId());
    m_parts.Seams.Find->SaveFindHistory(settings);
    m_parts.Seams.Desktops->SaveDesktop("LAST_DESKTOP_F4380F3D-2D3E-4DD7-9CBB-58BEBB589415-");
    m_parts.Seams.Navigator->SaveProjectList();
    // createActions ties menu actions to tool slots 1 to 20, so slot 22 is not among those and is
    // started from here.
    RunUserTool(22);
    m_parts.Seams.Find->SaveSearchMru(settings);
}

std::string Tfzdwmain::ActiveTabFileName() const
{
    TeditorfileBase *document = m_tabSet->DocumentAt(m_fileTabs->currentIndex());
    return document ? document->FileName : std::string();
}

} // namespace qvx
