/*
 * Shows editor documents in a dockable window of their own: a tab bar, one editor shared by its
 * tabs, and a status bar. A document arrives by a drop on the tab bar or through OpenEditorWindow,
 * and both routes end in MoveDocument, which detaches it from its former tab set and editor before
 * attaching it here. Changing tabs activates another document on the same editor. Work that could
 * destroy a window or move a tab in the middle of an event is queued. Once the last tab is gone
 * the window closes and deletes itself.
 */
#include "ide/documents/frmeditorwindow.h"

#include <algorithm>
#include <vector>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/memo/memoeditor.h"
#include "ide/documents/filetabset.h"
#include "ide/documents/memoeditorcontrol.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/memoview.h"
#include "ide/docking/dockinglib.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// Holds the windows in order of creation without owning them: the constructor appends, the
// destructor erases. The list is built on first use, so it does not depend on the order of static
// initialisation.
std::vector<TFRMEditorWindow *> &windowList()
{
    static std::vector<TFRMEditorWindow *> windows;
    return windows;
}

} // namespace

bool CaretContinuation::ColumnChanged(int column, int line, int lineCount)
{
    const bool continues = column == LastColumn && line == LastLine && line < lineCount - 1 &&
                           !(line == 0 && column == 0);
    LastColumn = column;
    LastLine = line;
    return continues;
}

// Panels 0 and 3 are not filled here, and without a list panels 2, 5 and 6 keep their defaults as
// well.
EditorStatusTexts EditorStatusFor(TeditorfileBase *document, const TeditorFileList *list,
                                  bool overwrite)
{
    EditorStatusTexts texts;
    auto &panels = texts.Panels;
    const std::string blanks = "   ";
    panels[1] = blanks;
    if (IEditorCaret *caret = Supports<IEditorCaret>(document))
        panels[1] = std::to_string(caret->GetCaretLine() + 1) + ":" +
                    std::to_string(caret->GetCaretTextCol() + 1);
    if (list) {
        panels[2] = overwrite ? "Overwrite" : "Insert";
        panels[6] = "Unit: " + list->CompileUnit;
        panels[5] = "Pjt: " + ExtractNameOnly(list->ProjectBase);
    }
    if (document) {
        panels[7] = document->FileName;
        panels[4] = document->IsModified() ? "Modified" : " ";
    } else {
        panels[7] = blanks;
        panels[4] = blanks;
    }
    return texts;
}

QRect EditorWindowGeometry(QSize screen)
{
    const int width = screen.width();
    const int height = screen.height();
    // A 1920 by 1080 screen gives x 192, y 270, width 1440 and height 540. The place is relative
    // to the screen's own corner; the caller adds the screen's origin.
    return {qRound(width * 0.1), height / 4, width * 3 / 4, height / 2};
}

