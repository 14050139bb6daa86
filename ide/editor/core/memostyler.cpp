/*
 * Answers style lookups by scanning the element styles in list order, so the first match wins
 * where styles overlap.
 */
#include "ide/editor/core/memostyler.h"

namespace qvx {

MemoStyler::MemoStyler() = default;
MemoStyler::~MemoStyler() = default;

void MemoStyler::SetCharStyle(int index, const CharStyle &style)
{
    // The comment and number setters in the header both route through here, so an override sees
    // those changes too.
    if (index == kCommentStyleIndex)
        m_commentStyle = style;
    else if (index == kNumberStyleIndex)
        m_numberStyle = style;
}

void MemoStyler::DrawKeyword(MemoCanvas &, std::string_view, int, int) const
{
}

void MemoStyler::PrepareKeywords(bool caseSensitive)
{
    for (int i = 0; i < m_allStyles.Count(); ++i) {
        if (m_allStyles[i].StyleType() == ElementStyleType::stKeyword)
            m_allStyles[i].PrepareKeywords(caseSensitive);
    }
}

int MemoStyler::KeywordStyleIndex(std::string_view word, bool caseSensitive) const
{
    // A word listed by the keyword styles at 2 and 5 gives 2; styles of other types are skipped
    // but still count in the index.
    for (int i = 0; i < m_allStyles.Count(); ++i) {
        const ElementStyle &style = m_allStyles[i];
        if (style.StyleType() == ElementStyleType::stKeyword && style.IsKeyword(word, caseSensitive))
            return i;
    }
    return -1;
}

const ElementStyle *MemoStyler::FirstSymbolStyle() const
{
    for (const auto &style : m_allStyles) {
        if (style->StyleType() == ElementStyleType::stSymbol)
            return style.get();
    }
    return nullptr;
}

} // namespace qvx
