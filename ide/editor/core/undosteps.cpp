#include "ide/editor/core/undosteps.h"

#include <algorithm>
#include <string_view>

#include "ide/editor/core/textcells.h"
#include "ide/editor/core/undotarget.h"

namespace qvx {

namespace {

void setCaret(UndoTarget &target, TextPos pos)
{
    target.SetCurY(pos.y);
    target.SetCurX(pos.x);
}

void typeText(UndoTarget &target, std::string_view text)
{
    for (const char ch : text) {
        if (ch == '\r')
            target.NewLine();
        else
            target.TypeChar(ch);
    }
}

// Removes exactly the bytes from..to of the caret line, whatever Backspace or Delete would
// take there (a smart unindent, a whole character that the bytes are only part of).
void removeBytes(UndoTarget &target, int from, int to)
{
    const int line = target.CurY();
    target.SelectRange({from, line}, {to, line});
    target.DeleteSelection(false);
}

// Calls visit(character) for each character of text, last first.
template <class Visit>
void forEachCharBackwards(std::string_view text, Visit &&visit)
{
    for (int end = static_cast<int>(text.size()); end > 0;) {
        const int start = PrevCharColumn(text, end);
        visit(text.substr(std::size_t(start), std::size_t(end - start)));
        end = start;
    }
}

// Removes typed characters, last first, each only where it still stands left of the caret.
void removeTyped(UndoTarget &target, std::string_view text)
{
    forEachCharBackwards(text, [&](std::string_view typed) {
        const int column = target.CurX();
        if (typed == "\r") {
            if (column == 0)
                target.Backspace();
            return;
        }
        const std::string line = target.LineText(target.CurY());
        const int from = column - static_cast<int>(typed.size());
        if (from >= 0 && column <= static_cast<int>(line.size()) &&
            std::string_view(line).substr(std::size_t(from), typed.size()) == typed)
            removeBytes(target, from, column);
    });
}

// A line break put back exactly: the plain insertion, which, unlike Enter, cuts nothing.
void insertLineBreak(UndoTarget &target)
{
    target.ResetSelection();
    target.DoInsertText("\r\n");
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
    for (const LineMarks &marks : m_removedMarks)
        target.RestoreLineMarks(marks);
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
    if (!typed || typed->m_before != m_after || dynamic_cast<const CutInsertUndo *>(&next))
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

void CutInsertUndo::Undo(UndoTarget &target)
{
    const std::string_view text = m_text;
    const std::string_view own = text.substr(0, m_ownLength);
    removeTyped(target, text.substr(m_ownLength));
    if (own.starts_with('\r')) {
        // The new line holds the indent, then the tail without what was cut.
        removeTyped(target, own.substr(1));
        target.Backspace();
        for (const char ch : m_lead)
            target.TypeChar(ch);
    } else {
        removeTyped(target, own);
    }
    if (!m_trail.empty()) {
        target.SetCurX(static_cast<int>(target.LineText(target.CurY()).size()));
        for (const char ch : m_trail)
            target.TypeChar(ch);
    }
}

void CutInsertUndo::Redo(UndoTarget &target)
{
    const std::string_view text = m_text;
    const std::string_view own = text.substr(0, m_ownLength);
    if (own.starts_with('\r')) {
        // The line is as Enter found it, so Enter under the same setting cuts the same.
        target.SetAutoIndent(m_autoIndent);
        target.NewLine();
        target.SetAutoIndent(false);
    } else {
        typeText(target, own);
        const TextPos caret{target.CurX(), target.CurY()};
        const int length = static_cast<int>(target.LineText(caret.y).size());
        const int trail = static_cast<int>(m_trail.size());
        if (trail > 0 && trail <= length) {
            removeBytes(target, length - trail, length);
            setCaret(target, caret);
        }
    }
    typeText(target, text.substr(m_ownLength));
}

void OverwriteInsertCharUndo::Redo(UndoTarget &target)
{
    // Each typed character replaced one that stood at the caret: take that one out again
    // rather than pushing it to the right.
    std::vector<std::string_view> typed;
    forEachCharBackwards(m_text, [&](std::string_view ch) { typed.push_back(ch); });
    for (auto ch = typed.rbegin(); ch != typed.rend(); ++ch) {
        target.DeleteChar();
        for (const char byte : *ch)
            target.TypeChar(byte);
    }
}

bool DeleteCharUndo::Append(const UndoStep &next)
{
    // Marks are kept by the lines they stood on when the step was made; a later join into
    // this step would file them under a line that has moved since.
    const auto *deleted = dynamic_cast<const DeleteCharUndo *>(&next);
    if (!deleted || deleted->m_backspace != m_backspace || deleted->m_before != m_after ||
        !deleted->m_removedMarks.empty())
        return false;
    m_text.insert(0, deleted->m_text);
    m_after = deleted->m_after;
    return true;
}

// The text holds the characters last-deleted first: for Delete each goes back in front of
// the caret's place, for Backspace each is typed on at the caret.
void DeleteCharUndo::Undo(UndoTarget &target)
{
    std::vector<std::string_view> characters;
    forEachCharBackwards(m_text, [&](std::string_view ch) { characters.push_back(ch); });
    for (auto ch = characters.rbegin(); ch != characters.rend(); ++ch) {
        // Delete removes at the caret, or at the line end when the caret stood past it: the
        // step's after is where every character went, its before maybe the column past the end.
        if (!m_backspace)
            setCaret(target, m_after);
        if (*ch == "\r") {
            insertLineBreak(target);
        } else {
            for (const char byte : *ch)
                target.TypeChar(byte);
        }
        target.Repaint();
    }
}

// The first deleted character is the text's last.
void DeleteCharUndo::Redo(UndoTarget &target)
{
    forEachCharBackwards(m_text, [&](std::string_view ch) {
        const int column = target.CurX();
        if (ch == "\r") {
            if (m_backspace)
                target.Backspace();
            else
                target.DeleteChar();
        } else if (m_backspace) {
            removeBytes(target, std::max(column - static_cast<int>(ch.size()), 0), column);
        } else {
            removeBytes(target, column, column + static_cast<int>(ch.size()));
        }
    });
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

namespace {

// Replaces the lines first .. first + count - 1 (count >= 1) by the given ones.
void replaceLines(UndoTarget &target, int first, std::size_t count,
                  const std::vector<std::string> &lines)
{
    const int last = first + static_cast<int>(count) - 1;
    target.SelectRange({0, first}, {static_cast<int>(target.LineText(last).size()), last});
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    target.DoInsertText(text);
}

} // namespace

void ReplaceLinesUndo::Undo(UndoTarget &target)
{
    replaceLines(target, m_before.y, m_newLines.size(), m_oldLines);
}

void ReplaceLinesUndo::Redo(UndoTarget &target)
{
    replaceLines(target, m_before.y, m_oldLines.size(), m_newLines);
}

} // namespace qvx
