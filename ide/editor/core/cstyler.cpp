/*
 * Fills a styler with the fixed settings of the C editor: comment, block and number syntax,
 * element styles, hint delimiters, file filter and fold regions. The element styles come from a
 * table that the constructor walks once, adding one style to the inherited collection per row, so
 * the order of the rows becomes the order of the styles. Everything is set at construction, and
 * the class adds no behaviour of its own.
 */
#include "ide/editor/core/cstyler.h"

#include <string>
#include <vector>

namespace qvx {

namespace {

constexpr int kElementFontHeight = -11;

// One element style in plain data. Which of the later fields matter depends on type: the bracket
// characters serve stBracket and symbols serves stSymbol, so the other rows leave them '\0' or
// empty.
struct ElementRow {
    ElementStyleType type;
    Color color;
    FontStyles style;
    const char *info;
    char bracketStart;
    char bracketEnd;
    const char *symbols;
    std::vector<std::string> keyWords;
};

// The six element styles, in the order the painter tries them. "sizof" is misspelt in the
// stored data and stays so; the preprocessor list starts with an empty entry.
std::vector<ElementRow> elementRows()
{
    // Row order counts: the regions row stands ahead of the '#' bracket row, whose own word list
    // holds neither "#region" nor "#endregion". That bracket row has '\0' as its end, which lets
    // the span run to the end of the line.
    return {
        {ElementStyleType::stKeyword, colors::green, FontStyle::Bold, "C Standard Default", '\0', '\0', "",
         {"auto",     "break",  "case",   "char",   "const",    "continue", "default", "define",
          "do",       "double", "else",   "enum",   "extern",   "float",    "for",     "goto",
          "if",       "include", "int",   "int1",   "int16",    "int32",    "int8",    "long",
          "register", "return", "short",  "signed", "sizof",    "static",   "struct",  "switch",
          "typedef",  "union",  "unsigned", "use",  "void",     "volatile", "while"}},
        {ElementStyleType::stKeyword, colors::blue, FontStyle::Bold, "C# Regions", '\0', '\0', "",
         {"#endregion", "#region"}},
        {ElementStyleType::stBracket, colors::purple, FontStyle::Bold, "C# Conditional defines", '#', '\0',
         "",
         {"", "#define", "#device", "#elif", "#else", "#endif", "#error", "#fuses", "#if", "#ifdef",
          "#include", "#line", "#undef", "#use", "#warning"}},
        {ElementStyleType::stBracket, colors::blue, FontStyles(), "Simple Quote", '\'', '\'', "", {}},
        {ElementStyleType::stBracket, colors::blue, FontStyles(), "Double Quote", '"', '"', "", {}},
        {ElementStyleType::stSymbol, colors::red, FontStyles(), "Symbols Delimiters", '\0', '\0',
         ",;:.()[]=+-*/^%&^<>|!~\r\n{}", {}},
    };
}

} // namespace

CStyler::CStyler()
{
    LineComment = "//";
    MultiCommentLeft = "/*";
    MultiCommentRight = "*/";
    BlockStart = "{";
    BlockEnd = "}";
    HexIdentifier = "0x";
    SetCommentStyle({colors::navy, colors::white, FontStyles()});
    SetNumberStyle({colors::fuchsia, colors::white, FontStyle::Bold});

    // The table is a temporary that lives until the loop ends, so its rows can be bound by
    // reference and their word lists moved out.
    for (ElementRow &row : elementRows()) {
        ElementStyle &style = AllStyles().Add();
        FontValue font;
        font.Height = kElementFontHeight;
        font.FontColor = row.color;
        font.Style = row.style;
        style.SetFont(font);
        // Add starts a style with the background of the collection's owner, if there is one;
        // setting white here makes the result independent of it.
        style.SetBGColor(colors::white);
        style.SetStyleType(row.type);
        style.SetInfo(row.info);
        style.SetBracketStart(row.bracketStart);
        style.SetBracketEnd(row.bracketEnd);
        style.SetSymbols(row.symbols);
        style.SetKeyWords(std::move(row.keyWords));
    }

    AutoCompletion = {{"main()", 0}};
    HintParameter.TextColor = colors::black;
    HintParameter.BkColor = Color::system(SystemColor::InfoBackground);
    HintParameter.HintCharStart = "(";
    HintParameter.HintCharEnd = ")";
    // Stored hints separate parameters with ";" and typed code with ",". FindHintCall counts only
    // the typed one, while SplitParameterHint cuts at either.
    HintParameter.HintCharDelimiter = ";";
    HintParameter.HintCharWriteDelimiter = ",";

    Description = "C# Styler";
    StylerName = "C# Styler";
    Filter = "C# files|*.c";
    DefaultExtension = ".";
    Extensions = "c";

    RegionDefinitions = {
        RegionDefinition("namespace", "{", "}"),
        RegionDefinition("#region", "#region", "#endregion"),
        RegionDefinition("public", "{", "}"),
        RegionDefinition("private", "{", "}"),
    };
}

} // namespace qvx
