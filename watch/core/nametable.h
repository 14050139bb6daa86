// The table of identifier names: ids 1-17000, each name up to 32 characters with a mark that
// tells the lexer whether the name is a #define macro. Ids 1-23 hold placeholders, so that the
// names a loader hands over start at id 24 like the symbols they name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "watch/core/typesettings.h"

namespace qvx::watch {

using NameId = std::uint16_t;

inline constexpr std::size_t kMaxNames = 17000;
inline constexpr std::size_t kMaxNameLength = 32;
inline constexpr std::size_t kPlaceholderNames = 23;

// A name's macro mark.
enum class MacroMark : std::uint8_t {
    Identifier = 0, // a plain identifier
    Defined = 1,    // created by a #define
    Redefined = 2,  // a plain identifier of that name existed first
};

class NameTable {
public:
    NameTable() { reset(); }

    // Back to the 23 placeholder names, every mark cleared.
    void reset();

    // The id of text after its first "." (the whole text when it has none), found with the
    // compare function; a new name is appended, cut to 32 characters. 0 when the table is full.
    // Throws std::logic_error while no compare function is chosen.
    NameId intern(std::string_view text, const CompareFunction &compare);
    // The lowest id whose name equals text under the compare function; 0 when none.
    NameId find(std::string_view text, const CompareFunction &compare) const;
    // Appends text (cut to 32 characters) as a plain identifier; 0 when the table is full.
    NameId add(std::string_view text);

    // The name of id; "??" and the id for an id that holds no name.
    std::string nameText(std::uint32_t id) const;
    std::size_t count() const { return m_names.size(); }

    MacroMark mark(NameId id) const;
    void setMark(NameId id, MacroMark mark);

private:
    struct Name {
        std::string text;
        MacroMark mark = MacroMark::Identifier;
    };
    static std::string key(std::string_view text, CompareFunction::Mode mode);
    void reindex(CompareFunction::Mode mode) const;

    std::vector<Name> m_names; // id - 1
    // Name (case-folded when the compare ignores case) to its lowest id, for the compare mode
    // it was built with; rebuilt when a load changes the mode.
    mutable std::unordered_map<std::string, NameId> m_index;
    mutable CompareFunction::Mode m_indexMode = CompareFunction::Mode::None;
};

} // namespace qvx::watch
