// The "Print File" dialog: its first-use values, the settings keys it reads and writes on each
// way out, the colours box following syntax print, and the print-all form.
#include <functional>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/documents/frmprintfile.h"
#include "platform/inifile.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/fnpnumericedit.h"

namespace qvx {
namespace {

// Each run makes a new dialog on the same settings file, so what a later run shows has to come
// from that file.
class PrintDialog : public test::ScratchTest {
protected:
    PrintDialog() { test::testApplication(); }

    // Shows a dialog on the settings file modally; act runs on it once it is up.
    int run(const std::function<void(TFPrintFile &)> &act, bool selection = true,
            bool preview = true)
    {
        TFPrintFile dialog(ini);
        dialog.SetSelection(selection);
        dialog.SetCanPreview(preview);
        bool ran = false;
        // exec blocks until the dialog closes, so the checks are queued first and run from its
        // event loop.
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<TFPrintFile *>(QApplication::activeModalWidget());
            if (shown != &dialog) {
                ADD_FAILURE() << "the dialog is not up";
                // Without this the dialog would stay open and exec would not return.
                dialog.reject();
                return;
            }
            ran = true;
            // act has to close the dialog itself, by OK, Preview or Cancel, or the run does not
            // end.
            act(dialog);
        });
        const int result = dialog.exec();
        EXPECT_TRUE(ran);
        // Copied out while the dialog exists, for checks after run has returned.
        lastSettings = dialog.Settings();
        lastMode = dialog.ChosenMode();
        return result;
    }

    std::string ini = (scratch / "zdw.ini").string();
    TPrintSettings lastSettings;
    TFPrintFile::Mode lastMode = TFPrintFile::Mode::Print;
};

TEST_F(PrintDialog, FirstUseShowsTheDefaultsAndCancelWritesOnlyThePrintKeys)
{
    EXPECT_EQ(run([](TFPrintFile &d) {
                  EXPECT_EQ(d.Left().value(), 1.0);
                  EXPECT_EQ(d.Right().value(), 1.0);
                  EXPECT_EQ(d.Top().value(), 0.5);
                  EXPECT_EQ(d.Bottom().value(), 0.5);
                  EXPECT_EQ(d.Left().text().toStdString(), "1.00");
                  EXPECT_FALSE(d.SyntaxPrint().isChecked());
                  EXPECT_FALSE(d.LineNumbers().isChecked());
                  EXPECT_FALSE(d.Colors().isEnabled());
                  EXPECT_EQ(d.focusWidget(), &d.PreviewButton());
                  d.SyntaxPrint().setChecked(true);
                  // Changed and then cancelled like the syntax box above, but with a different
                  // outcome: the printer section stays empty, while the syntax choice is stored
                  // under Print.
                  d.Left().setValue(2.25);
                  d.CancelButton().click();
              }),
              QDialog::Rejected);
    const IniFile settings(ini);
    EXPECT_TRUE(settings.ReadSection("printer").empty());
    // The fallback values are the opposite of what is expected, so both lines pass only if Cancel
    // really wrote the keys.
    EXPECT_TRUE(settings.ReadBool("Print", "SyntaxPrint", false));
    EXPECT_FALSE(settings.ReadBool("Print", "PrintLineNumber", true));
}

