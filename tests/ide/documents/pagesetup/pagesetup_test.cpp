// The page setup dialog over a temporary registry store: the stored position and values, the
// defaults a new printer takes from them (a bad margin among them), OK with a margin that is
// no number, and "Set Default" answered each way.
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "ide/documents/formsettings.h"
#include "ide/documents/frmpagesetup.h"
#include "ide/documents/previewprinter.h"
#include "platform/registry.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Follows page setup values between the registry, the dialog and the printer. Tests write under
// the form's key, with window placement in Position and control values in Values, then either let
// CreatePreviewPrinter build a printer from the store or open a TPageSetupForm over a plain
// TPreviewPrinter. Showing the form fills its controls from the printer's options, and OK writes
// them back. The last test runs the same restoring code, TFormSettings, on a form made by hand.
// The fixture clears the store before each test, so no test sees another's values.
const std::string kKey = "Software\\QVX C\\PageSetupForm";

class PageSetup : public ::testing::Test {
protected:
    // The display name set here is the same text as the middle part of the key paths used by the
    // tests, so the two must change together. Deleting the whole "Software" branch gives each test
    // an empty store.
    PageSetup()
    {
        test::testApplication();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("QVX C"));
        Registry().DeleteKey(RegistryRoot::CurrentUser, "Software");
    }
    // The type of the literal picks the overload: "0.25" is written as a string and 1 as an
    // integer. A plain 0 also goes to the integer version, as an exact match beats the conversion
    // to a string.
    void value(const std::string &name, const std::string &text)
    {
        Registry().WriteString(RegistryRoot::CurrentUser, kKey + "\\Values", name, text);
    }
    void value(const std::string &name, int number)
    {
        Registry().WriteInteger(RegistryRoot::CurrentUser, kKey + "\\Values", name, number);
    }
    // Writes text only; integer coordinates such as Left and Width are written directly by the
    // test that needs them.
    void position(const std::string &name, const std::string &text)
    {
        Registry().WriteString(RegistryRoot::CurrentUser, kKey + "\\Position", name, text);
    }

    // Member initializers run before the constructor body, so scripted answers are in place before
    // the application is made.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
};

TEST_F(PageSetup, AFirstRunLeavesThePrinterAsItWas)
{
    auto printer = CreatePreviewPrinter();
    // A fresh options object gives the expected margins, so these checks follow the defaults if
    // they change; the font, alignment and page number checks are pinned to literals.
    const TTextOptions defaults;
    EXPECT_EQ(printer->TextOptions.MarginLeft, defaults.MarginLeft);
    EXPECT_EQ(printer->TextOptions.FooterMargin, defaults.FooterMargin);
    EXPECT_EQ(printer->TextOptions.HeaderFont.Name, "Times New Roman");
    EXPECT_EQ(printer->TextOptions.HeaderFont.Size, 18);
    EXPECT_TRUE(printer->TextOptions.HeaderFont.Bold);
    EXPECT_EQ(printer->TextOptions.HeaderAlign, TTextAlignment::taCenter);
    EXPECT_EQ(printer->TextOptions.PrintPageNumber, TPageNumberPlace::pnBottom);
    EXPECT_EQ(printer->TextOptions.PageNumText, "Page %d");
    EXPECT_EQ(printer->Orientation, TPrinterOrientation::poPortrait);
    TPageSetupForm form(*printer);
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
}

