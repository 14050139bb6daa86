/*
 * Keeps a short most-recent-first list of texts in memory and moves it to and from one settings
 * section. Load reads numbered keys up to the first gap and hands them to SetItems, which drops
 * empty texts and applies the limit; Add changes the list and Save writes it out numbered from 0.
 */
#include "ide/shell/core/searchmru.h"

#include <algorithm>

#include "platform/inifile.h"

namespace qvx {

namespace {

constexpr const char *kSection = "SEARCH-MRU";

std::string itemKey(std::size_t index)
{
    return "ITEM" + std::to_string(index);
}

} // namespace

void SearchMru::Load(const IniFile &settings)
{
    const int count = settings.ReadInteger(kSection, "COUNT", 0);
    std::vector<std::string> items;
    // A negative COUNT reads nothing. Empty entries still count towards the ten read here, because
    // SetItems drops them only afterwards.
    for (int i = 0; i < count && items.size() < kMaxItems; ++i) {
        const std::string key = itemKey(static_cast<std::size_t>(i));
        if (!settings.ValueExists(kSection, key))
            break;
        items.push_back(settings.ReadString(kSection, key, ""));
    }
    SetItems(items);
}

void SearchMru::Save(IniFile &settings) const
{
    // Without this, a shorter list would leave higher ITEM keys from an earlier save behind.
    settings.EraseSection(kSection);
    settings.WriteInteger(kSection, "COUNT", static_cast<std::int32_t>(m_items.size()));
    for (std::size_t i = 0; i < m_items.size(); ++i)
        settings.WriteString(kSection, itemKey(i), m_items[i]);
}

void SearchMru::Add(const std::string &text)
{
    if (text.empty())
        return;
    // Adding b to a, b, c gives b, a, c, so no text stands twice.
    std::erase(m_items, text);
    m_items.insert(m_items.begin(), text);
    if (m_items.size() > kMaxItems)
        m_items.resize(kMaxItems);
}

void SearchMru::SetItems(const std::vector<std::string> &items)
{
    m_items.clear();
    for (const std::string &item : items) {
        if (m_items.size() == kMaxItems)
            break;
        if (!item.empty())
            m_items.push_back(item);
    }
}

} // namespace qvx
