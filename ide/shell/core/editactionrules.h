// When the main window's editing and search actions are enabled: one table row per action
// naming the capability interface it asks of the active document and the condition on top
// (can undo, caret at a brace, a word at the caret ...), plus the rows' check marks and
// captions. The rules are installed as the actions' update handlers, so the action list's
// update run evaluates them; the main window gives the actions their execute handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "ide/shell/core/zdwactionrows.h"

namespace qvx {

class TActionList;
class TeditorfileBase;

// The interface an action asks of the active document.
enum class EditNeed : std::uint8_t {
    Nothing, // no document needed
    Undo,
    Clipboard,
    Selection,
    Find,
    Caret,
    BraceMatch,
    Format,
    Indent,
    CommentToggle,
    Bookmarks,
    SpellCheck,
};

// The condition on top of the interface.
enum class EditCondition : std::uint8_t {
    None,               // the interface is enough
    Always,             // enabled whatever the document
    CanUndo,
    CanRedo,
    CanCut,
    CanCopy,
    CanPaste,
    AtBrace,
    MainEditorCanPaste, // the main editor control, whatever the document
    WordAtCaret,        // the word at the active document's caret is not empty
    FileNameAtCaret,    // the file name at the caret is not empty
};

// How the caption follows the word at the caret.
enum class EditCaption : std::uint8_t {
    Fixed,
    FindNextWord, // "Find Next \"<word>\"", "Find Next Word" when disabled
    FindWord,     // "Find \"<word>\""
};

struct EditActionRule {
    ActionName Action;
    EditNeed Need;
    EditCondition Condition = EditCondition::None;
    // Without the interface the action keeps whatever state it had (Cut).
    bool KeepWithoutInterface = false;
    // Checked while the bookmark of the action's tag is set.
    bool CheckedByBookmark = false;
    EditCaption Caption = EditCaption::Fixed;
};

std::span<const EditActionRule> EditActionRules();

// What the rules read beyond the document's interfaces.
struct EditActionContext {
    std::function<TeditorfileBase *()> ActiveDocument;
    std::function<std::string()> WordAtCursor;
    std::function<bool()> MainEditorCanPaste;
};

// An action's state after its rule; an empty field is left as it was.
struct EditActionState {
    std::optional<bool> Enabled;
    std::optional<bool> Checked;
    std::optional<std::string> Caption;
    friend bool operator==(const EditActionState &, const EditActionState &) = default;
};

EditActionState EvaluateEditRule(const EditActionRule &rule, std::intptr_t tag,
                                 const EditActionContext &context);

// Every row's rule becomes its action's update handler.
void InstallEditActionRules(TActionList &actions, EditActionContext context);

} // namespace qvx
