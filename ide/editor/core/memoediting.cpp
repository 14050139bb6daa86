// The editing operations of the editor core: typing, inserting and deleting text, Delete,
// Backspace, Enter and Tab, indenting, deleting a line, the clipboard and undo. Each changes
// only the lines it touches, through the line store's line and range operations, so a
// keystroke costs the lines it edits, not the file.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ide/editor/core/foldscan.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/refreshpause.h"
#include "ide/editor/core/textcells.h"
#include "ide/editor/core/transfertext.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// The pieces of a text between its CR LF pairs (a text ending in CR LF has an empty last
// piece).
std::vector<std::string_view> splitCrLf(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string_view::npos; from = at + 2)
        pieces.push_back(text.substr(from, at - from));
    pieces.push_back(text.substr(from));
    return pieces;
}

// How many bytes of trailing white space end the text.
std::size_t trailingWhiteLength(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && IsTrailingWhite(text[end - 1]))
        --end;
    return text.size() - end;
}

} // namespace

std::string clipboardToText(std::string_view raw)
{
    raw = raw.substr(0, std::min(raw.find('\0'), raw.size()));
    std::string text;
    text.reserve(raw.size() + raw.size() / 16);
    forEachLine(raw, [&](std::string_view line, std::string_view lineEnd) {
        text += line;
        if (!lineEnd.empty())
            text += "\r\n";
    });
    return text;
}

// ---- watching the fold regions ----

MemoCore::FoldWatch::FoldWatch(MemoCore &core) : m_core(core)
{
    LineStore &lines = core.ActiveLines();
    if (lines.ChangeCount() != core.m_foldWatchedCount)
        core.m_foldDirty = true; // a change nobody watched
    const MemoStyler *styler = core.ActiveStyler();
    if (!core.m_foldDirty && core.m_folding.Enabled() && core.UseStyler() && styler &&
        !styler->RegionDefinitions.empty())
        m_words = std::make_unique<FoldScanner>(*styler);
}

MemoCore::FoldWatch::~FoldWatch()
{
    if (m_relevant)
        m_core.m_foldDirty = true;
    m_core.m_foldWatchedCount = m_core.ActiveLines().ChangeCount();
}

void MemoCore::FoldWatch::text(std::string_view text)
{
    if (m_words && !m_relevant)
        m_relevant = m_words->Touches(text);
}

void MemoCore::FoldWatch::replaced(std::string_view before, std::string_view after)
{
    if (m_words && !m_relevant)
        m_relevant = !m_words->SameForScan(before, after);
}

void MemoCore::FoldWatch::lines(int first, int last)
{
    for (int line = first; line <= last && m_words && !m_relevant; ++line)
        text(m_core.lineAt(line));
}

void MemoCore::FoldWatch::marks(int first, int last)
{
    for (int line = first; line <= last && m_words && !m_relevant; ++line)
        m_relevant = m_core.carriesFoldMarks(line);
}

// A region that ends without a word grows by a line put in after its end. It may have been a
// single line before, which carries no marks: then the line holds its starting word.
void MemoCore::FoldWatch::split(int line)
{
    if (!m_words || m_relevant || !m_words->EndsWithoutAWord())
        return;
    if (!m_core.carriesFoldMarks(line) && !m_words->Touches(m_core.lineAt(line)))
        return;
    m_relevant = line + 1 >= m_core.LineCount() || m_words->Touches(m_core.lineAt(line + 1));
}

// Lines first..last go. A region that ends without a word before the next one's start below
// them shrinks; it may have crossed another region and been left out, so no marks tell.
void MemoCore::FoldWatch::removed(int first, int last)
{
    if (!m_words || m_relevant || first > last || !m_words->EndsWithoutAWord())
        return;
    m_relevant = last + 1 >= m_core.LineCount() || m_words->Touches(m_core.lineAt(last + 1));
}

bool MemoCore::carriesFoldMarks(int line) const
{
    const LineProps *props = std::as_const(ActiveLines()).GetLineProp(line);
    return props && (props->foldStart || props->foldEndCount > 0);
}

// ---- helpers ----

template <class Step, class... Args>
Step *MemoCore::record(Args &&...args)
{
    auto step = std::make_unique<Step>(std::forward<Args>(args)...);
    Step *kept = step.get();
    return ActiveUndo().AddUndo(std::move(step)) == 0 ? kept : nullptr;
}

