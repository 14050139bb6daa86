// A stand-in for the editor control as a document source sees it: the owner of the active
// lines and of the styler's element styles, a view, read-only flag, bookmark table, and an
// editor its undo steps replay on.
#pragma once

#include "ide/editor/core/memoattachtarget.h"
#include "ide/editor/core/memosource.h"
#include "tests/ide/editor/support/fakeeditor.h"
#include "tests/ide/editor/support/fakeowner.h"

namespace qvx::test {

class FakeMemo : public MemoAttachTarget {
    LineStore m_ownLines; // first: the owner below refers to it until it goes

public:
    FakeMemo();
    ~FakeMemo() override; // detaches its source first, as the control does

    // The control's MemoSource property: detaches the current source, attaches the new one.
    void SetMemoSource(MemoSource *source);
    MemoSource *Source() const { return m_source.get(); }
    LineStore &OwnLines() { return m_ownLines; }

    FakeOwner owner;  // caret, top line and bookmark table live here
    FakeEditor editor; // the undo steps' target
    ViewState view;   // all but the caret
    int vertScrollPos = 0;
    bool readOnly = false;
    int repaints = 0;
    std::vector<int> topLinesSet;
    Color bkColor = colors::white;
    bool caseSensitive = false;
    int stylesChanged = 0;
    int lexerCacheDrops = 0;

    LineStoreOwner &LineOwner() override { return owner; }
    UndoTarget &UndoControl() override { return editor; }
    ViewState SaveViewState() const override;
    void RestoreViewState(const ViewState &state) override;
    int TopLine() const override { return owner.topLine; }
    void SetTopLine(int line) override;
    int VertScrollPos() const override { return vertScrollPos; }
    void SetVertScrollPos(int position) override { vertScrollPos = position; }
    BookmarkTable &Bookmarks() override { return owner.bookmarks; }
    bool GetReadOnly() const override { return readOnly; }
    void SetReadOnly(bool value) override { readOnly = value; }
    void Repaint() override { ++repaints; }
    Color BkColor() const override { return bkColor; }
    bool CaseSensitive() const override { return caseSensitive; }
    void StylesChanged() override { ++stylesChanged; }
    void DropLexerCache() override { ++lexerCacheDrops; }

private:
    ObservedPtr<MemoSource> m_source;
};

} // namespace qvx::test
