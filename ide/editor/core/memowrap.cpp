// Word wrap of the editor core. A logical line is a line without the continuation flag and
// the continuation lines after it; wrapping cuts it into pieces of at most the wrap width in
// cells. The caret and the selection keep their offsets within their logical lines (the
// character offsets count a line followed by a continuation without a line break, so they
// are what a re-wrap keeps). A logical line's marks stay on its first line.
//
// An edit re-wraps only the logical lines it touched (the store's edit span) and puts the
// rows back through the store's range operations; a width change re-wraps everything and
// replaces the lines at once.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/refreshpause.h"
#include "ide/editor/core/textcells.h"
#include "platform/flagscope.h"

namespace qvx {

namespace {

// The pieces of one logical line at width cells: words (each up to and with its blank) are
// taken while the piece stays below the width; a first word that does not fit alone is cut
// at the width, never inside a character, and keeps at least one character.
void wrapPieces(std::string_view text, int width, TabRule tabs, std::vector<std::string> &out)
{
    const auto advance = [&](std::string_view rest, std::size_t at, int cells) {
        return cells + CharCells(rest[at], cells, tabs);
    };
    for (;;) {
        // Cells of the rest, counted only as far as the width.
        int cells = 0;
        std::size_t at = 0;
        while (at < text.size() && cells <= width) {
            cells = advance(text, at, cells);
            at = std::size_t(NextCharColumn(text, int(at)));
        }
        if (width <= 0 || cells <= width) {
            out.emplace_back(text);
            return;
        }
        std::size_t partEnd = 0;
        std::size_t pos = 0;
        int posCells = 0;
        while (pos < text.size()) {
            std::size_t end = pos;
            int endCells = posCells;
            while (end < text.size()) {
                const char ch = text[end];
                endCells = advance(text, end, endCells);
                end = std::size_t(NextCharColumn(text, int(end)));
                if (ch == ' ')
                    break;
            }
            if (endCells >= width)
                break;
            partEnd = pos = end;
            posCells = endCells;
        }
        if (partEnd == 0) {
            int cut = 0;
            std::size_t next = 0;
            do {
                partEnd = next;
                cells = cut;
                if (next >= text.size())
                    break;
                cut = advance(text, next, cut);
                next = std::size_t(NextCharColumn(text, int(next)));
            } while (cut <= width);
            if (partEnd == 0) // one character wider than the width
                partEnd = std::size_t(NextCharColumn(text, 0));
        }
        out.emplace_back(text.substr(0, partEnd));
        text.remove_prefix(partEnd);
    }
}

} // namespace

int MemoCore::WrapWidth() const
{
    int width = VisibleColumns() - 1;
    if (Properties.WordWrap == WordWrapMode::RightMargin)
        width = std::min(width, Properties.RightMargin);
    return width;
}

void MemoCore::SetWordWrap(WordWrapMode mode)
{
    if (mode == Properties.WordWrap)
        return;
    if (mode == WordWrapMode::None) {
        UnwrapLines();
        Properties.WordWrap = mode;
    } else {
        Properties.WordWrap = mode;
        WrapLines();
    }
    UpdateScrollBars();
    m_host.invalidateAll();
}

void MemoCore::WrapLines()
{
    if (Properties.WordWrap == WordWrapMode::None || WrapWidth() <= 0)
        return;
    rewrapRange(0, LineCount());
}

void MemoCore::UnwrapLines()
{
    if (Properties.WordWrap == WordWrapMode::None)
        return;
    const WordWrapMode mode = Properties.WordWrap;
    Properties.WordWrap = WordWrapMode::None; // wraps at no width: only joins
    rewrapRange(0, LineCount());
    Properties.WordWrap = mode;
}

// The bar's visibility is kept while re-wrapping, so the width does not change half way.
void MemoCore::RewrapLines()
{
    if (Properties.WordWrap == WordWrapMode::None)
        return;
    {
        LineStore &lines = ActiveLines();
        lines.SetUpdateState(true);
        rewrapRange(0, LineCount());
        lines.SetUpdateState(false);
    }
    UpdateScrollBars();
}

void MemoCore::rewrapAfterEdit()
{
    if (Properties.WordWrap == WordWrapMode::None || m_wrapping)
        return;
    LineStore &lines = ActiveLines();
    const LineStore::ChangeSpan span = lines.EditChanges();
    if (m_rewrapWhole || span.whole) {
        rewrapRange(0, LineCount());
        return;
    }
    if (span.empty())
        return;
    // A removal leaves first == end: the lines on both sides may now be one logical line.
    rewrapRange(span.first == span.end ? span.first - 1 : span.first, span.end);
}

struct MemoCore::Wrapped {
    int firstRow = 0;  // in the old rows
    int oldRows = 0;
    std::string text;  // the rows joined
    std::vector<int> rowStarts; // offsets of the old rows in text
    std::vector<std::string> pieces;
};

void MemoCore::rewrapRange(int first, int end)
{
    LineStore &lines = ActiveLines();
    const int count = lines.Count();
    const auto continues = [&](int row) {
        const LineProps *props = std::as_const(lines).GetLineProp(row);
        return props && props->wrapContinuation;
    };
    first = std::clamp(first, 0, count);
    end = std::clamp(end, first, count);
    while (first > 0 && continues(first))
        --first;
    while (end < count && continues(end))
        ++end;
    if (first >= end) {
        lines.ResetEditChanges();
        return;
    }

    // The logical lines of the range, each cut to the width.
    const int width = Properties.WordWrap == WordWrapMode::None ? 0 : WrapWidth();
    std::vector<Wrapped> logical;
    for (int row = first; row < end; ++row) {
        if (row == first || !continues(row)) {
            logical.emplace_back();
            logical.back().firstRow = row;
        }
        Wrapped &line = logical.back();
        line.rowStarts.push_back(static_cast<int>(line.text.size()));
        line.text += lines.Line(row);
        ++line.oldRows;
    }
    int newRows = 0;
    for (Wrapped &line : logical) {
        wrapPieces(line.text, width, tabRule(), line.pieces);
        newRows += static_cast<int>(line.pieces.size());
    }
    const int delta = newRows - (end - first);

    // Where each position goes: the same offset in its logical line; one on a row boundary
    // starts the next row, as the character offsets read it.
    const auto logicalOf = [&](int row) {
        const auto it = std::upper_bound(logical.begin(), logical.end(), row,
                                         [](int r, const Wrapped &w) { return r < w.firstRow; });
        return static_cast<std::size_t>(it - logical.begin() - 1);
    };
    std::vector<int> newFirst(logical.size());
    for (std::size_t k = 0, row = std::size_t(first); k < logical.size(); ++k) {
        newFirst[k] = static_cast<int>(row);
        row += logical[k].pieces.size();
    }
    const auto move = [&](TextPos &pos) {
        if (pos.y >= end) {
            pos.y += delta;
            return;
        }
        if (pos.y < first)
            return;
        const std::size_t k = logicalOf(pos.y);
        const Wrapped &line = logical[k];
        int offset = line.rowStarts[std::size_t(pos.y - line.firstRow)] + std::max(pos.x, 0);
        std::size_t piece = 0;
        while (piece + 1 < line.pieces.size() &&
               offset >= static_cast<int>(line.pieces[piece].size())) {
            offset -= static_cast<int>(line.pieces[piece].size());
            ++piece;
        }
        pos = {offset, newFirst[k] + static_cast<int>(piece)};
    };
    move(m_caret);
    move(m_selStart);
    move(m_selEnd);
    move(m_extendPoint);

    FlagScope wrapping(m_wrapping);
    RefreshPause pause(m_refresh);
    if (first == 0 && end == count) {
        // The whole text: one assignment, then the marks of each logical line back on its
        // first row and the bookmarks moved with them.
        std::vector<std::optional<LineProps>> marks(logical.size());
        std::vector<LineObject> objects(logical.size());
        for (std::size_t k = 0; k < logical.size(); ++k) {
            if (const LineProps *props = std::as_const(lines).GetLineProp(logical[k].firstRow))
                marks[k] = *props;
            objects[k] = lines.GetObject(logical[k].firstRow);
        }
        BookmarkTable::Values bookmarks = m_bookmarks.All();
        for (int &line : bookmarks) {
            if (line >= first && line < end)
                line = newFirst[logicalOf(line)];
        }
        std::vector<std::string> rows;
        rows.reserve(std::size_t(newRows));
        for (Wrapped &line : logical) {
            for (std::string &piece : line.pieces)
                rows.push_back(std::move(piece));
        }
        lines.AssignLines(rows);
        for (std::size_t k = 0; k < logical.size(); ++k) {
            if (marks[k]) {
                marks[k]->wrapContinuation = false;
                lines.SetLineProp(newFirst[k], std::make_unique<LineProps>(*marks[k]));
            } else if (objects[k] != 0) {
                lines.PutObject(newFirst[k], objects[k]);
            }
            const int rowCount = k + 1 < logical.size() ? newFirst[k + 1] - newFirst[k]
                                                        : newRows - (newFirst[k] - first);
            for (int row = newFirst[k] + 1; row < newFirst[k] + rowCount; ++row)
                lines.CreateLineProp(row)->wrapContinuation = true;
        }
        m_bookmarks.Assign(bookmarks);
        m_folding.InvalidateFoldMap();
    } else {
        // Logical line by logical line: the rows that stay are put, the rest inserted or
        // removed, so marks, fold regions and bookmarks outside move with their lines.
        int shift = 0;
        for (Wrapped &line : logical) {
            const int at = line.firstRow + shift;
            const int pieces = static_cast<int>(line.pieces.size());
            const int kept = std::min(pieces, line.oldRows);
            for (int i = 0; i < kept; ++i) {
                if (lines.Line(at + i) != line.pieces[std::size_t(i)])
                    lines.Put(at + i, line.pieces[std::size_t(i)]);
            }
            if (pieces > line.oldRows) {
                std::vector<std::string_view> added(line.pieces.begin() + kept, line.pieces.end());
                lines.InsertItems(at + kept, added);
            } else if (pieces < line.oldRows) {
                lines.DeleteItems(at + kept, line.oldRows - pieces);
            }
            if (LineProps *props = lines.GetLineProp(at))
                props->wrapContinuation = false;
            for (int i = 1; i < pieces; ++i)
                lines.CreateLineProp(at + i)->wrapContinuation = true;
            shift += pieces - line.oldRows;
        }
    }
    lines.ResetEditChanges();
}

} // namespace qvx
