/*
 * Computes the common runs of two integer sequences and, from the gaps between them, the deletes
 * and inserts. A request for the script first asks for the runs. With the head/tail or unique cut
 * on, the sequences are reduced first and a second CIntArrayDiff searches the rest; otherwise the
 * search runs directly. It splits the windows at a middle snake, recursing on the part before it,
 * recording the snake, then recursing on the part after it. That order matters, because runs must
 * arrive in increasing order to be merged and turned into edits. The recursion shares one pair of
 * diagonal arrays.
 */
#include "ide/documents/core/diffengine.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace qvx {

namespace {

// The diagonal arrays index -2 * max(N, M) .. 2 * max(N, M) with int arithmetic.
constexpr int kMaxLength = (INT_MAX - 1) / 4;

} // namespace

CSubArray::CSubArray(std::span<const int> whole)
    : m_base(whole.data()), m_offset(0), m_length(static_cast<int>(whole.size()))
{
    if (whole.size() > static_cast<std::size_t>(kMaxLength))
        throw std::length_error("sequence too long to compare");
}

CSubArray::CSubArray(const CSubArray &outer, int start, int length)
    : m_base(outer.m_base + start), m_offset(outer.m_offset + start), m_length(length)
{
    // Comparing with the length left after start avoids a sum that could overflow. A start equal
    // to the outer length is allowed and gives an empty window.
    if (start < 0 || length < 0 || start > outer.m_length || length > outer.m_length - start)
        throw std::out_of_range("window lies outside its sequence");
}

CDiagonalArray::CDiagonalArray(int n, int m)
{
    if (n < 0 || m < 0 || n > kMaxLength || m > kMaxLength)
        throw std::length_error("sequence too long to compare");
    // This is twice the larger length: 3 and 5 give 8 + 2 = 10, so 21 slots with diagonal 0 at
    // slot 10.
    m_halfWidth = n + m + (n > m ? n - m : m - n);
    m_slots.assign(2 * static_cast<std::size_t>(m_halfWidth) + 1, 0);
    m_centre = m_slots.data() + m_halfWidth;
}

void CLcs::addRun(int startA, int startB, int length)
{
    // Callers may pass an empty head, tail or snake without checking for it.
    if (length <= 0)
        return;
    m_matched += length;
    if (!m_runs.empty()) {
        LcsRun &last = m_runs.back();
        if (last.startA + last.length == startA && last.startB + last.length == startB) {
            last.length += length;
            return;
        }
    }
    m_runs.push_back({startA, startB, length});
}

CIntArrayDiff::CIntArrayDiff(std::vector<int> a, std::vector<int> b, unsigned cuts)
    : m_cuts(cuts), m_a(std::move(a)), m_b(std::move(b))
{
    // The casts of these sizes to int further down rely on this limit.
    if (m_a.size() > static_cast<std::size_t>(kMaxLength) || m_b.size() > static_cast<std::size_t>(kMaxLength))
        throw std::length_error("sequence too long to compare");
}

CIntArrayDiff::~CIntArrayDiff() = default;

const CLcs &CIntArrayDiff::lcs()
{
    if (m_lcs)
        return *m_lcs;
    // The result must exist before the search, which adds its runs straight to it.
    m_lcs.emplace();
    if ((m_cuts & (kCutHeadTail | kCutUnique)) != 0) {
        searchWithCuts();
        return *m_lcs;
    }
    const CSubArray a(m_a);
    const CSubArray b(m_b);
    if ((m_cuts & kCutCostLimit) != 0) {
        // Grows with the input, as a square root of it does, so long inputs search deeper.
        int limit = 1;
        // The limit doubles once per base-4 digit of the sum. It exceeds the minimum of 4096 (2 to
        // the 12th) only from 13 digits on, so a sum of 16777216 gives 8192.
        for (long long diagonals = static_cast<long long>(a.length()) + b.length() + 3; diagonals != 0;
             diagonals >>= 2)
            limit <<= 1;
        m_costLimit = std::max(limit, kMinCostLimit);
    }
    // Every window of the recursion is smaller, so arrays sized for the whole serve them all.
    m_forward = std::make_unique<CDiagonalArray>(a.length(), b.length());
    m_reverse = std::make_unique<CDiagonalArray>(a.length(), b.length());
    commonSubsequence(a, b);
    m_forward.reset();
    m_reverse.reset();
    return *m_lcs;
}

