/*
 * A text is cut into lines, sections and keys that refer back into one byte string, and edits
 * return new bytes instead of changing the object. The constructor does all the work: splitLines
 * records offsets, parse collects sections and keys in file order, and index enters them in the
 * hash tables last. Names and values are views into m_bytes, so it must not change afterwards.
 * Edits copy whatever they do not touch, which is how comments and unreadable lines survive.
 */
#include "platform/initext.h"

#include <algorithm>
#include <cstring>

namespace qvx {

namespace {

// One pair of matching surrounding quotes, double or single, comes off a value.
std::string_view unquoted(std::string_view value)
{
    // The size test keeps a lone quote from serving as both ends. Quotes that differ, as in "a',
    // stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A key's hash mixes in its section, so that one name in many sections spreads over the table.
std::size_t keyHash(std::string_view name, std::uint32_t section)
{
    // The section's number goes in, not its name, so two sections of one name keep their keys
    // apart. Entering and looking up must both hash this way.
    std::size_t hash = hashNoCase(name) ^ (section * 0x9E3779B97F4A7C15ull);
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    return hash ^ (hash >> 32);
}

} // namespace

std::size_t hashNoCase(std::string_view text)
{
    std::size_t hash = 14695981039346656037ull; // FNV-1a over the lower-cased bytes
    for (char c : text) {
        // Names that equalsIgnoringCase calls equal must hash alike, hence the lower-casing. The
        // cast keeps bytes from 0x80 up from being sign-extended into the high bits.
        hash ^= static_cast<unsigned char>(asciiLower(c));
        hash *= 1099511628211ull;
    }
    return hash ^ (hash >> 29); // the table uses the low bits
}

void NameIndex::reset(std::size_t itemCount)
{
    // A power of two lets the mask pick a slot, and two slots or more per item keep the table at
    // most half full. Eight items get 16 slots; nine need 18 and get 32, with the mask 31.
    std::size_t size = 16;
    while (size < itemCount * 2)
        size *= 2;
    m_slots.assign(size, 0);
    m_mask = size - 1;
}

IniText::IniText(std::string bytes) : m_bytes(std::move(bytes))
{
    parse();
}

std::string_view IniText::text(const Line &line) const
{
    return std::string_view(m_bytes).substr(line.begin, line.end - line.begin);
}

void IniText::splitLines()
{
    const char *const all = m_bytes.data();
    // Only a size hint: with CR line ends it is too low and the vector grows.
    m_lines.reserve(static_cast<std::size_t>(std::count(m_bytes.begin(), m_bytes.end(), '\n')) + 1);
    const LineBreakInfo info =
        forEachLine(m_bytes, [&](std::string_view line, std::string_view lineEnd) {
            // end stops before the line break and next lies after it: "a=1\r\nb" gives 0, 3, 5 and
            // then 5, 6, 6. Equal end and next mark a line without a break, which inserted tests
            // for.
            const auto begin = static_cast<std::size_t>(line.data() - all);
            m_lines.push_back({begin, begin + line.size(), begin + line.size() + lineEnd.size()});
        });
    m_lineEnd = lineBreakBytes(info.style); // the first line end is the file's
}

void IniText::parse()
{
    splitLines();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view line = text(m_lines[i]);
        // Left in place, the mark would hide a "[" behind it. Only this view is shortened; the
        // line's offsets still cover the mark.
        if (i == 0 && line.starts_with(kUtf8Bom))
            line.remove_prefix(kUtf8Bom.size());
        const std::string_view content = trimBlanks(line);
        if (content.empty() || content.front() == ';')
            continue;
        if (content.front() == '[') {
            // The last "]" closes the name, so "[a]b]" is the section "a]b"; what follows it is
            // ignored.
            const std::size_t close = content.rfind(']');
            if (close == 0 || close == std::string_view::npos)
                continue; // "[" without "]": neither a header nor a key
            // Comments and blank lines above this header belong to the section before it and are
            // removed with that section.
            if (!m_sections.empty())
                m_sections.back().end = i;
            // Until a later header cuts it short, the section runs to the end of the file. Its key
            // range starts out empty.
            m_sections.push_back({trimBlanks(content.substr(1, close - 1)), i, m_lines.size(),
                                  m_keys.size(), m_keys.size()});
            continue;
        }
        if (m_sections.empty())
            continue; // lines before the first section are never keys
        // Only the first "=" divides: "a=b=c" is key "a" with the value "b=c".
        const std::size_t eq = content.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view name = trimBlanks(content.substr(0, eq));
        if (name.empty())
            continue;
        // Trimming comes before unquoting, so blanks inside the quotes are kept.
        m_keys.push_back({name, unquoted(trimBlanks(content.substr(eq + 1))), i,
                          static_cast<std::uint32_t>(m_sections.size() - 1)});
        // Keys arrive in file order, so those of one section are neighbours in m_keys and two
        // numbers describe them.
        m_sections.back().keyEnd = m_keys.size();
    }
    index();
}

void IniText::index()
{
    // Of several equal names the first must be the one found: lookups rely on it, and so do the
    // duplicate tests in sectionNames and keyNames.
    m_sectionIndex.reset(m_sections.size());
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const std::string_view name = m_sections[i].name;
        m_sectionIndex.insertFirst(hashNoCase(name), static_cast<std::uint32_t>(i),
                                   [&](std::uint32_t other) {
                                       return equalsIgnoringCase(m_sections[other].name, name);
                                   });
    }
    m_keyIndex.reset(m_keys.size());
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const Key &key = m_keys[i];
        m_keyIndex.insertFirst(keyHash(key.name, key.section), static_cast<std::uint32_t>(i),
                               [&](std::uint32_t other) {
                                   return m_keys[other].section == key.section &&
                                          equalsIgnoringCase(m_keys[other].name, key.name);
                               });
    }
}

