// The "Editor Properties" dialog offscreen over a settings file of its own: the old colour keys
// moved at creation, the pages, the colour page's boxes, OK onto an editor and its styler made
// here, Cancel, and the numeric boxes' errors.
#include "ide/documents/frmeditorproperties.h"

#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/editor/memoview.h"
#include "platform/inifile.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/core/helphandler.h"
#include "ui/qtcolor.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Works the editor options dialog through its child widgets, found by object name, and checks what
// reaches the settings file, the dialog's own state and a live editor. Each test writes a scratch
// settings file and builds the dialog on its path; tests that depend on stored values call
// LoadSettings before touching the boxes. Setting a combo index or a line edit's text from code
// does not raise Qt's activated or editingFinished signals, so the tests emit these by hand to act
// as the user. Expected message boxes must be queued before the step that raises them.
class EditorPropertiesDialog : public test::ScratchTest {
protected:
    // Declared first because members are built in order, and Qt needs its application object
    // before any widget exists.
    QApplication &application = test::testApplication();
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Stands after answers, so it is built from a live object and destroyed before it.
    ScopedDialogs installed{answers};

    // Writes the text to the scratch file and returns its path. The unnamed stream is closed at
    // the end of its statement, so the text is on disk before the caller opens the file. The
    // default argument gives an empty file, and a second call in one test would replace the first
    // text.
    std::string settings(const std::string &text = "")
    {
        const std::string name = (scratch / "zdw.ini").string();
        std::ofstream(name) << text;
        return name;
    }

    // Searches all descendants by type and object name. Throwing on a miss ends the test with the
    // missing name instead of a null dereference. The reference belongs to the dialog and lives no
    // longer than it.
    template <class T>
    static T &child(const QWidget &parent, const char *name)
    {
        T *found = parent.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no child ") + name);
        return *found;
    }

    // The click runs the connected slots before it returns, so callers can check the outcome on
    // their next line.
    static void press(TFrmEditorProperties &dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.findChild<QDialogButtonBox *>()->button(which)->click();
    }
};

TEST_F(EditorPropertiesDialog, CreationMovesTheOldColourKeys)
{
    const std::string file = settings("[font]\nname=Courier New\ncolor=255\n"
                                      "[colors]\ncomments=32768\n");
    TFrmEditorProperties dialog(file);
    // Opened after the dialog is built, so it reads the file as the constructor left it;
    // LoadSettings has not run yet.
    IniFile ini(file);
    EXPECT_FALSE(ini.ValueExists("font", "color"));
    EXPECT_FALSE(ini.ValueExists("colors", "comments"));
    EXPECT_EQ(ini.ReadInteger("colors", "fgFont", 0), 255);
    EXPECT_EQ(ini.ReadInteger("colors", "fgComments", 0), 32768);
    // The old file had no background for comments. The new key gets 0x1FFFFFFF, which is
    // 536870911, the same number AutomaticStoresNone expects for "Automatic".
    EXPECT_EQ(ini.ReadInteger("colors", "bgComments", 0), 0x1FFFFFFF);
    dialog.LoadSettings(ini);
    EXPECT_EQ(dialog.Colors().Colors[ceFont].Foreground, colors::red);
}

TEST_F(EditorPropertiesDialog, ToolbarStyleSelectsItsEntryOrTheLast)
{
    TFrmEditorProperties dialog(settings());
    auto &combo = child<QComboBox>(dialog, "ToolbarStyle");
    ASSERT_EQ(combo.count(), 9);
    const struct {
        int code;
        int index;
    } rows[] = {{1, 0}, {0, 1}, {10, 3}, {6, 7}, {7, 8}, {9, 8}, {-1, 8}};
    // Codes are not list positions: code 1 is entry 0 and code 0 is entry 1. Codes 7, 9 and -1 all
    // show the last entry, index 8, yet ToolbarStyle still returns the code that was set, so the
    // number must not be worked back from the combo.
    for (const auto &row : rows) {
        dialog.SetToolbarStyle(row.code);
        EXPECT_EQ(combo.currentIndex(), row.index) << row.code;
        EXPECT_EQ(combo.currentText() == "Whidbey", row.index == 8);
        EXPECT_EQ(dialog.ToolbarStyle(), row.code);
    }
}

TEST_F(EditorPropertiesDialog, StyleBoxesServeOnlyCommentsToSymbols)
{
    TFrmEditorProperties dialog(settings());
    auto &elements = child<QListWidget>(dialog, "Elements");
    ASSERT_EQ(elements.count(), 10);
    EXPECT_EQ(elements.item(8)->text(), "symbols");
    for (int row = 0; row < elements.count(); ++row) {
        // Changing the current row raises the list's own signal, so nothing is emitted by hand
        // here. Rows 3 to 8 enable the four boxes; rows 0 to 2 and 9 disable them.
        elements.setCurrentRow(row);
        for (const char *box : {"StyleBold", "StyleItalic", "StyleUnderline", "StyleStrikeout"})
            EXPECT_EQ(child<QCheckBox>(dialog, box).isEnabled(), row >= 3 && row <= 8)
                << row << " " << box;
    }
}