// Searches only what is left after the cuts, then maps the runs back to the whole sequences.
void CIntArrayDiff::searchWithCuts()
{
    const int n = static_cast<int>(m_a.size());
    const int m = static_cast<int>(m_b.size());
    int head = 0;
    int tail = 0;
    if ((m_cuts & kCutHeadTail) != 0) {
        while (head < n && head < m && m_a[head] == m_b[head])
            ++head;
        // Bounding the tail by what the head left keeps an element from being matched twice: 1 1
        // against 1 1 1 has a head of 2 and a tail of 0.
        while (tail < n - head && tail < m - head && m_a[n - 1 - tail] == m_b[m - 1 - tail])
            ++tail;
    }
    // 0-based positions of the kept elements.
    std::vector<int> keptA;
    std::vector<int> keptB;
    const auto middleA = static_cast<std::size_t>(n - head - tail);
    const auto middleB = static_cast<std::size_t>(m - head - tail);
    keptA.reserve(middleA);
    keptB.reserve(middleB);
    if ((m_cuts & kCutUnique) != 0) {
        const std::span<const int> midA(m_a.data() + head, middleA);
        const std::span<const int> midB(m_b.data() + head, middleB);
        const auto keep = [&](const auto &inA, const auto &inB) {
            for (int i = head; i < n - tail; ++i)
                if (inB(m_a[i]))
                    keptA.push_back(i);
            for (int j = head; j < m - tail; ++j)
                if (inA(m_b[j]))
                    keptB.push_back(j);
        };
        if (!midA.empty() && !midB.empty()) { // else nothing can match and nothing is kept
            const auto [lowA, highA] = std::minmax_element(midA.begin(), midA.end());
            const auto [lowB, highB] = std::minmax_element(midB.begin(), midB.end());
            // Held as long long so that the difference cannot overflow when the values span the
            // whole int range.
            const long long low = std::min(*lowA, *lowB);
            const long long span = std::max(*highA, *highB) - low;
            if (span <= 4LL * (n + m) + 64) {
                // Line ids are dense, so one flag byte per id is cheaper than hashing them.
                std::vector<std::uint8_t> seen(static_cast<std::size_t>(span) + 1, 0);
                // Bit 1 marks a value of the first middle part and bit 2 one of the second, so 3
                // means it occurs in both. Dropping the others cannot shorten the result, as they
                // have no partner to match.
                for (int x : midA)
                    seen[static_cast<std::size_t>(x - low)] |= 1;
                for (int x : midB)
                    seen[static_cast<std::size_t>(x - low)] |= 2;
                const auto both = [&](int x) {
                    return seen[static_cast<std::size_t>(x - low)] == 3;
                };
                keep(both, both);
            } else {
                const std::unordered_set<int> setA(midA.begin(), midA.end());
                const std::unordered_set<int> setB(midB.begin(), midB.end());
                keep([&](int x) { return setA.contains(x); },
                     [&](int x) { return setB.contains(x); });
            }
        }
    } else {
        for (int i = head; i < n - tail; ++i)
            keptA.push_back(i);
        for (int j = head; j < m - tail; ++j)
            keptB.push_back(j);
    }
    std::vector<int> valuesA(keptA.size());
    std::vector<int> valuesB(keptB.size());
    for (std::size_t i = 0; i < keptA.size(); ++i)
        valuesA[i] = m_a[keptA[i]];
    for (std::size_t j = 0; j < keptB.size(); ++j)
        valuesB[j] = m_b[keptB[j]];

    // Only the cost-limit bit is passed on. With either of the other cuts the inner object would
    // come back to this method instead of searching.
    CIntArrayDiff inner(std::move(valuesA), std::move(valuesB), m_cuts & kCutCostLimit);
    m_lcs->addRun(1, 1, head);
    // Neighbours among the kept elements may lie apart in the whole sequence, so each is mapped
    // alone and addRun joins those that touch. With keptA holding 0 and 2, an inner run at 1 of
    // length 2 becomes elements 1 and 3.
    for (const LcsRun &run : inner.lcs().runs())
        for (int i = 0; i < run.length; ++i)
            m_lcs->addRun(keptA[run.startA + i - 1] + 1, keptB[run.startB + i - 1] + 1, 1);
    m_lcs->addRun(n - tail + 1, m - tail + 1, tail);
}

