/*
 * Works out whether each editing action is enabled, checked or renamed, from a constant table with
 * one row per action. InstallEditActionRules hangs a handler on each action, and that handler
 * passes its row to EvaluateEditRule. The evaluation first asks whether the active document offers
 * the needed interface and only then tests the row's condition. It returns optional fields, and
 * the handler applies just those that are filled.
 */
#include "ide/shell/core/editactionrules.h"

#include <memory>

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ui/core/actionlist.h"

namespace qvx {

namespace {

using N = EditNeed;
using C = EditCondition;

// The bookmark number is not in the row: it comes from the action's tag when the rule is
// evaluated.
constexpr EditActionRule toggle(ActionName action)
{
    return {action, N::Bookmarks, C::None, false, true};
}

// Fields left out take the defaults of EditActionRule. A condition that calls an interface must
// stand beside the need for that same interface, because holds uses the pointer without testing
// it. The table must keep static storage, since the installed handlers refer to its rows.
constexpr EditActionRule kRules[] = {
    {"ActionEditUndo", N::Undo, C::CanUndo},
    {"RedoAction", N::Undo, C::CanRedo},
    {"ActionEditCut", N::Clipboard, C::CanCut, true},
    {"ActionEditCopy", N::Clipboard, C::CanCopy},
    {"ActionEditPaste", N::Clipboard, C::CanPaste},
    {"ActionEditPasteToFile", N::Nothing, C::MainEditorCanPaste},
    {"CopyFromFileAct", N::Nothing, C::Always},
    {"ActionEditSelectAll", N::Selection},
    {"ActionEditFind", N::Find},
    {"ActionEditReplace", N::Find},
    {"ActionEditFindNext", N::Find},
    {"EnterFindText", N::Nothing, C::Always},
    {"FindNextAtCursorAct", N::Nothing, C::WordAtCaret, false, false, EditCaption::FindNextWord},
    {"FileInFileAct", N::Nothing, C::WordAtCaret, false, false, EditCaption::FindWord},
    {"ActionProjectFindText", N::Nothing, C::Always},
    {"ActionEditGotoLine", N::Caret},
    {"ActionEditMatchBrace", N::BraceMatch, C::AtBrace},
    {"ActionEditMatchBraceExt", N::BraceMatch, C::AtBrace},
    {"ActionEditformatSelection", N::Format},
    {"ActionTabIndent", N::Indent},
    {"ActionUnindentTab", N::Indent},
    {"ToggleCommentAct", N::CommentToggle},
    toggle("ToggleBook1"), toggle("ToggleBook2"), toggle("ToggleBook3"), toggle("ToggleBook4"),
    toggle("ToggleBook5"), toggle("ToggleBook6"), toggle("ToggleBook7"), toggle("ToggleBook8"),
    toggle("ToggleBook9"), toggle("ToggleBook10"),
    {"GotoBook0", N::Bookmarks}, {"GotoBook1", N::Bookmarks}, {"GotoBook2", N::Bookmarks},
    {"GotoBook3", N::Bookmarks}, {"GotoBook4", N::Bookmarks}, {"GotoBook5", N::Bookmarks},
    {"GotoBook6", N::Bookmarks}, {"GotoBook7", N::Bookmarks}, {"GotoBook8", N::Bookmarks},
    {"GotoBook9", N::Bookmarks},
    {"SpellCheckCommentsAct", N::SpellCheck},
    {"SpellCheckQuoteAct", N::SpellCheck},
    {"encryptaction", N::Nothing, C::Always},
    {"OpenFileAtCursorAct", N::Caret, C::FileNameAtCaret},
};

// The document may be null here. N::Nothing is answered without looking at it, which lets rows
// such as ActionEditPasteToFile work with no document open.
bool offers(EditNeed need, TeditorfileBase *document)
{
    switch (need) {
    case N::Nothing:
        return true;
    case N::Undo:
        return Supports<IEditorUndo>(document);
    case N::Clipboard:
        return Supports<IEditorClipboard>(document);
    case N::Selection:
        return Supports<IEditorSelection>(document);
    case N::Find:
        return Supports<IEditorFind>(document);
    case N::Caret:
        return Supports<IEditorCaret>(document);
    case N::BraceMatch:
        return Supports<IEditorBraceMatch>(document);
    case N::Format:
        return Supports<IEditorFormat>(document);
    case N::Indent:
        return Supports<IEditorIndent>(document);
    case N::CommentToggle:
        return Supports<IEditorCommentToggle>(document);
    case N::Bookmarks:
        return Supports<IEditorBookmarks>(document);
    case N::SpellCheck:
        return Supports<IEditorSpellCheck>(document);
    }
    return false;
}

// The condition, asked only once the document offers what the row needs.
bool holds(EditCondition condition, TeditorfileBase *document, const std::string &word,
           const EditActionContext &context)
{
    switch (condition) {
    case C::None:
    case C::Always:
        return true;
    case C::CanUndo:
        return Supports<IEditorUndo>(document)->CanUndo();
    case C::CanRedo:
        return Supports<IEditorUndo>(document)->CanRedo();
    case C::CanCut:
        return Supports<IEditorClipboard>(document)->CanCut();
    case C::CanCopy:
        return Supports<IEditorClipboard>(document)->CanCopy();
    case C::CanPaste:
        return Supports<IEditorClipboard>(document)->CanPaste();
    case C::AtBrace:
        return Supports<IEditorBraceMatch>(document)->IsAtBrace();
    case C::MainEditorCanPaste:
        // The callback may be unset, which counts as no; calling an empty std::function would
        // throw.
        return context.MainEditorCanPaste && context.MainEditorCanPaste();
    case C::WordAtCaret:
        return !word.empty();
    case C::FileNameAtCaret:
        return !Supports<IEditorCaret>(document)->GetFileNameAtCaret().empty();
    }
    return false;
}

} // namespace

std::span<const EditActionRule> EditActionRules()
{
    return kRules;
}

EditActionState EvaluateEditRule(const EditActionRule &rule, std::intptr_t tag,
                                 const EditActionContext &context)
{
    EditActionState state;
    // These rows leave before any callback is called, so a check mark or caption set in such a row
    // would have no effect.
    if (rule.Condition == C::Always) {
        state.Enabled = true;
        return state;
    }
    TeditorfileBase *document = context.ActiveDocument ? context.ActiveDocument() : nullptr;
    const bool offered = offers(rule.Need, document);
    std::string word;
    // The word is fetched once and only for rows that test it, so the condition and the caption
    // work from the same text.
    if (rule.Condition == C::WordAtCaret && context.WordAtCursor)
        word = context.WordAtCursor();
    // Without a clipboard interface Cut leaves Enabled empty and the action stays as it was,
    // whereas Copy gets false. The && keeps holds from running when the interface is absent.
    if (offered || !rule.KeepWithoutInterface)
        state.Enabled = offered && holds(rule.Condition, document, word, context);
    if (rule.CheckedByBookmark) {
        auto *bookmarks = Supports<IEditorBookmarks>(document);
        // Without the interface this is false rather than empty, so an old check mark is cleared
        // when the document has no bookmarks.
        state.Checked = bookmarks && bookmarks->IsBookmarkSet(static_cast<int>(tag));
    }
    switch (rule.Caption) {
    case EditCaption::Fixed:
        break;
    case EditCaption::FindNextWord:
        // The word total gives Find Next "total"; an empty word gives the plain text, so the
        // caption does not keep an old word.
        state.Caption = word.empty() ? std::string("Find Next Word") : "Find Next \"" + word + "\"";
        break;
    case EditCaption::FindWord:
        state.Caption = "Find \"" + word + "\"";
        break;
    }
    return state;
}

void InstallEditActionRules(TActionList &actions, EditActionContext context)
{
    // All handlers share one context, which lives as long as the last of them and so outlasts this
    // call.
    const auto shared = std::make_shared<const EditActionContext>(std::move(context));
    for (const EditActionRule &rule : kRules) {
        actions.Get(rule.Action).OnUpdate = [&rule, shared](TAction &action) {
            const EditActionState state = EvaluateEditRule(rule, action.Tag(), *shared);
            // Tests whether a value is present, not what it is: a present false still disables the
            // action.
            if (state.Enabled)
                action.SetEnabled(*state.Enabled);
            if (state.Checked)
                action.SetChecked(*state.Checked);
            if (state.Caption)
                action.SetCaption(*state.Caption);
        };
    }
}

} // namespace qvx