TEST_F(EditorPropertiesDialog, ShowingFillsThePaddedSampleAndTheFirstPage)
{
    TFrmEditorProperties dialog(settings());
    dialog.show();
    // Leaves the first page on purpose, so that the second show has something to reset.
    child<QToolButton>(dialog, "ColorButton").click();
    dialog.hide();
    dialog.show();
    EXPECT_TRUE(child<QToolButton>(dialog, "GeneralButton").isChecked());
    EXPECT_FALSE(child<QToolButton>(dialog, "ColorButton").isChecked());
    LineStore &lines = dialog.Sample().Memo().Lines();
    // Still 14 lines after two shows, so filling the sample replaces its text rather than adding
    // to it.
    ASSERT_EQ(lines.Count(), 14);
    EXPECT_EQ(lines.Get(1), "#include <stdio.h>                 ");
    EXPECT_EQ(lines.Get(12).size(), 35u);
    EXPECT_EQ(lines.Get(13), "");
    dialog.hide();
}

TEST_F(EditorPropertiesDialog, HelpOpensItsTopic)
{
    std::vector<int> asked;
    // Records the topic numbers in place of opening help. Comparing the whole vector below also
    // proves that one click asks once.
    ScopedHelpHandler handler{[&asked](int context) { asked.push_back(context); }};
    TFrmEditorProperties dialog(settings());
    dialog.show();
    QToolButton *help = nullptr;
    for (QToolButton *button : dialog.findChildren<QToolButton *>()) {
        if (button->text() == "?")
            help = button;
    }
    ASSERT_NE(help, nullptr);
    help->click();
    EXPECT_EQ(asked, std::vector<int>{20402});
    dialog.hide();
}

// The fourth preset, bold keywords and tab size 4 through the boxes; OK stores them and puts
// them on the main editor and its styler.
TEST_F(EditorPropertiesDialog, OkStoresAndAppliesToTheMainEditor)
{
    const std::string file = settings();
    // The styler and the editor live outside the dialog's block, because the dialog is handed
    // pointers to both and the checks after the block still read them.
    CStyler styler;
    MemoView memo;
    memo.resize(400, 300);
    memo.Memo().SetSyntaxStyles(&styler);
    memo.Memo().Lines().Assign({"int x;"});
    {
        TFrmEditorProperties dialog(file);
        dialog.SetMainEditor(&memo, &styler);
        dialog.LoadSettings(IniFile(file));
        dialog.show();
        child<QToolButton>(dialog, "ColorButton").click();
        auto &presets = child<QComboBox>(dialog, "ColorSpeed");
        presets.setCurrentIndex(3);
        // setCurrentIndex alone only moves the selection; activated is what stands for the user's
        // choice of the preset.
        emit presets.activated(3);
        child<QListWidget>(dialog, "Elements").setCurrentRow(ceKeywords);
        child<QCheckBox>(dialog, "StyleBold").click();
        EXPECT_EQ(dialog.Sample().Memo().Properties.BkColor, colors::aqua)
            << "the sample follows every change";
        auto &tabSize = child<QLineEdit>(dialog, "TabSize");
        tabSize.setText("4");
        emit tabSize.editingFinished();
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_FALSE(dialog.isVisible());
    }
    IniFile ini(file);
    // The fallback -2 differs from the expected 0, so a missing key cannot pass for a stored
    // black.
    EXPECT_EQ(ini.ReadInteger("colors", "fgKeywords", -2), 0);
    EXPECT_EQ(ini.ReadString("FONT-Keywords", "EditOptionsBOLD", ""), "1");
    EXPECT_EQ(ini.ReadString("editoroptions", "tabsize", ""), "4");
    EXPECT_EQ(ini.ReadInteger("editoptions", "clrspeed", 0), 3);
    EXPECT_EQ(ini.ReadString("font", "name", ""), "Courier New")
        << "kept as stored whatever family the system gives for it";

    EXPECT_EQ(memo.Memo().TabSize(), 4);
    EXPECT_EQ(memo.Memo().Properties.BkColor, colors::aqua);
    EXPECT_TRUE(styler.AllStyles()[0].Font().Style.has(FontStyle::Bold));
    const QImage image = memo.grab().toImage();
    const Rect text = memo.Memo().GetTextRect();
    // Four pixels in from the bottom right corner lies well clear of the single short line "int
    // x;", so only background is painted there.
    EXPECT_EQ(image.pixelColor(text.right - 4, text.bottom - 4).rgb(),
              toQColor(colors::aqua).rgb())
        << "the preset's font background";

    // Loaded again, the dialog shows the same and gives another editor the same look.
    TFrmEditorProperties again(file);
    again.LoadSettings(ini);
    EXPECT_EQ(child<QLineEdit>(again, "TabSize").text(), "4");
    EXPECT_EQ(child<QComboBox>(again, "ColorSpeed").currentIndex(), 3);
    // A second editor and styler that never met the first dialog: whatever look they get can only
    // come from the settings file through ApplyToEditor.
    CStyler otherStyler;
    MemoView other;
    other.Memo().SetSyntaxStyles(&otherStyler);
    again.ApplyToEditor(other, &otherStyler);
    EXPECT_EQ(other.Memo().TabSize(), 4);
    EXPECT_EQ(other.Memo().Properties.BkColor, colors::aqua);
    EXPECT_EQ(otherStyler.AllStyles()[0].Font(), styler.AllStyles()[0].Font());
}

