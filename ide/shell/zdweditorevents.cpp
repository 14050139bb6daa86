// The main window's handlers of the editor's events: the completion list and the hints from
// the compiler's symbol file.
#include <functional>

#include <QMouseEvent>

#include "common/exportframe.h"
#include "ide/documents/core/memo/breakpointeditor.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ide/documents/core/esym/esymfiledata.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memostyler.h"
#include "ide/editor/memoview.h"
#include "ide/shell/core/editorinsight.h"
#include "ide/shell/zdwmain.h"
#include "ui/core/shortcut.h"

namespace qvx {
namespace {

// The editor's mouse as the main window handles it: every press is reported (the last
// clicked editor), a move goes to the debugger's value hints; the right button without a
// selection first moves the caret under the mouse (then the editor's own menu opens), with a
// selection no menu opens at all.
class EditorMouseRule final : public QObject {
public:
    // The rule is made a child of the editor, so Qt deletes it with the editor and the references
    // it keeps to the editor do not outlive their target. Nobody else has to hold or delete the
    // pointer.
    EditorMouseRule(MemoView &editor, std::function<void()> pressed,
                    std::function<void(int x, int y)> moved)
        : QObject(&editor), m_editor(editor), m_pressed(std::move(pressed)),
          m_moved(std::move(moved))
    {
        editor.installEventFilter(this);
    }

protected:
    // Apart from the swallowed context menu, the filter returns false, so the editor still gets
    // the presses and moves it has looked at and handles them in its own way.
    bool eventFilter(QObject *, QEvent *event) override
    {
        MemoCore &memo = m_editor.Memo();
        if (event->type() == QEvent::MouseButtonPress) {
            auto *press = static_cast<QMouseEvent *>(event);
            guardedSlot("EditorMouseDown", [&] { m_pressed(); });
            // With a selection the caret stays put, because moving it would drop the selection the
            // user is clicking on.
            if (press->button() == Qt::RightButton && !memo.HasSelection()) {
                const QPoint at = press->position().toPoint();
                guardedSlot("EditorRightButton", [&] {
                    // The caret is placed as if by the left button, although the right one was
                    // pressed, at the point of this same press.
                    memo.PlaceCaretAtPoint(at.x(), at.y(), MouseButton::Left, 0, false);
                });
            }
        } else if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            guardedSlot("EditorMouseMove", [&] { m_moved(at.x(), at.y()); });
        } else if (event->type() == QEvent::ContextMenu && memo.HasSelection()) {
            // Returning true consumes the event, so the editor does not see it and opens no menu.
            return true;
        }
        return false;
    }

private:
    MemoView &m_editor;
    std::function<void()> m_pressed;
    std::function<void(int x, int y)> m_moved;
};

} // namespace

// Gives a document the focus after two trips through the event queue. The first queued call has
// again false and posts a second one with again true; that one calls FocusEditor. Events already
// waiting are thus handled before the focus moves, and the check that the document is open is made
// on both trips.
void Tfzdwmain::PostActivateEditorFile(TeditorfileBase *document, bool again)
{
    QMetaObject::invokeMethod(
        this,
        [this, document, again] {
            guardedSlot("WM_ACTIVATE_EDITOR_FILE", [&] {
                // The document may have closed while the message waited.
                bool open = false;
                // The pointer is just compared with the open files here and must not be
                // dereferenced before a match is found, since a closed document may already be
                // deleted.
                for (int i = 0; i < m_editorFiles.Count() && !open; ++i)
                    open = m_editorFiles.GetFile(i) == document;
                if (!open)
                    return;
                if (again)
                    document->FocusEditor();
                else
                    PostActivateEditorFile(document, true);
            });
        },
        Qt::QueuedConnection);
}

int Tfzdwmain::projectFileIndex(TeditorfileBase &document)
{
    return m_parts.Seams.Navigator->IndexOfProjectFile(document.FullName);
}

// Replaces the main styler's whole completion list with what the symbol data returns for an empty
// expression and -1 as file and position. The texts are moved out of the local items, which are
// not used afterwards.
void Tfzdwmain::refillStylerCompletion()
{
    std::vector<CompletionItem> items;
    m_symbolData.GetCompletionList(items, {}, -1, -1, -1);
    std::vector<CompletionEntry> &list = MainStyler().AutoCompletion;
    list.clear();
    list.reserve(items.size());
    for (CompletionItem &item : items)
        list.push_back({std::move(item.Text), item.ImageIndex});
}

// The current file is cleared when the click lands in another editor than the last one; further
// clicks in the same editor just refresh the status bar and the help target. The last editor is
// remembered by address and is not dereferenced here.
void Tfzdwmain::editorClicked(const MemoView &editor)
{
    if (m_lastClickedEditor != &editor) {
        m_lastClickedEditor = &editor;
        m_editorFiles.ClearCurrent();
    }
    UpdateStatusBar();
    ClearHelpTarget();
}

