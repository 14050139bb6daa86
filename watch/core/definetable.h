// The #define table: up to 5000 macros, each a name id of the name table (which marks the name
// as a macro) and a body. The loaders and QVXWATCH_ADD_DEFINE fill it from definition lines;
// the lexer expands the macros and the symbol list prints them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "watch/core/nametable.h"

namespace qvx::watch {

inline constexpr std::size_t kMaxDefines = 5000;

struct DefineEntry {
    NameId name = 0;
    // A macro with parameters: "(" and the parameter list, then the replacement; otherwise the
    // replacement alone (a leading "(" gets one blank in front).
    std::string body;
};

class DefineTable {
public:
    void reset() { m_entries.clear(); }

    // One definition line: the name, then (after a blank, or directly when "(" follows the
    // name) the rest. The name becomes a macro name; a non-empty rest becomes its body, replacing
    // the body of the same name, else appended (a full table replaces its last entry).
    void Define(std::string_view line, NameTable &names, const CompareFunction &compare);

    const std::vector<DefineEntry> &entries() const { return m_entries; }
    // The entry of a macro name; nullptr when it has none.
    const DefineEntry *find(NameId name) const;

private:
    std::vector<DefineEntry> m_entries; // definition order
};

} // namespace qvx::watch
