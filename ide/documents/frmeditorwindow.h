// TFRMEditorWindow: a floating editor window. Besides the main window's editor the user can
// open further windows, each a dockable stay-on-top form with its own editor, tab bar and
// status bar. Documents move in by a tab dropped on its tab bar or when the window is opened on
// one; they stay in the main window's document list. While the window is active, the document
// on its current tab is the list's current one (IactiveHelpers).
//
// Closing the window closes its documents through the handlers the main window gives it; a
// document that is not closed then (the save question cancelled) goes back to the main window
// before this one is freed, so that no document is left attached to a freed editor.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ide/docking/dockform.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorfilelist.h"

class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;

namespace qvx {

class CStyler;
class FileTabSet;
class MemoView;
class TMemoViewControl;
class TStylerOption;

// The caret rule of the windows' editors: Right pressed at the end of a line (the column did
// not change on the same line) continues at column 0 of the next line, except on the last line
// and at the very start of the text.
struct CaretContinuation {
    int LastColumn = -1;
    int LastLine = -1;
    // Remembers the place; true when the caret is to continue on the next line.
    bool ColumnChanged(int column, int line, int lineCount);
};

// The status-bar texts for a document (panels 1, 2, 4, 5, 6, 7); list may be none.
struct EditorStatusTexts {
    std::array<std::string, 8> Panels;
};
EditorStatusTexts EditorStatusFor(TeditorfileBase *document, const TeditorFileList *list,
                                  bool overwrite);

// The window's place on a screen of that size.
QRect EditorWindowGeometry(QSize screen);

struct EditorWindowPopups {
    QMenu *Form = nullptr;
    QMenu *Editor = nullptr;
};

class TFRMEditorWindow final : public TDockForm,
                               public IactiveHelpers,
                               public TControlObject,
                               public FloatingEditorWindowKind {
    Q_OBJECT
public:
    TFRMEditorWindow(TDockingLib &docking, QWidget *owner, TeditorFileList *list);
    // Leaves the window list.
    ~TFRMEditorWindow() override;

    // Takes the document from the tab set it is in.
    void MoveDocument(TeditorfileBase *document);
    // WM_MOVE_EDITOR_FILE: the move, then the order of the tabs.
    void MoveDocumentMessage(TeditorfileBase *document);
    void SortTabs();
    void UpdateStatusBar();
    // WM_EDITOR_TAB_DELETED: a tab was taken away by another window.
    void EditorTabDeleted();
    // The close query and the close; true when the window closes.
    bool FormCloseQuery();

    TeditorfileBase *GetActiveHelper() override;
    bool IsFocusOnToolbar() override { return false; }

    MemoView &Editor() const { return *m_editor; }
    QTabBar &Tabs() const { return *m_tabs; }
    FileTabSet &TheTabset() const { return *m_tabSet; }
    QLabel &StatusPanel(int index) const { return *m_panels.at(static_cast<std::size_t>(index)); }
    TcontrolOptions ControlOptions() const;

    TeditorFileList *DocumentList = nullptr;
    // The handlers the main window gives: the close question of a tab's document (true: it may
    // close), its close, and taking back a document that stays open when the window goes.
    std::function<bool(TeditorfileBase *document)> OnTabCanClose;
    std::function<void(TeditorfileBase *document)> OnTabClose;
    std::function<void(TeditorfileBase *document)> OnReturnDocument;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Drops of document tabs on the tab bar.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tabChange(int index);
    void tabCloseRequested(int index);
    void columnChanged(int column);
    void cursorChanged();
    void keyPressed();
    // A document that stays open when the window goes: back to the main window.
    void returnDocument(TeditorfileBase *document);
    void undockAndRelease();
    void closeLater();

    QTabBar *m_tabs = nullptr;
    std::unique_ptr<FileTabSet> m_tabSet;
    QStackedWidget *m_area = nullptr;
    std::unique_ptr<CStyler> m_styler; // before the editor, which paints with it
    MemoView *m_editor = nullptr;
    std::unique_ptr<TMemoViewControl> m_editorControl;
    std::unique_ptr<TStylerOption> m_stylerOption;
    std::array<QLabel *, 8> m_panels{};
    CaretContinuation m_caret;
    bool m_continuing = false; // the caret rules move the caret themselves
    bool m_releasing = false;  // closing: the tabs' changes activate nothing
};

// Moves a document from the tab set it is in to target: the old tab goes (its set's change
// handler runs, an editor window there hears of it), the document is attached with the new
// window's controls and gets a selected tab in target. Its text, caret and undo history go
// with it.
void MoveDocumentToTabSet(TeditorfileBase &document, FileTabSet &target,
                          const TcontrolOptions &options, TControlObject *parent);

// A new window, owned by owner (the main window) and shown; with a document, on it.
TFRMEditorWindow *OpenEditorWindow(TDockingLib &docking, QWidget *owner, TeditorfileBase *document,
                                   bool showActiveLine, EditorWindowPopups popups,
                                   TeditorFileList *list);
int EditorWindowCount();
TFRMEditorWindow *GetEditorWindow(int index);

} // namespace qvx
