// The undo steps: one per edit, with the caret before and after it and the text concerned.
// Consecutive typing or deleting at one place merges into one step (Append). Steps replay
// through the editor control's own editing operations (UndoTarget).
#pragma once

#include <string>
#include <vector>

#include "ide/editor/core/textpos.h"
#include "ide/editor/core/undotarget.h"

namespace qvx {

class UndoStep {
public:
    UndoStep(TextPos before, TextPos after, std::string text)
        : m_before(before), m_after(after), m_text(std::move(text))
    {
    }
    virtual ~UndoStep() = default;
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

    // Merges next into this step when next continues it; the base refuses.
    virtual bool Append(const UndoStep &next);
    virtual void Undo(UndoTarget &target) = 0;
    virtual void Redo(UndoTarget &target) = 0;

    // The step with the caret put where the edit left it, and afterwards where it began
    // (line first, then column, so both are clamped to the text). Undo also gives the lines
    // the edit removed their marks back.
    void PerformUndo(UndoTarget &target);
    void PerformRedo(UndoTarget &target);

    TextPos Before() const { return m_before; }
    TextPos After() const { return m_after; }
    const std::string &Text() const { return m_text; }

    // The marks of the lines the edit removed, by their lines before the edit.
    void SetRemovedMarks(std::vector<LineMarks> marks) { m_removedMarks = std::move(marks); }
    const std::vector<LineMarks> &RemovedMarks() const { return m_removedMarks; }

protected:
    TextPos m_before;
    TextPos m_after;
    std::string m_text;
    std::vector<LineMarks> m_removedMarks;
};

// Typing in insert mode, the Tab key and Enter (text: '\r' and the indent blanks).
class InsertCharUndo : public UndoStep {
public:
    using UndoStep::UndoStep;
    bool Append(const UndoStep &next) override;
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;
};

// Enter, or the smart Tab, that also cut white space: Enter the trailing white space of the
// moved tail and, under auto-indent, its leading blanks; the smart Tab the trailing white
// space of the line. The step keeps what it cut so that undo gives the text back exactly;
// typing after it merges in, but it never merges into an earlier step.
class CutInsertUndo : public InsertCharUndo {
public:
    CutInsertUndo(TextPos before, TextPos after, std::string text, std::string lead,
                  std::string trail, bool autoIndent)
        : InsertCharUndo(before, after, text), m_ownLength(text.size()), m_lead(std::move(lead)),
          m_trail(std::move(trail)), m_autoIndent(autoIndent)
    {
    }
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;
    const std::string &Lead() const { return m_lead; }
    const std::string &Trail() const { return m_trail; }

private:
    std::size_t m_ownLength; // of the text; typing merged in follows
    std::string m_lead;
    std::string m_trail;
    bool m_autoIndent; // Enter ran with AutoIndent on
};

// Typing in overwrite mode over existing characters; Overwritten holds what they were.
class OverwriteInsertCharUndo : public UndoStep {
public:
    OverwriteInsertCharUndo(TextPos before, TextPos after, std::string typed,
                            std::string overwritten)
        : UndoStep(before, after, std::move(typed)), m_overwritten(std::move(overwritten))
    {
    }
    bool Append(const UndoStep &next) override;
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;
    const std::string &Overwritten() const { return m_overwritten; }

private:
    std::string m_overwritten;
};

// Delete and Backspace (a joined line break is the text "\r"). The text holds the deleted
// characters last-deleted first.
class DeleteCharUndo : public UndoStep {
public:
    DeleteCharUndo(TextPos before, TextPos after, std::string text, bool backspace)
        : UndoStep(before, after, std::move(text)), m_backspace(backspace)
    {
    }
    bool Append(const UndoStep &next) override;
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;
    bool IsBackspace() const { return m_backspace; }

private:
    bool m_backspace;
};

// Deleting the caret line: the step knows which line went and whether it was the only one,
// so that undo puts it back where it was, also when it was the last line.
class DeleteLineUndo : public UndoStep {
public:
    DeleteLineUndo(TextPos before, TextPos after, std::string text, int line, bool onlyLine)
        : UndoStep(before, after, std::move(text)), m_line(line), m_onlyLine(onlyLine)
    {
    }
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;
    int Line() const { return m_line; }
    bool WasOnlyLine() const { return m_onlyLine; }

private:
    int m_line;
    bool m_onlyLine;
};

// A step that remembers a selection (ordered: start before end).
class SelUndo : public UndoStep {
public:
    SelUndo(TextPos before, TextPos after, std::string text, TextPos selStart, TextPos selEnd)
        : UndoStep(before, after, std::move(text)), m_selStart(selStart), m_selEnd(selEnd)
    {
    }
    TextPos SelStart() const { return m_selStart; }
    TextPos SelEnd() const { return m_selEnd; }

protected:
    TextPos m_selStart;
    TextPos m_selEnd;
};

// Deleting a selection; undo selects the restored text again.
class DeleteBufUndo : public SelUndo {
public:
    using SelUndo::SelUndo;
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;
};

// Inserting a text (paste, drop, completion).
class PasteUndo : public UndoStep {
public:
    using UndoStep::UndoStep;
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;
};

// Indenting (amount > 0) or unindenting a block of lines. An unindent removes at most the
// amount from each line, so it records what it removed from each line, first to last, and
// undo puts exactly that back.
class IndentUndo : public UndoStep {
public:
    IndentUndo(int first, int last, int amount, std::vector<std::string> removed = {})
        : UndoStep({0, first}, {0, last}, {}), m_amount(amount), m_removed(std::move(removed))
    {
    }
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;
    int Amount() const { return m_amount; }

private:
    int m_amount;
    std::vector<std::string> m_removed;
};

// A stretch of whole lines replaced by others in one edit (formatting): undo puts the old
// lines back, redo the new ones, each as one replacement.
class ReplaceLinesUndo : public UndoStep {
public:
    ReplaceLinesUndo(int first, std::vector<std::string> oldLines,
                     std::vector<std::string> newLines)
        : UndoStep({0, first}, {0, first}, {}),
          m_oldLines(std::move(oldLines)),
          m_newLines(std::move(newLines))
    {
    }
    void Undo(UndoTarget &target) override;
    void Redo(UndoTarget &target) override;

private:
    std::vector<std::string> m_oldLines;
    std::vector<std::string> m_newLines;
};

} // namespace qvx