void MoveDocumentToTabSet(TeditorfileBase &document, FileTabSet &target,
                          const TcontrolOptions &options, TControlObject *parent)
{
    if (document.TabSet == &target)
        return;
    // The editor it leaves lets go of it: two editors must never share a source, and the one
    // left behind may outlive the document.
    if (auto *memo = dynamic_cast<TeditorFileMemo *>(&document); memo && memo->ShownInEditor())
        memo->Editor->Memo().SetMemoSource(nullptr);
    if (TEditorTabSet *other = document.TabSet; other && document.TabItem) {
        TEditorTab *tab = document.TabItem;
        // The links are cleared before the tab is deleted, so code that runs during DeleteTab or
        // Changed no longer finds the document tied to the old set. That is why the tab is kept in
        // a local.
        document.TabItem = nullptr;
        document.TabSet = nullptr;
        other->DeleteTab(tab);
        other->Changed(other->TabIndex());
        if (auto *tabs = dynamic_cast<FileTabSet *>(other)) {
            if (auto *window = qobject_cast<TFRMEditorWindow *>(tabs->Tabs().window())) {
                // EditorTabDeleted releases the window when no tab is left, so it has to wait
                // until this move has finished with the old tab set.
                QPointer<TFRMEditorWindow> heard(window);
                QMetaObject::invokeMethod(
                    window,
                    [heard] {
                        if (heard)
                            heard->EditorTabDeleted();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    document.TabSet = &target;
    // The tab learns its document only after the controls are attached. QTabBar makes the first
    // tab of an empty bar current at once, and a tab change heard at that moment must not activate
    // a document that has no controls yet.
    document.TabItem = target.AddTab();
    document.AttachControls(options, parent);
    document.TabItem->SetDocument(&document);
    document.UpdateTabCaption();
    document.TabItem->SetImageIndex(document.ImageIndex);
    document.TabItem->SetCloseButton(true);
    target.SetTabIndex(target.IndexOfTab(document.TabItem));
}

TFRMEditorWindow::TFRMEditorWindow(TDockingLib &docking, QWidget *owner, TeditorFileList *list)
    : TDockForm(docking, owner), DocumentList(list), m_styler(std::make_unique<CStyler>())
{
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("FRMEditorWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TheTabset"));
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(true);
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    m_tabs->setAcceptDrops(true);
    m_tabs->installEventFilter(this);
    layout->addWidget(m_tabs);
    m_tabSet = std::make_unique<FileTabSet>(*m_tabs, [this](int index) { tabChange(index); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        guardedSlot("TFRMEditorWindow.TabChange", [this, index] { tabChange(index); });
    });
    connect(m_tabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        guardedSlot("TFRMEditorWindow.TabClose", [this, index] { tabCloseRequested(index); });
    });

    m_area = new QStackedWidget(this);
    layout->addWidget(m_area, 1);
    m_editor = new MemoView(m_area);
    m_editor->setObjectName(QStringLiteral("Editor"));
    MemoCore &memo = m_editor->Memo();
    // The preset goes first so that the settings below have the last word.
    ApplyFloatingEditorPreset(memo);
    // The caret rules below stand in for the editor's own expansion past the line ends.
    memo.Properties.AutoExpand = false;
    memo.SetUseStyler(true);
    memo.OnColumnChange = [this](int column) { columnChanged(column); };
    memo.OnCursorChange = [this] { cursorChanged(); };
    memo.OnKeyPress = [this](char &) { keyPressed(); };
    memo.OnChange = [this] { UpdateStatusBar(); };
    m_editorControl = std::make_unique<TMemoViewControl>(*m_area, *m_editor);
    m_stylerOption = std::make_unique<TStylerOption>(*m_styler);
    m_editor->hide();

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("EditorStatusBar"));
    status->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        // Only the file name panel stretches; the others take the width of their text.
        status->addWidget(m_panels[i], i == 7 ? 1 : 0);
    }
    layout->addWidget(status);
    windowList().push_back(this);
}

TFRMEditorWindow::~TFRMEditorWindow()
{
    // The tab bar and the editor are child widgets, which Qt deletes after this class's members
    // are gone. Their signals, event filter and callbacks all lead back to this object, so they
    // are cut here, and the editor lets go of a source that belongs to a document.
    std::erase(windowList(), this);
    m_tabs->disconnect(this);
    m_tabs->removeEventFilter(this);
    MemoCore &memo = m_editor->Memo();
    memo.OnColumnChange = nullptr;
    memo.OnCursorChange = nullptr;
    memo.OnKeyPress = nullptr;
    memo.OnChange = nullptr;
    memo.SetMemoSource(nullptr);
}

TcontrolOptions TFRMEditorWindow::ControlOptions() const
{
    return {m_editorControl.get(), m_stylerOption.get()};
}

void TFRMEditorWindow::MoveDocument(TeditorfileBase *document)
{
    if (!document || document->TabSet == m_tabSet.get())
        return;
    MoveDocumentToTabSet(*document, *m_tabSet, ControlOptions(), this);
    // Activation is not left to the tab signal: QTabBar sends no currentChanged when the selected
    // index stays the same, as it does for the first tab.
    document->ActivateLocked();
    m_editor->setVisible(m_tabs->count() > 0);
    UpdateStatusBar();
    if (DocumentList)
        DocumentList->ClearCurrent();
}

void TFRMEditorWindow::MoveDocumentMessage(TeditorfileBase *document)
{
    // Queued: the document may have been closed since the drop.
    if (!document || (DocumentList && DocumentList->IndexOf(document) < 0))
        return;
    MoveDocument(document);
    // Tabs the user can drag keep the user's order; only a fixed tab bar is sorted again after a
    // drop.
    if (!m_tabs->isMovable())
        SortTabs();
}

void TFRMEditorWindow::SortTabs()
{
    m_tabSet->SortByCaption();
}

TeditorfileBase *TFRMEditorWindow::GetActiveHelper()
{
    return m_tabSet->DocumentAt(m_tabs->currentIndex());
}

void TFRMEditorWindow::UpdateStatusBar()
{
    const EditorStatusTexts texts =
        EditorStatusFor(GetActiveHelper(), DocumentList, m_editor->Memo().Overwrite());
    // Starts at 1, so the label of panel 0 stays empty.
    for (std::size_t i = 1; i < m_panels.size(); ++i)
        m_panels[i]->setText(qtText(texts.Panels[i]));
}

// Arrives queued after a document has moved to another tab set. With tabs left the current one is
// announced again; with none the window goes without a close query, as there is no document to ask
// about.
void TFRMEditorWindow::EditorTabDeleted()
{
    DebugTrace("Do Tab Delete");
    const bool tabsLeft = m_tabs->count() > 0;
    m_editor->setVisible(tabsLeft);
    if (tabsLeft)
        m_tabSet->Changed(m_tabs->currentIndex());
    else
        undockAndRelease();
    DebugTrace("Done with tab delete");
}

void TFRMEditorWindow::tabChange(int index)
{
    // While the window is going, every tab removed can make another one current. Reacting would
    // load that document into an editor about to be destroyed.
    if (m_releasing)
        return;
    if (TeditorfileBase *document = index >= 0 ? m_tabSet->DocumentAt(index) : nullptr) {
        // The flag holds only during the activation and is reset on an exception too; otherwise
        // later activations would also pass for tab clicks.
        document->ActivatingFromTab = true;
        try {
            document->ActivateLocked();
        } catch (...) {
            document->ActivatingFromTab = false;
            throw;
        }
        document->ActivatingFromTab = false;
        if (isWindow())
            setWindowTitle(qtText(document->FileName));
    }
    const bool tabsLeft = m_tabs->count() > 0;
    m_editor->setVisible(tabsLeft);
    if (tabsLeft)
        UpdateStatusBar();
    else
        closeLater();
    if (DocumentList)
        DocumentList->ClearCurrent();
}

void TFRMEditorWindow::tabCloseRequested(int index)
{
    TeditorfileBase *document = m_tabSet->DocumentAt(index);
    if (!document)
        return;
    // An unset OnTabCanClose counts as consent; a set one can veto by returning false.
    if (OnTabCanClose && !OnTabCanClose(document))
        return;
    if (OnTabClose)
        OnTabClose(document);
    // The document may be freed by now, so only the tab count is consulted.
    m_editor->setVisible(m_tabs->count() > 0);
}

// The close is queued because tabChange can run inside the tab bar's own signal, and closing asks
// and detaches documents.
void TFRMEditorWindow::closeLater()
{
    QPointer<TFRMEditorWindow> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->close();
        },
        Qt::QueuedConnection);
}