TEST_F(PageSetup, StoredValuesReachANewPrinterAndABadMarginIsIgnored)
{
    value("EditLeft", "0.25");
    value("EditTop", "abc"); // no number: the option keeps its value, nothing is said
    value("EditHeader", "My header");
    value("EditHeaderMargin", "0.4");
    value("RBLandscape", 1);
    // Each radio button has a value under its own name, and the one stored as 1 decides the
    // option: RBPageNumTop gives pnTop and RBHeaderRight gives taRightJustify.
    value("RBPageNumTop", 1);
    value("RBHeaderRight", 1);
    value("CBFooterLine", 1);
    // A font is spread over several values, each named after its dialog plus a suffix. Bold is
    // stored as 0 because the default header font is bold, so the check below shows that a stored
    // 0 switches it off.
    value("FontDialogHeader_Name", "Courier");
    value("FontDialogHeader_Size", 12);
    value("FontDialogHeader_Bold", 0);
    position("WindowState", "maximized");

    auto printer = CreatePreviewPrinter();
    const TTextOptions &options = printer->TextOptions;
    EXPECT_DOUBLE_EQ(options.MarginLeft, 0.25);
    // "abc" was stored for the top margin, so the default of 1.0 stands, while the valid left
    // margin beside it is taken.
    EXPECT_DOUBLE_EQ(options.MarginTop, 1.0);
    EXPECT_DOUBLE_EQ(options.HeaderMargin, 0.4);
    EXPECT_EQ(options.Header, "My header");
    EXPECT_EQ(options.HeaderAlign, TTextAlignment::taRightJustify);
    EXPECT_EQ(options.PrintPageNumber, TPageNumberPlace::pnTop);
    EXPECT_TRUE(options.linefooter);
    EXPECT_EQ(options.HeaderFont.Name, "Courier");
    EXPECT_EQ(options.HeaderFont.Size, 12);
    EXPECT_FALSE(options.HeaderFont.Bold);
    EXPECT_EQ(printer->Orientation, TPrinterOrientation::poLandscape);
    answers.verify();
}

// Pairs a stored word with the window state it must give; a word that is not known, such as
// "sideways", gives the normal state.
struct StateRow {
    const char *stored;
    Qt::WindowStates expected;
};

TEST_F(PageSetup, TheStoredWindowStateIsReadWithoutRegardToCase)
{
    const StateRow rows[] = {
        {"maximized", Qt::WindowMaximized},
        {"MAXIMIZED", Qt::WindowMaximized},
        {"Minimized", Qt::WindowMinimized},
        {"Normal", Qt::WindowNoState},
        {"sideways", Qt::WindowNoState},
    };
    TPreviewPrinter printer;
    for (const StateRow &row : rows) {
        position("WindowState", row.stored);
        // A new form for each row, because the stored state is read while the form is being built;
        // it is never shown here.
        TPageSetupForm form(printer);
        // The mask keeps just the two flags under test, so other window state bits cannot upset
        // the comparison.
        EXPECT_EQ(form.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), row.expected)
            << row.stored;
    }
}

TEST_F(PageSetup, TheStoredPositionPlacesTheDialog)
{
    position("WindowState", "Normal");
    Registry().WriteInteger(RegistryRoot::CurrentUser, kKey + "\\Position", "Left", 40);
    // Top and Height are left out: the stored Left and Width are applied without them.
    Registry().WriteInteger(RegistryRoot::CurrentUser, kKey + "\\Position", "Width", 700);
    TPreviewPrinter printer;
    TPageSetupForm form(printer);
    EXPECT_EQ(form.geometry().x(), 40);
    EXPECT_EQ(form.geometry().width(), 700);
}