// The refresh flag is set again by the edit's pause; the rest of an edit's end.
void MemoCore::finishEdit()
{
    rewrapAfterEdit();
    LinesChanged();
    DoCursorChange();
}

TextPos MemoCore::insertAt(TextPos at, std::string_view text)
{
    LineStore &lines = ActiveLines();
    const std::string_view line = lines.Line(at.y);
    const std::size_t column = static_cast<std::size_t>(std::max(at.x, 0));
    std::string head(line.substr(0, std::min(column, line.size())));
    head.resize(column, ' '); // a caret past the end stands on blanks
    const std::string tail(column < line.size() ? line.substr(column) : std::string_view());
    const std::vector<std::string_view> pieces = splitCrLf(text);
    const int added = static_cast<int>(pieces.size()) - 1;
    FoldWatch watch(*this);
    if (added == 0) {
        const std::string written = head + std::string(text) + tail;
        watch.replaced(line, written);
        lines.Put(at.y, written);
        return {static_cast<int>(head.size() + text.size()), at.y};
    }
    watch.text(line);
    watch.split(at.y);
    const std::string last = std::string(pieces.back()) + tail;
    std::vector<std::string_view> below(pieces.begin() + 1, pieces.end() - 1);
    below.push_back(last);
    lines.Put(at.y, head + std::string(pieces.front()));
    lines.InsertItems(at.y + 1, below);
    watch.lines(at.y, at.y + added);
    return {static_cast<int>(pieces.back().size()), at.y + added};
}

// The joined line keeps the first line's props; the lines removed whole take theirs along,
// and the store removes their fold regions and moves the bookmarks.
void MemoCore::removeRange(TextPos start, TextPos end)
{
    LineStore &lines = ActiveLines();
    FoldWatch watch(*this);
    const std::string_view first = lines.Line(start.y);
    const std::string_view last = lines.Line(end.y);
    std::string joined(first.substr(0, std::size_t(start.x)));
    joined += last.substr(std::size_t(end.x));
    if (end.y == start.y) {
        watch.replaced(first, joined);
        lines.Put(start.y, joined);
        return;
    }
    watch.lines(start.y, end.y);
    watch.marks(start.y + 1, end.y);
    watch.removed(start.y + 1, end.y);
    lines.Put(start.y, joined);
    if (end.y > start.y)
        lines.DeleteItems(start.y + 1, end.y - start.y);
    watch.lines(start.y, start.y);
}

LineMarks MemoCore::marksOf(int line) const
{
    LineMarks marks;
    marks.line = line;
    if (const LineProps *props = std::as_const(ActiveLines()).GetLineProp(line)) {
        marks.breakpoint = props->breakpoint;
        marks.bookmark = props->bookmark;
        marks.modified = props->modified;
    }
    const BookmarkTable::Values &slots = m_bookmarks.All();
    for (int slot = 0; slot < BookmarkTable::kCount; ++slot) {
        if (slots[std::size_t(slot)] == line)
            marks.bookmarkSlots.push_back(slot);
    }
    return marks;
}

std::vector<LineMarks> MemoCore::marksOfLines(int first, int last) const
{
    std::vector<LineMarks> all;
    for (int line = first; line <= last; ++line) {
        LineMarks marks = marksOf(line);
        if (marks.breakpoint || marks.bookmark || marks.modified || !marks.bookmarkSlots.empty())
            all.push_back(std::move(marks));
    }
    return all;
}

void MemoCore::RestoreLineMarks(const LineMarks &marks)
{
    LineStore &lines = ActiveLines();
    LineProps *props = lines.CreateLineProp(marks.line);
    if (!props)
        return;
    props->breakpoint = marks.breakpoint;
    props->modified = marks.modified;
    // A numbered bookmark set on the line since the edit stays with its mark.
    const BookmarkTable::Values &slots = m_bookmarks.All();
    props->bookmark = marks.bookmark ||
                      std::find(slots.begin(), slots.end(), marks.line) != slots.end();
    for (const int slot : marks.bookmarkSlots)
        m_bookmarks.SetBookmark(slot, marks.line, lines);
    m_host.invalidateGutter();
}

// ---- typing ----