// Call this once for an editor: a second call would add another mouse rule and double the signal
// connections. The handlers ask for the active document when an event arrives instead of capturing
// one, so they follow whatever document is active at that moment.
void Tfzdwmain::connectEditorEvents(MemoView &editor, bool mainEditor)
{
    MemoCore &memo = editor.Memo();
    new EditorMouseRule(
        editor, [this, &editor] { editorClicked(editor); },
        [this](int x, int y) {
            if (m_debugger && DebuggerActive())
                m_debugger->EditorMouseMove(x, y);
        });
    connect(&editor, &MemoView::gutterDoubleClicked, this,
            [this](int line) {
                guardedSlot("Tfzdwmain.EditorGutterDoubleClick", [&] {
                    EditorGutterDoubleClick(line);
                });
            });
    memo.OnBeforeAutoCompletion = [](const std::string &, bool &show) { show = true; };
    memo.OnGetAutoCompletionList = [this, &memo](const std::string &,
                                                 std::vector<CompletionEntry> &list) {
        TeditorfileBase *document = ActiveEditorFile();
        if (!document || !ActiveDocumentIsCSource())
            return;
        const int line = memo.CurY();
        const std::string text = memo.ActiveLines().Get(line);
        // The caret may stand beyond the end of the text, so the column is held to the line
        // length: CurX 12 on a line of 8 characters takes all 8.
        const std::size_t column = std::min(text.size(), static_cast<std::size_t>(memo.CurX()));
        const std::string expression = ExtractTrailingExpression(text.substr(0, column));
        std::vector<CompletionItem> items;
        m_symbolData.GetCompletionList(items, expression, projectFileIndex(*document), memo.CurX(),
                                       line);
        list.clear();
        for (CompletionItem &item : items)
            list.push_back({std::move(item.Text), item.ImageIndex});
    };
    memo.OnGetParameterHint = [this, &memo](const std::string &token, std::string &hint,
                                            bool &handled) {
        TeditorfileBase *document = ActiveEditorFile();
        // On these early returns hint and handled stay as the caller set them. While the debugger
        // is active the symbol file gives no hints.
        if (!document || DebuggerActive() || !ActiveDocumentIsCSource())
            return;
        handled = m_symbolData.GetSymbolHint(token, 0, projectFileIndex(*document), hint,
                                             {memo.CurX() + 1, memo.CurY() + 1});
    };
    memo.OnKeyDown = [this, &memo](int &key, int shift) {
        TeditorfileBase *document = ActiveEditorFile();
        if (!document)
            return;
        // Tab with a selection indents the block, Shift+Tab unindents it. The return skips the
        // fold check below; a document without IEditorIndent falls through to it with the key
        // unchanged.
        if (key == vk::Tab && memo.HasSelection()) {
            if (IEditorIndent *indent = Supports<IEditorIndent>(document)) {
                if ((shift & kScShift) != 0)
                    indent->UnindentSelection();
                else
                    indent->IndentSelection();
                key = 0;
                return;
            }
        }
        if (KeyRefreshesFolds(key)) {
            if (IEditorFolding *folding = Supports<IEditorFolding>(document))
                folding->RefreshFolds();
        }
    };
    memo.OnHintForToken = [this, &memo](int x, int y, const std::string &, std::string &hint,
                                        bool &show) {
        TeditorfileBase *document = ActiveEditorFile();
        if (!document || DebuggerActive() || !ActiveDocumentIsCSource() || y < 0
            || y >= memo.LineCount())
            return;
        // The token the memo offers is ignored; the expression is worked out from the line under
        // the mouse, which is why y has to be checked against the line count first.
        const std::string expression = HoverHintExpression(memo.ActiveLines().Get(y), x);
        show = m_symbolData.GetSymbolHint(expression, 0, projectFileIndex(*document), hint,
                                          {x + 1, y + 1});
    };
    // An editor that is not the main one stops here, so its changes and caret moves do not reach
    // the active document through the handlers below.
    if (!mainEditor)
        return;
    memo.OnKeyPress = [this, &memo](char &key) {
        if (key != '}' || !m_parts.Seams.EditorProperties->AutoPositionBrace())
            return;
        if (IEditorAutoBrace *brace = Supports<IEditorAutoBrace>(ActiveEditorFile()))
            brace->KeyTyped(key, memo.CurY(), memo.CurX());
    };
    connect(&editor, &MemoView::changed, this, [this] {
        guardedSlot("EditorChange", [this] {
            if (TeditorfileBase *document = ActiveEditorFile()) {
                document->UpdateTabCaption();
                document->TextChanged();
            }
        });
    });
    connect(&editor, &MemoView::cursorChanged, this, [this] {
        guardedSlot("EditorCursorChange", [this] {
            UpdateStatusBar();
            ClearHelpTarget();
            if (IEditorCaret *caret = Supports<IEditorCaret>(ActiveEditorFile()))
                caret->CaretMoved();
        });
    });
}

} // namespace qvx
