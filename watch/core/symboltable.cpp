#include "watch/core/symboltable.h"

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
    e.flags = readLe32(b, 15);
    return e;
}

void SymbolTable::reset()
{
    m_entries.clear();
    m_lastStored = m_lastNamed = kFirstSymbolId - 1;
}

void SymbolTable::nameNext(NameId name)
{
    if (namingFull())
        return;
    const std::size_t index = ++m_lastNamed - kFirstSymbolId;
    if (m_entries.size() <= index)
        m_entries.resize(index + 1);
    m_entries[index].name = name;
}

void SymbolTable::storeNext(const SymbolEntry &entry)
{
    if (full())
        return;
    const SymbolId id = ++m_lastStored;
    const std::size_t index = id - kFirstSymbolId;
    if (m_entries.size() <= index)
        m_entries.resize(index + 1);
    SymbolEntry &slot = m_entries[index];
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

SymbolId SymbolTable::lookup(NameId name, SymbolId currentScope) const
{
    auto notMember = [](const SymbolEntry &e) { return e.parent == 0 || e.cls == kClassAuto; };
    for (SymbolId id = kFirstSymbolId; has(id); ++id) {
        const SymbolEntry &e = entry(id);
        if (e.nameId() == name && e.scope == currentScope && notMember(e))
            return id;
    }
    for (SymbolId id = kFirstSymbolId; has(id); ++id) {
        const SymbolEntry &e = entry(id);
        if (e.nameId() == name && notMember(e) &&
            (e.scope == currentScope || e.scope == kEveryScope || e.scope == 0))
            return id;
    }
    return 0;
}

SymbolId SymbolTable::lookupMember(SymbolId s, NameId name) const
{
    if (!has(s))
        return 0;
    for (std::uint32_t id = std::uint32_t(s) + 1; has(id); ++id) {
        const SymbolEntry &e = entry(static_cast<SymbolId>(id));
        if (e.parent == s && e.nameId() == name)
            return static_cast<SymbolId>(id);
    }
    return 0;
}

} // namespace qvx::watch
