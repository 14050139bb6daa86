/*
 * Carries the editor's options between the settings file, an EditorOptions value and a live
 * editor. Loading starts from a fresh value, replaces what the file holds and brings the sizes
 * into range; saving writes the same keys back as the value holds them. Applying pushes the value
 * into the editor's properties and setters, then into the styler if there is one, and ends with a
 * repaint. Loading and saving share kBoolKeys, so an option listed there is both read and written.
 */
#include "ide/documents/core/options/editoroptions.h"

#include <algorithm>

#include "ide/editor/core/memostyler.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

// One on/off option: where it is stored and which member holds it. The member pointer lets one
// loop serve all the options, so a new one needs only a new row.
struct BoolKey {
    const char *section;
    const char *key;
    bool EditorOptions::*value;
};

// Section spellings differ on purpose: sections compare without regard to case, but
// "EditOptiosn" is a section of its own that stored settings use.
constexpr BoolKey kBoolKeys[] = {
    {"EditOptions", "Use.Code.Insite", &EditorOptions::UseCodeInsight},
    {"editOptions", "code-Complete", &EditorOptions::CodeComplete},
    {"EditOptiosn", "backupOnSave", &EditorOptions::BackupOnSave},
    {"editOptions", "AutoExpand", &EditorOptions::AutoExpand},
    {"editoptions", "SAL", &EditorOptions::ShowActiveLine},
    {"editoptions", "vscroll", &EditorOptions::VerticalScrollBar},
    {"editoptions", "hscroll", &EditorOptions::HorizontalScrollBar},
    {"editOptions", "dragDrop", &EditorOptions::DragDrop},
    {"editoptions", "syntaxhighlighting", &EditorOptions::SyntaxHighlighting},
    {"editoptions", "autohighlightbrackets", &EditorOptions::AutoHighlightBrackets},
    {"editoptions", "autoindent", &EditorOptions::AutoIndent},
    {"editoptions", "wordstar", &EditorOptions::WordStar},
    {"editoptions", "autoposcruely", &EditorOptions::AutoPositionBrace},
    {"editoptions", "realtabs", &EditorOptions::KeepTabs},
    {"editoptions", "lmarginvisible", &EditorOptions::LeftMarginVisible},
    {"editoptions", "rmarginvisible", &EditorOptions::RightMarginVisible},
    {"editoptions", "linenumvisible", &EditorOptions::LineNumbersVisible},
    {"font", "italic", &EditorOptions::FontItalic},
    {"font", "bold", &EditorOptions::FontBold},
    {"font", "underline", &EditorOptions::FontUnderline},
    {"EditOptions", "Code-Folding", &EditorOptions::CodeFolding},
};

// The tab size is stored in "editoroptions" and the other numbers in "editoptions". These are two
// sections, and merging the names would lose stored values.
constexpr const char *kTabSection = "editoroptions";
constexpr const char *kOptionsSection = "editoptions";

Color background(const EditorOptions &options, int element)
{
    return options.Colors.Colors[element].Background;
}
Color foreground(const EditorOptions &options, int element)
{
    return options.Colors.Colors[element].Foreground;
}

void styleElement(ElementStyle &style, const EditorOptions &options, int element)
{
    // The style's present font is taken first, so that whatever is not set here, such as the
    // font's name, stays as it was.
    FontValue font = style.Font();
    font.FontColor = foreground(options, element);
    font.Style = FontStyles::fromBits(options.Colors.Styles[element]);
    style.SetFont(font);
    style.SetBGColor(background(options, element));
}

CharStyle charStyle(const EditorOptions &options, int element)
{
    return {foreground(options, element), background(options, element),
            FontStyles::fromBits(options.Colors.Styles[element])};
}

bool listsDefine(const ElementStyle &style)
{
    const auto &words = style.KeyWords();
    // The match is exact, in lower case and with the "#". This one word marks a list as the
    // preprocessor words.
    return std::find(words.begin(), words.end(), "#define") != words.end();
}

