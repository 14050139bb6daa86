// The editor properties in the running IDE: made at start-up as the main window's seam, loaded
// and applied to the main editor at start-up, OK storing and applying, and a second start on
// the stored settings giving the same look.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/memoview.h"
#include "ide/shell/core/windowstyle.h"
#include "ide/shell/editorpropertiesseam.h"
#include "ide/shell/zdwmain.h"
#include "platform/inifile.h"
#include "tests/ide/support/idehost.h"
#include "ui/qtcolor.h"

namespace qvx {
namespace {

// What the running IDE hands out: the dialog and the main window's shared editor and styler.
struct Started {
    // All three refer to objects of the running IDE. They are no longer usable after host.stop(),
    // so each start hands out its own set.
    TFrmEditorProperties &dialog;
    MemoView &memo;
    CStyler &styler;
};

// Holds one IdeHost that can be started, stopped and started again on the same settings file,
// which is how a test sees what was really stored.
class EditorPropertiesInIde : public ::testing::Test {
protected:
    test::IdeHost host;

    // Problems are thrown because the ASSERT macros of GoogleTest work only in functions that
    // return void, and this one returns references that must be valid.
    Started start()
    {
        test::StartOptions options;
        options.parameters = {host.world.project + "main.c"};
        Tfzdwmain &main = host.start(std::move(options));
        // The cast gives null when the seam is another implementation, and the check below catches
        // that as well as a missing dialog.
        auto *seam = dynamic_cast<EditorPropertiesFormSeam *>(main.Seams().EditorProperties.get());
        if (!seam || !seam->Dialog())
            throw std::runtime_error("the editor properties were not made");
        // Compares addresses: the dialog must work on the very editor the window shows, not on one
        // that looks the same.
        if (seam->Dialog()->MainEditor() != &main.MainEditor())
            throw std::runtime_error("the dialog does not apply to the main editor");
        return {*seam->Dialog(), main.MainEditor(), main.MainStyler()};
    }

    // Finds a widget by type and object name at any depth below parent. It throws on a miss, so
    // callers can use the reference without a check; renaming a widget in the dialog breaks the
    // tests here.
    template <class T>
    static T &child(const QWidget &parent, const char *name)
    {
        T *found = parent.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no child ") + name);
        return *found;
    }
};

TEST_F(EditorPropertiesInIde, StartUpAppliesTheStoredOptionsAndOkStoresTheChoice)
{
    host.world.writeSettings("first-run.ini");
    {
        // Adds to the settings written above, and the block ends the IniFile's life before the IDE
        // starts on the same file.
        IniFile settings(host.world.settingsFile());
        settings.WriteInteger("LAST_STYLE", "TOOLBAR_STYLE", 7);
        settings.WriteBool("EditOptiosn", "backupOnSave", false);
    }
    Started first = start();
    TFrmEditorProperties &dialog = first.dialog;
    EXPECT_EQ(first.memo.Memo().TabSize(), 3) << "the default, applied at start-up";
    EXPECT_FALSE(host.files().BackupOnSave);
    EXPECT_EQ(child<QComboBox>(dialog, "ToolbarStyle").currentText(), "Whidbey");
    EXPECT_EQ(first.memo.Memo().Properties.Gutter.GutterColor, WindowStyleFor(7).Light)
        << "the window style's gutter";

    dialog.show();
    child<QToolButton>(dialog, "ColorButton").click();
    auto &presets = child<QComboBox>(dialog, "ColorSpeed");
    presets.setCurrentIndex(3);
    // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the test sends
    // it. The same holds for editingFinished() after setText() below.
    emit presets.activated(3);
    child<QListWidget>(dialog, "Elements").setCurrentRow(ceKeywords);
    child<QCheckBox>(dialog, "StyleBold").click();
    auto &tabSize = child<QLineEdit>(dialog, "TabSize");
    tabSize.setText("4");
    emit tabSize.editingFinished();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();

    // The keys read as section and name in lower case, joined by "|".
    const auto values = host.world.settingsValues();
    EXPECT_EQ(values.at("colors|fgkeywords"), "0");
    EXPECT_EQ(values.at("font-keywords|editoptionsbold"), "1");
    EXPECT_EQ(values.at("editoroptions|tabsize"), "4");
    const Color ocean = ColorPresets()[3].Colors[ceFont].Background;
    EXPECT_EQ(first.memo.Memo().TabSize(), 4);
    EXPECT_TRUE(first.styler.AllStyles()[0].Font().Style.has(FontStyle::Bold));
    // A copy, not a reference: it is compared after the first IDE and its styler are gone.
    const auto firstFont = first.styler.AllStyles()[0].Font();
    const QImage image = first.memo.grab().toImage();
    const Rect text = first.memo.Memo().GetTextRect();
    // The point lies 4 pixels in from the lower right corner of the text area, where bare
    // background is expected. It shows that the preset's colour is really painted and not just
    // stored.
    EXPECT_EQ(image.pixelColor(text.right - 4, text.bottom - 4).rgb(), toQColor(ocean).rgb());
    // From here on, nothing may use first or dialog. The second start has only the settings file
    // to go by.
    host.stop();

    Started second = start();
    TFrmEditorProperties &again = second.dialog;
    EXPECT_EQ(second.memo.Memo().TabSize(), 4);
    EXPECT_EQ(second.memo.Memo().Properties.BkColor, ocean);
    EXPECT_EQ(second.styler.AllStyles()[0].Font(), firstFont);
    EXPECT_EQ(child<QLineEdit>(again, "TabSize").text(), "4");
    EXPECT_EQ(child<QComboBox>(again, "ColorSpeed").currentIndex(), 3);

    // Cancel must bring the field back to the stored 4 and leave the editor alone, even though the
    // 7 was already reported as a finished edit.
    again.show();
    auto &tabSizeAgain = child<QLineEdit>(again, "TabSize");
    tabSizeAgain.setText("7");
    emit tabSizeAgain.editingFinished();
    again.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(tabSizeAgain.text(), "4");
    EXPECT_EQ(second.memo.Memo().TabSize(), 4);
}

// Each old key held a single colour. The move deletes it and writes its number under the "fg"
// name; for the comments a "bg" key is checked as well.
TEST_F(EditorPropertiesInIde, OldColourKeysMoveWhenTheDialogIsMade)
{
    host.world.writeSettings("first-run.ini");
    {
        IniFile settings(host.world.settingsFile());
        settings.WriteInteger("font", "color", 255);
        settings.WriteInteger("colors", "comments", 32768);
    }
    Started editor = start();
    // Read without pressing OK, so the move has to happen while the IDE starts.
    const auto values = host.world.settingsValues();
    EXPECT_EQ(values.count("font|color"), 0u);
    EXPECT_EQ(values.count("colors|comments"), 0u);
    EXPECT_EQ(values.at("colors|fgfont"), "255");
    EXPECT_EQ(values.at("colors|fgcomments"), "32768");
    EXPECT_EQ(values.at("colors|bgcomments"), "536870911");
    // The stored 255 has only its lowest byte set, which is the red part of the colour.
    EXPECT_EQ(editor.memo.Memo().Font().TextColor, colors::red) << "applied at start-up";
}

} // namespace
} // namespace qvx
