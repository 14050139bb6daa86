#include "ide/shell/core/recentlist.h"

#include <algorithm>

#include "platform/textkit.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

// A stored count is outside input: entries below the first few hundred keys can no longer reach
// a list of at most ten, so a huge count must not make the load read millions of keys.
constexpr int kMostKeysRead = 256;

} // namespace

void RecentList::Add(const std::string &path)
{
    if (m_capacity == 0)
        return;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const std::string &entry) {
        return equalsIgnoringCase(entry, path);
    });
    if (found == m_entries.begin() && found != m_entries.end()) {
        if (m_sameOnTop == SameOnTop::Retake)
            *found = path;
        return;
    }
    if (found != m_entries.end())
        m_entries.erase(found);
    else if (m_entries.size() >= m_capacity)
        m_entries.pop_back();
    m_entries.insert(m_entries.begin(), path);
}

void LoadRecentList(const IniFile &settings, const std::string &section, RecentListKeys keys,
                    RecentList &list)
{
    const int count = std::clamp(settings.ReadInteger(section, keys.Count, keys.DefaultCount), 0,
                                 kMostKeysRead);
    for (int n = count - 1; n >= 0; --n)
        list.Add(settings.ReadString(section, keys.Item + std::to_string(n), ""));
}

void SaveRecentList(IniFile &settings, const std::string &section, RecentListKeys keys,
                    const std::vector<std::string> &entries)
{
    settings.WriteInteger(section, keys.Count, static_cast<int>(entries.size()));
    for (std::size_t n = 0; n < entries.size(); ++n)
        settings.WriteString(section, keys.Item + std::to_string(n), entries[n]);
}

bool IsBlankPath(const std::string &path)
{
    return std::all_of(path.begin(), path.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

} // namespace qvx
