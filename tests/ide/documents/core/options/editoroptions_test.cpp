/*
 * Follows the editor's settings from the ini file to the editor and back. LoadEditorOptions fills
 * an EditorOptions from the file, taking defaults for missing keys and holding numbers to their
 * ranges, and SaveEditorOptions writes one out under fixed section and key spellings.
 * ApplyEditorOptions then pushes the options through the EditorSettingsTarget interface and, when
 * a styler is passed, hands it the scheme's colours and styles. The colour scheme travels inside
 * the options, so loading and saving them covers it as well. FakeEditor stands in for the editor
 * and keeps what it was told.
 */
#include "ide/documents/core/options/editoroptions.h"

#include <fstream>

#include <gtest/gtest.h>

#include "ide/editor/core/cstyler.h"
#include "platform/inifile.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::ScratchTest;

class EditorOptionsFile : public ScratchTest {
protected:
    // Hands back an IniFile over the given text. The file name is the same for each call in a
    // test, so a new call replaces the earlier contents; the stream is a temporary and has closed
    // before the IniFile is made.
    IniFile write(const std::string &text)
    {
        const std::string name = (scratch / "zdw.ini").string();
        std::ofstream(name) << text;
        return IniFile(name);
    }
};

TEST_F(EditorOptionsFile, FreshFileGivesTheDefaults)
{
    const EditorOptions options = LoadEditorOptions(write(""), 45);
    const EditorOptions defaults;
    EXPECT_FALSE(options.UseCodeInsight);
    EXPECT_TRUE(options.BackupOnSave);
    EXPECT_TRUE(options.ShowActiveLine);
    EXPECT_TRUE(options.AutoPositionBrace);
    EXPECT_EQ(options.TabSize, 3);
    EXPECT_EQ(options.RightMargin, 80);
    // The left margin has no fixed default in the loader: the second argument supplies it, 45 here
    // and 60 in the last check.
    EXPECT_EQ(options.LeftMarginWidth, 45);
    EXPECT_EQ(options.FontName, "Courier New");
    EXPECT_EQ(options.FontSize, 10);
    EXPECT_TRUE(options.CodeFolding);
    EXPECT_EQ(options.Colors.Colors, ColorPresets()[0].Colors);
    EXPECT_EQ(LoadEditorOptions(write(""), 60).LeftMarginWidth, 60);
}

// Every key in its own section and spelling: a save writes them so, a load reads them back
// from sections spelt in any case.
TEST_F(EditorOptionsFile, KeysKeepTheirSectionsAndSpellings)
{
    struct Row {
        const char *section;
        const char *key;
        const char *value; // after saving the options below
    };
    // The value column follows from the options set below: booleans become 1 or 0, kClassicMenus
    // becomes 1, and red is written as decimal 255. hscroll and syntaxhighlighting show 1 because
    // their fields are left at the default, which is on.
    const Row rows[] = {
        {"EditOptions", "Use.Code.Insite", "1"}, {"editOptions", "code-Complete", "1"},
        {"EditOptiosn", "backupOnSave", "0"},    {"EditOptions", "MenuStyle", "1"},
        {"editOptions", "AutoExpand", "1"},      {"editoptions", "SAL", "0"},
        {"editoptions", "vscroll", "0"},         {"editoptions", "hscroll", "1"},
        {"editOptions", "dragDrop", "0"},        {"editoptions", "syntaxhighlighting", "1"},
        {"editoptions", "autohighlightbrackets", "0"}, {"editoptions", "autoindent", "0"},
        {"editoptions", "wordstar", "1"},        {"editoptions", "autoposcruely", "0"},
        {"editoroptions", "tabsize", "8"},       {"editoptions", "realtabs", "1"},
        {"editoptions", "lmarginvisible", "0"},  {"editoptions", "rmarginvisible", "0"},
        {"editoptions", "lmarginwidth", "30"},   {"editoptions", "rmarginwidth", "120"},
        {"editoptions", "linenumvisible", "0"},  {"font", "name", "DejaVu Sans Mono"},
        {"font", "size", "12"},                  {"font", "italic", "1"},
        {"font", "bold", "1"},                   {"font", "underline", "1"},
        {"editoptions", "clrspeed", "3"},        {"EditOptions", "Code-Folding", "0"},
        {"colors", "fgKeywords", "255"},         {"FONT-Keywords", "EditOptionsBOLD", "1"},
    };
    // Fields are moved off their defaults, for example TabSize from 3 to 8 and RightMargin from 80
    // to 120, so that a key which is not written, or is tied to the wrong field, shows up as a
    // wrong value.
    EditorOptions options;
    options.UseCodeInsight = options.CodeComplete = true;
    options.BackupOnSave = false;
    options.MenuStyle = kClassicMenus;
    options.AutoExpand = true;
    options.ShowActiveLine = options.VerticalScrollBar = options.DragDrop = false;
    options.AutoHighlightBrackets = options.AutoIndent = options.AutoPositionBrace = false;
    options.WordStar = options.KeepTabs = true;
    options.TabSize = 8;
    options.LeftMarginVisible = options.RightMarginVisible = options.LineNumbersVisible = false;
    options.LeftMarginWidth = 30;
    options.RightMargin = 120;
    options.FontName = "DejaVu Sans Mono";
    options.FontSize = 12;
    options.FontItalic = options.FontBold = options.FontUnderline = true;
    options.ColorSpeed = 3;
    options.CodeFolding = false;
    options.Colors.Colors[ceKeywords].Foreground = colors::red;
    options.Colors.Styles[ceKeywords] = 1;

    IniFile file = write("");
    SaveEditorOptions(options, file);
    // Reading the raw file needs the save to have reached the disk, not just the IniFile's memory.
    // It is also what proves the spelling, since lookups through ReadString ignore case.
    std::ifstream in(file.FileName());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const Row &row : rows) {
        EXPECT_EQ(file.ReadString(row.section, row.key, "?"), row.value) << row.key;
        // The key's spelling as written, not just as read back.
        EXPECT_NE(text.find(std::string(row.key) + "=" + row.value), std::string::npos)
            << row.key;
    }
    // The odd section name is part of the file format: stored files keep backupOnSave there, so
    // another spelling would no longer find their value.
    EXPECT_NE(text.find("[EditOptiosn]"), std::string::npos);

    const EditorOptions back = LoadEditorOptions(file, 45);
    EXPECT_TRUE(back.UseCodeInsight);
    EXPECT_FALSE(back.BackupOnSave);
    EXPECT_EQ(back.MenuStyle, kClassicMenus);
    EXPECT_EQ(back.TabSize, 8);
    EXPECT_EQ(back.FontName, "DejaVu Sans Mono");
    EXPECT_EQ(back.ColorSpeed, 3);
    EXPECT_FALSE(back.CodeFolding);
    EXPECT_EQ(back.Colors.Colors, options.Colors.Colors);
    EXPECT_EQ(back.Colors.Styles, options.Colors.Styles);
}

