// A stand-in for the editor control as a line store's owner: settings the store reads, a
// caret, the bookmark table, and a log of every hook the store called.
#pragma once

#include <string>
#include <vector>

#include "ide/editor/core/bookmarktable.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/core/linestoreowner.h"

namespace qvx::test {

class FakeOwner : public LineStoreOwner {
public:
    // Attaches lines to this owner (nullptr: attach later through SetActiveLines).
    explicit FakeOwner(LineStore *lines = nullptr);
    ~FakeOwner() override;
    // The lines this owner works on; attaches them.
    void SetActiveLines(LineStore *lines);
    LineStore *ActiveLines() const { return m_lines; }

    bool keepTabsValue = false;
    int tabSize = 4;
    bool folding = false;
    int topLine = 0;
    int caretX = 0;
    int caretY = 0;
    BookmarkTable bookmarks;
    std::vector<std::string> calls; // hook names, in the order the store called them
    int linesChanged = 0;

    // How many times a hook was called.
    int count(const std::string &call) const;

    bool keepTabs() const override { return keepTabsValue; }
    int TabSize() const override { return tabSize; }
    void LinesChanged() override { ++linesChanged; }
    void Invalidate() override { log("Invalidate"); }
    void Refresh() override { log("Refresh"); }
    int CurX() const override { return caretX; }
    int CurY() const override { return caretY; }
    void SetCurX(int column) override;
    void SetCurY(int line) override;
    void ResetSelection() override { log("ResetSelection"); }
    void ClearCaretAndSelection() override;
    int TopLine() const override { return topLine; }
    void DropTopLineLexerState() override { log("DropTopLineLexerState"); }
    void DropLexerCache() override { log("DropLexerCache"); }
    bool CodeFoldingEnabled() const override { return folding; }
    void SetCodeFoldingEnabled(bool enabled) override;
    void RemoveFoldStartingAt(int line) override;
    void RemoveFoldEndingAt(int line) override;
    void ResetFoldRegionCount() override { log("ResetFoldRegionCount"); }
    void RescanFoldRegions() override { log("RescanFoldRegions"); }
    void RewrapLines() override { log("RewrapLines"); }
    // As the control does it: the one line is emptied, the last line is removed with the
    // caret moved up, any other line removed; each removal through the store's Delete.
    void DeleteCaretLine() override;
    void ClearActiveUndo() override { log("ClearActiveUndo"); }
    void ClearLines() override;
    void SetLines(const std::vector<std::string> &lines) override;
    void UpdateScrollBars() override { log("UpdateScrollBars"); }
    BookmarkTable &Bookmarks() override { return bookmarks; }

private:
    void log(std::string call) { calls.push_back(std::move(call)); }

    LineStore *m_lines = nullptr;
};

} // namespace qvx::test