TEST_F(PageSetup, ShowingFillsTheControlsFromTheOptions)
{
    TPreviewPrinter printer;
    printer.TextOptions.MarginLeft = 1.5;
    printer.TextOptions.HeaderMargin = 0.25;
    printer.TextOptions.HeaderAlign = TTextAlignment::taRightJustify;
    printer.TextOptions.FooterAlign = TTextAlignment::taLeftJustify;
    printer.TextOptions.PrintPageNumber = TPageNumberPlace::pnNone;
    printer.TextOptions.PageNumAlign = TTextAlignment::taCenter;
    printer.Orientation = TPrinterOrientation::poLandscape;
    TPageSetupForm form(printer);
    // The options were set before this call, and showing is what copies them into the controls.
    form.show();
    // Showing writes margins with three decimals, so 1.5 becomes "1.500". Set Default writes its
    // own texts, such as "0.5".
    EXPECT_EQ(form.MarginLeft().text().toStdString(), "1.500");
    EXPECT_EQ(form.HeaderMargin().text().toStdString(), "0.250");
    // Alignment tags do not run from left to right: left is 0, right is 1 and centre is 2, as the
    // checks here show. For the page number's place, 2 means none.
    EXPECT_EQ(form.CheckedTag("HeaderAlign"), 1);
    EXPECT_EQ(form.CheckedTag("FooterAlign"), 0);
    EXPECT_EQ(form.CheckedTag("PageNumPlace"), 2);
    EXPECT_EQ(form.CheckedTag("PageNumAlign"), 2);
    EXPECT_TRUE(form.Landscape().isChecked());
    EXPECT_TRUE(form.PagePicture().property("landscape").toBool());
    EXPECT_EQ(form.HeaderFontButton().text().toStdString(), "Times New Roman 18 pt");
    // The button carries its font text even while it is hidden on the shown form, so its caption
    // can be checked without changing pages.
    EXPECT_FALSE(form.HeaderFontButton().isVisible());
    // Checking the button from code is enough to turn the picture, so the picture follows the
    // button's state and not a mouse click.
    form.Portrait().setChecked(true);
    EXPECT_FALSE(form.PagePicture().property("landscape").toBool());
}

TEST_F(PageSetup, OkWithAMarginThatIsNoNumberKeepsTheDialogOpen)
{
    TPreviewPrinter printer;
    TPageSetupForm form(printer);
    form.show();
    // A valid change made together with the bad margin. The header still being empty after the
    // failed OK shows that nothing is stored unless every margin converts.
    form.HeaderText().setText(QStringLiteral("changed"));
    form.MarginRight().setText(QStringLiteral("abc"));
    answers.expectError("'abc' is not a valid floating point value");
    form.OkButton().click();
    EXPECT_TRUE(form.isVisible());
    // Rejected is 0, which is also the result of a dialog that has not been finished, so this
    // agrees with the form still being visible.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(printer.TextOptions.Header, ""); // nothing stored
    EXPECT_DOUBLE_EQ(printer.TextOptions.MarginRight, 1.0);

    form.MarginRight().setText(QStringLiteral("2.5"));
    // Only the margin was corrected; the header typed before the failed attempt is still in its
    // box and is stored now.
    form.OkButton().click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(printer.TextOptions.MarginRight, 2.5);
    EXPECT_EQ(printer.TextOptions.Header, "changed");
    answers.verify();
}

TEST_F(PageSetup, SetDefaultResetsTheControlsOnlyOnYes)
{
    TPreviewPrinter printer;
    TPageSetupForm form(printer);
    form.show();
    // Packs the controls into one string, so a single comparison covers them all. The order is
    // left and top margin, header, page number text, then four tags and two line marks without
    // separators.
    const auto controls = [&form] {
        return form.MarginLeft().text().toStdString() + "|" + form.MarginTop().text().toStdString() +
               "|" + form.HeaderText().text().toStdString() + "|" +
               form.PageNumText().text().toStdString() + "|" +
               std::to_string(form.CheckedTag("PageNumPlace")) +
               std::to_string(form.CheckedTag("PageNumAlign")) +
               std::to_string(form.CheckedTag("HeaderAlign")) +
               std::to_string(form.CheckedTag("FooterAlign")) +
               (form.HeaderLine().isChecked() ? "L" : "-") +
               (form.FooterLine().isChecked() ? "L" : "-");
    };
    const std::string before = controls();
    // One answer for each of the three clicks below, used in this order. No and Cancel must both
    // leave the controls alone.
    answers.expectQuestion("Default Settings?", MessageButton::No)
        .expectQuestion("Default Settings?", MessageButton::Cancel)
        .expectQuestion("Default Settings?", MessageButton::Yes);
    form.DefaultButton().click();
    EXPECT_EQ(controls(), before);
    form.DefaultButton().click();
    EXPECT_EQ(controls(), before);
    form.DefaultButton().click();
    // The tail "1100L-" reads as page number place 1, page number alignment 1, header and footer
    // alignment 0, header line on and footer line off.
    EXPECT_EQ(controls(), "1.0|0.5|%p%f    %d %t|Page %d of %d|1100L-");
    EXPECT_EQ(form.HeaderMargin().text().toStdString(), "0.5");
    EXPECT_EQ(form.FooterMargin().text().toStdString(), "0.5");
    // Nothing stored until OK.
    EXPECT_EQ(printer.TextOptions.Header, "");
    // An assertion that stops the test, since the next check reads the first entry.
    ASSERT_EQ(answers.shown().size(), 3u);
    EXPECT_EQ(answers.shown()[0].buttons,
              MessageButton::Yes | MessageButton::No | MessageButton::Cancel);
    form.OkButton().click();
    EXPECT_EQ(printer.TextOptions.Header, "%p%f    %d %t");
    EXPECT_DOUBLE_EQ(printer.TextOptions.MarginTop, 0.5);
    answers.verify();
}

