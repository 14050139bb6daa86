// The search bar's recent texts, most recent first and at most ten, kept in section
// "SEARCH-MRU" of the settings file as "COUNT" and "ITEM0", "ITEM1", ...
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qvx {

class IniFile;

class SearchMru {
public:
    static constexpr std::size_t kMaxItems = 10;

    // Empty entries are skipped; a count beyond the keys present reads what is there.
    void Load(const IniFile &settings);
    // Replaces the section.
    void Save(IniFile &settings) const;
    // The text goes to the front; an equal entry further down is dropped, the oldest beyond
    // the limit too. An empty text changes nothing.
    void Add(const std::string &text);

    const std::vector<std::string> &Items() const { return m_items; }
    // Kept as given up to the limit, empty entries skipped.
    void SetItems(const std::vector<std::string> &items);

private:
    std::vector<std::string> m_items;
};

} // namespace qvx
