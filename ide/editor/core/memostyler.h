// The styler: how the editor control classifies and colours source text (keyword groups,
// bracketed spans, symbol characters, comments, numbers) and the lists that feed completion,
// parameter hints and code folding. Controls and document sources hold a styler through an
// ObservedPtr, so a styler destroyed before them is dropped, never left dangling.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/elementstyle.h"
#include "ide/editor/core/observer.h"
#include "ide/editor/core/regiondefinition.h"
#include "ide/editor/core/stylerowner.h"
#include "ide/editor/core/textstyle.h"

namespace qvx {

class MemoCanvas; // the painter's drawing surface

// An entry of the completion list: its text and its kind (0-6).
struct CompletionEntry {
    std::string Text;
    int Kind = 0;

    friend bool operator==(const CompletionEntry &, const CompletionEntry &) = default;
};

// How parameter hints look and how hint texts and typed calls separate parameters.
struct HintParameterSettings {
    Color TextColor = colors::black;
    Color BkColor = Color::system(SystemColor::InfoBackground);
    std::string HintCharStart = "(";
    std::string HintCharEnd = ")";
    std::string HintCharDelimiter = ";";      // in the stored hint texts
    std::string HintCharWriteDelimiter = ","; // in the code as typed
    std::vector<std::string> Parameters;      // each a name and its parameter list
};

class MemoStyler : public Observable {
public:
    // The character styles a styler sets by index.
    static constexpr int kCommentStyleIndex = 1;
    static constexpr int kNumberStyleIndex = 2;

    MemoStyler();
    ~MemoStyler() override;
    MemoStyler(const MemoStyler &) = delete;
    MemoStyler &operator=(const MemoStyler &) = delete;

    ElementStyles &AllStyles() { return m_allStyles; }
    const ElementStyles &AllStyles() const { return m_allStyles; }

    // The control the element styles serve while it paints with this styler.
    void SetStylesOwner(StylerOwner *owner) { m_allStyles.SetOwner(owner); }
    StylerOwner *StylesOwner() const { return m_allStyles.Owner(); }

    const CharStyle &CommentStyle() const { return m_commentStyle; }
    void SetCommentStyle(const CharStyle &style) { SetCharStyle(kCommentStyleIndex, style); }
    const CharStyle &NumberStyle() const { return m_numberStyle; }
    void SetNumberStyle(const CharStyle &style) { SetCharStyle(kNumberStyleIndex, style); }
    // 1: the comment style, 2: the number style; other indexes change nothing.
    virtual void SetCharStyle(int index, const CharStyle &style);
    // Draws a keyword token when CustomDraw is set; the base draws nothing.
    virtual void DrawKeyword(MemoCanvas &canvas, std::string_view token, int x, int y) const;

    // Lower-cases (unless caseSensitive) and sorts the list of every keyword style.
    void PrepareKeywords(bool caseSensitive);
    // The index of the first keyword style listing the word, or -1.
    int KeywordStyleIndex(std::string_view word, bool caseSensitive) const;
    // The first style of type stSymbol, or nullptr.
    const ElementStyle *FirstSymbolStyle() const;

    std::string LineComment;
    std::string MultiCommentLeft;
    std::string MultiCommentRight;
    std::string NumberChars = "+-.0123456789";
    std::string HexIdentifier; // its characters count as number characters too
    std::string EscapeChar;    // empty: a backslash where strings are scanned and tested
    bool CustomDraw = false;   // keyword tokens go through DrawKeyword
    std::vector<CompletionEntry> AutoCompletion;
    HintParameterSettings HintParameter;
    std::string BlockStart;
    std::string BlockEnd;
    std::string Description;
    std::string Filter;
    std::string DefaultExtension;
    std::string StylerName;
    std::string Extensions;
    std::vector<RegionDefinition> RegionDefinitions;

private:
    ElementStyles m_allStyles;
    CharStyle m_commentStyle{colors::silver, colors::white, FontStyle::Italic};
    CharStyle m_numberStyle{colors::navy, colors::white, FontStyle::Bold};
};

} // namespace qvx
