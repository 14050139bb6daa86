/*
 * Holds the element styles and passes every change on to the control that paints with them. A
 * setter stores its value and calls changed, which goes through the collection to the owner's
 * StylesChanged; a style without a collection, or a collection without an owner, stays silent.
 * Keyword lookup depends on m_order, which records how PrepareKeywords last left the list.
 */
#include "ide/editor/core/elementstyle.h"

#include <algorithm>
#include <utility>

#include "platform/textkit.h"

namespace qvx {

ElementStyle::ElementStyle(ElementStyles *collection) : m_collection(collection)
{
    if (m_collection && m_collection->Owner())
        m_bgColor = m_collection->Owner()->BkColor();
}

// Copies the order mark along with the words, as lookups trust it to describe the list. The
// collection stays the style's own, and its owner is told once rather than once per property.
void ElementStyle::Assign(const ElementStyle &other)
{
    if (&other == this)
        return;
    m_keyWords = other.m_keyWords;
    m_order = other.m_order;
    m_font = other.m_font;
    m_bgColor = other.m_bgColor;
    m_styleType = other.m_styleType;
    m_bracketStart = other.m_bracketStart;
    m_bracketEnd = other.m_bracketEnd;
    m_symbols = other.m_symbols;
    m_info = other.m_info;
    changed();
}

void ElementStyle::SetKeyWords(std::vector<std::string> words)
{
    m_keyWords = std::move(words);
    // The new words may be in any order, so lookups must scan them until PrepareKeywords runs
    // again.
    m_order = Order::Unsorted;
    changed();
}

void ElementStyle::SetFont(const FontValue &font)
{
    m_font = font;
    changed();
}

void ElementStyle::SetBGColor(Color color)
{
    m_bgColor = color;
    changed();
}

void ElementStyle::SetStyleType(ElementStyleType type)
{
    m_styleType = type;
    changed();
}

void ElementStyle::SetBracketStart(char ch)
{
    m_bracketStart = ch;
    changed();
}

void ElementStyle::SetBracketEnd(char ch)
{
    m_bracketEnd = ch;
    changed();
}

void ElementStyle::SetSymbols(std::string symbols)
{
    m_symbols = std::move(symbols);
    changed();
}

void ElementStyle::SetInfo(std::string info)
{
    m_info = std::move(info);
    changed();
}

// Lower-casing overwrites the words, so their first spelling is gone until the list is replaced:
// "Int", "for" becomes "for", "int". The owner is not notified.
void ElementStyle::PrepareKeywords(bool caseSensitive)
{
    if (!caseSensitive) {
        for (std::string &word : m_keyWords)
            std::transform(word.begin(), word.end(), word.begin(), asciiLower);
    }
    std::sort(m_keyWords.begin(), m_keyWords.end());
    m_order = caseSensitive ? Order::CaseSensitive : Order::Lowered;
}

// Uses binary search only if the list was prepared for the same case mode; otherwise it falls back
// to a linear scan, which needs no order.
bool ElementStyle::IsKeyword(std::string_view word, bool caseSensitive) const
{
    if (caseSensitive) {
        if (m_order == Order::CaseSensitive)
            return std::binary_search(m_keyWords.begin(), m_keyWords.end(), word);
        return std::find(m_keyWords.begin(), m_keyWords.end(), word) != m_keyWords.end();
    }
    if (m_order == Order::Lowered) {
        // Lower-cased and sorted by bytes, so the order without regard to case is the same.
        const auto less = [](std::string_view a, std::string_view b) {
            return compareIgnoringCase(a, b) < 0;
        };
        return std::binary_search(m_keyWords.begin(), m_keyWords.end(), word, less);
    }
    return std::any_of(m_keyWords.begin(), m_keyWords.end(),
                       [&](const std::string &keyword) { return equalsIgnoringCase(keyword, word); });
}

void ElementStyle::changed()
{
    if (m_collection)
        m_collection->Changed();
}

ElementStyles::ElementStyles() = default;

ElementStyle &ElementStyles::Add()
{
    // Each style has its own heap allocation, so references handed out earlier stay valid when the
    // vector grows. They end when Delete or Clear destroys the style.
    m_items.push_back(std::make_unique<ElementStyle>(this));
    Changed();
    return *m_items.back();
}

void ElementStyles::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
    m_removed = true;
    Changed();
}

void ElementStyles::Clear()
{
    // Clearing an empty collection destroys nothing, so it neither sets the removed mark nor
    // notifies the owner.
    if (m_items.empty())
        return;
    m_items.clear();
    m_removed = true;
    Changed();
}

void ElementStyles::Changed()
{
    if (m_owner)
        m_owner->StylesChanged();
}

} // namespace qvx