TEST_F(EditorOptionsFile, MisspeltSectionIsASectionOfItsOwn)
{
    // The two backupOnSave values differ on purpose. The 0 stands in the normally spelt section
    // and must be ignored, while sal and Use.Code.Insite are found there although the section is
    // in capitals.
    IniFile file = write("[EDITOPTIONS]\nbackupOnSave=0\nsal=0\nUse.Code.Insite=1\n"
                         "[EditOptiosn]\nbackupOnSave=1\n");
    const EditorOptions options = LoadEditorOptions(file, 45);
    EXPECT_TRUE(options.BackupOnSave);
    EXPECT_FALSE(options.ShowActiveLine);
    EXPECT_TRUE(options.UseCodeInsight);
}

TEST_F(EditorOptionsFile, StoredNumbersAreHeldToTheirRanges)
{
    struct Row {
        const char *text;
        int tabSize;
        int rightMargin;
        int leftMarginWidth;
    };
    // Numbers out of range go to the nearest bound, not to the default: the tab size to 1..64, the
    // right margin to 1..1000 and the left margin width to 0..1000. So tabsize=0 gives 1 and
    // tabsize=1000 gives 64. Text that is no number, such as x, gives the default 3.
    const Row rows[] = {
        {"[editoroptions]\ntabsize=0\n", 1, 80, 45},
        {"[editoroptions]\ntabsize=-3\n[editoptions]\nrmarginwidth=0\nlmarginwidth=-1\n", 1, 1, 0},
        {"[editoroptions]\ntabsize=1000\n[editoptions]\nrmarginwidth=99999\nlmarginwidth=5000\n",
         64, 1000, 1000},
        {"[editoroptions]\ntabsize=x\n", 3, 80, 45},
    };
    for (const Row &row : rows) {
        const EditorOptions options = LoadEditorOptions(write(row.text), 45);
        EXPECT_EQ(options.TabSize, row.tabSize) << row.text;
        EXPECT_EQ(options.RightMargin, row.rightMargin) << row.text;
        EXPECT_EQ(options.LeftMarginWidth, row.leftMarginWidth) << row.text;
    }
    // Font size follows another rule: 0 is not raised to a lower bound but replaced by the default
    // 10.
    EXPECT_EQ(LoadEditorOptions(write("[font]\nsize=0\n"), 45).FontSize, 10);
}

