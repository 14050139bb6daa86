/*
 * Joins the logging owner to a real MemoFolding, so the store's fold hooks are both recorded and
 * carried out. Each override logs through FakeOwner first, then calls the folding.
 */
#include "tests/ide/editor/support/foldharness.h"

namespace qvx::test {

FoldHarness::FoldHarness(const MemoStyler *styler_) : styler(styler_)
{
    // Attached here because the base is constructed before the lines member exists.
    SetActiveLines(&lines);
    folds.Settings().SetEnabled(true);
    // Drops whatever enabling recorded, so a test sees only its own changes.
    settingChanges.clear();
}

FoldHarness::~FoldHarness()
{
    lines.SetOwner(nullptr);
    // The lines member is destroyed before the FakeOwner base, whose destructor would otherwise
    // reach through a dangling pointer.
    SetActiveLines(nullptr);
}

void FoldHarness::SetText(const std::vector<std::string> &text)
{
    lines.Clear();
    lines.AddStrings(text);
}

void FoldHarness::SetCodeFoldingEnabled(bool enabled)
{
    FakeOwner::SetCodeFoldingEnabled(enabled);
    folds.Settings().SetEnabled(enabled);
}

void FoldHarness::RemoveFoldStartingAt(int line)
{
    FakeOwner::RemoveFoldStartingAt(line);
    folds.RemoveFoldStartingAt(line);
}

void FoldHarness::RemoveFoldEndingAt(int line)
{
    FakeOwner::RemoveFoldEndingAt(line);
    folds.RemoveFoldEndingAt(line);
}

void FoldHarness::ResetFoldRegionCount()
{
    FakeOwner::ResetFoldRegionCount();
    folds.ResetFoldRegionCount();
}

void FoldHarness::RescanFoldRegions()
{
    FakeOwner::RescanFoldRegions();
    folds.RescanFoldRegions();
}

} // namespace qvx::test