TEST_F(EditorPropertiesDialog, CancelTakesBackTheStoredValues)
{
    const std::string file = settings("[editoroptions]\ntabsize=6\n");
    TFrmEditorProperties dialog(file);
    dialog.LoadSettings(IniFile(file));
    dialog.show();
    auto &tabSize = child<QLineEdit>(dialog, "TabSize");
    tabSize.setText("9");
    emit tabSize.editingFinished();
    child<QCheckBox>(dialog, "UseCodeInsight").setChecked(true);
    press(dialog, QDialogButtonBox::Cancel);
    // The typed 9 had already been taken by editingFinished, so Cancel has to put back the stored
    // 6, in the box as well as leaving it in the file.
    EXPECT_EQ(tabSize.text(), "6");
    EXPECT_FALSE(child<QCheckBox>(dialog, "UseCodeInsight").isChecked());
    EXPECT_EQ(IniFile(file).ReadString("editoroptions", "tabsize", ""), "6");
}

TEST_F(EditorPropertiesDialog, NumberBoxesKeepTheirValueOnTextsThatAreNoNumbers)
{
    const std::string file = settings("[editoroptions]\ntabsize=0\n");
    TFrmEditorProperties dialog(file);
    dialog.LoadSettings(IniFile(file));
    auto &tabSize = child<QLineEdit>(dialog, "TabSize");
    EXPECT_EQ(tabSize.text(), "1") << "a stored 0 would delete every TAB on the next load";

    tabSize.setText("5");
    emit tabSize.editingFinished();
    // Queued before the signal, since the error box is raised and answered while the emit is still
    // running.
    answers.expectError("Error converting the value to integer in Tab size");
    tabSize.setText("x");
    emit tabSize.editingFinished();
    // The box returns to 5, the last accepted number, not to the 1 it was loaded with.
    EXPECT_EQ(tabSize.text(), "5");

    struct Row {
        const char *box;
        const char *typed;
        const char *shown;
    };
    // Numbers out of range are moved to the nearest limit without a message: tab size 65 becomes
    // 64, right margin 5000 becomes 1000 and left margin -4 becomes 0, while 30 is within range
    // and stays.
    const Row rows[] = {
        {"TabSize", "0", "1"},          {"TabSize", "65", "64"},
        {"RightMargin", "0", "1"},      {"RightMargin", "5000", "1000"},
        {"LeftMarginWidth", "-4", "0"}, {"LeftMarginWidth", "30", "30"},
    };
    for (const Row &row : rows) {
        auto &box = child<QLineEdit>(dialog, row.box);
        box.setText(row.typed);
        emit box.editingFinished();
        EXPECT_EQ(box.text(), row.shown) << row.box << " " << row.typed;
    }
    answers.expectError("Error converting the value to integer in Right margin");
    auto &right = child<QLineEdit>(dialog, "RightMargin");
    right.setText("12a");
    // No editingFinished was emitted for "12a", so OK itself must convert the box. It reports the
    // error and still stores: the right margin keeps 1000 and the tab size 64, both left by the
    // last rows above.
    press(dialog, QDialogButtonBox::Ok);
    IniFile ini(file);
    EXPECT_EQ(ini.ReadString("editoroptions", "tabsize", ""), "64");
    EXPECT_EQ(ini.ReadString("editoptions", "rmarginwidth", ""), "1000");
    answers.verify();
}

TEST_F(EditorPropertiesDialog, AutomaticStoresNone)
{
    const std::string file = settings();
    TFrmEditorProperties dialog(file);
    dialog.LoadSettings(IniFile(file));
    child<QListWidget>(dialog, "Elements").setCurrentRow(ceStrings);
    auto &background = child<QComboBox>(dialog, "Background");
    // A real colour is chosen first, so that going back to entry 0 has to clear something.
    background.setCurrentIndex(2);
    emit background.activated(2);
    EXPECT_FALSE(dialog.Colors().Colors[ceStrings].Background.isNone());
    background.setCurrentIndex(0);
    EXPECT_EQ(background.currentText(), "Automatic");
    emit background.activated(0);
    press(dialog, QDialogButtonBox::Ok);
    // 536870911 is 0x1FFFFFFF, the stored form of no colour.
    EXPECT_EQ(IniFile(file).ReadString("colors", "bgStrings", ""), "536870911");
}

} // namespace
} // namespace qvx
