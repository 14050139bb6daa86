#include "watch/core/definetable.h"

namespace qvx::watch {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

void DefineTable::Define(std::string_view line, NameTable &names, const CompareFunction &compare)
{
    // The compiler's COD records write a macro with parameters as "NAME(x) body", with no blank
    // before the "(", so the name ends there as well as at the first blank.
    const std::size_t end = line.find_first_of(" (");
    const std::string_view name = line.substr(0, end);
    std::string_view rest;
    if (end != std::string_view::npos)
        rest = line.substr(line[end] == ' ' ? end + 1 : end);

    const std::size_t before = names.count();
    const NameId id = names.intern(name, compare);
    if (id == 0)
        return; // the name table is full
    if (id > before)
        names.setMark(id, MacroMark::Defined);
    else if (names.mark(id) == MacroMark::Identifier)
        names.setMark(id, MacroMark::Redefined);
    if (rest.empty())
        return;

    std::string body;
    if (rest.front() == '(') {
        body = rest; // a macro with parameters
    } else {
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == '(')
            body = ' ';
        body += rest;
    }

    for (DefineEntry &entry : m_entries)
        if (entry.name == id) {
            entry.body = std::move(body);
            return;
        }
    if (m_entries.size() >= kMaxDefines)
        m_entries.back() = {id, std::move(body)};
    else
        m_entries.push_back({id, std::move(body)});
}

const DefineEntry *DefineTable::find(NameId name) const
{
    for (const DefineEntry &entry : m_entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace qvx::watch