void MemoCore::InsertChar(std::string_view ch)
{
    if (!gateOpen() || ch.empty())
        return;
    {
        EditPause pause(m_refresh);
        ensureOneLine();
        LineStore &lines = ActiveLines();
        const TextPos before = m_caret;
        const std::string_view line = lineAt(m_caret.y);
        const int length = static_cast<int>(line.size());
        if (ch == "\t" && !Properties.keepTabs) {
            // Blanks to the next tab stop, counted in cells so that it is reached also after
            // characters of several bytes.
            const int size = std::max(m_tabSize, 1);
            const int display = CharToDisplayCol(m_caret.x, m_caret.y);
            const int stop = display + size - display % size;
            int blanks = stop - display;
            if (m_overwrite) {
                const int cells = DisplayColumn(line, length, tabRule());
                if (cells > stop) {
                    m_caret.x = DisplayToCharCol(stop, m_caret.y);
                    ResetSelection();
                    return;
                }
                blanks = stop - std::max(cells, display);
                m_caret.x = std::max(m_caret.x, length);
            }
            // The step starts where the blanks went, so that its redo puts them there; from
            // past the line end it starts at the end and holds the padding blanks too.
            const TextPos at{std::min(m_caret.x, length), m_caret.y};
            m_caret = insertAt(m_caret, std::string(std::size_t(blanks), ' '));
            record<InsertCharUndo>(at, m_caret, std::string(std::size_t(m_caret.x - at.x), ' '));
        } else if (m_overwrite && ch != "\t" && m_caret.x < length) {
            const int size = std::max(CharLength(line, m_caret.x), 1);
            const std::string old(line.substr(std::size_t(m_caret.x), std::size_t(size)));
            std::string written(line.substr(0, std::size_t(m_caret.x)));
            written += ch;
            written += line.substr(std::size_t(m_caret.x + size));
            FoldWatch watch(*this);
            watch.replaced(line, written);
            lines.Put(m_caret.y, written);
            m_caret.x += static_cast<int>(ch.size());
            record<OverwriteInsertCharUndo>(before, m_caret, std::string(ch), old);
        } else {
            if (m_caret.x > length) {
                // As the control did: the line gets as many blanks as the caret column, so
                // the character lands at the caret with the surplus blanks after it.
                FoldWatch watch(*this); // blanks at the end make no word
                lines.Put(m_caret.y, std::string(line) + std::string(std::size_t(m_caret.x), ' '));
            }
            const std::string stored = lines.StoredForm(ch);
            m_caret = insertAt(m_caret, stored);
            if (before.x > length) {
                // The step runs from the old end to the new one, blanks and all, so that its
                // undo takes the blanks away too.
                const std::string_view now = lineAt(m_caret.y);
                record<InsertCharUndo>(TextPos{length, m_caret.y},
                                       TextPos{static_cast<int>(now.size()), m_caret.y},
                                       std::string(now.substr(std::size_t(length))));
            } else {
                record<InsertCharUndo>(before, m_caret, stored);
            }
        }
        ResetSelection();
    }
    finishEdit();
}

void MemoCore::TypeChar(char ch)
{
    if (!gateOpen())
        return;
    {
        EditPause pause(m_refresh);
        ensureOneLine();
        const TextPos before = m_caret;
        const std::string stored = ActiveLines().StoredForm(std::string_view(&ch, 1));
        m_caret = insertAt(m_caret, stored);
        ResetSelection();
        record<InsertCharUndo>(before, m_caret, stored);
    }
    finishEdit();
}

// ---- inserting and deleting text ----

void MemoCore::DoInsertText(std::string_view text)
{
    if (!gateOpen())
        return;
    {
        EditPause pause(m_refresh);
        ensureOneLine();
        removeSelection();
        // The step holds the text as stored (TABs expanded), so that its undo removes exactly
        // what went in.
        const std::string stored = ActiveLines().StoredForm(text);
        if (!stored.empty()) {
            // A caret past the end inserts after blanks up to it: the step starts at the line
            // end and holds them too, so that its undo takes them away as well.
            TextPos from = m_caret;
            std::string recorded = stored;
            const int length = ActiveLines().LineLength(from.y);
            if (from.x > length) {
                recorded.insert(0, std::size_t(from.x - length), ' ');
                from.x = length;
            }
            m_caret = insertAt(m_caret, stored);
            record<PasteUndo>(from, m_caret, recorded);
        }
        ResetSelection();
    }
    finishEdit();
    m_host.invalidateAll();
}

