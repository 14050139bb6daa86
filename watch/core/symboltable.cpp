/*
 * Stores symbols under consecutive ids from 24 and finds them by name id and scope. Names and
 * entries arrive through two separate counters, so either nameNext or storeNext may run ahead, and
 * both grow m_entries. Each change drops the name index, and the next lookup rebuilds it for the
 * stored entries.
 */
#include "watch/core/symboltable.h"

#include <algorithm>

#include "common/coff/coff_format.h"

namespace qvx::watch {

SymbolEntry SymbolEntry::fromBytes(std::span<const std::uint8_t, kSymbolEntrySize> b)
{
    SymbolEntry e;
    e.name = readLe16(b, 0);
    e.scope = readLe16(b, 2);
    e.parent = readLe16(b, 4);
    e.type = readLe16(b, 6);
    e.dimension = readLe16(b, 8);
    e.location = readLe16(b, 10);
    e.size = readLe16(b, 12);
    e.cls = b[14];
    // The four flag bytes start at offset 15, straight after the class byte, and end the 19-byte
    // entry.
    e.flags = readLe32(b, 15);
    return e;
}

void SymbolTable::reset()
{
    m_indexValid = false;
    m_entries.clear();
    m_lastStored = m_lastNamed = kFirstSymbolId - 1;
}

void SymbolTable::nameNext(NameId name)
{
    if (namingFull())
        return;
    m_indexValid = false;
    const std::size_t index = ++m_lastNamed - kFirstSymbolId;
    if (m_entries.size() <= index)
        m_entries.resize(index + 1);
    m_entries[index].name = name;
}

void SymbolTable::storeNext(const SymbolEntry &entry)
{
    if (full())
        return;
    m_indexValid = false;
    const SymbolId id = ++m_lastStored;
    const std::size_t index = id - kFirstSymbolId;
    if (m_entries.size() <= index)
        m_entries.resize(index + 1);
    SymbolEntry &slot = m_entries[index];
    // The assignment overwrites the whole slot, so a name given earlier is saved first and put
    // back.
    const std::uint16_t named = slot.name;
    slot = entry;
    if (id <= m_lastNamed)
        slot.name = named;
}

std::string SymbolTable::nameOf(std::uint32_t id, const NameTable &names) const
{
    if (!has(id))
        return "?0";
    return names.nameText(entry(static_cast<SymbolId>(id)).nameId());
}

void SymbolTable::buildNameIndex() const
{
    const std::size_t count = m_lastStored + 1u - kFirstSymbolId;
    NameId highest = 0;
    for (std::size_t i = 0; i < count; ++i)
        highest = std::max(highest, m_entries[i].nameId());
    // A counting sort: ids stay in ascending order within each name.
    m_nameStart.assign(std::size_t(highest) + 2, 0);
    for (std::size_t i = 0; i < count; ++i)
        ++m_nameStart[m_entries[i].nameId() + 1u];
    for (std::size_t n = 1; n < m_nameStart.size(); ++n)
        m_nameStart[n] += m_nameStart[n - 1];
    // For ids 24, 25, 26 with names 5, 3, 5, m_nameStart ends as 0 0 0 0 1 1 3: name 3 owns
    // position 0, name 5 positions 1 and 2. The copy serves as write cursors, so the starts stay
    // intact.
    std::vector<std::uint32_t> next(m_nameStart.begin(), m_nameStart.end() - 1);
    m_byName.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_byName[next[m_entries[i].nameId()]++] = static_cast<SymbolId>(kFirstSymbolId + i);
    m_indexValid = true;
}

std::span<const SymbolId> SymbolTable::idsNamed(NameId name) const
{
    if (!m_indexValid)
        buildNameIndex();
    if (std::size_t(name) + 1 >= m_nameStart.size())
        return {};
    return std::span<const SymbolId>(m_byName)
        .subspan(m_nameStart[name], m_nameStart[name + 1u] - m_nameStart[name]);
}

SymbolId SymbolTable::lookup(NameId name, SymbolId currentScope) const
{
    auto notMember = [](const SymbolEntry &e) { return e.parent == 0 || e.cls == kClassAuto; };
    const std::span<const SymbolId> ids = idsNamed(name);
    // The current scope gets a pass to itself: from scope 200, local 300 wins over a global 30 of
    // the same name, though 30 is the lower id.
    for (SymbolId id : ids) {
        const SymbolEntry &e = entry(id);
        if (e.scope == currentScope && notMember(e))
            return id;
    }
    for (SymbolId id : ids) {
        const SymbolEntry &e = entry(id);
        if (notMember(e) && (e.scope == currentScope || e.scope == kEveryScope || e.scope == 0))
            return id;
    }
    return 0;
}

SymbolId SymbolTable::lookupMember(SymbolId s, NameId name) const
{
    if (!has(s))
        return 0;
    // Entries ahead of s are passed over even if their parent field holds its id.
    for (SymbolId id : idsNamed(name))
        if (id > s && entry(id).parent == s)
            return id;
    return 0;
}

} // namespace qvx::watch
