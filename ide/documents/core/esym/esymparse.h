// Field-level reading of the compiler's extended symbol file (".esym"): splitting a line into
// fields, integer fields, structure member lists, and the ASCII-only case rules of its names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// One structure member of a type entry.
struct TesymMember {
    std::string Type;
    std::string Name;
    bool operator==(const TesymMember &) const = default;
};

// Splits one line into fields: each field runs to the next blank outside double quotes, the
// quotes themselves are dropped, and every field is trimmed (so the line end vanishes). Two
// blanks in a row give an empty field. `fields` is reused to spare allocations.
void splitEsymFields(std::string_view line, std::vector<std::string> &fields);

// A decimal 32-bit integer field; -1 for anything else, the empty field included.
std::int32_t readEsymInt(std::string_view field);

// Members of a type's member list "{type name, type name}": pairs of words, each word ending at
// a blank, a comma or "}". Text not starting with "{" has no members.
std::vector<TesymMember> parseEsymMembers(std::string_view text);

// Symbol names are bytes; only ASCII letters fold.
char foldEsymChar(char c);
std::string foldEsymName(std::string_view name);
bool sameEsymName(std::string_view a, std::string_view b, bool caseSensitive);

} // namespace qvx
