/*
 * Picks the styler in effect and answers character tests from its element styles. The source's
 * styler goes before the control's own, yet m_useStyler gates the tests for either. IsDelimiter
 * reads the styles afresh, while IsSymbolChar fills a 256-bit set once and reuses it until
 * m_symbolCacheValid is cleared.
 */
#include "ide/editor/core/memostyling.h"

namespace qvx {

MemoStyling::MemoStyling(StylerOwner &owner)
    : m_owner(owner),
      // A styler destroyed while in use leaves the control as taking none on would.
      m_syntaxStyles([this] {
          m_useStyler = false;
          m_symbolCacheValid = false;
          m_owner.DropLexerCache();
          m_owner.StylesChanged();
      })
{
}

void MemoStyling::SetSyntaxStyles(MemoStyler *styler)
{
    m_syntaxStyles.reset(styler);
    m_useStyler = styler != nullptr;
    if (styler) {
        styler->SetStylesOwner(&m_owner);
        styler->PrepareKeywords(m_owner.CaseSensitive());
    }
    m_symbolCacheValid = false;
    m_owner.DropLexerCache();
    m_owner.StylesChanged();
}

MemoStyler *MemoStyling::ActiveStyler() const
{
    if (m_source && m_source->SyntaxStyler())
        return m_source->SyntaxStyler();
    return m_syntaxStyles.get();
}

bool MemoStyling::IsDelimiter(char ch) const
{
    if (ch == ' ' || ch == '\t')
        return true;
    const MemoStyler *styler = ActiveStyler();
    if (!styler || !m_useStyler)
        return false;
    for (const auto &style : styler->AllStyles()) {
        switch (style->StyleType()) {
        case ElementStyleType::stSymbol:
            if (style->Symbols().find(ch) != std::string::npos)
                return true;
            break;
        case ElementStyleType::stBracket:
            if (style->BracketStart() == ch || style->BracketEnd() == ch)
                return true;
            break;
        case ElementStyleType::stKeyword:
            break;
        }
    }
    return false;
}

bool MemoStyling::IsSymbolChar(char ch) const
{
    const MemoStyler *styler = ActiveStyler();
    // Checked before the cache, so switching UseStyler off takes effect at once without clearing
    // it.
    if (!styler || !m_useStyler)
        return ch == ' ';
    if (!m_symbolCacheValid) {
        // Only the first symbol style counts, whatever the others list.
        m_symbolCache.reset();
        if (const ElementStyle *symbols = styler->FirstSymbolStyle()) {
            // With a styler in use, a blank counts only if listed here; with no symbol style the
            // set stays empty and every test fails. byte() keeps the index in 0-255: where char is
            // signed, -23 becomes 233.
            for (const char symbol : symbols->Symbols())
                m_symbolCache.set(byte(symbol));
        }
        m_symbolCacheValid = true;
    }
    return m_symbolCache.test(byte(ch));
}

} // namespace qvx