const IniText::Section *IniText::find(std::string_view sectionName) const
{
    sectionName = trimBlanks(sectionName);
    const auto found = m_sectionIndex.find(hashNoCase(sectionName), [&](std::uint32_t section) {
        return equalsIgnoringCase(m_sections[section].name, sectionName);
    });
    return found ? &m_sections[*found] : nullptr;
}

const IniText::Key *IniText::find(const Section &section, std::string_view keyName) const
{
    keyName = trimBlanks(keyName);
    // The number is the section's place in m_sections, so the reference must be to an element of
    // this object, not to a copy.
    const auto number = static_cast<std::uint32_t>(&section - m_sections.data());
    const auto found = m_keyIndex.find(keyHash(keyName, number), [&](std::uint32_t key) {
        return m_keys[key].section == number && equalsIgnoringCase(m_keys[key].name, keyName);
    });
    return found ? &m_keys[*found] : nullptr;
}

const IniText::Key *IniText::find(std::string_view sectionName, std::string_view keyName) const
{
    // Later sections of the same name are not searched: if [A] holds x and a second [a] holds y,
    // asking for y in A gives null.
    const Section *section = find(sectionName);
    return section ? find(*section, keyName) : nullptr;
}

std::vector<std::string_view> IniText::sectionNames() const
{
    std::vector<std::string_view> names;
    for (const Section &section : m_sections) {
        // A repeated section finds the first one's address instead of its own and is left out.
        if (find(section.name) == &section)
            names.push_back(section.name);
    }
    return names;
}

std::span<const IniText::Key> IniText::keys(const Section &section) const
{
    // Repeated keys are included here, which withoutKey needs in order to remove them all.
    return std::span<const Key>(m_keys).subspan(section.firstKey, section.keyEnd - section.firstKey);
}

std::vector<std::string_view> IniText::keyNames(const Section &section) const
{
    std::vector<std::string_view> names;
    for (const Key &key : keys(section)) {
        if (find(section, key.name) == &key)
            names.push_back(key.name);
    }
    return names;
}

std::string IniText::inserted(std::size_t before, std::string_view lines) const
{
    const std::size_t at = before < m_lines.size() ? m_lines[before].begin : m_bytes.size();
    std::string out;
    out.reserve(m_bytes.size() + lines.size() + 2);
    out.append(m_bytes, 0, at);
    // Adding "y=2\n" after "[A]\nx=1" would otherwise give "x=1y=2".
    if (before > 0 && m_lines[before - 1].end == m_lines[before - 1].next)
        out += m_lineEnd; // the last line had no line end
    out += lines;
    out.append(m_bytes, at);
    return out;
}

std::string IniText::withoutLines(const std::vector<bool> &drop) const
{
    std::string out;
    out.reserve(m_bytes.size());
    std::size_t kept = 0; // first byte not yet copied or dropped
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (!drop[i])
            continue;
        // Copies the run of kept lines before this one; between two dropped neighbours that run is
        // empty.
        out.append(m_bytes, kept, m_lines[i].begin - kept);
        kept = m_lines[i].next;
    }
    out.append(m_bytes, kept);
    return out;
}

std::string IniText::withValue(std::string_view sectionName, std::string_view keyName,
                               std::string_view value) const
{
    const Section *section = find(sectionName);
    if (!section) {
        std::string lines;
        lines.append("[").append(sectionName).append("]").append(m_lineEnd);
        lines.append(keyName).append("=").append(value).append(m_lineEnd);
        return inserted(m_lines.size(), lines);
    }
    // Only the bytes from begin to end are replaced, so the line keeps its own line end. Blanks
    // around "=" and old quotes go.
    if (const Key *key = find(*section, keyName)) {
        const Line &line = m_lines[key->line];
        std::string out;
        out.reserve(m_bytes.size() + value.size() + key->name.size());
        out.append(m_bytes, 0, line.begin);
        out.append(key->name).append("=").append(value);
        out.append(m_bytes, line.end);
        return out;
    }
    // The new line follows the last key, duplicates counted, or the header when there are no keys.
    // Comments and blank lines after that stay below it.
    const std::size_t after =
        section->keyEnd == section->firstKey ? section->header : m_keys[section->keyEnd - 1].line;
    std::string line;
    line.append(keyName).append("=").append(value).append(m_lineEnd);
    return inserted(after + 1, line);
}

std::string IniText::withoutKey(std::string_view sectionName, std::string_view keyName) const
{
    const Section *section = find(sectionName);
    if (!section)
        return m_bytes;
    std::vector<bool> drop(m_lines.size(), false);
    // All lines of the key must go: with x=1 and X=2, dropping just the first would make reads
    // return 2.
    for (const Key &key : keys(*section)) {
        if (equalsIgnoringCase(key.name, trimBlanks(keyName)))
            drop[key.line] = true;
    }
    return withoutLines(drop);
}

std::string IniText::withSection(std::string_view sectionName) const
{
    if (find(sectionName))
        return m_bytes;
    std::string line;
    line.append("[").append(sectionName).append("]").append(m_lineEnd);
    return inserted(m_lines.size(), line);
}

std::string IniText::withoutSections(const std::function<bool(std::string_view)> &remove) const
{
    std::vector<bool> drop(m_lines.size(), false);
    for (const Section &section : m_sections) {
        // Each section is tested on its own, so repeated names are all removed. The name is passed
        // as the file spells it, and ignoring case is up to the caller's function.
        if (remove(section.name))
            std::fill(drop.begin() + section.header, drop.begin() + section.end, true);
    }
    return withoutLines(drop);
}

} // namespace qvx
