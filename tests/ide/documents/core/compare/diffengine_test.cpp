/*
 * Checks the integer sequence diff by its results: the runs of common elements and the edit script
 * that turns the first sequence into the second. Small tables give exact runs and edits, while
 * random pairs are held to a plain dynamic programming length and to a script that is replayed.
 * Each check is repeated with different cuts before the search where these could change the choice
 * among equal results. Long inputs past the cost limit need only be valid, and in one test close
 * to minimal. Positions in runs and edits count from 1, but the vectors here count from 0.
 */
#include "ide/documents/core/compare/diffengine.h"

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qvx {

// The two printers stand outside the unnamed namespace because GoogleTest finds them by
// argument-dependent lookup in qvx. Inside it they would be missed and a failed match would be
// harder to read.
void PrintTo(const LcsRun &run, std::ostream *out)
{
    *out << "(" << run.startA << "," << run.startB << "," << run.length << ")";
}

void PrintTo(const Edit &edit, std::ostream *out)
{
    if (edit.kind == EditKind::Delete)
        *out << "delete " << edit.indexA;
    else
        *out << "insert B" << edit.indexB << " after " << edit.indexA;
}

namespace {

using Sequence = std::vector<int>;

constexpr unsigned kEveryCut[] = {kCutNone, kCutHeadTail, kCutUnique, kCutAll};

// A delete has no place in B, so its B index is 0, and the table's exact comparison expects that
// too.
Edit deleteOf(int indexA)
{
    return {EditKind::Delete, indexA, 0};
}

// The arguments come in the opposite order to the fields: insertOf(2, 1) puts B2 after A1. An
// afterA of 0 means before the first element.
Edit insertOf(int indexB, int afterA)
{
    return {EditKind::Insert, afterA, indexB};
}

struct DiffCase {
    const char *name;
    Sequence a;
    Sequence b;
    std::vector<LcsRun> runs;
    std::vector<Edit> edits;
};

// In each row the longest common subsequence is unique, so exact runs can be expected. A run is
// {start in A, start in B, length}: {2, 1, 2} pairs A2 A3 with B1 B2. An insert behind a deleted
// element names that element as its place, as in MiddleElementChanged, where B2 goes after the
// deleted A2.
const DiffCase kDiffCases[] = {
    {"EqualSequencesOneRun", {1, 2, 3, 4}, {1, 2, 3, 4}, {{1, 1, 4}}, {}},
    {"EmptyFirstAllInserts", {}, {7, 8, 9}, {}, {insertOf(1, 0), insertOf(2, 0), insertOf(3, 0)}},
    {"EmptySecondAllDeletes", {7, 8}, {}, {}, {deleteOf(1), deleteOf(2)}},
    {"BothEmpty", {}, {}, {}, {}},
    {"MiddleElementDeleted", {1, 2, 3}, {1, 3}, {{1, 1, 1}, {3, 2, 1}}, {deleteOf(2)}},
    {"MiddleElementInserted", {1, 3}, {1, 2, 3}, {{1, 1, 1}, {2, 3, 1}}, {insertOf(2, 1)}},
    {"MiddleElementChanged", {1, 2, 3}, {1, 9, 3}, {{1, 1, 1}, {3, 3, 1}}, {deleteOf(2), insertOf(2, 2)}},
    {"NothingInCommon", {1, 2}, {3, 4, 5}, {}, {deleteOf(1), deleteOf(2), insertOf(1, 2), insertOf(2, 2), insertOf(3, 2)}},
    {"TailAppended", {1, 2}, {1, 2, 3}, {{1, 1, 2}}, {insertOf(3, 2)}},
    {"HeadRemoved", {0, 1, 2}, {1, 2}, {{2, 1, 2}}, {deleteOf(1)}},
};

class DiffTable : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DiffTable, RunsAndScript)
{
    const DiffCase &c = GetParam();
    CIntArrayDiff diff(c.a, c.b);
    const CLcs &lcs = diff.lcs();
    EXPECT_THAT(std::vector<LcsRun>(lcs.runs().begin(), lcs.runs().end()), ::testing::ElementsAreArray(c.runs));
    const CEditScript &script = diff.editScript();
    EXPECT_THAT(std::vector<Edit>(script.edits().begin(), script.edits().end()), ::testing::ElementsAreArray(c.edits));
}

INSTANTIATE_TEST_SUITE_P(Rows, DiffTable, ::testing::ValuesIn(kDiffCases),
                         [](const auto &row) { return std::string(row.param.name); });

// The reference length, from the textbook table with only two rows kept. For {1, 2, 3} and {1, 3}
// the rows are 0 1 1, 0 1 1 and 0 1 2, so the result is 2. Time grows with the product of the
// sizes, which suits only the shorter inputs.
int dynamicLcsLength(const Sequence &a, const Sequence &b)
{
    std::vector<int> previous(b.size() + 1, 0);
    std::vector<int> current(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
        std::swap(previous, current);
    }
    // The swap leaves the finished row in previous. With an empty a no row is computed and the
    // initial 0 is returned.
    return previous[b.size()];
}

// Applies the script to a the way the result file is written: common elements up to each edit.
Sequence applyScript(const Sequence &a, const Sequence &b, const CEditScript &script)
{
    Sequence out;
    // Number of elements of a already dealt with, either copied or deleted.
    int reached = 0;
    const auto copyUpTo = [&](int last) {
        for (; reached < last; ++reached)
            out.push_back(a.at(static_cast<std::size_t>(reached)));
    };
    for (const Edit &edit : script.edits()) {
        if (edit.kind == EditKind::Delete) {
            copyUpTo(edit.indexA - 1);
            // Steps over the deleted element without copying it.
            reached = edit.indexA;
        } else {
            // If the insert's place was just deleted, nothing is left to copy. For {1, 2, 3} to
            // {1, 9, 3}, the delete copies 1 and skips 2, the insert adds only 9, and the final
            // copy adds 3.
            copyUpTo(edit.indexA);
            out.push_back(b.at(static_cast<std::size_t>(edit.indexB - 1)));
        }
    }
    copyUpTo(static_cast<int>(a.size()));
    return out;
}

std::string describe(const Sequence &a, const Sequence &b)
{
    std::string text = "A =";
    for (int x : a)
        text += " " + std::to_string(x);
    text += "\nB =";
    for (int x : b)
        text += " " + std::to_string(x);
    return text;
}

// The runs pair equal elements in increasing order and the edit script turns a into b.
void checkValid(const Sequence &a, const Sequence &b, CIntArrayDiff &diff)
{
    const CLcs &lcs = diff.lcs();
    // Last positions covered by the runs so far; 0 lets the first run start at 1. Starting beyond
    // both ends rules out overlaps and crossings.
    int endA = 0;
    int endB = 0;
    for (const LcsRun &run : lcs.runs()) {
        ASSERT_GE(run.length, 1);
        ASSERT_GT(run.startA, endA);
        ASSERT_GT(run.startB, endB);
        ASSERT_LE(run.startA + run.length - 1, static_cast<int>(a.size()));
        ASSERT_LE(run.startB + run.length - 1, static_cast<int>(b.size()));
        for (int i = 0; i < run.length; ++i)
            ASSERT_EQ(a[run.startA + i - 1], b[run.startB + i - 1]);
        endA = run.startA + run.length - 1;
        endB = run.startB + run.length - 1;
    }

    const CEditScript &script = diff.editScript();
    // Every element outside the runs needs one edit: sizes 3 and 3 with 2 matched give 6 - 4 = 2.
    // This holds for any valid result, minimal or not.
    EXPECT_EQ(script.count(), static_cast<int>(a.size() + b.size()) - 2 * lcs.matched());
    EXPECT_EQ(applyScript(a, b, script), b);
    // Deletes come before inserts within a gap: after an insert, a delete lies beyond the
    // common element that ends the insert's gap.
    for (int i = 1; i < script.count(); ++i) {
        const Edit &before = script.edit(i - 1);
        const Edit &after = script.edit(i);
        if (before.kind == EditKind::Insert && after.kind == EditKind::Delete) {
            // After an insert behind A2, the common element A3 closes the gap, so the next delete
            // can be A4 at the earliest. A delete of A3 would belong before the insert.
            EXPECT_GT(after.indexA, before.indexA + 1) << "edit " << i;
        }
    }
}

void checkDiff(const Sequence &a, const Sequence &b, unsigned cuts = kCutAll)
{
    SCOPED_TRACE(describe(a, b) + "\ncuts " + std::to_string(cuts));
    CIntArrayDiff diff(a, b, cuts);
    // Together with the count in checkValid this proves the script minimal. Tests past the cost
    // limit call checkValid alone, since their result may be shorter than the reference.
    ASSERT_EQ(diff.lcs().matched(), dynamicLcsLength(a, b));
    checkValid(a, b, diff);
}

TEST(DiffProperties, RandomSmallPairsMatchDynamicProgramming)
{
    std::mt19937 random(12);
    for (int round = 0; round < 3000; ++round) {
        std::uniform_int_distribution<int> length(0, round < 1000 ? 8 : 40);
        // Only two to five different values, so that elements repeat and many equally long results
        // compete.
        std::uniform_int_distribution<int> alphabet(0, 1 + round % 4);
        Sequence a(static_cast<std::size_t>(length(random)));
        Sequence b(static_cast<std::size_t>(length(random)));
        for (int &x : a)
            x = alphabet(random);
        for (int &x : b)
            x = alphabet(random);
        for (const unsigned cuts : kEveryCut)
            checkDiff(a, b, cuts);
        // A failed ASSERT leaves only the helper it stands in, so the loop has to stop itself, or
        // one fault would be reported for thousands of pairs.
        if (HasFatalFailure())
            return;
    }
}

// The cuts before the search may pick another of several equally long results, so each is
// held to the full check rather than to the uncut runs.
struct CutCase {
    const char *name;
    Sequence a;
    Sequence b;
};

// Several rows tempt a cut to take too much. In {1, 1} against {1, 1, 1} both the common head and
// the common tail have length 2, but the shorter side has only 2 elements to share between them.
// ValuesFarApart has a difference of 4000000000, too large for a 32-bit int.
const CutCase kCutCases[] = {
    {"HeadAndTailAroundUniqueMiddle", {1, 2, 3, 50, 51, 4, 5}, {1, 2, 3, 60, 4, 5}},
    {"HeadAndTailOverlapInTheShorter", {1, 1}, {1, 1, 1}},
    {"RepeatsAtBothEnds", {1, 2, 1, 2, 1}, {1, 2, 1}},
    {"EveryElementUnique", {10, 11, 12}, {20, 21}},
    {"UniqueElementsBetweenShared", {7, 50, 8, 51, 7, 9}, {8, 60, 7, 9, 61, 7}},
    {"SharedOnlyBeyondTheHead", {1, 2, 50, 3, 4}, {1, 2, 4, 60, 3}},
    {"FirstEmpty", {}, {1, 2}},
    {"Identical", {4, 5, 4}, {4, 5, 4}},
    {"ValuesFarApart", {2000000000, 3, -2000000000, 9}, {-2000000000, 3, 8, 2000000000}},
};

class DiffCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(DiffCuts, KeepTheResultMinimalAndValid)
{
    const CutCase &c = GetParam();
    CIntArrayDiff uncut(c.a, c.b, kCutNone);
    for (const unsigned cuts : kEveryCut) {
        checkDiff(c.a, c.b, cuts);
        CIntArrayDiff cut(c.a, c.b, cuts);
        // Only the number of edits must agree with the uncut search; the edits themselves may
        // differ.
        EXPECT_EQ(cut.editScript().count(), uncut.editScript().count()) << "cuts " << cuts;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DiffCuts, ::testing::ValuesIn(kCutCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(DiffProperties, LongSequencesWithScatteredEdits)
{
    std::mt19937 random(34);
    for (int round = 0; round < 20; ++round) {
        Sequence a(1500);
        for (int &x : a)
            x = static_cast<int>(random() % 50);
        Sequence b = a;
        for (int edit = 0; edit < 1 + round * 3; ++edit) {
            // The position may be one past the end, which is valid for an insert only, so the
            // other two cases check it first. Inserted or changed values of 50 to 59 occur nowhere
            // in a.
            const std::size_t at = random() % (b.size() + 1);
            switch (random() % 3) {
            case 0:
                b.insert(b.begin() + static_cast<long>(at), static_cast<int>(random() % 60));
                break;
            case 1:
                if (at < b.size())
                    b.erase(b.begin() + static_cast<long>(at));
                break;
            default:
                if (at < b.size())
                    b[at] = static_cast<int>(random() % 60);
            }
        }
        checkDiff(a, b);
        if (HasFatalFailure())
            return;
    }
}

// Long inputs far apart: past the cost limit each search splits where it got furthest. The
// script may then be longer than minimal, but it is valid and close to it.
TEST(DiffCostLimit, InputsTooFarApartStillGetAValidNearlyMinimalScript)
{
    std::mt19937 random(56);
    Sequence a(10000);
    Sequence b(10000);
    for (int &x : a)
        x = static_cast<int>(random() % 8);
    for (int &x : b)
        x = static_cast<int>(random() % 8);
    CIntArrayDiff limited(a, b);
    checkValid(a, b, limited);
    // These two cuts without the cost limit give the true minimum to measure the limited result
    // against.
    CIntArrayDiff minimal(a, b, kCutHeadTail | kCutUnique);
    const int edits = static_cast<int>(a.size() + b.size()) - 2 * minimal.lcs().matched();
    // If the limit were raised beyond these inputs, the test would no longer reach it; this makes
    // that visible.
    ASSERT_GT(edits, 2 * kMinCostLimit) << "the inputs must pass the limit";
    EXPECT_LE(limited.lcs().matched(), minimal.lcs().matched());
    EXPECT_GE(limited.lcs().matched(), minimal.lcs().matched() * 9 / 10);
}

// Unrelated files: mostly lines of their own, with a few lines such as "}" everywhere. Those
// are left out of the search where they stand among lines of one file only; the script stays
// valid, and a line both files share once is still matched.
TEST(DiffCostLimit, CommonElementsAmongUnmatchedOnesAreLeftOutButTheScriptStaysValid)
{
    std::mt19937 random(78);
    // Shared by both files, so a line numbered from here on occurs once in all. The common lines
    // are 0 to 7, which leaves 99 free for the shared one.
    int next = 100;
    const auto file = [&](std::size_t size) {
        Sequence lines(size);
        for (int &x : lines)
            x = random() % 100 < 15 ? static_cast<int>(random() % 8) : next++;
        return lines;
    };
    Sequence a = file(20000);
    Sequence b = file(20000);
    a[10000] = b[10000] = 99; // the one line they share
    CIntArrayDiff diff(a, b);
    checkValid(a, b, diff);
    const auto runs = diff.lcs().runs();
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const LcsRun &run) {
        // Index 10000 of the vector is position 10001 in a run, and the run may start well before
        // it.
        return run.startA <= 10001 && 10001 < run.startA + run.length;
    })) << "the shared line";
}

TEST(DiffResults, ComputedOnceAndKept)
{
    CIntArrayDiff diff({1, 2, 3}, {3, 2, 1});
    // The script is asked for first, so it has to bring about the common runs by itself. Equal
    // addresses below show that later calls return the same objects.
    const CEditScript &script = diff.editScript();
    const CLcs &lcs = diff.lcs();
    EXPECT_EQ(&diff.lcs(), &lcs);
    EXPECT_EQ(&diff.editScript(), &script);
    EXPECT_EQ(lcs.matched(), 1);
    // Reversed, the sequences share one element, so 3 + 3 - 2 * 1 edits remain.
    EXPECT_EQ(script.count(), 4);
}

TEST(DiffWindows, WindowsOfWindowsCountFromTheWholeArray)
{
    const Sequence whole = {10, 20, 30, 40, 50};
    const CSubArray all(whole);
    const CSubArray middle(all, 1, 3);
    const CSubArray inner(middle, 1, 2);
    // Offsets add up: inner starts 1 into middle, which starts 1 into the whole. Elements count
    // from 1, so inner[1] is whole[2], which is 30.
    EXPECT_EQ(inner.offset(), 2);
    EXPECT_EQ(inner.length(), 2);
    EXPECT_EQ(inner[1], 30);
    EXPECT_EQ(inner[2], 40);
    // Offset 2 with length 2 would still fit the whole array, but not the 3 elements of middle;
    // the bounds are those of the parent window.
    EXPECT_THROW(CSubArray(middle, 2, 2), std::out_of_range);
    EXPECT_THROW(CSubArray(middle, -1, 1), std::out_of_range);

    CDiagonalArray v(3, 5);
    EXPECT_EQ(v.halfWidth(), 10);
    v[-10] = 1;
    v[10] = 2;
    // Both ends of the index range are usable and distinct; if they shared a cell, the sum would
    // be 4.
    EXPECT_EQ(v[-10] + v[10], 3);
}

} // namespace
} // namespace qvx