// What ApplyEditorOptions sets, recorded.
class FakeEditor final : public EditorSettingsTarget {
public:
    // Returns a reference, so ApplyEditorOptions writes straight into the record, and whatever a
    // test put there beforehand is visible to it.
    MemoProperties &Properties() override { return properties; }
    void SetDragDrop(bool on) override { dragDrop = on; }
    void SetFont(const MemoFont &value) override { font = value; }
    void SetUseStyler(bool on) override { useStyler = on; }
    void SetTabSize(int size) override { tabSize = size; }
    void SetCodeFoldingEnabled(bool on) override { folding = on; }
    void SetScrollBars(ScrollBars value) override { bars = value; }
    void Repaint() override { ++repaints; }

    MemoProperties properties;
    // The starting values mostly differ from what default options give (dragDrop false, tabSize
    // 0), so a setter that is not called is noticed. bars already starts at Both; its setter is
    // covered by the scroll bar test, whose other rows expect different values.
    bool dragDrop = false;
    MemoFont font;
    bool useStyler = false;
    int tabSize = 0;
    bool folding = false;
    ScrollBars bars = ScrollBars::Both;
    // Counted rather than flagged, so a test can demand exactly one repaint for a whole set of
    // changes.
    int repaints = 0;
};

TEST(ApplyEditorOptions, DefaultsOntoTheEditor)
{
    FakeEditor editor;
    // This colour belongs to the editor and not to the options; the check on ModifiedColorBkg
    // below expects it to be copied from here.
    editor.properties.Gutter.GutterColorTo = colors::teal;
    // Both start as true to show that ApplyEditorOptions switches them off and does not merely
    // leave them alone.
    editor.properties.SmartTabs = editor.properties.TrimTrailingSpaces = true;
    ApplyEditorOptions(EditorOptions(), editor, nullptr);
    const MemoProperties &p = editor.properties;
    EXPECT_TRUE(editor.dragDrop);
    EXPECT_EQ(editor.font.Name, "Courier New");
    // The number fits 96 pixels per inch: 10 points * 96 / 72 is 13.3, so 13. The minus sign
    // follows the Windows convention, where a negative height means the character height and not
    // the cell height.
    EXPECT_EQ(editor.font.Height, -13);
    EXPECT_EQ(editor.font.TextColor, colors::black);
    EXPECT_TRUE(editor.font.Style.empty());
    EXPECT_EQ(p.BkColor, colors::white);
    // The selection takes both sides of preset 0's ceSelection pair, white on navy. The active
    // line below does the same with ceActiveLine, black on 0xD5FFFC.
    EXPECT_EQ(p.SelColor, colors::white);
    EXPECT_EQ(p.SelBkColor, colors::navy);
    EXPECT_TRUE(editor.useStyler);
    EXPECT_TRUE(p.Gutter.ShowLineNumbers);
    EXPECT_TRUE(p.ShowRightMargin);
    EXPECT_EQ(p.RightMargin, 80);
    EXPECT_EQ(editor.tabSize, 3);
    EXPECT_TRUE(p.AutoIndent);
    EXPECT_EQ(p.AutoHintParameters, HintParameterMode::None);
    EXPECT_TRUE(editor.folding);
    EXPECT_TRUE(p.BlockShow);
    EXPECT_EQ(editor.bars, ScrollBars::Both);
    EXPECT_FALSE(p.SmartTabs);
    EXPECT_FALSE(p.keepTabs);
    EXPECT_EQ(p.ActiveLine.ActiveLineColor, Color::fromBgr(0xD5FFFC));
    EXPECT_EQ(p.ActiveLine.ActiveLineTextColor, colors::black);
    EXPECT_EQ(p.BlockColor, colors::aqua);
    EXPECT_FALSE(p.TrimTrailingSpaces);
    EXPECT_FALSE(p.AutoExpand);
    EXPECT_TRUE(p.Gutter.Visible);
    EXPECT_EQ(p.Gutter.ModifiedColorBkg, colors::teal);
    EXPECT_FALSE(p.AutoCompletion.Active);
    EXPECT_FALSE(p.ShowHint);
    EXPECT_EQ(editor.repaints, 1);
}