const CEditScript &CIntArrayDiff::editScript()
{
    if (m_script)
        return *m_script;
    const CLcs &runs = lcs();
    CEditScript script;
    const int n = static_cast<int>(m_a.size());
    const int m = static_cast<int>(m_b.size());
    int reachedA = 0;
    int reachedB = 0;
    // Each run closes the gap before it. For 1 2 3 against 1 4 3 the runs are at 1 and 3, so
    // element 2 is deleted and element 2 of the second sequence is inserted after position 2.
    for (const LcsRun &run : runs.runs()) {
        for (int i = reachedA + 1; i < run.startA; ++i)
            script.addDelete(i);
        for (int j = reachedB + 1; j < run.startB; ++j)
            script.addInsert(run.startA - 1, j);
        reachedA = run.startA + run.length - 1;
        reachedB = run.startB + run.length - 1;
    }
    for (int i = reachedA + 1; i <= n; ++i)
        script.addDelete(i);
    for (int j = reachedB + 1; j <= m; ++j)
        script.addInsert(n, j);
    m_script = std::move(script);
    return *m_script;
}

void CIntArrayDiff::commonSubsequence(const CSubArray &a, const CSubArray &b)
{
    if (a.length() == 0 || b.length() == 0)
        return;
    const Snake snake = middleSnake(a, b);
    if (snake.distance < 0)
        return; // cannot happen for non-empty windows; no runs is still a valid script
    if (snake.distance < 2) {
        matchDirectly(a, b);
        return;
    }
    // The snake belongs to neither remaining window. For 1 2 against 2 1 it has diagonal -1 and x
    // from 0 to 1, hence y from 1 to 2: one element of b is left before it and one of a after it.
    const int startY = snake.startX - snake.diagonal;
    const int endY = snake.endX - snake.diagonal;
    commonSubsequence(CSubArray(a, 0, snake.startX), CSubArray(b, 0, startY));
    m_lcs->addRun(a.offset() + snake.startX + 1, b.offset() + startY + 1, snake.endX - snake.startX);
    commonSubsequence(CSubArray(a, snake.endX, a.length() - snake.endX),
                      CSubArray(b, endY, b.length() - endY));
}

// The windows differ by at most one element: walk the shorter one, skipping the extra element
// of the longer one where they first disagree.
void CIntArrayDiff::matchDirectly(const CSubArray &a, const CSubArray &b)
{
    const bool aShorter = a.length() < b.length();
    const CSubArray &shorter = aShorter ? a : b;
    const CSubArray &longer = aShorter ? b : a;
    int j = 1;
    for (int i = 1; i <= shorter.length(); ++i) {
        if (j > longer.length())
            return;
        // After this step j - 1 is the partner of element i. For 1 3 against 1 2 3, j goes from 1
        // to 2, then skips the 2 and becomes 4, which pairs 3 with element 3. The element after a
        // skip is not compared: a distance below 2 guarantees that it matches.
        j += shorter[i] != longer[j] ? 2 : 1;
        if (j - 1 > longer.length())
            return;
        if (aShorter)
            m_lcs->addRun(a.offset() + i, b.offset() + j - 1, 1);
        else
            m_lcs->addRun(a.offset() + j - 1, b.offset() + i, 1);
    }
}