// In place: the lines outside the selection keep their marks, fold regions and lexer states.
bool MemoCore::removeSelection()
{
    LineStore &lines = ActiveLines();
    TextPos start = m_selStart;
    TextPos end = m_selEnd;
    OrderPositions(start, end);
    if (start == end)
        return false;
    if (start.y < 0 || end.y >= lines.Count()) {
        m_selStart = m_selEnd = m_extendPoint = {0, 0};
        return false;
    }
    start.x = std::clamp(start.x, 0, lines.LineLength(start.y));
    end.x = std::clamp(end.x, 0, lines.LineLength(end.y));
    if (start == end) {
        ResetSelection();
        return false;
    }
    const TextPos before = m_caret;
    const std::string text = GetSelText();
    std::vector<LineMarks> marks = marksOfLines(start.y + 1, end.y);
    removeRange(start, end);
    m_caret = start;
    m_selStart = m_selEnd = m_extendPoint = start;
    if (auto *step = record<DeleteBufUndo>(before, start, text, start, end))
        step->SetRemovedMarks(std::move(marks));
    return true;
}

void MemoCore::DeleteSelection(bool repaint)
{
    if (!gateOpen() || m_selStart == m_selEnd)
        return;
    {
        EditPause pause(m_refresh);
        if (!removeSelection())
            return;
    }
    if (OnSelectionChange)
        OnSelectionChange();
    if (repaint)
        m_host.invalidateAll();
    finishEdit();
}

// ---- Delete, Backspace ----

// Deletes the character at the caret, or joins the next line at a line end, recording the
// step from before (where Backspace started, or the caret).
void MemoCore::deleteAtCaret(TextPos before, bool backspace)
{
    LineStore &lines = ActiveLines();
    const std::string_view line = lineAt(m_caret.y);
    const int length = static_cast<int>(line.size());
    if (m_caret.x < length) {
        const int size = std::max(CharLength(line, m_caret.x), 1);
        const std::string gone(line.substr(std::size_t(m_caret.x), std::size_t(size)));
        removeRange(m_caret, {m_caret.x + size, m_caret.y});
        record<DeleteCharUndo>(before, m_caret, gone, backspace);
        return;
    }
    if (m_caret.y + 1 >= lines.Count())
        return;
    m_caret.x = length;
    // The end of a wrapped row is no line end: the next character of the logical line goes.
    if (const LineProps *next = std::as_const(lines).GetLineProp(m_caret.y + 1);
        next && next->wrapContinuation && lines.LineLength(m_caret.y + 1) > 0 &&
        Properties.WordWrap != WordWrapMode::None) {
        const std::string_view row = lineAt(m_caret.y + 1);
        const int size = std::max(CharLength(row, 0), 1);
        const std::string gone(row.substr(0, std::size_t(size)));
        removeRange({0, m_caret.y + 1}, {size, m_caret.y + 1});
        record<DeleteCharUndo>(before, m_caret, gone, backspace);
        return;
    }
    std::vector<LineMarks> marks = marksOfLines(m_caret.y + 1, m_caret.y + 1);
    removeRange(m_caret, {0, m_caret.y + 1});
    if (auto *step = record<DeleteCharUndo>(before, m_caret, "\r", backspace))
        step->SetRemovedMarks(std::move(marks));
    m_rescanPending = true;
}

void MemoCore::DeleteChar()
{
    if (!gateOpen())
        return;
    {
        EditPause pause(m_refresh);
        ensureOneLine();
        ResetSelection();
        deleteAtCaret(m_caret, false);
    }
    finishEdit();
}

// Unindents to the start of the word above: the first line up from the one above the caret
// (scanned only from the caret's third line on) with a non-blank character at or left of the
// column before the caret.
int MemoCore::smartUnindentColumn() const
{
    const int limit = m_caret.x - 1;
    if (m_caret.y < 2)
        return limit;
    for (int y = m_caret.y - 1; y >= 0; --y) {
        const std::string_view line = lineAt(y);
        int at = std::min(limit, static_cast<int>(line.size()) - 1);
        while (at >= 0 && isBlankByte(line[std::size_t(at)]))
            --at;
        if (at < 0)
            continue;
        while (at > 0 && !isBlankByte(line[std::size_t(at - 1)]))
            --at;
        return at;
    }
    return limit;
}