TEST(ApplyEditorOptions, ChangedOptionsOntoTheEditorAndTheStyler)
{
    EditorOptions options;
    options.DragDrop = options.SyntaxHighlighting = options.LineNumbersVisible = false;
    options.RightMarginVisible = options.AutoIndent = options.CodeFolding = false;
    options.AutoHighlightBrackets = options.VerticalScrollBar = options.LeftMarginVisible = false;
    options.UseCodeInsight = options.CodeComplete = options.KeepTabs = options.AutoExpand = true;
    options.FontName = "DejaVu Sans Mono";
    options.FontSize = 12;
    options.FontBold = options.FontUnderline = true;
    options.RightMargin = 100;
    options.TabSize = 8;
    options.Colors.LoadPreset(3);
    // Style numbers are bit sets with 1 for bold, 2 for italic and 4 for underline. Setting them
    // after LoadPreset is not required, since a preset does not touch them.
    options.Colors.Styles[ceKeywords] = 1;
    options.Colors.Styles[ceComments] = 2;
    options.Colors.Styles[cePreprocessors] = 4;

    FakeEditor editor;
    CStyler styler;
    ApplyEditorOptions(options, editor, &styler);
    const MemoProperties &p = editor.properties;
    // A reference into the preset table, which relies on ColorPresets() handing out storage that
    // outlives this statement.
    const ElementColors &ocean = ColorPresets()[3].Colors;
    EXPECT_FALSE(editor.dragDrop);
    EXPECT_EQ(editor.font.Name, "DejaVu Sans Mono");
    // 12 points * 96 / 72 is exactly 16.
    EXPECT_EQ(editor.font.Height, -16);
    EXPECT_EQ(editor.font.TextColor, ocean[ceFont].Foreground);
    EXPECT_EQ(editor.font.Style, FontStyle::Bold | FontStyle::Underline);
    EXPECT_EQ(p.BkColor, ocean[ceFont].Background);
    EXPECT_FALSE(editor.useStyler);
    EXPECT_FALSE(p.Gutter.ShowLineNumbers);
    EXPECT_FALSE(p.ShowRightMargin);
    EXPECT_EQ(p.RightMargin, 100);
    EXPECT_EQ(editor.tabSize, 8);
    // Parameter hints, completion and ShowHint change together with the two code insight options:
    // off in the defaults test, on here.
    EXPECT_EQ(p.AutoHintParameters, HintParameterMode::Auto);
    EXPECT_FALSE(editor.folding);
    EXPECT_FALSE(p.BlockShow);
    // Only the vertical bar was switched off; the horizontal one is still on by default.
    EXPECT_EQ(editor.bars, ScrollBars::Horizontal);
    EXPECT_TRUE(p.keepTabs);
    EXPECT_TRUE(p.AutoExpand);
    EXPECT_FALSE(p.Gutter.Visible);
    EXPECT_TRUE(p.AutoCompletion.Active);
    EXPECT_TRUE(p.ShowHint);

    // The styler receives its colours although SyntaxHighlighting is off: that option decides
    // whether the editor uses a styler, not whether the styler is kept up to date. The italic
    // comes from style 2 set above.
    EXPECT_EQ(styler.CommentStyle(),
              (CharStyle{ocean[ceComments].Foreground, ocean[ceComments].Background,
                         FontStyle::Italic}));
    EXPECT_EQ(styler.NumberStyle(),
              (CharStyle{ocean[ceNumber].Foreground, ocean[ceNumber].Background, {}}));
    // Keywords, regions, the preprocessor list, two quotes, symbols.
    const int elements[] = {ceKeywords, ceKeywords, cePreprocessors, ceStrings, ceStrings,
                            ceSymbols};
    // Asserted before the loop, which indexes the styler's list and elements side by side. One
    // scheme element can serve several styler entries, which is why ceKeywords and ceStrings each
    // appear twice.
    ASSERT_EQ(styler.AllStyles().Count(), 6);
    for (int i = 0; i < 6; ++i) {
        const ElementStyle &style = styler.AllStyles()[i];
        EXPECT_EQ(style.Font().FontColor, ocean[elements[i]].Foreground) << style.Info();
        EXPECT_EQ(style.BGColor(), ocean[elements[i]].Background) << style.Info();
        // Elements whose style was not set expect 0, so this also shows that keyword bold (1) and
        // preprocessor underline (4) do not spill over to strings or symbols.
        EXPECT_EQ(style.Font().Style.bits(), options.Colors.Styles[elements[i]]) << style.Info();
        // The editor's own font is at -16 here; the styler takes over colours and style bits but
        // neither the size nor the height of that font.
        EXPECT_EQ(style.Font().Height, -11) << "the element keeps its font";
    }
}

TEST(ApplyEditorOptions, ScrollBarsFromTheTwoBoxes)
{
    const struct {
        bool horizontal, vertical;
        ScrollBars bars;
    } rows[] = {{false, false, ScrollBars::None}, {true, false, ScrollBars::Horizontal},
                {false, true, ScrollBars::Vertical}, {true, true, ScrollBars::Both}};
    for (const auto &row : rows) {
        EditorOptions options;
        options.HorizontalScrollBar = row.horizontal;
        options.VerticalScrollBar = row.vertical;
        // A new editor for each row, so that the bars of one row can't pass for the result of the
        // next.
        FakeEditor editor;
        ApplyEditorOptions(options, editor, nullptr);
        EXPECT_EQ(editor.bars, row.bars);
    }
}

} // namespace
} // namespace qvx
