// The editor control's side of styling: its own styler (SyntaxStyles) and UseStyler, the
// styler it paints with (the attached document source's, else its own), taking a styler on,
// and the two character tests built on the element styles: IsDelimiter for word selection
// and IsSymbolChar for word movement (Ctrl+Left, Ctrl+Right).
#pragma once

#include <bitset>

#include "ide/editor/core/memosource.h"
#include "ide/editor/core/memostyler.h"
#include "ide/editor/core/observer.h"
#include "ide/editor/core/stylerowner.h"

namespace qvx {

class MemoStyling {
public:
    // owner is the control: it owns the element styles of the stylers it takes on.
    explicit MemoStyling(StylerOwner &owner);
    MemoStyling(const MemoStyling &) = delete;
    MemoStyling &operator=(const MemoStyling &) = delete;

    // Taking a styler on (nullptr: none). UseStyler follows; the styler's element styles get
    // the control as owner and their keyword lists are prepared for lookups; the symbol cache
    // is cleared, the lexer cache dropped and the control repainted.
    void SetSyntaxStyles(MemoStyler *styler);
    MemoStyler *SyntaxStyles() const { return m_syntaxStyles.get(); }
    bool UseStyler() const { return m_useStyler; }
    void SetUseStyler(bool use) { m_useStyler = use; }

    // The source shown by the control; its styler, when it has one, is the active styler.
    void SetActiveSource(MemoSource *source) { m_source.reset(source); }
    MemoStyler *ActiveStyler() const;

    // Blank and TAB; with a styler in use also every symbol of the symbol styles and every
    // bracket start and end of the bracket styles.
    bool IsDelimiter(char ch) const;
    // The symbols of the active styler's first symbol style (cached on first use until a
    // styler is taken on); without a styler in use only the blank.
    bool IsSymbolChar(char ch) const;

private:
    using ByteSet = std::bitset<256>;
    static std::size_t byte(char ch) { return static_cast<unsigned char>(ch); }

    StylerOwner &m_owner;
    ObservedPtr<MemoStyler> m_syntaxStyles;
    ObservedPtr<MemoSource> m_source;
    bool m_useStyler = false;
    mutable ByteSet m_symbolCache;
    mutable bool m_symbolCacheValid = false;
};

} // namespace qvx
