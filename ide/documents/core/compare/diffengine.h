// Longest common subsequence of two integer sequences and the edit script that turns the first
// into the second: the linear-space middle-snake difference algorithm, O((N + M) D) time for D
// differences. Element indices are 1-based throughout; list positions (run i, edit i) are 0-based.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qvx {

// A window onto a shared integer array: element i (1..length) is element offset + i of the whole.
class CSubArray {
public:
    explicit CSubArray(std::span<const int> whole);
    // The window of outer that skips its first `start` elements and holds `length` of them.
    CSubArray(const CSubArray &outer, int start, int length);

    int operator[](int index) const { return m_base[index - 1]; }
    int offset() const { return m_offset; }
    int length() const { return m_length; }
    const int *data() const { return m_base; } // element 1

private:
    const int *m_base;
    int m_offset;
    int m_length;
};

// Furthest-reaching x per diagonal k (-H..H) for sequences of lengths n and m, H = twice the
// larger length.
class CDiagonalArray {
public:
    CDiagonalArray(int n, int m);

    int &operator[](int k) { return m_centre[k]; }
    int operator[](int k) const { return m_centre[k]; }
    int halfWidth() const { return m_halfWidth; }

private:
    int m_halfWidth;
    std::vector<int> m_slots;
    int *m_centre;
};

struct LcsRun {
    int startA; // absolute index in the first sequence
    int startB; // absolute index in the second sequence
    int length;
    bool operator==(const LcsRun &) const = default;
};

// The common subsequence as runs in increasing order.
class CLcs {
public:
    // A run that continues the last one in both sequences extends it.
    void addRun(int startA, int startB, int length);
    int count() const { return static_cast<int>(m_runs.size()); }
    const LcsRun &run(int position) const { return m_runs.at(static_cast<std::size_t>(position)); }
    std::span<const LcsRun> runs() const { return m_runs; }
    int matched() const { return m_matched; } // elements in all runs

private:
    std::vector<LcsRun> m_runs;
    int m_matched = 0;
};

enum class EditKind : std::uint8_t { Insert = 0, Delete = 1 };

struct Edit {
    EditKind kind;
    // Delete: the deleted element of the first sequence. Insert: the position in the first
    // sequence after which the element goes.
    int indexA;
    int indexB; // Insert: the inserted element of the second sequence; Delete: 0
    bool operator==(const Edit &) const = default;
};

class CEditScript {
public:
    void addInsert(int positionA, int indexB) { m_edits.push_back({EditKind::Insert, positionA, indexB}); }
    void addDelete(int indexA) { m_edits.push_back({EditKind::Delete, indexA, 0}); }
    int count() const { return static_cast<int>(m_edits.size()); }
    const Edit &edit(int position) const { return m_edits.at(static_cast<std::size_t>(position)); }
    std::span<const Edit> edits() const { return m_edits; }

private:
    std::vector<Edit> m_edits;
};

// Work cut from the search. The first two never change the length of the result; the cost
// limit may, and only for large inputs, where a minimal result is not worth its time.
enum DiffCut : unsigned {
    kCutNone = 0,
    kCutHeadTail = 1, // the common head and tail are matched without searching
    kCutUnique = 2,   // an element found in only one sequence is never searched for
    // A search that passes kMinCostLimit edits (more for very long inputs) splits at the
    // furthest point it reached instead of going on; with kCutUnique, inputs of at least twice
    // kMinCostLimit elements also leave out elements too common to guide the search where
    // they stand among unmatched ones. A valid, possibly longer, script.
    kCutCostLimit = 4,
    kCutAll = kCutHeadTail | kCutUnique | kCutCostLimit,
};

// The fewest edits a window's search runs through before the cost limit may stop it: inputs
// of fewer than twice as many elements always get a minimal result.
inline constexpr int kMinCostLimit = 4096;

// The difference of two sequences; each result is computed on its first request and kept.
class CIntArrayDiff {
public:
    CIntArrayDiff(std::vector<int> a, std::vector<int> b, unsigned cuts = kCutAll);
    ~CIntArrayDiff();
    CIntArrayDiff(const CIntArrayDiff &) = delete;
    CIntArrayDiff &operator=(const CIntArrayDiff &) = delete;

    const CLcs &lcs();
    // Deletes come before inserts within each gap between runs.
    const CEditScript &editScript();

private:
    struct Snake {
        int diagonal = 0; // x - y
        int startX = 0;
        int endX = 0;
        int distance = -1; // edits of the whole windows; -1 when no overlap was found
    };

    void commonSubsequence(const CSubArray &a, const CSubArray &b);
    Snake middleSnake(const CSubArray &a, const CSubArray &b);
    void matchDirectly(const CSubArray &a, const CSubArray &b);
    void searchWithCuts();
    // The split at the point the search got furthest to after d steps, when it lies inside.
    Snake furthestPoint(int n, int m, int d) const;

    unsigned m_cuts;
    int m_costLimit = 0; // 0: none

    std::vector<int> m_a;
    std::vector<int> m_b;
    std::unique_ptr<CDiagonalArray> m_forward; // only while the common subsequence is computed
    std::unique_ptr<CDiagonalArray> m_reverse;
    std::optional<CLcs> m_lcs;
    std::optional<CEditScript> m_script;
};

} // namespace qvx
