// The editing operations undo steps replay through: the editor control's own, so that a
// replayed edit behaves as the user's did. While a step replays, the undo list is busy and
// drops the steps these operations try to record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/textpos.h"

namespace qvx {

// The marks a line removed by an edit carried, given back when the edit is undone.
struct LineMarks {
    int line = 0;
    bool breakpoint = false;
    bool bookmark = false;
    bool modified = false;
    std::vector<int> bookmarkSlots; // the numbered bookmarks that stood on the line
    friend bool operator==(const LineMarks &, const LineMarks &) = default;
};

class UndoTarget {
public:
    virtual ~UndoTarget() = default;

    virtual int LineCount() const = 0;
    virtual std::string LineText(int line) const = 0;
    virtual int CurX() const = 0;
    virtual int CurY() const = 0;
    virtual void SetCurX(int column) = 0; // clamped to the text
    virtual void SetCurY(int line) = 0;

    // Inserts ch at the caret whatever the overwrite mode ('\r' is not passed here).
    virtual void TypeChar(char ch) = 0;
    virtual void NewLine() = 0;     // splits the line at the caret
    virtual void Backspace() = 0;   // deletes left of the caret, joining at column 0
    virtual void DeleteChar() = 0;  // deletes at the caret, joining at the line end
    virtual void DoInsertText(std::string_view text) = 0; // CR LF separates lines
    virtual void DeleteSelection(bool repaint) = 0;
    virtual void IndentLines(int first, int last, int amount) = 0;
    virtual void DeleteCaretLine() = 0;
    virtual void InsertLine(int index, std::string_view text) = 0; // index = LineCount(): append
    virtual void SelectRange(TextPos start, TextPos end) = 0;
    virtual void ResetSelection() = 0; // collapse to the caret
    virtual bool GetAutoIndent() const = 0;
    virtual void SetAutoIndent(bool on) = 0;
    virtual void Repaint() = 0;
    virtual void SetFocus() = 0;
    // Puts the marks back on their line; a target without marks ignores them.
    virtual void RestoreLineMarks(const LineMarks & /*marks*/) {}

    // The undo list changed (a step stored, undone or redone, or the list cleared).
    virtual void OnUndoChange(bool canUndo, bool canRedo) = 0;
};

} // namespace qvx