TEST_F(PageSetup, FormSettingsRestoreListsMemosAndFontsByName)
{
    const std::string key = "Software\\QVX C\\OtherForm\\Values";
    Registry registry;
    registry.WriteInteger(RegistryRoot::CurrentUser, key, "Combo", 2);
    // The combo gets three items, so the valid positions are 0 to 2 and 7 must be passed over.
    registry.WriteInteger(RegistryRoot::CurrentUser, key, "BadCombo", 7); // no such item
    registry.WriteInteger(RegistryRoot::CurrentUser, key, "List", 1);
    registry.WriteString(RegistryRoot::CurrentUser, key, "Memo", "two\nlines");
    registry.WriteString(RegistryRoot::CurrentUser, key, "Fonts_Name", "Courier");
    registry.WriteInteger(RegistryRoot::CurrentUser, key, "Fonts_Size", 14);
    registry.WriteInteger(RegistryRoot::CurrentUser, key, "Fonts_Color", 0x0000FF);
    registry.WriteInteger(RegistryRoot::CurrentUser, key, "Fonts_Italic", 1);

    QDialog form;
    // The object name becomes the last part of the key, so it has to match the "OtherForm" in the
    // path written above.
    form.setObjectName(QStringLiteral("OtherForm"));
    // Stored values are matched to controls by object name. The helper returns the base type,
    // hence the casts back; each widget is a child of the form, which deletes it.
    const auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    auto *combo = static_cast<QComboBox *>(named(new QComboBox(&form), "Combo"));
    auto *badCombo = static_cast<QComboBox *>(named(new QComboBox(&form), "BadCombo"));
    for (QComboBox *box : {combo, badCombo})
        box->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto *list = static_cast<QListWidget *>(named(new QListWidget(&form), "List"));
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto *memo = static_cast<QPlainTextEdit *>(named(new QPlainTextEdit(&form), "Memo"));
    auto *fonts = new TFontDialog(QStringLiteral("Fonts"), &form);
    // Starts from a different family and size, so Courier and 14 can only have come from the
    // store.
    fonts->Font = QFont(QStringLiteral("Arial"), 10);

    TFormSettings settings(form);
    EXPECT_EQ(settings.KeyName(), "Software\\QVX C\\OtherForm");
    settings.LoadValues = true;
    settings.LoadSettings();
    EXPECT_EQ(combo->currentIndex(), 2);
    // Index 0 is what a combo selects when its first items are added, so the stored 7 left it
    // unchanged.
    EXPECT_EQ(badCombo->currentIndex(), 0);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(memo->toPlainText().toStdString(), "two\nlines");
    EXPECT_EQ(fonts->Font.family().toStdString(), "Courier");
    EXPECT_EQ(fonts->Font.pointSize(), 14);
    EXPECT_TRUE(fonts->Font.italic());
    // No "Fonts_Bold" value was written, and the font stays not bold.
    EXPECT_FALSE(fonts->Font.bold());
    EXPECT_EQ(fonts->Color, 0x0000FF);
}

} // namespace
} // namespace qvx
