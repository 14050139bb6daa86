// A small editor control for the folding tests: a line store attached to it, a styler, and the
// code folding working on those lines. The store's Delete hooks reach the folding, as they
// reach the control's.
#pragma once

#include <vector>

#include "ide/editor/core/memofolding.h"
#include "ide/editor/core/memostyler.h"
#include "tests/ide/editor/support/fakeowner.h"

namespace qvx::test {

class FoldHarness : public FakeOwner, public FoldingHost {
public:
    // Folding starts enabled.
    explicit FoldHarness(const MemoStyler *styler = nullptr);
    ~FoldHarness() override;

    LineStore lines;
    MemoFolding folds{*this};
    const MemoStyler *styler;
    bool useStyler = true;
    int visibleRowChanges = 0;
    std::vector<int> settingChanges;

    // The lines replaced by these, through the store (no props, no regions).
    void SetText(const std::vector<std::string> &text);

    bool CodeFoldingEnabled() const override { return folds.Enabled(); }
    void SetCodeFoldingEnabled(bool enabled) override;
    void RemoveFoldStartingAt(int line) override;
    void RemoveFoldEndingAt(int line) override;
    void ResetFoldRegionCount() override;
    void RescanFoldRegions() override;

    LineStore &ActiveLines() const override { return *FakeOwner::ActiveLines(); }
    const MemoStyler *ActiveStyler() const override { return styler; }
    bool UseStyler() const override { return useStyler; }
    void VisibleRowsChanged(bool) override { ++visibleRowChanges; }
    void FoldingSettingsChanged(int kind) override { settingChanges.push_back(kind); }
};

} // namespace qvx::test
