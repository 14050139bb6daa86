// The main window's editing actions: each works on the active document through the capability
// interface it needs and does nothing when the document lacks it. When each is enabled is the
// table of core/editactionrules.h; "Copy from File" and "Paste to File" work on the main
// editor's caret and selection.
#include "ide/shell/zdwmain.h"

#include "common/zk_dirs.h"
#include "ide/documents/gotolineform.h"
#include "ide/editor/memoview.h"
#include "ide/shell/core/crlflines.h"
#include "ide/shell/core/editactionrules.h"
#include "ide/shell/core/fileopening.h"
#include "ide/shell/reportedaction.h"
#include "platform/fileio.h"
#include "ui/dialogs.h"

namespace qvx {

namespace {

// An execute handler that runs operation on the active document's interface, when offered.
template <class Interface, class Operation>
TAction::Handler onActive(Tfzdwmain &main, const char *what, Operation operation)
{
    return reported(what, [&main, operation] {
        if (Interface *offered = Supports<Interface>(main.ActiveEditorFile()))
            operation(*offered);
    });
}

// The same for an operation without arguments.
template <class Interface>
TAction::Handler call(Tfzdwmain &main, const char *what, void (Interface::*operation)())
{
    return onActive<Interface>(main, what, [operation](Interface &offered) {
        (offered.*operation)();
    });
}

// The bookmark actions: the operation with the action's tag.
TAction::Handler onBookmark(Tfzdwmain &main, const char *what,
                            void (IEditorBookmarks::*operation)(int))
{
    return [&main, what, operation](TAction &action) {
        reportingFailure(what, [&] {
            if (auto *bookmarks = Supports<IEditorBookmarks>(main.ActiveEditorFile()))
                (bookmarks->*operation)(static_cast<int>(action.Tag()));
        });
    };
}

} // namespace

void Tfzdwmain::wireEditActions()
{
    InstallEditActionRules(m_actions, {[this] { return ActiveEditorFile(); },
                                       [this] { return WordAtCursor(); },
                                       [this] { return MainEditor().Memo().CanPaste(); }});
    const auto on = [this](ActionName name, TAction::Handler execute) {
        m_actions.Get(name).OnExecute = std::move(execute);
    };

    on("ActionEditUndo", call(*this, "Undo", &IEditorUndo::Undo));
    on("RedoAction", call(*this, "Redo", &IEditorUndo::Redo));
    on("ActionEditCut", call(*this, "Cut", &IEditorClipboard::Cut));
    on("ActionEditCopy", call(*this, "Copy", &IEditorClipboard::Copy));
    on("ActionEditPaste", call(*this, "Paste", &IEditorClipboard::Paste));
    on("ActionEditSelectAll", call(*this, "Select All", &IEditorSelection::SelectAll));
    on("ActionEditReplace", call(*this, "Replace", &IEditorFind::ShowReplaceDialog));
    on("ActionEditFindNext", call(*this, "Find Next", &IEditorFind::FindNext));
    on("ActionEditformatSelection", call(*this, "Format Source", &IEditorFormat::FormatSource));
    on("ActionTabIndent", call(*this, "Indent Selection", &IEditorIndent::IndentSelection));
    on("ActionUnindentTab", call(*this, "Unindent Selection", &IEditorIndent::UnindentSelection));
    on("ToggleCommentAct", call(*this, "Toggle Comments", &IEditorCommentToggle::ToggleComment));
    on("SpellCheckCommentsAct",
       call(*this, "Spell Check", &IEditorSpellCheck::SpellCheckComments));
    on("SpellCheckQuoteAct", call(*this, "Spell Check", &IEditorSpellCheck::SpellCheckStrings));
    on("ActionEditMatchBrace",
       onActive<IEditorBraceMatch>(*this, "Match Brace", [](IEditorBraceMatch &brace) {
           brace.GotoMatchingBrace(false);
       }));
    on("ActionEditMatchBraceExt",
       onActive<IEditorBraceMatch>(*this, "Match Brace Extended", [](IEditorBraceMatch &brace) {
           brace.GotoMatchingBrace(true);
       }));
    // Always enabled; a document that cannot encrypt is left alone.
    on("encryptaction", reported("Encrypt", [this] {
           TeditorfileBase *document = ActiveEditorFile();
           if (IEditorEncrypt *encrypt = Supports<IEditorEncrypt>(document))
               encrypt->EncryptToFile(document->FullName + ".encrypted");
       }));

    for (std::size_t i = 0; i < m_actions.Count(); ++i) {
        TAction &action = m_actions.At(i);
        if (action.Category() == "Toggle Bookmarks")
            action.OnExecute =
                onBookmark(*this, "Toggle Bookmark", &IEditorBookmarks::ToggleBookmark);
        else if (action.Category() == "Goto Bookmarks")
            action.OnExecute = [this](TAction &self) {
                reportingFailure("Goto Bookmark",
                                 [&] { GotoBookmark(static_cast<int>(self.Tag())); });
            };
    }

    on("CopyFromFileAct", reported("Copy from File", [this] { copyFromFile(); }));
    on("ActionEditPasteToFile", reported("Paste to File", [this] { pasteToFile(); }));
    on("ActionEditGotoLine", reported("Goto Line", [this] { gotoLineDialog(); }));
    on("OpenFileAtCursorAct", reported("Open File at cursor", [this] { openFileAtCursor(); }));
}

void Tfzdwmain::GotoBookmark(int n)
{
    if (IEditorBookmarks *bookmarks = Supports<IEditorBookmarks>(ActiveEditorFile()))
        bookmarks->GotoBookmark(n);
}

void Tfzdwmain::copyFromFile()
{
    FileDialogRequest request;
    request.folder = m_dialogFolder;
    request.filter = kOpenFilter;
    request.filterIndex = 1;
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return;
    const auto bytes = readFileBytes(chosen->files.front());
    if (!bytes)
        throw std::runtime_error(bytes.error().text());
    // One insertion of all the lines leaves the caret where line after line would.
    if (const std::string lines = CrLfLines(*bytes); !lines.empty())
        MainEditor().Memo().InsertText(lines);
}

void Tfzdwmain::pasteToFile()
{
    const std::string name = chooseSourceFileName();
    if (name.empty())
        return;
    const std::string selected = MainEditor().Memo().GetSelText();
    if (const auto written = writeFileBytes(name, selected); !written)
        throw std::runtime_error(written.error().text());
}

void Tfzdwmain::gotoLineDialog()
{
    IEditorCaret *caret = Supports<IEditorCaret>(ActiveEditorFile());
    if (!caret)
        return;
    TGotoLineForm form(this);
    form.SetLineNumber(caret->GetCaretLine() + 1); // typing replaces it, Enter stays
    form.SelectLineNumber();
    if (form.exec() != QDialog::Accepted)
        return;
    // The dialog may have given the document time to close.
    if (Supports<IEditorCaret>(ActiveEditorFile()) == caret)
        caret->GotoLine(form.GetLineNumber());
}

void Tfzdwmain::openFileAtCursor()
{
    IEditorCaret *caret = Supports<IEditorCaret>(ActiveEditorFile());
    if (!caret)
        return;
    const std::string name = caret->GetFileNameAtCaret();
    // A C source or header not found as named comes from the current or an include folder.
    if (!name.empty())
        OpenFileByExt(name, true);
}

} // namespace qvx
