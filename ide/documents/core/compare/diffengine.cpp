#include "ide/documents/core/compare/diffengine.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace qvx {

namespace {

// The diagonal arrays index -2 * max(N, M) .. 2 * max(N, M) with int arithmetic.
constexpr int kMaxLength = (INT_MAX - 1) / 4;

// An element's mark before the search: kept, left out (no match in the other sequence) or,
// provisionally, too common to be worth searching for.
constexpr std::uint8_t kKeep = 0;
constexpr std::uint8_t kDiscard = 1;
constexpr std::uint8_t kCommon = 2;

// A common element is left out only inside a run of elements left out, away from its ends,
// and not as part of a long stretch of common ones: elsewhere it may well belong to a match.
void settleCommon(std::vector<std::uint8_t> &marks)
{
    const std::size_t end = marks.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (marks[i] == kCommon) {
            marks[i] = kKeep;
            continue;
        }
        if (marks[i] == kKeep)
            continue;
        // A run of elements left out, starting with a sure one.
        std::size_t j = i;
        std::size_t common = 0;
        for (; j < end && marks[j] != kKeep; ++j)
            common += marks[j] == kCommon;
        while (j > i && marks[j - 1] == kCommon) {
            marks[--j] = kKeep;
            --common;
        }
        const std::size_t length = j - i;
        if (common * 4 > length) {
            // Too many of them for the run to be noise: all are searched for.
            for (std::size_t k = i; k < j; ++k)
                if (marks[k] == kCommon)
                    marks[k] = kKeep;
        } else {
            // Roughly the square root of a quarter of the run: stretches of that many common
            // elements are searched for.
            std::size_t minimum = 1;
            for (std::size_t tem = length >> 2; (tem >>= 2) > 0;)
                minimum <<= 1;
            ++minimum;
            for (std::size_t k = 0, consecutive = 0; k < length; ++k) {
                if (marks[i + k] != kCommon) {
                    consecutive = 0;
                } else if (++consecutive == minimum) {
                    k -= consecutive; // back to the stretch's start, to keep it all
                } else if (consecutive > minimum) {
                    marks[i + k] = kKeep;
                }
            }
            // Near either end of the run, up to three sure ones in a row (or the first sure
            // one eight in), common elements are searched for.
            const auto settleEnd = [&](auto at) {
                for (std::size_t k = 0, sure = 0; k < length; ++k) {
                    std::uint8_t &mark = marks[at(k)];
                    if (k >= 8 && mark == kDiscard)
                        break;
                    if (mark == kCommon) {
                        sure = 0;
                        mark = kKeep;
                    } else if (mark == kKeep) {
                        sure = 0;
                    } else if (++sure == 3) {
                        break;
                    }
                }
            };
            settleEnd([&](std::size_t k) { return i + k; });
            settleEnd([&](std::size_t k) { return j - 1 - k; });
        }
        i = j - 1;
    }
}

// Marks from each element's count of matches in the other sequence; with confusing, elements
// matched more often than a bound that grows with the input are left out inside runs.
std::vector<std::uint8_t> discardMarks(const std::vector<int> &matches, bool confusing)
{
    int many = INT_MAX;
    if (confusing) {
        many = 5;
        for (std::size_t tem = matches.size() / 64; (tem >>= 2) > 0;)
            many *= 2;
    }
    std::vector<std::uint8_t> marks(matches.size());
    for (std::size_t k = 0; k < matches.size(); ++k)
        marks[k] = matches[k] == 0 ? kDiscard : matches[k] > many ? kCommon : kKeep;
    if (confusing)
        settleCommon(marks);
    return marks;
}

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
    if (start < 0 || length < 0 || start > outer.m_length || length > outer.m_length - start)
        throw std::out_of_range("window lies outside its sequence");
}

CDiagonalArray::CDiagonalArray(int n, int m)
{
    if (n < 0 || m < 0 || n > kMaxLength || m > kMaxLength)
        throw std::length_error("sequence too long to compare");
    m_halfWidth = n + m + (n > m ? n - m : m - n);
    m_slots.assign(2 * static_cast<std::size_t>(m_halfWidth) + 1, 0);
    m_centre = m_slots.data() + m_halfWidth;
}

