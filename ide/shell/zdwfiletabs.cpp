// The main window's file tabs beyond change and close: the click, the tab menu, the pictures
// by file type, tabs dropped from floating editor windows, and what a floating editor window
// takes from the main window and gives back.
#include <functional>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>

#include "common/exportframe.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ide/documents/filetabset.h"
#include "ide/documents/frmeditorwindow.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memogutter.h"
#include "ide/editor/memoview.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/ribbonicons.h"
#include "ide/shell/zdwmain.h"
#include "ui/actionbinding.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// Drags over the main tab bar: a document's tab from another window's tab set is taken (the
// move runs after the drop, as a posted message); one from this bar only while tabs may be
// rearranged, and its drop changes nothing.
class MainTabDrops final : public QObject {
public:
    MainTabDrops(QTabBar &tabs, FileTabSet &set, Tfzdwmain &main,
                 std::function<void(QEvent *)> others)
        : QObject(&tabs), m_tabs(tabs), m_set(set), m_main(main), m_others(std::move(others))
    {
        tabs.setAcceptDrops(true);
        tabs.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool dragging = event->type() == QEvent::DragEnter ||
                              event->type() == QEvent::DragMove || event->type() == QEvent::Drop;
        if (!dragging)
            return false;
        // Anything but a document's tab (files from elsewhere) is the main window's to take.
        const QMimeData *data = static_cast<QDropEvent *>(event)->mimeData();
        if (!data || !data->hasFormat(QString::fromLatin1(kDocumentDragMime))) {
            if (event->type() == QEvent::DragMove)
                return false; // keeps the answer the enter got
            m_others(event);
            return true;
        }
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            TeditorfileBase *document = dragged(*drag);
            if (document && (document->TabSet != &m_set || m_tabs.isMovable()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            TeditorfileBase *document = dragged(*drop);
            if (!document || document->TabSet == &m_set) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            m_main.PostMoveEditorFile(document);
            return true;
        }
        default:
            return false;
        }
    }

private:
    TeditorfileBase *dragged(const QDropEvent &event) const
    {
        const QMimeData *data = event.mimeData();
        return data ? DraggedDocument(*data, m_main.EditorFiles()) : nullptr;
    }

    QTabBar &m_tabs;
    FileTabSet &m_set;
    Tfzdwmain &m_main;
    std::function<void(QEvent *)> m_others;
};

} // namespace

void Tfzdwmain::connectFileTabs()
{
    m_tabSet->SetImages([this](int imageIndex) { return TabImage(imageIndex); });
    m_fileTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fileTabs, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        guardedSlot("FileTabs pop-up", [&] { tabPopup(at); });
    });
    new MainTabDrops(*m_fileTabs, *m_tabSet, *this, [this](QEvent *event) {
        if (event->type() == QEvent::DragEnter)
            dragEnterEvent(static_cast<QDragEnterEvent *>(event));
        else
            dropEvent(static_cast<QDropEvent *>(event));
    });
    wireEditorWindowActions();
}

QMenu &Tfzdwmain::TabPopUp()
{
    if (!m_tabPopUp) {
        m_tabPopUp = new QMenu(this);
        m_tabPopUp->setObjectName(QStringLiteral("TabPopUp"));
        m_tabPopUp->addAction(m_binding->qaction("NewEditWindowAct"));
        m_tabPopUp->addAction(m_binding->qaction("DockEditorWindowAct"));
        m_tabPopUp->addSeparator();
        QAction *close = m_tabPopUp->addAction(QStringLiteral("&Close"));
        close->setObjectName(QStringLiteral("TabClose"));
        connect(close, &QAction::triggered, this, [this] {
            guardedSlot("TabPopUp close", [this] {
                if (const int index = m_fileTabs->currentIndex(); index >= 0)
                    tabCloseRequested(index);
            });
        });
    }
    return *m_tabPopUp;
}

void Tfzdwmain::tabPopup(QPoint at)
{
    const int index = m_fileTabs->tabAt(at);
    if (index < 0)
        return;
    m_fileTabs->setCurrentIndex(index);
    TabPopUp().popup(m_fileTabs->mapToGlobal(at));
}

QIcon Tfzdwmain::TabImage(int imageIndex)
{
    if (imageIndex < 0)
        return {};
    // The image lists are the actions' pictures: the action that carries the index draws it.
    for (std::size_t i = 0; i < m_actions.Count(); ++i) {
        const TAction &action = m_actions.At(i);
        if (action.ImageIndex() == imageIndex)
            return RibbonIcon(*style(), action.Name(), qtText(action.Caption()), 0);
    }
    return {};
}