bool TFRMEditorWindow::FormCloseQuery()
{
    if (m_releasing)
        return true;
    // Set before any document is touched: it silences tabChange during the loop and makes a second
    // query return at once, so nobody is asked twice.
    m_releasing = true;
    // Every document is asked once: closed when it may be, else it goes back to the main
    // window. None stays attached to this window's editor, which goes with the window.
    std::vector<TeditorfileBase *> documents;
    // The documents are collected first because closing or returning one removes its tab and
    // shifts the rest: after tab 0 goes, the former tab 1 is tab 0, and a loop counting on would
    // skip it.
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (TeditorfileBase *document = m_tabSet->DocumentAt(i))
            documents.push_back(document);
    }
    for (TeditorfileBase *document : documents) {
        const bool closes = !OnTabCanClose || OnTabCanClose(document);
        if (closes && OnTabClose) {
            OnTabClose(document);
            // The close may have freed it: only a document still listed may be touched.
            if (!DocumentList || DocumentList->IndexOf(document) < 0)
                continue;
        }
        // Reached by a document that may not close, that has no close handler, or that is still
        // listed after its close; it goes back only if it still sits on this tab set.
        if (document->TabSet == m_tabSet.get())
            returnDocument(document);
    }
    m_editor->Memo().SetMemoSource(nullptr);
    return true;
}

void TFRMEditorWindow::returnDocument(TeditorfileBase *document)
{
    if (OnReturnDocument)
        OnReturnDocument(document);
    // DeleteTab can change the current tab, but FormCloseQuery, the only caller, has set
    // m_releasing, so tabChange ignores it.
    if (document->TabSet == m_tabSet.get()) {
        // No window took it: it leaves this one with no tab.
        if (document->TabItem)
            m_tabSet->DeleteTab(document->TabItem);
        document->TabItem = nullptr;
        document->TabSet = nullptr;
    }
    // Whatever took it, nothing of this window's stays with it.
    if (auto *memo = dynamic_cast<TeditorFileMemo *>(document);
        memo && memo->Editor == m_editorControl.get()) {
        if (memo->ShownInEditor())
            memo->Editor->Memo().SetMemoSource(nullptr);
        memo->Editor = nullptr;
    }
    // Only links that still point into this window are cleared; those the new owner has already
    // set stay as they are.
    if (document->Control == &m_editorControl->Control())
        document->Control = nullptr;
    if (document->Parent == this)
        document->Parent = nullptr;
}

void TFRMEditorWindow::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    TDockForm::closeEvent(event);
    if (!isWindow() && DockingLib)
        DockingLib->UnDockForm(this);
    hide();
    // Deletion waits for the event loop, since QWidget::close still uses the widget after this
    // handler returns.
    deleteLater();
}

