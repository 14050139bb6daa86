/*
 * Gives identifier texts numeric ids, an id being the position in m_names plus one, so 0 is free
 * to mean none. intern searches through find and appends through add. The hash index is built by
 * the first find after a reset or a change of compare mode, and add then keeps it current.
 */
#include "watch/core/nametable.h"

#include "platform/textkit.h"

namespace qvx::watch {

namespace {

// A name that the search never finds.
constexpr std::string_view kNeverFound = "??32767";

} // namespace

void NameTable::reset()
{
    m_names.clear();
    m_index.clear();
    // With the mode at None, add leaves the index alone, and the first find builds it with the
    // placeholders @#$%B to @#$%X included.
    m_indexMode = CompareFunction::Mode::None;
    for (std::size_t i = 0; i < kPlaceholderNames; ++i)
        add(std::string("@#$%") + static_cast<char>('B' + i));
}

std::string NameTable::key(std::string_view text, CompareFunction::Mode mode)
{
    std::string folded(text);
    if (mode == CompareFunction::Mode::CaseInsensitive)
        for (char &c : folded)
            c = asciiLower(c);
    return folded;
}

void NameTable::reindex(CompareFunction::Mode mode) const
{
    m_index.clear();
    m_indexMode = mode;
    for (std::size_t i = 0; i < m_names.size(); ++i)
        m_index.emplace(key(m_names[i].text, mode), static_cast<NameId>(i + 1)); // keeps the lowest
}

NameId NameTable::find(std::string_view text, const CompareFunction &compare) const
{
    if (compare.mode() == CompareFunction::Mode::None)
        throw std::logic_error(kNoCompareFunction);
    if (text == kNeverFound)
        return 0;
    if (m_indexMode != compare.mode())
        reindex(compare.mode());
    const auto found = m_index.find(key(text, compare.mode()));
    return found == m_index.end() ? 0 : found->second;
}

NameId NameTable::add(std::string_view text)
{
    if (m_names.size() >= kMaxNames)
        return 0;
    m_names.push_back({std::string(text.substr(0, kMaxNameLength)), MacroMark::Identifier});
    const auto id = static_cast<NameId>(m_names.size());
    // emplace leaves an existing key in place, so a repeated name still resolves to its lowest id.
    if (m_indexMode != CompareFunction::Mode::None)
        m_index.emplace(key(m_names.back().text, m_indexMode), id);
    return id;
}

NameId NameTable::intern(std::string_view text, const CompareFunction &compare)
{
    // Only the first dot cuts: "a.b.c" becomes "b.c".
    if (const std::size_t dot = text.find('.'); dot != std::string_view::npos)
        text.remove_prefix(dot + 1);
    if (const NameId id = find(text, compare))
        return id;
    // A new id is one above the old count, which is how DefineTable::Define tells a new macro name
    // from a known one.
    return add(text);
}

std::string NameTable::nameText(std::uint32_t id) const
{
    if (id < 1 || id > m_names.size() || m_names[id - 1].text.size() > kMaxNameLength)
        return "??" + std::to_string(id);
    return m_names[id - 1].text;
}

MacroMark NameTable::mark(NameId id) const
{
    return id >= 1 && id <= m_names.size() ? m_names[id - 1].mark : MacroMark::Identifier;
}

void NameTable::setMark(NameId id, MacroMark mark)
{
    if (id >= 1 && id <= m_names.size())
        m_names[id - 1].mark = mark;
}

} // namespace qvx::watch