TEST_F(PrintDialog, ChoicesComeBackTheNextTime)
{
    struct Case {
        const char *name;
        bool ok; // else Preview
    };
    for (const Case c : {Case{"ok", true}, Case{"preview", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run([&](TFPrintFile &d) {
                      // Four different margins, none at its default, so that two swapped keys or a
                      // value not stored would show.
                      d.Left().setValue(0.75);
                      d.Right().setValue(1.5);
                      d.Top().setValue(0.25);
                      d.Bottom().setValue(2);
                      d.LineNumbers().setChecked(true);
                      d.SyntaxPrint().setChecked(true);
                      // Comes after syntax print, which enables this box.
                      d.Colors().setChecked(true);
                      (c.ok ? d.OkButton() : d.PreviewButton()).click();
                  }),
                  QDialog::Accepted);
        EXPECT_EQ(lastMode, c.ok ? TFPrintFile::Mode::Print : TFPrintFile::Mode::Preview);
        EXPECT_TRUE(lastSettings.PrintColors);
        EXPECT_FLOAT_EQ(lastSettings.Bottom, 2.0f);

        run([](TFPrintFile &d) {
            EXPECT_EQ(d.Left().value(), 0.75);
            EXPECT_EQ(d.Right().value(), 1.5);
            EXPECT_EQ(d.Top().value(), 0.25);
            EXPECT_EQ(d.Bottom().value(), 2.0);
            EXPECT_TRUE(d.LineNumbers().isChecked());
            EXPECT_TRUE(d.SyntaxPrint().isChecked());
            EXPECT_TRUE(d.Colors().isEnabled());
            d.CancelButton().click();
        });
        // The second case has to start from first use again. The Cancel above writes the Print
        // keys too, so both sections are cleared at the end.
        IniFile(ini).EraseSection("printer");
        IniFile(ini).EraseSection("Print");
    }
}

// The printer section's values win over the Print ones, whatever the case of its name.
TEST_F(PrintDialog, ThePrinterSectionWinsOverThePrintKeys)
{
    // The two sections disagree on both switches, and the printer one is written in capitals:
    // syntax print 1 against 0 comes out off, line numbers 0 against 1 come out on. The margin is
    // not a number.
    test::makeTree(scratch.path(), {"zdw.ini=[Print]\nSyntaxPrint=1\nPrintLineNumber=0\n"
                                    "[PRINTER]\nprint-syntax=0\nPrint-Line-no=1\n"
                                    "margin_left=abc\n"});
    run([](TFPrintFile &d) {
        EXPECT_FALSE(d.SyntaxPrint().isChecked());
        EXPECT_TRUE(d.LineNumbers().isChecked());
        EXPECT_EQ(d.Left().value(), 1.0); // no number: the default
        d.CancelButton().click();
    });
}

TEST_F(PrintDialog, ColorsNeedSyntaxPrint)
{
    run([](TFPrintFile &d) {
        d.SyntaxPrint().setChecked(true);
        EXPECT_TRUE(d.Colors().isEnabled());
        d.Colors().setChecked(true);
        // The colours box was checked when syntax print went off, yet the settings come back
        // without colours.
        d.SyntaxPrint().setChecked(false);
        EXPECT_FALSE(d.Colors().isEnabled());
        d.OkButton().click();
    });
    EXPECT_FALSE(lastSettings.PrintColors);
    EXPECT_FALSE(lastSettings.SyntaxPrint);
}

TEST_F(PrintDialog, PrintingAllFilesOffersNoSelectionAndNoPreview)
{
    // The two false arguments at the end turn off selection and preview. The second run leaves
    // them at their defaults, and the selection box then starts checked.
    run(
        [](TFPrintFile &d) {
            EXPECT_FALSE(d.SelectedLines().isEnabled());
            EXPECT_FALSE(d.SelectedLines().isChecked());
            EXPECT_FALSE(d.PreviewButton().isEnabled());
            d.OkButton().click();
        },
        false, false);
    EXPECT_FALSE(lastSettings.PrintSelection);

    run([](TFPrintFile &d) {
        EXPECT_TRUE(d.SelectedLines().isChecked());
        d.OkButton().click();
    });
    EXPECT_TRUE(lastSettings.PrintSelection);
}

TEST_F(PrintDialog, SetupRunsTheCallersEvent)
{
    int setups = 0;
    run([&](TFPrintFile &d) {
        // The event is set on the dialog while it is up. The setup button does not close the
        // dialog, so Cancel is still needed to end the run.
        d.OnSetup = [&] { ++setups; };
        d.SetupButton().click();
        d.CancelButton().click();
    });
    EXPECT_EQ(setups, 1);
}

} // namespace
} // namespace qvx