void Tfzdwmain::PostMoveEditorFile(TeditorfileBase *document)
{
    QMetaObject::invokeMethod(
        this,
        [this, document] {
            // The document may have closed while the message waited: only a listed one moves.
            guardedSlot("WM_MOVE_EDITOR_FILE", [&] { MoveEditorFile(document); });
        },
        Qt::QueuedConnection);
}

bool Tfzdwmain::ReturnDocument(TeditorfileBase *document)
{
    if (!document || m_editorFiles.IndexOf(document) < 0 || document->TabSet == m_tabSet.get())
        return false;
    MoveDocumentToTabSet(*document, *m_tabSet, m_editorArea->ControlOptions(), m_editorArea);
    m_editorArea->show();
    document->ActivateLocked();
    m_editorFiles.ClearCurrent();
    UpdateStatusBar();
    return true;
}

void Tfzdwmain::MoveEditorFile(TeditorfileBase *document)
{
    if (ReturnDocument(document))
        OrderOpenFileTabs();
}

void Tfzdwmain::SaveDocument(TeditorfileBase *document)
{
    if (IEditorSave *save = Supports<IEditorSave>(document))
        save->Save();
}

void Tfzdwmain::applyActiveLine(const ActiveLineState &state)
{
    const auto show = [&state](MemoCore &memo) {
        MemoActiveLine marks(memo);
        marks.SetShowActiveLine(state.Show);
        marks.SetShowActiveLineIndicator(state.Indicator);
    };
    MemoCore &main = MainEditor().Memo();
    MemoActiveLine(main).SetActiveLineAtCursor(state.AtCursor);
    show(main);
    // The floating windows take what is shown; their active line keeps following the caret.
    for (int i = 0; i < EditorWindowCount(); ++i) {
        if (TFRMEditorWindow *window = GetEditorWindow(i))
            show(window->Editor().Memo());
    }
}

void Tfzdwmain::FillEditorWindow(TFRMEditorWindow &window)
{
    window.OnTabCanClose = [this](TeditorfileBase *closing) { return AskSaveDocument(closing); };
    window.OnTabClose = [this](TeditorfileBase *closing) { CloseDocument(closing, true); };
    window.OnReturnDocument = [this](TeditorfileBase *back) { ReturnDocument(back); };
    // A rearranged tab carries its caption, picture and document; the selected one is active.
    QTabBar &tabs = window.Tabs();
    FileTabSet &set = window.TheTabset();
    set.SetImages([this](int imageIndex) { return TabImage(imageIndex); });
    connect(&tabs, &QTabBar::tabMoved, &window, [&tabs, &set] {
        guardedSlot("EditorWindow tab moved", [&] {
            if (TeditorfileBase *document = set.DocumentAt(tabs.currentIndex()))
                document->ActivateLocked();
        });
    });
    tabs.setMovable(!m_actions.Get("ActionOrderOpenFiles").Checked());
    connectEditorEvents(window.Editor(), false);
    // Editor properties, the status bar's style and the colours, as the properties dialog
    // gives them to every floating window.
    StyleEditorWindow(window);

    // The active line as the main editor shows it now, a debug session's display included.
    MemoActiveLine marks(window.Editor().Memo());
    marks.SetShowActiveLine(ActiveLine.Show || ActiveLine.Option);
    marks.SetShowActiveLineIndicator(ActiveLine.Indicator);
    window.setPalette(palette());
    window.Editor().update();
}

TFRMEditorWindow *Tfzdwmain::NewEditorWindow(TeditorfileBase *document)
{
    const bool showActiveLine = MainEditor().Memo().Properties.ActiveLine.ShowActiveLine;
    TFRMEditorWindow *window =
        OpenEditorWindow(*m_docking, this, nullptr, showActiveLine, {}, &m_editorFiles);
    FillEditorWindow(*window);
    if (document) {
        window->MoveDocument(document);
        window->setWindowTitle(qtText(document->FileName));
        window->Editor().show();
    }
    return window;
}

void Tfzdwmain::wireEditorWindowActions()
{
    wireAction(
        "NewEditWindowAct",
        [this](TAction &) {
            TeditorfileBase *document = m_tabSet->DocumentAt(m_fileTabs->currentIndex());
            if (!document)
                return;
            NewEditorWindow(document);
            OrderOpenFileTabs();
        },
        [this](TAction &action) {
            TeditorfileBase *active = ActiveEditorFile();
            action.SetEnabled(active && active->TabSet == m_tabSet.get());
        });
}

} // namespace qvx
