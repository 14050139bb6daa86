#include "driver/chips/aliaslist.h"

#include <algorithm>

namespace qvx {

namespace {

// 64-bit sums, so a range at the top of the address space cannot wrap round.
bool holds(std::uint32_t start, std::uint32_t count, std::uint32_t a)
{
    return a >= start && std::uint64_t(a) < std::uint64_t(start) + count;
}

bool inAny(const std::vector<TAliasEntry> &ranges, std::uint32_t a)
{
    return std::any_of(ranges.begin(), ranges.end(), [a](const TAliasEntry &range) {
        return holds(range.Address, range.Count, a);
    });
}

// The entries that mirror the dependency's range through what list holds for its source. Each
// new entry runs as far as both the dependency and the source entry do, so a source entry
// that ends inside the mirrored range never lends its target to addresses past its end.
void resolveThrough(std::vector<TAliasEntry> &list, const TDependancyEntry &dependancy)
{
    for (std::uint32_t i = 0; i < dependancy.Count;) {
        const std::uint32_t source = dependancy.Source + i;
        // Entries added for earlier addresses take part too.
        const auto found = std::find_if(list.begin(), list.end(), [source](const TAliasEntry &entry) {
            return holds(entry.Address, entry.Count, source);
        });
        if (found == list.end()) {
            ++i;
            continue;
        }
        const TAliasEntry holder = *found;
        const std::uint32_t offset = source - holder.Address;
        const std::uint32_t count = std::min(dependancy.Count - i, holder.Count - offset);
        list.push_back({dependancy.Address + i, holder.Target + offset, count});
        i += count;
    }
}

} // namespace

void TAliasList::AddAlias(std::uint32_t Address, std::uint32_t Target, std::uint32_t Count)
{
    m_aliases.push_back({Address, Target, Count});
}

void TAliasList::AddZeroRange(std::uint32_t Address, std::uint32_t Count)
{
    m_zeroRanges.push_back({Address, 0, Count});
}

void TAliasList::AddPcRange(std::uint32_t Address, std::uint32_t Count)
{
    m_pcRanges.push_back({Address, 0, Count});
}

void TAliasList::AddDependancy(std::uint32_t Address, std::uint32_t Source, std::uint32_t Count)
{
    m_dependancies.push_back({Source, Address, Count});
}

bool TAliasList::IsZero(std::uint32_t A) const
{
    return inAny(m_zeroRanges, A);
}

bool TAliasList::IsPc(std::uint32_t A) const
{
    return inAny(m_pcRanges, A);
}

bool TAliasList::Resolve(std::uint32_t A, std::uint32_t &Real) const
{
    for (const TAliasEntry &alias : m_aliases) {
        if (holds(alias.Address, alias.Count, A)) {
            Real = A - alias.Address + alias.Target;
            return true;
        }
    }
    return false;
}

int TAliasList::FindAliasOf(std::uint32_t Real, std::uint32_t &A, int Start) const
{
    if (Start < 0)
        return -1;
    for (std::size_t i = static_cast<std::size_t>(Start); i < m_aliases.size(); ++i) {
        const TAliasEntry &alias = m_aliases[i];
        if (holds(alias.Target, alias.Count, Real)) {
            A = Real - alias.Target + alias.Address;
            return static_cast<int>(i + 1);
        }
    }
    return -1;
}

void TAliasList::ResolveDependancies()
{
    for (const TDependancyEntry &dependancy : m_dependancies)
        for (std::vector<TAliasEntry> *list : {&m_aliases, &m_zeroRanges, &m_pcRanges})
            resolveThrough(*list, dependancy);
    m_dependancies.clear();
}

void TAliasList::Clear()
{
    m_aliases.clear();
    m_dependancies.clear();
    m_zeroRanges.clear();
    m_pcRanges.clear();
}

} // namespace qvx