// Extends forward paths from the start and reverse paths from the end by one edit per round until
// they overlap on a diagonal. v[k] holds the largest x reached forward on diagonal k, w[c] the
// smallest x reached backward on c. The edit total has the same parity as delta, so an odd one is
// detected in the forward pass and an even one in the reverse pass.
CIntArrayDiff::Snake CIntArrayDiff::middleSnake(const CSubArray &a, const CSubArray &b)
{
    const int n = a.length();
    const int m = b.length();
    const int delta = n - m;
    const bool odd = (delta & 1) != 0;
    // pa[x] is element x + 1 of a: the snakes compare A[x + 1] with B[y + 1].
    const int *pa = a.data();
    const int *pb = b.data();
    CDiagonalArray &v = *m_forward;
    CDiagonalArray &w = *m_reverse;
    // These seeds make round 0 start at x = 0 and x = n. Later rounds read only what the round
    // before wrote, so values left by other windows do no harm.
    v[1] = 0;
    w[delta + 1] = n + 1;
    const int maxD = (n + m + 1) / 2;
    for (int d = 0; d <= maxD; ++d) {
        for (int k = -d; k <= d; k += 2) {
            // Either b advances from diagonal k + 1, leaving x as it is, or a advances from k - 1.
            // The larger x wins. x or y may pass the end of its window, which is why the loop
            // below tests both.
            int x = (k == -d || (k != d && v[k - 1] < v[k + 1])) ? v[k + 1] : v[k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && pa[x] == pb[y]) {
                ++x;
                ++y;
            }
            v[k] = x;
            // The range admits only diagonals the reverse pass wrote in round d - 1; others may
            // hold values of another window. The total is then d forward and d - 1 reverse edits.
            if (odd && k >= delta - (d - 1) && k <= delta + (d - 1) && v[k] >= w[k]) {
                int start = x;
                while (start > 0 && start - k > 0 && pa[start - 1] == pb[start - k - 1])
                    --start;
                return {k, start, x, 2 * d - 1};
            }
        }
        for (int k = -d; k <= d; k += 2) {
            const int c = delta + k;
            int x = (k == -d || (k != d && w[c + 1] <= w[c - 1])) ? w[c + 1] - 1 : w[c - 1];
            int y = x - c;
            while (x > 0 && y > 0 && pa[x - 1] == pb[y - 1]) {
                --x;
                --y;
            }
            w[c] = x;
            if (!odd && c >= -d && c <= d && v[c] >= w[c]) {
                int end = x;
                while (end < n && end - c < m && pa[end] == pb[end - c])
                    ++end;
                return {c, x, end, 2 * d};
            }
        }
        // Tested after both passes, so both arrays hold round d. If no usable split is found, the
        // search goes on and tries again next round.
        if (m_costLimit > 0 && d >= m_costLimit) {
            const Snake split = furthestPoint(n, m, d);
            if (split.distance >= 0)
                return split;
        }
    }
    return {};
}

// Of the forward paths the one that went furthest (largest x + y), of the reverse ones the one
// that came furthest back (smallest x + y); the better of the two, as an empty snake.
CIntArrayDiff::Snake CIntArrayDiff::furthestPoint(int n, int m, int d) const
{
    const CDiagonalArray &v = *m_forward;
    const CDiagonalArray &w = *m_reverse;
    const int delta = n - m;
    int forwardBest = -1;
    int forwardK = 0;
    for (int k = -d; k <= d; k += 2) {
        const int x = v[k];
        const int y = x - k;
        // Paths that ran past an edge of the window are no place to split.
        if (x >= 0 && x <= n && y >= 0 && y <= m && x + y > forwardBest) {
            forwardBest = x + y;
            forwardK = k;
        }
    }
    int reverseBest = INT_MAX;
    int reverseC = 0;
    for (int k = -d; k <= d; k += 2) {
        const int c = delta + k;
        const int x = w[c];
        const int y = x - c;
        if (x >= 0 && x <= n && y >= 0 && y <= m && x + y < reverseBest) {
            reverseBest = x + y;
            reverseC = c;
        }
    }
    // Progress is measured from each path's own corner. With n + m = 10000, a forward sum of 6000
    // loses to a reverse sum of 3000, which has covered 7000.
    const bool forward = forwardBest >= 0 && (reverseBest == INT_MAX || forwardBest >= n + m - reverseBest);
    const int k = forward ? forwardK : reverseC;
    const int x = forward ? v[k] : w[k];
    // A split at either corner would leave the whole window to search again.
    if ((forward ? forwardBest : reverseBest) <= 0 || (forward ? forwardBest : reverseBest) >= n + m)
        return {};
    // The distance only has to be 2 or more here, so that commonSubsequence splits the window
    // instead of matching it directly.
    return {k, x, x, 2 * d};
}

} // namespace qvx