// One position left and the character there deleted; at column 0 the line joins the one
// above (which a collapsed region hiding it is first opened for).
void MemoCore::backspacePlain()
{
    const TextPos before = m_caret;
    const std::string_view line = lineAt(m_caret.y);
    const int length = static_cast<int>(line.size());
    if (m_caret.x == 0) {
        if (m_caret.y == 0)
            return;
        // At the start of a wrapped row the character before is the previous row's last.
        const LineProps *props = std::as_const(ActiveLines()).GetLineProp(m_caret.y);
        const std::string_view above = lineAt(m_caret.y - 1);
        if (props && props->wrapContinuation && !above.empty() &&
            Properties.WordWrap != WordWrapMode::None) {
            m_caret = {PrevCharColumn(above, static_cast<int>(above.size())), m_caret.y - 1};
            deleteAtCaret(before, true);
            return;
        }
        if (m_folding.Enabled()) {
            const int previous = lineOfRow(rowOf(m_caret.y) - 1);
            if (IsFoldStart(previous) && !IsLineExpanded(previous))
                m_folding.SetLineExpanded(previous, true);
            m_rescanPending = false;
        }
        m_caret = {ActiveLines().LineLength(m_caret.y - 1), m_caret.y - 1};
    } else if (m_caret.x > length) {
        --m_caret.x; // past the end there is nothing to delete
        return;
    } else {
        m_caret.x = PrevCharColumn(line, m_caret.x);
    }
    deleteAtCaret(before, true);
    m_caret.y = std::clamp(m_caret.y, 0, ActiveLines().Count() - 1);
    if (m_caret.y != before.y)
        m_markers.ShiftMarkersUp(before.y);
}

void MemoCore::Backspace()
{
    if (!gateOpen())
        return;
    {
        EditPause pause(m_refresh);
        ensureOneLine();
        const std::string_view line = lineAt(m_caret.y);
        const int x = m_caret.x;
        const bool allBlank = x >= 1 && x <= static_cast<int>(line.size()) &&
                              std::all_of(line.begin(), line.begin() + x,
                                          [](char ch) { return ch == ' '; });
        if (Properties.SmartTabs && allBlank) {
            const TextPos before = m_caret;
            const int to = smartUnindentColumn();
            removeRange({to, m_caret.y}, m_caret);
            m_caret.x = to;
            record<DeleteCharUndo>(before, m_caret, std::string(std::size_t(x - to), ' '), true);
        } else {
            backspacePlain();
        }
        ResetSelection();
    }
    finishEdit();
}

void MemoCore::DeleteWordLeft()
{
    if (!gateOpen())
        return;
    {
        EditPause pause(m_refresh);
        ensureOneLine();
        for (;;) {
            const TextPos was = m_caret;
            backspacePlain();
            if (m_caret == was)
                break;
            const std::string_view line = lineAt(m_caret.y);
            if (m_caret.x > 0 && m_caret.x <= static_cast<int>(line.size()) &&
                isBlankByte(line[std::size_t(m_caret.x - 1)]))
                break;
        }
        ResetSelection();
    }
    finishEdit();
}

// ---- Enter and Tab ----

