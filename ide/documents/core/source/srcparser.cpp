/*
 * Walks an editor's text from one wanted position to the next and edits the words found on the
 * way. Initialize ties the walker to an editor and comes first. Moves step with StepPosition and
 * test each stop against cached classes of the current line. SelectWord and ReplaceWord then work
 * through the editor's own caret and selection, and a replacement leaves a pending column that
 * SetPosition picks up before the next move discards it.
 */
#include "ide/documents/core/source/srcparser.h"

#include <algorithm>

#include "ide/documents/core/memo/linereplace.h"

namespace qvx {

void TSrcParser::Initialize(MemoCore &memo)
{
    m_memo = &memo;
    m_lines = std::make_unique<StoreLines>(memo.ActiveLines());
    // The index keeps a reference to *m_lines, so the lines have to be created first.
    m_blocks = std::make_unique<BlockCommentIndex>(*m_lines);
    m_seenChanges = memo.ActiveLines().ChangeCount();
    forgetClasses();
    Line = 0;
    Column = 1;
    PendingColumn = kNoPendingColumn;
}

char TSrcParser::GetChar() const
{
    if (!m_lines || Line < 0 || Line >= m_lines->Count())
        return '\0';
    const std::string_view text = m_lines->Line(Line);
    if (Column < 1 || Column > static_cast<int>(text.size()))
        return '\0';
    return text[static_cast<std::size_t>(Column - 1)];
}

bool TSrcParser::wanted(SourceClass cls) const
{
    // Code and own comments match neither flag, so the walk passes over them whatever Flags holds.
    return (cls == SourceClass::String && (Flags & kStopInStrings)) ||
           (cls == SourceClass::Comment && (Flags & kStopInComments));
}

void TSrcParser::forgetClasses()
{
    m_classLine = -1;
    m_wholeClasses.clear();
    m_lineClasses.clear();
}

SourceClass TSrcParser::classify(bool wholeText)
{
    const LineStore &store = m_memo->ActiveLines();
    // ReplaceWord records its own change count, so a difference means some other edit, which may
    // have added or removed lines; no cached state can be kept.
    if (store.ChangeCount() != m_seenChanges) { // changed behind our back: start over
        m_seenChanges = store.ChangeCount();
        m_blocks->Clear();
        forgetClasses();
    }
    if (Line < 0 || Line >= m_lines->Count())
        return SourceClass::Code;
    if (Line != m_classLine) {
        forgetClasses();
        m_classLine = Line;
    }
    std::vector<SourceClass> &classes = wholeText ? m_wholeClasses : m_lineClasses;
    // Empty means not worked out yet: ClassifyLine returns at least two entries, even for an empty
    // line.
    if (classes.empty()) {
        const BlockState before = m_blocks->Before(Line);
        classes = ClassifyLine(m_lines->Line(Line), wholeText ? &before : nullptr);
    }
    const auto column = static_cast<std::size_t>(std::clamp(Column, 1, int(classes.size()) - 1));
    return classes[column];
}

bool TSrcParser::move(int direction)
{
    PendingColumn = kNoPendingColumn;
    if (!m_memo)
        return false;
    SourcePos pos{Line, Column};
    bool stepped = StepPosition(*m_lines, pos, direction);
    Line = pos.line;
    Column = pos.column;
    if (!stepped)
        return false;
    // The first stop takes earlier lines into account, which keeps a walk inside a comment that
    // spans lines. Positions passed while searching further are judged by their own line alone.
    SourceClass cls = classify(true);
    while (stepped && !wanted(cls)) {
        stepped = StepPosition(*m_lines, pos, direction);
        Line = pos.line;
        Column = pos.column;
        cls = classify(false);
    }
    return stepped && wanted(cls);
}

void TSrcParser::SetPosition(int x, int y)
{
    // The pending column wins over x and is not cleared here; the next move does that.
    if (PendingColumn != kNoPendingColumn)
        Column = PendingColumn;
    else
        Column = x == 0 ? 1 : x;
    Line = y;
}

void TSrcParser::SelectWord(int length)
{
    if (!m_memo || Line < 0 || Line >= m_lines->Count())
        return;
    const int lineLength = static_cast<int>(m_lines->Line(Line).size());
    // Column is 1-based and just after the word, the caret 0-based: Column 8 with length 3 selects
    // from 4 to 7, which is columns 5 to 7.
    const int end = std::clamp(Column - 1, 0, lineLength);
    const int start = std::max(end - std::max(length, 0), 0);
    m_memo->MoveCaret(start, Line, false);
    m_memo->MoveCaret(end, Line, true);
    const int top = std::clamp(Line - m_memo->VisibleRows() / 2, 0, m_memo->LineCount() - 1);
    m_memo->SetTopLine(top);
}

bool TSrcParser::ReplaceWord(const std::string &text)
{
    if (!m_memo || Line < 0 || Line >= m_lines->Count())
        return false;
    const int replaced = m_memo->GetSelLength();
    // The word's line as one undo step: Undo gives the word back in one go.
    const TextPos start = m_memo->SelStart();
    const TextPos end = m_memo->SelEnd();
    const int from = std::min(start.x, end.x);
    std::string line(m_memo->ActiveLines().Line(Line));
    // The selection must lie within the walker's current line, as SelectWord leaves it; otherwise
    // nothing is changed.
    if (start.y != Line || end.y != Line || from < 0 ||
        static_cast<std::size_t>(from + replaced) > line.size())
        return false;
    line.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(replaced), text);
    if (!ReplaceLinesAsOneStep(*m_memo, Line, {line}))
        return false; // read-only, or the same text
    m_memo->MoveCaret(from + static_cast<int>(text.size()), Line, false);
    m_memo->ResetSelection();
    m_memo->SetLineModified(Line, true);
    // The word's first column, whatever the new text's length: Column 8 less 3 replaced characters
    // gives 5.
    PendingColumn = Column - replaced;
    // Taken after the last edit, so that classify sees no foreign change and the block states up
    // to this line survive.
    m_seenChanges = m_memo->ActiveLines().ChangeCount();
    m_blocks->LineChanged(Line);
    forgetClasses();
    return true;
}

TextPos TSrcParser::CursorPosition() const
{
    return m_memo ? TextPos{m_memo->CurX(), m_memo->CurY()} : TextPos{};
}

// These columns are the editor's 0-based ones, unlike Column.
std::vector<int> TSrcParser::SelectionPosition() const
{
    if (!m_memo)
        return {0, 0, 0, 0};
    const TextPos start = m_memo->SelStart();
    const TextPos end = m_memo->SelEnd();
    return {start.x, start.y, end.x, end.y};
}

} // namespace qvx
