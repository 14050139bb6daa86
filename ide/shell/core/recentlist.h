// A recent list of paths, most recent first, with a capacity: the File pop-up's recent projects
// (5) and files (10) and the classic menus' "Reopen" lists (10). Paths are kept as given; the
// search for an entry already there ignores case only so that one file is one entry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qvx {

class IniFile;

class RecentList {
public:
    // What adding the path that is already on top does: the File pop-up keeps its entry as it
    // stands; a menu list takes the path as newly given.
    enum class SameOnTop { Keep, Retake };

    explicit RecentList(std::size_t capacity, SameOnTop sameOnTop = SameOnTop::Keep)
        : m_capacity(capacity), m_sameOnTop(sameOnTop)
    {
    }

    // Puts the path on top: an entry equal but for case moves up, a new one grows the list or
    // drops the last. A blank path is an entry like any other (its line stays hidden).
    void Add(const std::string &path);
    void Clear() { m_entries.clear(); }

    const std::vector<std::string> &Entries() const { return m_entries; }
    std::size_t Count() const { return m_entries.size(); }
    std::size_t Capacity() const { return m_capacity; }

private:
    std::size_t m_capacity;
    SameOnTop m_sameOnTop;
    std::vector<std::string> m_entries;
};

// The keys of one list in its settings section and the count read when the section lacks one.
struct RecentListKeys {
    const char *Count;
    const char *Item; // + n
    int DefaultCount;
};
inline constexpr RecentListKeys kRecentFileKeys{"ITEM-COUNT", "ITEM-", 10};
inline constexpr RecentListKeys kRecentProjectKeys{"PRJ-ITEM_CNT", "PRJ-ITEM-", 5};

// Adds the stored entries from the last key down to key 0, so key 0 ends on top; a missing key
// adds a blank entry.
void LoadRecentList(const IniFile &settings, const std::string &section, RecentListKeys keys,
                    RecentList &list);
// Writes the count, then each entry from the top as key 0, 1, ...
void SaveRecentList(IniFile &settings, const std::string &section, RecentListKeys keys,
                    const std::vector<std::string> &entries);

// True when a path is blank (its line or item is not shown).
bool IsBlankPath(const std::string &path);

} // namespace qvx