void TFRMEditorWindow::undockAndRelease()
{
    m_editor->Memo().SetMemoSource(nullptr);
    if (!isWindow() && DockingLib)
        DockingLib->UnDockForm(this);
    m_releasing = true;
    hide();
    deleteLater();
}

bool TFRMEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tabs)
        return TDockForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        TeditorfileBase *document =
            DocumentList ? DraggedDocument(*drag->mimeData(), *DocumentList) : nullptr;
        // A tab of this window is refused, which leaves only documents from elsewhere to be
        // dropped. Returning true keeps the tab bar from handling the drag itself.
        if (document && document->TabSet != m_tabSet.get())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        TeditorfileBase *document =
            DocumentList ? DraggedDocument(*drop->mimeData(), *DocumentList) : nullptr;
        if (!document) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The move waits until the drop has been delivered, because it deletes a tab in the set
        // the drag came from. Window and document may both go meanwhile: QPointer covers the one,
        // the list check in MoveDocumentMessage the other.
        QPointer<TFRMEditorWindow> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, document] {
                if (self)
                    guardedSlot("TFRMEditorWindow.MoveEditorFile",
                                [&] { self->MoveDocumentMessage(document); });
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void TFRMEditorWindow::columnChanged(int column)
{
    MemoCore &memo = m_editor->Memo();
    const int line = memo.CurY();
    // Called even while m_continuing is set, because it also records the place for the next
    // comparison.
    const bool continues = m_caret.ColumnChanged(column, line, memo.LineCount());
    if (!continues || m_continuing)
        return;
    // Setting the caret can call back into these handlers; the flag keeps them from moving it
    // again.
    m_continuing = true;
    memo.SetCurY(line + 1);
    memo.SetCurX(0);
    m_continuing = false;
    m_caret = {0, line + 1};
}

void TFRMEditorWindow::cursorChanged()
{
    MemoCore &memo = m_editor->Memo();
    if (!m_continuing && memo.CurY() < memo.LineCount()) {
        // The caret may stand just behind the last character but no further: on a line of 12
        // characters column 12 stays and column 30 becomes 12. The line check before it covers a
        // caret row beyond the text.
        const auto length = static_cast<int>(memo.ActiveLines().Line(memo.CurY()).size());
        if (memo.CurX() > length) {
            m_continuing = true;
            memo.SetCurX(length);
            m_continuing = false;
            m_caret = {memo.CurX(), memo.CurY()};
        }
    }
    UpdateStatusBar();
}

void TFRMEditorWindow::keyPressed()
{
    if (IEditorFolding *folding = Supports<IEditorFolding>(GetActiveHelper()))
        folding->RefreshFolds();
}

TFRMEditorWindow *OpenEditorWindow(TDockingLib &docking, QWidget *owner, TeditorfileBase *document,
                                   bool showActiveLine, EditorWindowPopups popups,
                                   TeditorFileList *list)
{
    // The window deletes itself when closed, so the caller must not delete it or rely on the
    // pointer afterwards.
    auto *window = new TFRMEditorWindow(docking, owner, list);
    MemoCore &memo = window->Editor().Memo();
    memo.Properties.ActiveLine.ActiveLineAtCursor = true;
    memo.Properties.ActiveLine.ShowActiveLine = showActiveLine;
    window->Editor().SetPopupMenu(popups.Editor);
    if (QMenu *menu = popups.Form) {
        window->setContextMenuPolicy(Qt::CustomContextMenu);
        // With the menu as the connection's context object, Qt drops the connection when the menu
        // is destroyed. The click position is local to the window, while popup expects screen
        // coordinates.
        QObject::connect(window, &QWidget::customContextMenuRequested, menu,
                         [window, menu](QPoint at) { menu->popup(window->mapToGlobal(at)); });
    }
    if (document) {
        window->MoveDocument(document);
        window->setWindowTitle(qtText(document->FileName));
    }
    window->Editor().setVisible(document != nullptr);
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // On a second screen that begins at x 1920 and is 1920 wide, the window starts at 192 + 1920 =
    // 2112.
    window->setGeometry(EditorWindowGeometry(area.size()).translated(area.topLeft()));
    window->show();
    return window;
}

int EditorWindowCount()
{
    // A closed window still counts until its deferred deletion has run, and the indexes of later
    // windows then move down by one.
    return static_cast<int>(windowList().size());
}

TFRMEditorWindow *GetEditorWindow(int index)
{
    if (index < 0 || index >= EditorWindowCount())
        return nullptr;
    return windowList()[static_cast<std::size_t>(index)];
}

} // namespace qvx