void applyToStyler(const EditorOptions &options, MemoStyler &styler)
{
    // Numbers and comments have setters of their own on the styler; the loop below deals with the
    // styles in its list.
    styler.SetNumberStyle(charStyle(options, ceNumber));
    styler.SetCommentStyle(charStyle(options, ceComments));
    ElementStyles &styles = styler.AllStyles();
    for (int index = 0; index < styles.Count(); ++index) {
        ElementStyle &style = styles[index];
        // Has to be tested before the type: a list with "#define" would otherwise take the colours
        // of its type, for example those of the keywords.
        if (listsDefine(style)) {
            styleElement(style, options, cePreprocessors);
            continue;
        }
        switch (style.StyleType()) {
        case ElementStyleType::stKeyword: styleElement(style, options, ceKeywords); break;
        // Bracket styles take the colours and style bits of the Strings element.
        case ElementStyleType::stBracket: styleElement(style, options, ceStrings); break;
        case ElementStyleType::stSymbol: styleElement(style, options, ceSymbols); break;
        }
    }
}

ScrollBars scrollBars(bool horizontal, bool vertical)
{
    if (horizontal && vertical)
        return ScrollBars::Both;
    if (horizontal)
        return ScrollBars::Horizontal;
    return vertical ? ScrollBars::Vertical : ScrollBars::None;
}

} // namespace

int ClampTabSize(int size)
{
    // A size outside the range becomes the nearest limit instead of being refused, so a damaged
    // setting still gives a usable value. The two functions below work the same way.
    return std::clamp(size, kMinTabSize, kMaxTabSize);
}

int ClampRightMargin(int column)
{
    return std::clamp(column, kMinRightMargin, kMaxRightMargin);
}

int ClampLeftMarginWidth(int width)
{
    return std::clamp(width, kMinLeftMarginWidth, kMaxLeftMarginWidth);
}

EditorOptions LoadEditorOptions(const IniFile &file, int leftMarginDefault)
{
    EditorOptions options;
    // The default passed for each key is the value the fresh options already hold, so a missing
    // key changes nothing.
    for (const BoolKey &key : kBoolKeys)
        options.*key.value = file.ReadBool(key.section, key.key, options.*key.value);
    // Any number other than kClassicMenus, and a missing key too, gives the ribbon menus.
    options.MenuStyle =
        file.ReadInteger("EditOptions", "MenuStyle", kRibbonMenus) == kClassicMenus
            ? kClassicMenus
            : kRibbonMenus;
    options.TabSize = ClampTabSize(file.ReadInteger(kTabSection, "tabsize", options.TabSize));
    // The default width comes from the caller, not from the fresh options, and is clamped like a
    // stored one.
    options.LeftMarginWidth = ClampLeftMarginWidth(
        file.ReadInteger(kOptionsSection, "lmarginwidth", leftMarginDefault));
    options.RightMargin =
        ClampRightMargin(file.ReadInteger(kOptionsSection, "rmarginwidth", options.RightMargin));
    options.FontName = file.ReadString("font", "name", options.FontName);
    const int size = file.ReadInteger("font", "size", options.FontSize);
    if (size > 0) // a font of no size cannot be measured
        options.FontSize = size;
    // Only the preset's number is taken here. The colours come from their own keys below, so
    // colours changed after choosing a preset survive a reload.
    options.ColorSpeed = file.ReadInteger(kOptionsSection, "clrspeed", options.ColorSpeed);
    options.Colors.ReadColors(file);
    options.Colors.ReadStyles(file);
    return options;
}

