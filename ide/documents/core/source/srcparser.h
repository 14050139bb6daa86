// The walker of a C document's text for the spelling check: it moves between the positions of
// the kinds it was made for (string literals, comments) and answers the character there,
// selects a word the checker found and replaces it through the editor. Positions are (Column,
// Line) with Column 1-based, as the checking loop counts them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ide/documents/core/source/sourceclassify.h"
#include "ide/editor/core/memocore.h"

namespace qvx {

class TSrcParser {
public:
    static constexpr int kStopInStrings = 1;
    static constexpr int kStopInComments = 2;
    static constexpr int kNoPendingColumn = -33;

    explicit TSrcParser(int flags = kStopInStrings | kStopInComments) : Flags(flags) {}

    // Line 0, Column 1 of the editor's text.
    void Initialize(MemoCore &memo);
    // The Column-th character of line Line, or 0 outside the line.
    char GetChar() const;
    // To the next (previous) position of a wanted kind; false when the text ran out first.
    bool MoveNext() { return move(+1); }
    bool MovePrevious() { return move(-1); }
    // Column is the pending column when a replacement left one, else x (1 for 0).
    void SetPosition(int x, int y);
    // (Column, Line).
    TextPos GetPosition() const { return {Column, Line}; }
    // Selects the length characters that end just before Column and scrolls the line to half a
    // page below the top.
    void SelectWord(int length);
    // Puts text in place of the selection (one undo step of the editor), marks the line
    // modified, and leaves the word's start as the pending column. False, changing nothing,
    // when the editor is read-only or the text is the same.
    bool ReplaceWord(const std::string &text);
    TextPos CursorPosition() const;
    // (start column, start line, end column, end line) of the editor's selection.
    std::vector<int> SelectionPosition() const;

    int Flags;
    int Line = 0;
    int Column = 1;
    int PendingColumn = kNoPendingColumn;

private:
    bool move(int direction);
    bool wanted(SourceClass cls) const;
    // The class at the position; with wholeText a block comment opened on an earlier line is
    // found too.
    SourceClass classify(bool wholeText);
    void forgetClasses();

    MemoCore *m_memo = nullptr;
    std::unique_ptr<StoreLines> m_lines;
    std::unique_ptr<BlockCommentIndex> m_blocks;
    std::uint64_t m_seenChanges = 0;
    // The classes of one line, with and without the whole-text state.
    int m_classLine = -1;
    std::vector<SourceClass> m_wholeClasses;
    std::vector<SourceClass> m_lineClasses;
};

} // namespace qvx
