#include "ide/editor/core/undosteps.h"

#include <algorithm>

#include "ide/editor/core/undotarget.h"

namespace qvx {

namespace {

void setCaret(UndoTarget &target, TextPos pos)
{
    target.SetCurY(pos.y);
    target.SetCurX(pos.x);
}

void typeText(UndoTarget &target, const std::string &text)
{
    for (const char ch : text) {
        if (ch == '\r')
            target.NewLine();
        else
            target.TypeChar(ch);
    }
}

// Removes typed characters, last first, each only where it still stands left of the caret.
void removeTyped(UndoTarget &target, const std::string &text)
{
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const int column = target.CurX();
        if (*it == '\r') {
            if (column == 0)
                target.Backspace();
            continue;
        }
        const std::string line = target.LineText(target.CurY());
        if (column > 0 && column <= static_cast<int>(line.size()) && line[column - 1] == *it)
            target.Backspace();
    }
}

} // namespace

bool UndoStep::Append(const UndoStep &)
{
    return false;
}

void UndoStep::PerformUndo(UndoTarget &target)
{
    setCaret(target, m_after);
    Undo(target);
    setCaret(target, m_before);
}

void UndoStep::PerformRedo(UndoTarget &target)
{
    setCaret(target, m_before);
    Redo(target);
    setCaret(target, m_after);
}

bool InsertCharUndo::Append(const UndoStep &next)
{
    const auto *typed = dynamic_cast<const InsertCharUndo *>(&next);
    if (!typed || typed->m_before != m_after)
        return false;
    m_text += typed->m_text;
    m_after = typed->m_after;
    return true;
}

void InsertCharUndo::Undo(UndoTarget &target)
{
    removeTyped(target, m_text);
}

void InsertCharUndo::Redo(UndoTarget &target)
{
    typeText(target, m_text);
}

bool OverwriteInsertCharUndo::Append(const UndoStep &next)
{
    const auto *typed = dynamic_cast<const OverwriteInsertCharUndo *>(&next);
    if (!typed || typed->m_before != m_after)
        return false;
    m_text += typed->m_text;
    m_overwritten += typed->m_overwritten;
    m_after = typed->m_after;
    return true;
}

void OverwriteInsertCharUndo::Undo(UndoTarget &target)
{
    removeTyped(target, m_text);
    typeText(target, m_overwritten);
}

void OverwriteInsertCharUndo::Redo(UndoTarget &target)
{
    // Each typed character replaced one that stood at the caret: take that one out again
    // rather than pushing it to the right.
    for (const char ch : m_text) {
        target.DeleteChar();
        target.TypeChar(ch);
    }
}

bool DeleteCharUndo::Append(const UndoStep &next)
{
    const auto *deleted = dynamic_cast<const DeleteCharUndo *>(&next);
    if (!deleted || deleted->m_backspace != m_backspace || deleted->m_before != m_after)
        return false;
    m_text.insert(0, deleted->m_text);
    m_after = deleted->m_after;
    return true;
}

void DeleteCharUndo::Undo(UndoTarget &target)
{
    for (const char ch : m_text) {
        if (!m_backspace)
            setCaret(target, m_before);
        if (ch == '\r')
            target.NewLine();
        else
            target.TypeChar(ch);
        target.Repaint();
    }
}

void DeleteCharUndo::Redo(UndoTarget &target)
{
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        if (m_backspace)
            target.Backspace();
        else
            target.DeleteChar();
    }
}

void DeleteLineUndo::Undo(UndoTarget &target)
{
    target.ResetSelection();
    if (m_onlyLine) {
        // The only line was emptied, not removed: its text goes back into it.
        setCaret(target, {0, 0});
        target.DoInsertText(m_text);
        return;
    }
    target.InsertLine(m_line, m_text);
}

void DeleteLineUndo::Redo(UndoTarget &target)
{
    setCaret(target, {0, m_line});
    target.DeleteCaretLine();
}

void DeleteBufUndo::Undo(UndoTarget &target)
{
    target.ResetSelection();
    target.DoInsertText(m_text);
    target.SetFocus();
    target.SelectRange(m_selStart, m_selEnd);
}

void DeleteBufUndo::Redo(UndoTarget &target)
{
    TextPos start = m_selStart;
    start.y = std::min(start.y, std::max(target.LineCount() - 1, 0));
    target.SelectRange(start, m_selEnd);
    target.DeleteSelection(true);
}

void PasteUndo::Undo(UndoTarget &target)
{
    target.SelectRange(m_before, m_after);
    target.DeleteSelection(true);
}

void PasteUndo::Redo(UndoTarget &target)
{
    target.ResetSelection();
    target.DoInsertText(m_text);
}

void IndentUndo::Undo(UndoTarget &target)
{
    const int first = m_before.y;
    const int last = m_after.y;
    if (m_amount > 0 || m_removed.empty()) {
        target.IndentLines(first, last, -m_amount);
        return;
    }
    for (int line = first; line <= last; ++line) {
        const auto index = static_cast<std::size_t>(line - first);
        if (index >= m_removed.size() || m_removed[index].empty())
            continue;
        setCaret(target, {0, line});
        target.ResetSelection();
        target.DoInsertText(m_removed[index]);
    }
}

void IndentUndo::Redo(UndoTarget &target)
{
    target.IndentLines(m_before.y, m_after.y, m_amount);
}

} // namespace qvx
