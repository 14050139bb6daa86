/*
 * Edits a vector of lines at a caret and records each user edit as an undo step in the list that
 * m_undo points to. An edit notes the caret, changes the lines, moves the caret, collapses the
 * selection where it applies, and hands the step both positions along with the text added or
 * removed. The undo list has this editor as its control, so steps replay through the same
 * operations. There is always at least one line and the caret stays inside the text, since
 * caretLine() indexes without a check.
 */
#include "tests/ide/editor/support/fakeeditor.h"

#include <algorithm>
#include <memory>

namespace qvx::test {

namespace {

// Strict reading order, line first and then column; equal positions give false.
bool before(TextPos a, TextPos b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

} // namespace

FakeEditor::FakeEditor(std::vector<std::string> initial) : lines(std::move(initial))
{
    // An empty vector would leave the caret without a line to stand on.
    if (lines.empty())
        lines.emplace_back();
    m_ownUndo.SetControl(this);
}

template <class Step, class... Args>
void FakeEditor::record(Args &&...args)
{
    // The step goes to the list in use at this moment, its own or a source's, and that list takes
    // ownership.
    m_undo->AddUndo(std::make_unique<Step>(std::forward<Args>(args)...));
}

void FakeEditor::SetCaret(int x, int y)
{
    // The line must come first, because SetCurX limits the column to the length of the current
    // line. From a line of 2 characters to column 5 of a longer one, the other order would stop at
    // 2.
    SetCurY(y);
    SetCurX(x);
}

void FakeEditor::Type(std::string_view text)
{
    for (const char ch : text) {
        if (ch == '\r')
            NewLine();
        else
            TypeChar(ch);
    }
}

void FakeEditor::Overwrite(char ch)
{
    std::string &line = caretLine();
    // At the end of the line there is nothing to replace, so the character is inserted and
    // TypeChar records its own insert step.
    if (caret.x >= static_cast<int>(line.size())) {
        TypeChar(ch);
        return;
    }
    const TextPos start = caret;
    const std::string old(1, line[static_cast<std::size_t>(caret.x)]);
    line[static_cast<std::size_t>(caret.x)] = ch;
    ++caret.x;
    ResetSelection();
    record<OverwriteInsertCharUndo>(start, caret, std::string(1, ch), old);
}

std::string FakeEditor::Text() const
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += lines[i];
    }
    return text;
}

std::string FakeEditor::LineText(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    return lines[static_cast<std::size_t>(line)];
}

void FakeEditor::SetCurX(int column)
{
    // The log takes the value as asked for, before it is limited, so a test sees what a step
    // passed in. The column may equal the line's length, which puts the caret behind the last
    // character.
    caretLog.push_back("x" + std::to_string(column));
    caret.x = std::clamp(column, 0, static_cast<int>(caretLine().size()));
}

void FakeEditor::SetCurY(int line)
{
    caretLog.push_back("y" + std::to_string(line));
    caret.y = std::clamp(line, 0, LineCount() - 1);
    // The new line may be shorter than the old one, so the column is pulled back to its end.
    caret.x = std::min(caret.x, static_cast<int>(caretLine().size()));
}

void FakeEditor::TypeChar(char ch)
{
    const TextPos start = caret;
    caretLine().insert(static_cast<std::size_t>(caret.x), 1, ch);
    ++caret.x;
    ResetSelection();
    record<InsertCharUndo>(start, caret, std::string(1, ch));
}

void FakeEditor::NewLine()
{
    const TextPos start = caret;
    std::string &line = caretLine();
    std::string prefix;
    if (autoIndent) {
        const std::size_t end = line.find_first_not_of(" \t");
        // The indent never reaches past the caret. In "    foo" with the caret at column 2 the
        // prefix is 2 blanks and the rest "  foo". On a line of blanks only, find_first_not_of
        // gives npos and the minimum picks the caret column.
        prefix = line.substr(0, std::min(end, static_cast<std::size_t>(caret.x)));
    }
    const std::string rest = line.substr(static_cast<std::size_t>(caret.x));
    line.erase(static_cast<std::size_t>(caret.x));
    lines.insert(lines.begin() + caret.y + 1, prefix + rest);
    caret = {static_cast<int>(prefix.size()), caret.y + 1};
    ResetSelection();
    record<InsertCharUndo>(start, caret, "\r" + prefix);
}

void FakeEditor::Backspace()
{
    const TextPos start = caret;
    if (caret.x > 0) {
        std::string &line = caretLine();
        const std::string gone(1, line[static_cast<std::size_t>(caret.x - 1)]);
        line.erase(static_cast<std::size_t>(caret.x - 1), 1);
        --caret.x;
        record<DeleteCharUndo>(start, caret, gone, true);
    } else if (caret.y > 0) {
        // A copy, not a reference: the line is erased next and its text is still needed for the
        // join. The caret takes the previous line's length before the text is appended, which is
        // the point where the two meet.
        const std::string line = caretLine();
        lines.erase(lines.begin() + caret.y);
        --caret.y;
        caret.x = static_cast<int>(caretLine().size());
        caretLine() += line;
        record<DeleteCharUndo>(start, caret, "\r", true);
    }
    ResetSelection();
}

void FakeEditor::DeleteChar()
{
    const TextPos start = caret;
    std::string &line = caretLine();
    if (caret.x < static_cast<int>(line.size())) {
        const std::string gone(1, line[static_cast<std::size_t>(caret.x)]);
        line.erase(static_cast<std::size_t>(caret.x), 1);
        record<DeleteCharUndo>(start, caret, gone, false);
    } else if (caret.y + 1 < LineCount()) {
        // The reference stays valid through the erase below, since only elements from the erased
        // one on are affected.
        line += lines[static_cast<std::size_t>(caret.y + 1)];
        lines.erase(lines.begin() + caret.y + 1);
        record<DeleteCharUndo>(start, caret, "\r", false);
    }
    ResetSelection();
}

