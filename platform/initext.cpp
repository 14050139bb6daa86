#include "platform/initext.h"

#include <algorithm>

namespace qvx {

namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One pair of matching surrounding quotes, double or single, comes off a value.
std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

std::size_t CaseInsensitiveHash::operator()(std::string_view text) const
{
    std::size_t hash = 14695981039346656037ull; // FNV-1a over the lower-cased bytes
    for (char c : text) {
        hash ^= static_cast<unsigned char>(lowerAscii(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool CaseInsensitiveEqual::operator()(std::string_view a, std::string_view b) const
{
    return equalsNoCase(a, b);
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

const IniText::Key *IniText::Section::find(std::string_view keyName) const
{
    const auto found = firstKey.find(keyName);
    return found == firstKey.end() ? nullptr : &keys[found->second];
}

std::vector<std::string_view> IniText::Section::keyNames() const
{
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (firstKey.at(keys[i].name) == i)
            names.push_back(keys[i].name);
    }
    return names;
}

IniText::IniText(std::string bytes) : m_bytes(std::move(bytes))
{
    parse();
}

std::string_view IniText::text(const Line &line) const
{
    return std::string_view(m_bytes).substr(line.begin, line.end - line.begin);
}

void IniText::parse()
{
    const std::string_view all(m_bytes);
    bool lineEndSeen = false;
    for (std::size_t pos = 0; pos < all.size();) {
        const std::size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            m_lines.push_back({pos, all.size(), all.size()});
            break;
        }
        std::size_t next = end + 1;
        if (all[end] == '\r' && next < all.size() && all[next] == '\n')
            ++next;
        if (!lineEndSeen) {
            m_lineEnd = next - end == 2 ? "\r\n" : (all[end] == '\r' ? "\r" : "\n");
            lineEndSeen = true;
        }
        m_lines.push_back({pos, end, next});
        pos = next;
    }

    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view line = text(m_lines[i]);
        if (i == 0 && line.starts_with(kUtf8Bom))
            line.remove_prefix(kUtf8Bom.size());
        const std::string_view content = trimBlanks(line);
        if (content.empty() || content.front() == ';')
            continue;
        if (content.front() == '[') {
            const std::size_t close = content.rfind(']');
            if (close == 0 || close == std::string_view::npos)
                continue; // "[" without "]": neither a header nor a key
            if (!m_sections.empty())
                m_sections.back().end = i;
            m_sections.push_back({trimBlanks(content.substr(1, close - 1)), i, m_lines.size(), {}, {}});
            m_firstSection.emplace(m_sections.back().name, m_sections.size() - 1);
            continue;
        }
        if (m_sections.empty())
            continue; // lines before the first section are never keys
        const std::size_t eq = content.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view name = trimBlanks(content.substr(0, eq));
        if (name.empty())
            continue;
        Section &section = m_sections.back();
        section.keys.push_back({name, unquoted(trimBlanks(content.substr(eq + 1))), i});
        section.firstKey.emplace(name, section.keys.size() - 1);
    }
}

const IniText::Section *IniText::find(std::string_view sectionName) const
{
    const auto found = m_firstSection.find(trimBlanks(sectionName));
    return found == m_firstSection.end() ? nullptr : &m_sections[found->second];
}

const IniText::Key *IniText::find(std::string_view sectionName, std::string_view keyName) const
{
    const Section *section = find(sectionName);
    return section ? section->find(trimBlanks(keyName)) : nullptr;
}

std::vector<std::string_view> IniText::sectionNames() const
{
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (m_firstSection.at(m_sections[i].name) == i)
            names.push_back(m_sections[i].name);
    }
    return names;
}

std::string IniText::inserted(std::size_t before, std::string_view lines) const
{
    const std::size_t at = before < m_lines.size() ? m_lines[before].begin : m_bytes.size();
    std::string out;
    out.reserve(m_bytes.size() + lines.size() + 2);
    out.append(m_bytes, 0, at);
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
    if (const Key *key = section->find(trimBlanks(keyName))) {
        const Line &line = m_lines[key->line];
        std::string out;
        out.reserve(m_bytes.size() + value.size() + key->name.size());
        out.append(m_bytes, 0, line.begin);
        out.append(key->name).append("=").append(value);
        out.append(m_bytes, line.end);
        return out;
    }
    const std::size_t after = section->keys.empty() ? section->header : section->keys.back().line;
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
    for (const Key &key : section->keys) {
        if (equalsNoCase(key.name, trimBlanks(keyName)))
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
        if (remove(section.name))
            std::fill(drop.begin() + section.header, drop.begin() + section.end, true);
    }
    return withoutLines(drop);
}

} // namespace qvx
