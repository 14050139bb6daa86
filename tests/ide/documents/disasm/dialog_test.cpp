// The "Disassembly" dialog: its initial choices, the rule that the wide opcodes fix the other
// choices, the listing written through scripted file dialogs, and file errors in a box.
#include <filesystem>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/documents/zdwdasm.h"
#include "platform/fileio.h"
#include "testing/hexgen/hexgen.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/filenameedit.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Supplies a small HEX file in the scratch folder and scripted answers for file dialogs and
// message boxes. The application object has to exist before a test constructs its dialog.
class DisassemblyDialog : public test::ScratchTest {
protected:
    DisassemblyDialog()
    {
        test::testApplication();
        hexFile = (scratch / "blink.hex").string();
        // Word 0 is GOTO 2, word 2 is MOVLW 5 and word 3 is GOTO 2. Word 1 is left out, so the
        // listing has a gap to skip and one address that needs a label.
        EXPECT_TRUE(hexgen::writeIntelHex(hexFile, hexgen::WordLayout::Bits14,
                                          std::vector<hexgen::ProgramWord>{
                                              {0, 0x2802}, {2, 0x3005}, {3, 0x2802}}));
    }

    std::string hexFile;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
};

TEST_F(DisassemblyDialog, StartsWithCLabelsAndCNumbersAndNoWidth)
{
    Tfzdwdasm dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Disassembly");
    // In the width and input kind groups no button is checked at all, so the options read below
    // come from the fallbacks.
    for (QRadioButton *unchecked : {&dialog.opcode12(), &dialog.opcode14(), &dialog.opcode16(),
                                    &dialog.opcode24(), &dialog.filehex(), &dialog.filebin(),
                                    &dialog.labeladdr(), &dialog.labelmc(), &dialog.numberasm(),
                                    &dialog.numbersimple()})
        EXPECT_FALSE(unchecked->isChecked()) << unchecked->text().toStdString();
    EXPECT_TRUE(dialog.labelc().isChecked());
    EXPECT_TRUE(dialog.numberc().isChecked());
    EXPECT_TRUE(dialog.BitBtn3().isDefault());
    const ListingOptions options = dialog.Options();
    // Opening the dialog and running it without choosing a width or an input kind therefore reads
    // the file as a binary image of 12-bit words.
    EXPECT_EQ(options.width, ListingWidth::Bits12) << "no width chosen reads 12-bit words";
    EXPECT_FALSE(options.hexInput) << "no input kind chosen reads a binary file";
}

TEST_F(DisassemblyDialog, WideOpcodesFixTheOtherChoicesForGood)
{
    for (const bool sixteen : {true, false}) {
        SCOPED_TRACE(sixteen ? "16 bit" : "24 bit");
        Tfzdwdasm dialog;
        // These choices are the opposite of what a wide opcode demands, so the checks below can
        // only pass if the click changes them. setChecked() does not emit clicked(), whereas
        // click() does, as a user's press would.
        dialog.labelmc().setChecked(true);
        dialog.numberasm().setChecked(true);
        dialog.filebin().setChecked(true);
        (sixteen ? dialog.opcode16() : dialog.opcode24()).click();
        EXPECT_TRUE(dialog.filehex().isChecked());
        EXPECT_TRUE(dialog.labeladdr().isChecked());
        EXPECT_TRUE(dialog.numberc().isChecked());
        // Going back to 14 bits changes the width but does not enable the other choices again.
        // That is why the loop needs a new dialog for the second width.
        dialog.opcode14().click();
        for (QRadioButton *disabled : {&dialog.filebin(), &dialog.labelc(), &dialog.labelmc(),
                                       &dialog.numberasm(), &dialog.numbersimple()})
            EXPECT_FALSE(disabled->isEnabled()) << disabled->text().toStdString();
        EXPECT_EQ(dialog.Options().width, ListingWidth::Bits14);
    }
}

TEST_F(DisassemblyDialog, FilesChosenInTheirDialogsAndTheListingWritten)
{
    const std::string output = (scratch / "out.asm").string();
    // The answers are queued in the order in which the two browse buttons are clicked below: first
    // the input file, then the output file.
    answers.expectOpenFile("Input File", std::vector<std::string>{hexFile})
        .expectSaveFile("Output File", output);
    Tfzdwdasm dialog;
    dialog.infile().browseButton().click();
    dialog.filename().browseButton().click();
    dialog.opcode14().click();
    dialog.filehex().click();
    dialog.numberasm().click();
    dialog.BitBtn3().click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto written = readFileBytes(output);
    ASSERT_TRUE(written);
    // Address 0 is no branch target, so it stands alone on its line and the instruction follows.
    // Word 2 is the target of both GOTOs and gets the label. The missing word 1 leaves no row, and
    // 5 needs no suffix in assembler notation because it is below ten.
    EXPECT_EQ(*written, "0000: \n"
                        "       GOTO   L0002\n"
                        "L0002: MOVLW  5\n"
                        "       GOTO   L0002\n");
    answers.verify();
}

TEST_F(DisassemblyDialog, FileErrorsAreShownAndTheDialogStaysOpen)
{
    struct Case {
        const char *name;
        std::string input;
        std::string output;
        const char *errorPart;
    };
    // The first case has a good input but an output folder that does not exist; the second has a
    // good output path but no input. The last field is a part of the path that the error text must
    // contain.
    const Case cases[] = {
        {"UnwritableFolder", hexFile, (scratch / "missing" / "out.asm").string(), "missing"},
        {"MissingInput", (scratch / "none.hex").string(), (scratch / "out.asm").string(),
         "none.hex"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answers.expectError(c.errorPart);
        Tfzdwdasm dialog;
        dialog.infile().setFileName(c.input);
        dialog.filename().setFileName(c.output);
        dialog.opcode14().click();
        dialog.filehex().click();
        dialog.BitBtn3().click();
        // A failed run must not accept the dialog, so the user can correct the names and try
        // again.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Checked inside the loop, so a missing error box is reported under its own case.
        answers.verify();
    }
    // The second case could have created this file. Its absence shows that a failed read leaves no
    // empty output behind.
    EXPECT_FALSE(fs::exists(scratch / "out.asm")) << "nothing written for a missing input";
}

TEST_F(DisassemblyDialog, ShowDisassemblerPresetsTheOutputAndReturnsItsName)
{
    // The current folder belongs to the whole process, so it is put back at the end of the test.
    const fs::path previous = fs::current_path();
    // The preset output name has no folder and is resolved against the current one. Moving to the
    // scratch folder keeps the listing out of wherever the tests were started.
    fs::current_path(scratch.path());
    std::string preset;
    // ShowDisassembler blocks in the dialog's own event loop. The timer is queued before the call
    // and fires inside that loop, where the dialog is the active modal widget and can be filled in
    // and run.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Tfzdwdasm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Read before anything is changed; the comparison waits until the dialog has returned.
        preset = dialog->filename().fileName();
        dialog->infile().setFileName(hexFile);
        dialog->opcode14().click();
        dialog->filehex().click();
        dialog->BitBtn3().click();
    });
    EXPECT_EQ(ShowDisassembler(), "asmoutput.asm");
    EXPECT_EQ(preset, "asmoutput.asm");
    EXPECT_TRUE(fs::exists(scratch / "asmoutput.asm"));

    // The second run closes the dialog without listing. The empty name lets a caller tell this
    // from a finished run.
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    EXPECT_EQ(ShowDisassembler(), "") << "closed without a listing";
    fs::current_path(previous);
}

} // namespace
} // namespace qvx