void FakeEditor::DoInsertText(std::string_view text)
{
    // Replacing a selection therefore leaves two steps, the deletion and then the paste.
    DeleteSelection(false);
    const TextPos start = caret;
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // Only "\r\n" splits the text. "ab\r\ncd" gives two pieces and puts the caret one line down at
    // column 2; a lone '\n' stays inside its line.
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string_view::npos; from = at + 2)
        pieces.emplace_back(text.substr(from, at - from));
    pieces.emplace_back(text.substr(from));
    std::string &line = caretLine();
    const std::string tail = line.substr(static_cast<std::size_t>(caret.x));
    line.erase(static_cast<std::size_t>(caret.x));
    line += pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i)
        lines.insert(lines.begin() + caret.y + static_cast<int>(i), pieces[i]);
    caret.y += static_cast<int>(pieces.size()) - 1;
    caret.x = static_cast<int>(pieces.size() == 1 ? start.x + pieces.front().size()
                                                  : pieces.back().size());
    // Fetched anew, because inserting lines may have moved the storage that the earlier reference
    // pointed into. The caret's line is already the last inserted one, where the tail belongs.
    caretLine() += tail;
    ResetSelection();
    record<PasteUndo>(start, caret, std::string(text));
}

void FakeEditor::DeleteSelection(bool repaint)
{
    if (selStart == selEnd)
        return;
    TextPos start = selStart;
    TextPos end = selEnd;
    // A selection made backwards has its end first; everything below needs the two in reading
    // order.
    if (before(end, start))
        std::swap(start, end);
    const TextPos was = caret;
    std::string gone;
    std::string &first = lines[static_cast<std::size_t>(start.y)];
    if (start.y == end.y) {
        gone = first.substr(static_cast<std::size_t>(start.x),
                            static_cast<std::size_t>(end.x - start.x));
        first.erase(static_cast<std::size_t>(start.x), static_cast<std::size_t>(end.x - start.x));
    } else {
        gone = first.substr(static_cast<std::size_t>(start.x));
        for (int y = start.y + 1; y < end.y; ++y)
            gone += "\r\n" + lines[static_cast<std::size_t>(y)];
        const std::string &last = lines[static_cast<std::size_t>(end.y)];
        gone += "\r\n" + last.substr(0, static_cast<std::size_t>(end.x));
        first = first.substr(0, static_cast<std::size_t>(start.x)) +
                last.substr(static_cast<std::size_t>(end.x));
        lines.erase(lines.begin() + start.y + 1, lines.begin() + end.y + 1);
    }
    caret = start;
    ResetSelection();
    if (repaint)
        Repaint();
    record<DeleteBufUndo>(was, caret, gone, start, end);
}

void FakeEditor::IndentLines(int first, int last, int amount)
{
    if (first > last)
        std::swap(first, last);
    std::vector<std::string> removed;
    for (int y = std::max(first, 0); y <= last && y < LineCount(); ++y) {
        std::string &line = lines[static_cast<std::size_t>(y)];
        if (amount > 0) {
            // With tabs kept, one tab goes in whatever the amount.
            line.insert(0, keepTabs ? std::string("\t") : std::string(amount, ' '));
            continue;
        }
        std::size_t cut = 0;
        int blanks = 0;
        while (cut < line.size()) {
            // One tab counts as a whole level and ends the cut. With an amount of -4, "  \tx"
            // loses two blanks and the tab.
            if (keepTabs && line[cut] == '\t') {
                ++cut;
                break;
            }
            if (line[cut] != ' ' || blanks == -amount)
                break;
            ++blanks;
            ++cut;
        }
        // A line may have fewer blanks than asked for, so the text really cut is kept for each
        // line, even when it is empty. When indenting, the list stays empty.
        removed.push_back(line.substr(0, cut));
        line.erase(0, cut);
    }
    record<IndentUndo>(first, last, amount, removed);
    Repaint();
}

void FakeEditor::DeleteCaretLine()
{
    const TextPos start = caret;
    const int line = caret.y;
    const std::string text = caretLine();
    // Taken before the change, as the line number and text are; the step needs all three
    // afterwards. A single line is only cleared, so the text never runs out of lines.
    const bool only = LineCount() == 1;
    caret.x = 0;
    if (only) {
        caretLine().clear();
    } else {
        // Without this the caret would stand one past the end once the last line is gone.
        if (line == LineCount() - 1)
            --caret.y;
        lines.erase(lines.begin() + line);
    }
    ResetSelection();
    Repaint();
    record<DeleteLineUndo>(start, caret, text, line, only);
}

void FakeEditor::InsertLine(int index, std::string_view text)
{
    // An index equal to the line count appends. No undo step is recorded and the caret stays where
    // it is.
    index = std::clamp(index, 0, LineCount());
    lines.insert(lines.begin() + index, std::string(text));
}

void FakeEditor::SelectRange(TextPos start, TextPos end)
{
    // The ends are kept in the given order, so a backward selection is possible. SetCaret leaves
    // the selection alone, so it can follow.
    selStart = start;
    selEnd = end;
    SetCaret(end.x, end.y);
}

void FakeEditor::OnUndoChange(bool canUndo, bool canRedo)
{
    undoChanges.emplace_back(canUndo, canRedo);
}

} // namespace qvx::test