void MemoCore::NewLine()
{
    if (!gateOpen())
        return;
    {
        EditPause pause(m_refresh);
        ensureOneLine();
        LineStore &lines = ActiveLines();
        const TextPos before = m_caret;
        const int y = m_caret.y;
        // Markers on the caret line move down as well.
        if (m_markers.HasMarkerAfter(y))
            m_markers.ShiftMarkersDown(y);
        const std::string line(lineAt(y));
        const std::size_t x = std::min(std::size_t(std::max(m_caret.x, 0)), line.size());
        std::string indent;
        if (Properties.AutoIndent) {
            std::size_t end = 0;
            while (end < x && isBlankByte(line[end]))
                ++end;
            indent = line.substr(0, end);
        }
        std::string rest = line.substr(x);
        const std::string trail = rest.substr(rest.size() - trailingWhiteLength(rest));
        rest.resize(rest.size() - trail.size());
        std::string lead;
        if (Properties.AutoIndent && !indent.empty()) {
            const std::size_t blanks = std::min(rest.find_first_not_of(' '), rest.size());
            lead = rest.substr(0, blanks);
            rest.erase(0, blanks);
        }
        if (m_folding.Enabled() && IsFoldStart(y) && !IsLineExpanded(y))
            m_folding.SetLineExpanded(y, true);
        const std::string below = indent + rest;
        FoldWatch watch(*this);
        if (x < line.size()) { // else the line keeps its words
            watch.text(line);
            watch.text(std::string_view(line).substr(0, x)); // a cut word may leave a new one
        }
        watch.split(y);
        watch.text(below);
        lines.Put(y, std::string_view(line).substr(0, x));
        lines.InsertItems(y + 1, {below});
        m_caret = {static_cast<int>(indent.size()), y + 1};
        ResetSelection();
        const std::string typed = "\r" + indent;
        if (lead.empty() && trail.empty())
            record<InsertCharUndo>(before, m_caret, typed);
        else
            record<CutInsertUndo>(before, m_caret, typed, lead, trail, Properties.AutoIndent);
    }
    finishEdit();
}

// The column of the next word start in the first line above (scanned only from the caret's
// third line on) that reaches past the caret and has one: the rest of the word at the caret
// column and the blanks after it are skipped. The caret column when there is none.
int MemoCore::smartTabColumn() const
{
    const int x = m_caret.x;
    if (m_caret.y < 2)
        return x;
    for (int y = m_caret.y - 1; y >= 0; --y) {
        const std::string_view line = lineAt(y);
        const int length = static_cast<int>(line.size());
        if (length <= x)
            continue;
        int at = x;
        while (at < length && !isBlankByte(line[std::size_t(at)]))
            ++at;
        while (at < length && isBlankByte(line[std::size_t(at)]))
            ++at;
        if (at < length)
            return at;
    }
    return x;
}

void MemoCore::TabKey(bool shift, bool ctrl)
{
    if (Properties.SmartTabs && ActiveLines().Count() > 0) {
        if (!gateOpen())
            return;
        const int to = smartTabColumn();
        if (to <= m_caret.x) {
            InsertChar("\t");
            m_host.invalidateAll();
            return;
        }
        {
            EditPause pause(m_refresh);
            const TextPos before = m_caret;
            const std::string_view line = lineAt(m_caret.y);
            const std::size_t x = std::min(std::size_t(m_caret.x), line.size());
            std::string rest(line.substr(x));
            const std::string trail = rest.substr(rest.size() - trailingWhiteLength(rest));
            rest.resize(rest.size() - trail.size());
            const std::string blanks(std::size_t(to - m_caret.x), ' ');
            std::string written(line.substr(0, x));
            written.resize(std::size_t(m_caret.x), ' ');
            written += blanks + rest;
            FoldWatch watch(*this);
            watch.replaced(line, written);
            ActiveLines().Put(m_caret.y, written);
            m_caret.x = to;
            ResetSelection();
            if (trail.empty())
                record<InsertCharUndo>(before, m_caret, blanks);
            else
                record<CutInsertUndo>(before, m_caret, blanks, std::string(), trail, false);
        }
        finishEdit();
        return;
    }
    if (shift) {
        SetCurX(std::max(m_caret.x - m_tabSize, 0));
        return;
    }
    if (ctrl)
        return;
    InsertChar("\t");
    m_host.invalidateAll();
}

// ---- blocks and lines ----

