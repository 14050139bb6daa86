// The main window's window actions: the editor area floating in a window of its own and docked
// back, the editor pop-up of a document, the editor-properties round trip and the styling of
// the floating editor windows.
#include "ide/shell/zdwmain.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/memo/memoeditor.h"
#include "ide/documents/frmeditorproperties.h"
#include "ide/documents/frmeditorwindow.h"
#include "ide/documents/frmfloatingdocksite.h"
#include "ide/documents/memoeditorcontrol.h"
#include "ide/editor/memoview.h"
#include "ide/shell/core/windowstyle.h"
#include "ide/docking/editordocksite.h"
#include "ide/shell/documenteditor.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/editorpropertiesseam.h"
#include "ide/shell/reportedaction.h"
#include "ide/shell/windowstylesheet.h"

namespace qvx {

// Returns null for a null document, for another kind of document and for a memo whose editor is
// missing or of another type, since dynamic_cast passes null through. Callers must test the
// result.
MemoView *DocumentEditor(TeditorfileBase *document)
{
    auto *memo = dynamic_cast<TeditorFileMemo *>(document);
    auto *control = memo ? dynamic_cast<TMemoViewControl *>(memo->Editor) : nullptr;
    return control ? &control->View() : nullptr;
}

namespace {

// The result may be null, and both callers test it; seams.EditorProperties itself must be set.
TFrmEditorProperties *editorPropertiesForm(ShellSeams &seams)
{
    return seams.EditorProperties->Dialog();
}

// Returns the styler of the first styler option, or null if the window has none. It points into
// that option, which keeps owning it.
MemoStyler *windowStyler(const TFRMEditorWindow &window)
{
    for (TControlObject *option : window.ControlOptions()) {
        if (auto *styler = dynamic_cast<TStylerOption *>(option))
            return &styler->Styler;
    }
    return nullptr;
}

} // namespace

void Tfzdwmain::wireWindowActions()
{
    wireAction(
        "DockEditorWindowAct", reported("Dock Editor Window", [this] {
            if (EditorAreaDocked())
                floatEditorArea();
            else
                dockEditorArea();
        }),
        [this](TAction &action) { action.SetChecked(EditorAreaDocked()); });
    wireAction("EditorProperties",
               reported("Editor Properties", [this] { editorPropertiesRoundTrip(); }));
}

bool Tfzdwmain::EditorAreaDocked() const
{
    // Docking has no flag of its own: the area counts as docked while no floating site is
    // recorded, so both moves below must keep m_editorFloat up to date.
    return m_editorFloat.isNull();
}

TFrmfloatingDockSite *Tfzdwmain::EditorAreaFloat() const
{
    return m_editorFloat.data();
}

void Tfzdwmain::floatEditorArea()
{
    // Position and visibility are read before the area moves into the site, after which they would
    // describe its new place. isHidden() reports an explicit hide, so an area whose parent is
    // merely not shown still counts as shown.
    const QPoint at = m_editorArea->mapToGlobal(QPoint(0, 0));
    const bool shown = !m_editorArea->isHidden();
    auto *site = new TFrmfloatingDockSite(this);
    site->setWindowTitle(QString());
    site->DockClient(m_editorArea);
    m_editorArea->setVisible(shown);
    // Takes 95 % of the main window's width and 80 % of its height: 1000 by 800 gives 950 by 640.
    // Multiplying first keeps the integer division from losing the fraction.
    site->setGeometry(at.x(), at.y(), width() * 95 / 100, height() * 80 / 100);
    site->show();
    m_editorFloat = site;
}

void Tfzdwmain::dockEditorArea()
{
    const bool shown = !m_editorArea->isHidden();
    // Taking the client out frees the floating site.
    m_editorSite->insertWidget(0, m_editorArea);
    // Index 0 is the place the area was just inserted at; the stretch factor lets it take up spare
    // room in the splitter.
    m_editorSite->setStretchFactor(0, 1);
    m_editorArea->setVisible(shown);
    m_editorFloat = nullptr;
}

void Tfzdwmain::EditorPopup(TeditorfileBase *document)
{
    MemoView *editor = DocumentEditor(document);
    if (!editor || !editor->PopupMenu())
        return;
    // popup() returns at once, so the menu is still open when this method ends.
    editor->PopupMenu()->popup(QCursor::pos());
}

void Tfzdwmain::StyleEditorWindow(TFRMEditorWindow &window)
{
    MemoView &editor = window.Editor();
    bool showActiveLine = ActiveLine.Option;
    // The properties form supplies the styling when there is one; otherwise the stored ActiveLine
    // option decides. The settings written below come after ApplyToEditor, so they are the ones
    // that stand.
    if (TFrmEditorProperties *properties = editorPropertiesForm(m_parts.Seams)) {
        properties->ApplyToEditor(editor, windowStyler(window));
        showActiveLine = properties->ShowActiveLine();
    }
    // The active line follows the caret, shown as the option says.
    ActiveLineSettings &activeLine = editor.Memo().Properties.ActiveLine;
    activeLine.ShowActiveLine = showActiveLine;
    activeLine.ActiveLineAtCursor = true;
    // The status bar's style: the window style's colours over the window's panels.
    window.setStyleSheet(WindowStyleSheet(WindowStyleFor(m_toolbarStyle)));
    // The colours: this window's gutter and tab set.
    const GutterSettings &gutter = MainEditor().Memo().Properties.Gutter;
    // Only the four colours are copied from the main editor; the window's other gutter settings
    // stay its own.
    GutterSettings &windowGutter = editor.Memo().Properties.Gutter;
    windowGutter.GutterColor = gutter.GutterColor;
    windowGutter.GutterColorTo = gutter.GutterColorTo;
    windowGutter.ModifiedColorBkg = gutter.ModifiedColorBkg;
    windowGutter.ModifiedColor = gutter.ModifiedColor;
    editor.invalidateGutter();
    editor.update();
    window.Tabs().setPalette(m_fileTabs->palette());
    window.Tabs().setStyleSheet(m_fileTabs->styleSheet());
}

void Tfzdwmain::editorPropertiesRoundTrip()
{
    TFrmEditorProperties *properties = editorPropertiesForm(m_parts.Seams);
    if (!properties)
        return;
    // The form gets the main editor and the current check states before it is shown, and nothing
    // is read back until it has been accepted.
    properties->SetMainEditor(&MainEditor(), &MainStyler());
    TAction &recall = m_actions.Get("RecallOpenFilesAct");
    TAction &order = m_actions.Get("ActionOrderOpenFiles");
    properties->RecallOpenFiles().setChecked(recall.Checked());
    properties->OrderOpenFiles().setChecked(order.Checked());
    // Cancel keeps everything as it was.
    if (properties->exec() != QDialog::Accepted)
        return;
    recall.SetChecked(properties->RecallOpenFiles().isChecked());
    // Compared before it is stored, so the tabs are reordered only when the option really changed.
    if (properties->OrderOpenFiles().isChecked() != order.Checked()) {
        order.SetChecked(properties->OrderOpenFiles().isChecked());
        OrderOpenFileTabs();
    }
    ActiveLine.Option = properties->ShowActiveLine();
    setActiveLine(false);
    // Stored before the window loop below, because StyleEditorWindow reads m_toolbarStyle for each
    // window's style sheet.
    m_toolbarStyle = properties->ToolbarStyle();
    ApplyWindowStyle();
    m_editorFiles.SetBackupOnSave(properties->GetBackupOnSave());
    for (int i = 0; i < EditorWindowCount(); ++i) {
        if (TFRMEditorWindow *window = GetEditorWindow(i))
            StyleEditorWindow(*window);
    }
}

} // namespace qvx
