// The RAM map of a debuggable device: which RAM addresses are real, which read another address
// (banks mirrored onto each other), which read as 0 and which read as the program counter's
// low byte. Mirrors are first noted as dependencies on another range and then resolved into
// aliases and ranges of the lists they lean on.
#pragma once

#include <cstdint>
#include <vector>

namespace qvx {

// The Count addresses from Address read the RAM at Target onward. Zero ranges and
// program-counter ranges use Address and Count only.
struct TAliasEntry {
    std::uint32_t Address = 0;
    std::uint32_t Target = 0;
    std::uint32_t Count = 0;
};

// The Count addresses from Address mirror those from Source, whatever Source resolves to.
struct TDependancyEntry {
    std::uint32_t Source = 0;
    std::uint32_t Address = 0;
    std::uint32_t Count = 0;
};

class TAliasList {
public:
    void AddAlias(std::uint32_t Address, std::uint32_t Target, std::uint32_t Count);
    void AddZeroRange(std::uint32_t Address, std::uint32_t Count);
    void AddPcRange(std::uint32_t Address, std::uint32_t Count);
    void AddDependancy(std::uint32_t Address, std::uint32_t Source, std::uint32_t Count);
    bool IsZero(std::uint32_t A) const;
    bool IsPc(std::uint32_t A) const;
    // The first alias whose range holds A gives Real.
    bool Resolve(std::uint32_t A, std::uint32_t &Real) const;
    // From list index Start on, the first alias whose target range holds Real gives A; the
    // result is the index after it, so calling again with it finds the next. -1 when none or
    // when Start lies outside the list.
    int FindAliasOf(std::uint32_t Real, std::uint32_t &A, int Start) const;
    // Turns every dependency into entries of the alias, zero-range and program-counter-range
    // lists, then forgets the dependencies.
    void ResolveDependancies();
    void Clear();

    const std::vector<TAliasEntry> &Aliases() const { return m_aliases; }
    const std::vector<TAliasEntry> &ZeroRanges() const { return m_zeroRanges; }
    const std::vector<TAliasEntry> &PcRanges() const { return m_pcRanges; }
    const std::vector<TDependancyEntry> &Dependancies() const { return m_dependancies; }

private:
    std::vector<TAliasEntry> m_aliases;
    std::vector<TDependancyEntry> m_dependancies;
    std::vector<TAliasEntry> m_zeroRanges;
    std::vector<TAliasEntry> m_pcRanges;
};

} // namespace qvx