void MemoCore::IndentLines(int first, int last, int amount)
{
    if (!gateOpen())
        return;
    if (first > last)
        std::swap(first, last);
    LineStore &lines = ActiveLines();
    first = std::max(first, 0);
    last = std::min(last, lines.Count() - 1);
    if (first > last)
        return;
    {
        EditPause pause(m_refresh);
        const bool keepTabs = Properties.keepTabs;
        FoldWatch watch(*this); // leading blanks and TABs separate words as before
        std::vector<std::string> removed;
        for (int y = first; y <= last; ++y) {
            const std::string_view line = lines.Line(y);
            if (amount > 0) {
                const std::string indent = keepTabs ? std::string("\t") : std::string(std::size_t(amount), ' ');
                lines.Put(y, indent + std::string(line));
                continue;
            }
            // At most -amount blanks; with keepTabs a TAB met at the start ends the removal.
            std::size_t cut = 0;
            int blanks = 0;
            while (cut < line.size()) {
                if (keepTabs && line[cut] == '\t') {
                    ++cut;
                    break;
                }
                if (line[cut] != ' ' || blanks == -amount)
                    break;
                ++blanks;
                ++cut;
            }
            removed.emplace_back(line.substr(0, cut));
            if (cut > 0)
                lines.Put(y, std::string(line.substr(cut)));
        }
        record<IndentUndo>(first, last, amount, std::move(removed));
    }
    // The caret and selection stay, but a place that now falls inside a character goes back
    // to its start: an edit there would split the character.
    for (TextPos *at : {&m_caret, &m_selStart, &m_selEnd, &m_extendPoint}) {
        if (at->y >= first && at->y <= last)
            at->x = CharStart(lines.Line(at->y), at->x);
    }
    finishEdit();
    m_host.invalidateAll();
}

// Called directly, the line goes through the store's Delete, which removes its fold regions
// and comes back here with its guard set.
void MemoCore::DeleteCaretLine()
{
    LineStore &lines = ActiveLines();
    if (!gateOpen() || lines.Count() == 0)
        return;
    if (!lines.InDelete() && lines.Owner() == this) {
        m_deletingFoldLine = carriesFoldMarks(m_caret.y);
        lines.Delete(m_caret.y);
        m_deletingFoldLine.reset();
        return;
    }
    {
        EditPause pause(m_refresh);
        m_caret.y = std::clamp(m_caret.y, 0, lines.Count() - 1);
        const TextPos before = m_caret;
        const int line = m_caret.y;
        const std::string text(lines.Line(line));
        std::vector<LineMarks> marks = marksOfLines(line, line);
        const bool only = lines.Count() == 1;
        m_caret.x = 0;
        m_markers.RemoveMarkerAt(line);
        FoldWatch watch(*this);
        watch.text(text);
        // The line store's Delete has removed the line's regions already; whether it had any
        // is known when the deletion began here.
        if (m_deletingFoldLine.value_or(true))
            watch.relevant();
        if (!only)
            watch.removed(line, line);
        if (only) {
            lines.Put(0, "");
        } else {
            if (line == lines.Count() - 1)
                m_caret.y = line - 1;
            lines.Delete(line);
        }
        ResetSelection();
        if (auto *step = record<DeleteLineUndo>(before, m_caret, text, line, only))
            step->SetRemovedMarks(std::move(marks));
    }
    finishEdit();
    m_host.invalidateAll();
}

void MemoCore::InsertLine(int index, std::string_view text)
{
    if (!gateOpen())
        return;
    {
        EditPause pause(m_refresh);
        FoldWatch watch(*this);
        watch.text(text);
        watch.marks(index - 1, index); // a region that ends above or starts below may grow
        if (index > 0)
            watch.split(index - 1);
        ActiveLines().InsertItem(index, text);
    }
    finishEdit();
}

void MemoCore::SelectRange(TextPos start, TextPos end)
{
    m_selStart = start;
    m_selEnd = m_extendPoint = end;
    if (OnSelectionChange)
        OnSelectionChange();
    m_host.invalidateAll();
}

// ---- clipboard and undo ----

void MemoCore::CutToClipboard()
{
    if (!gateOpen())
        return;
    CopyToClipboard();
    DeleteSelection(true);
}

void MemoCore::PasteFromClipboard()
{
    if (!gateOpen())
        return;
    const std::string text = clipboardToText(m_host.clipboardText());
    if (text.empty())
        return;
    const int from = m_caret.y;
    DoInsertText(text);
    const int to = m_caret.y;
    for (int line = std::min(from, to); line <= std::max(from, to); ++line)
        SetLineModified(line, true);
    // Without word wrap the caret's character offset gives the caret back: no need to count
    // the lines above it.
    ResetSelection();
    m_host.invalidateAll();
}

void MemoCore::Undo()
{
    ActiveUndo().Undo();
}

void MemoCore::Redo()
{
    ActiveUndo().Redo();
    m_host.invalidateAll();
}

} // namespace qvx
