// The ten numbered bookmarks of an editor control: each slot holds a line or -1 (unset). The
// line itself shows the bookmark through its bookmark mark; the table and the marks are kept
// in agreement, also when lines are inserted or removed.
#pragma once

#include <array>

namespace qvx {

class LineStore;

class BookmarkTable {
public:
    static constexpr int kCount = 10;
    using Values = std::array<int, kCount>;

    BookmarkTable() { m_lines.fill(-1); }

    // Both throw MemoError("Invalid bookmark index") for an index outside 0..9, changing
    // nothing.
    int GetBookmark(int index) const;
    // Moves bookmark index to line (-1 clears it), moving the bookmark mark on lines with it.
    // A line past the end is the last line; on an empty text the bookmark is cleared.
    void SetBookmark(int index, int line, LineStore &lines);

    // The one rule every insertion and removal of lines goes through. Inserting count lines
    // at index moves the bookmarks at or below it down; removing count lines from index
    // clears the bookmarks on them and moves those after them up.
    void LinesInserted(int index, int count);
    void LinesRemoved(int index, int count);

    const Values &All() const { return m_lines; }
    void Assign(const Values &values) { m_lines = values; }

private:
    static void checkIndex(int index);

    Values m_lines;
};

} // namespace qvx
