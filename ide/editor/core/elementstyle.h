// The element styles of a styler: each names a class of text (a keyword group, a bracketed
// span, a set of symbol characters) and the font and background it is painted with. The
// collection knows the control that currently paints with its styler and tells it of every
// change.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/observer.h"
#include "ide/editor/core/stylerowner.h"
#include "ide/editor/core/textstyle.h"

namespace qvx {

class ElementStyles;

enum class ElementStyleType {
    stKeyword, // colours the words of KeyWords
    stBracket, // colours a span from BracketStart to BracketEnd (#0: to the end of the line)
    stSymbol,  // colours the characters of Symbols
};

class ElementStyle {
public:
    // A style of a collection starts with the background of the collection's owner control,
    // else white.
    explicit ElementStyle(ElementStyles *collection = nullptr);
    ElementStyle(const ElementStyle &) = delete;
    ElementStyle &operator=(const ElementStyle &) = delete;

    // Copies every property.
    void Assign(const ElementStyle &other);

    const std::vector<std::string> &KeyWords() const { return m_keyWords; }
    void SetKeyWords(std::vector<std::string> words);
    const FontValue &Font() const { return m_font; }
    void SetFont(const FontValue &font);
    Color BGColor() const { return m_bgColor; }
    void SetBGColor(Color color);
    ElementStyleType StyleType() const { return m_styleType; }
    void SetStyleType(ElementStyleType type);
    char BracketStart() const { return m_bracketStart; }
    void SetBracketStart(char ch);
    char BracketEnd() const { return m_bracketEnd; }
    void SetBracketEnd(char ch);
    const std::string &Symbols() const { return m_symbols; }
    void SetSymbols(std::string symbols);
    const std::string &Info() const { return m_info; }
    void SetInfo(std::string info);

    // What taking the styler on does to a keyword list: every keyword lower-cased unless the
    // control is case-sensitive, and the list sorted, so that lookups search a sorted list.
    void PrepareKeywords(bool caseSensitive);
    // A word of KeyWords; without regard to ASCII case unless caseSensitive.
    bool IsKeyword(std::string_view word, bool caseSensitive) const;

private:
    void changed();

    ElementStyles *m_collection;
    std::vector<std::string> m_keyWords;
    FontValue m_font;
    Color m_bgColor = colors::white;
    ElementStyleType m_styleType = ElementStyleType::stKeyword;
    char m_bracketStart = '\0';
    char m_bracketEnd = '\0';
    std::string m_symbols;
    std::string m_info;

    enum class Order { Unsorted, Lowered, CaseSensitive };
    Order m_order = Order::Unsorted; // how PrepareKeywords left the list
};

class ElementStyles {
public:
    ElementStyles();
    ElementStyles(const ElementStyles &) = delete;
    ElementStyles &operator=(const ElementStyles &) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    ElementStyle &operator[](int index) { return *m_items.at(static_cast<std::size_t>(index)); }
    const ElementStyle &operator[](int index) const
    {
        return *m_items.at(static_cast<std::size_t>(index));
    }
    ElementStyle &Add();
    void Delete(int index);
    void Clear();

    // The control painting with the styler; dropped when that control is destroyed.
    StylerOwner *Owner() const { return m_owner.get(); }
    void SetOwner(StylerOwner *owner) { m_owner.reset(owner); }
    // Set once any element style was destroyed.
    bool Removed() const { return m_removed; }

    // A style changed: the owner repaints.
    void Changed();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<ElementStyle>> m_items;
    ObservedPtr<StylerOwner> m_owner;
    bool m_removed = false;
};

} // namespace qvx