// The values are not clamped on the way out; loading does that. A font size of 0 or less would be
// written too, but the next load ignores it.
void SaveEditorOptions(const EditorOptions &options, IniFile &file)
{
    for (const BoolKey &key : kBoolKeys)
        file.WriteBool(key.section, key.key, options.*key.value);
    file.WriteInteger("EditOptions", "MenuStyle", options.MenuStyle);
    file.WriteInteger(kTabSection, "tabsize", options.TabSize);
    file.WriteInteger(kOptionsSection, "lmarginwidth", options.LeftMarginWidth);
    file.WriteInteger(kOptionsSection, "rmarginwidth", options.RightMargin);
    file.WriteString("font", "name", options.FontName);
    file.WriteInteger("font", "size", options.FontSize);
    file.WriteInteger(kOptionsSection, "clrspeed", options.ColorSpeed);
    options.Colors.WriteColors(file);
    options.Colors.WriteStyles(file);
}

void ApplyEditorOptions(const EditorOptions &options, EditorSettingsTarget &editor,
                        MemoStyler *styler)
{
    // Refers to the editor's own properties, so each assignment through p takes effect there
    // directly; other settings go through the editor's setters.
    MemoProperties &p = editor.Properties();
    editor.SetDragDrop(options.DragDrop);

    FontValue size;
    // The options hold a font size but MemoFont takes a height, so a FontValue is used just to
    // convert one into the other.
    size.SetSize(options.FontSize);
    MemoFont font;
    font.Name = options.FontName;
    font.Height = size.Height;
    font.TextColor = foreground(options, ceFont);
    // The base font takes its styles from the three font options. The bits in Colors.Styles go
    // only to the styler's elements.
    font.Style.set(FontStyle::Italic, options.FontItalic);
    font.Style.set(FontStyle::Bold, options.FontBold);
    font.Style.set(FontStyle::Underline, options.FontUnderline);
    editor.SetFont(font);

    // The Font element serves twice: its foreground is the text colour set above, its background
    // that of the whole editor.
    p.BkColor = background(options, ceFont);
    p.SelColor = foreground(options, ceSelection);
    p.SelBkColor = background(options, ceSelection);

    editor.SetUseStyler(options.SyntaxHighlighting);
    p.Gutter.ShowLineNumbers = options.LineNumbersVisible;
    p.ShowRightMargin = options.RightMarginVisible;
    p.RightMargin = options.RightMargin;
    editor.SetTabSize(options.TabSize);
    p.AutoIndent = options.AutoIndent;
    // UseCodeInsight controls two properties: the parameter hints here and ShowHint further down.
    p.AutoHintParameters =
        options.UseCodeInsight ? HintParameterMode::Auto : HintParameterMode::None;
    editor.SetCodeFoldingEnabled(options.CodeFolding);
    p.BlockShow = options.AutoHighlightBrackets;

    // Without a styler the element colours are skipped and everything else is still applied.
    if (styler)
        applyToStyler(options, *styler);

    editor.SetScrollBars(scrollBars(options.HorizontalScrollBar, options.VerticalScrollBar));
    // Set on each call with no option behind it, so a value set elsewhere does not outlast the
    // next apply. TrimTrailingSpaces below is handled alike.
    p.SmartTabs = false;
    p.keepTabs = options.KeepTabs;

    p.ActiveLine.ActiveLineColor = background(options, ceActiveLine);
    p.ActiveLine.ActiveLineTextColor = foreground(options, ceActiveLine);
    // Only the background of the Block Match element is used here; whether blocks are shown is set
    // by BlockShow above.
    p.BlockColor = background(options, ceBlockMatch);

    p.TrimTrailingSpaces = false;
    p.AutoExpand = options.AutoExpand;
    p.Gutter.Visible = options.LeftMarginVisible;
    // Follows the gutter's own colour instead of an option, so a change of GutterColorTo reaches
    // it only with the next apply.
    p.Gutter.ModifiedColorBkg = p.Gutter.GutterColorTo;

    p.AutoCompletion.Active = options.CodeComplete;
    p.ShowHint = options.UseCodeInsight;
    // Comes last, so that the editor is redrawn once with all the settings in place.
    editor.Repaint();
}

} // namespace qvx