void CLcs::addRun(int startA, int startB, int length)
{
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
    if (m_a.size() > static_cast<std::size_t>(kMaxLength) || m_b.size() > static_cast<std::size_t>(kMaxLength))
        throw std::length_error("sequence too long to compare");
}

CIntArrayDiff::~CIntArrayDiff() = default;

const CLcs &CIntArrayDiff::lcs()
{
    if (m_lcs)
        return *m_lcs;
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
        // How often each element's value occurs in the other sequence's middle.
        std::vector<int> inB(middleA, 0);
        std::vector<int> inA(middleB, 0);
        if (!midA.empty() && !midB.empty()) { // else nothing can match and nothing is kept
            const auto [lowA, highA] = std::minmax_element(midA.begin(), midA.end());
            const auto [lowB, highB] = std::minmax_element(midB.begin(), midB.end());
            const long long low = std::min(*lowA, *lowB);
            const long long span = std::max(*highA, *highB) - low;
            if (span <= 4LL * (n + m) + 64) {
                // Line ids are dense, so counts by id are cheaper than hashing them.
                std::vector<int> countA(static_cast<std::size_t>(span) + 1, 0);
                std::vector<int> countB(static_cast<std::size_t>(span) + 1, 0);
                const auto slot = [&](int x) { return static_cast<std::size_t>(x - low); };
                for (int x : midA)
                    ++countA[slot(x)];
                for (int x : midB)
                    ++countB[slot(x)];
                for (std::size_t i = 0; i < middleA; ++i)
                    inB[i] = countB[slot(midA[i])];
                for (std::size_t j = 0; j < middleB; ++j)
                    inA[j] = countA[slot(midB[j])];
            } else {
                std::unordered_map<int, int> countA;
                std::unordered_map<int, int> countB;
                for (int x : midA)
                    ++countA[x];
                for (int x : midB)
                    ++countB[x];
                const auto count = [](const std::unordered_map<int, int> &counts, int x) {
                    const auto found = counts.find(x);
                    return found == counts.end() ? 0 : found->second;
                };
                for (std::size_t i = 0; i < middleA; ++i)
                    inB[i] = count(countB, midA[i]);
                for (std::size_t j = 0; j < middleB; ++j)
                    inA[j] = count(countA, midB[j]);
            }
        }
        // Large inputs also leave out elements too common to guide the search, where they
        // stand among elements left out anyway.
        const bool confusing = (m_cuts & kCutCostLimit) != 0 && n + m >= 2 * kMinCostLimit;
        const auto keep = [&](const std::vector<int> &matches, int first, std::vector<int> &kept) {
            const std::vector<std::uint8_t> marks = discardMarks(matches, confusing);
            for (std::size_t k = 0; k < marks.size(); ++k)
                if (marks[k] == kKeep)
                    kept.push_back(first + static_cast<int>(k));
        };
        keep(inB, head, keptA);
        keep(inA, head, keptB);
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

    CIntArrayDiff inner(std::move(valuesA), std::move(valuesB), m_cuts & kCutCostLimit);
    m_lcs->addRun(1, 1, head);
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
        j += shorter[i] != longer[j] ? 2 : 1;
        if (j - 1 > longer.length())
            return;
        if (aShorter)
            m_lcs->addRun(a.offset() + i, b.offset() + j - 1, 1);
        else
            m_lcs->addRun(a.offset() + j - 1, b.offset() + i, 1);
    }
}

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
    v[1] = 0;
    w[delta + 1] = n + 1;
    const int maxD = (n + m + 1) / 2;
    for (int d = 0; d <= maxD; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[k - 1] < v[k + 1])) ? v[k + 1] : v[k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && pa[x] == pb[y]) {
                ++x;
                ++y;
            }
            v[k] = x;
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
    const bool forward = forwardBest >= 0 && (reverseBest == INT_MAX || forwardBest >= n + m - reverseBest);
    const int k = forward ? forwardK : reverseC;
    const int x = forward ? v[k] : w[k];
    // A split at either corner would leave the whole window to search again.
    if ((forward ? forwardBest : reverseBest) <= 0 || (forward ? forwardBest : reverseBest) >= n + m)
        return {};
    return {k, x, x, 2 * d};
}

} // namespace qvx
