// "File to C": the choices it starts with, "Create" held back until the output is chosen, and
// what it writes or refuses to write.
#include "ide/build/zdwfiletoc.h"

#include <filesystem>

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "tests/ui/modal.h"
#include "ui/filenameedit.h"
#include "ui/fnpnumericedit.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Tests either run the modal ShowFileToC() with a whenShown() callback, or build the form and
// click on it directly. File and message dialogs are answered by the script in answers.
class FileToCDialog : public test::ScratchTest {
protected:
    // Qt needs an application object before the first widget. This body runs after the members
    // below are built but before a test creates its form.
    FileToCDialog() { test::testApplication(); }
    std::string path(const std::string &name) const { return (scratch / name).string(); }
    // Chooses the input and output files through the browse buttons.
    void chooseFiles(Tfzdwfiletoc &form, const std::string &input, const std::string &output)
    {
        // Both answers are queued before the clicks that use them, in the same order: input first,
        // then output.
        answers.expectOpenFile("", std::vector<std::string>{input})
            .expectSaveFile("", output);
        form.InputEdit().browseButton().click();
        form.OutputEdit().browseButton().click();
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Declared after answers because it refers to it; members are destroyed in reverse order, so
    // the script outlives its installation.
    ScopedDialogs installed{answers};
};

TEST_F(FileToCDialog, CreateWaitsForTheOutputFormatAndSize)
{
    Tfzdwfiletoc form;
    EXPECT_EQ(form.windowTitle(), "File to C");
    EXPECT_EQ(form.InputFormat().currentText(), "Binary");
    EXPECT_EQ(form.InputSize().currentText(), "int8");
    // Index -1 is Qt's value for no selection. The input side starts with usable choices, while
    // the output side has to be chosen.
    EXPECT_EQ(form.OutputFormat().currentIndex(), -1);
    EXPECT_EQ(form.OutputSize().currentIndex(), -1);
    EXPECT_EQ(form.ScaleEdit().value(), 1.0);
    EXPECT_FALSE(form.CreateButton().isEnabled());
    form.OutputFormat().setCurrentIndex(1);
    EXPECT_FALSE(form.CreateButton().isEnabled());
    form.OutputSize().setCurrentIndex(3);
    // No file name has been entered yet: the button depends on the two output choices, and file
    // problems are reported on the click.
    EXPECT_TRUE(form.CreateButton().isEnabled());
    EXPECT_EQ(form.findChild<QToolButton *>("HelpButton"), nullptr) << "its button has no action";

    // The input size matters only where bytes are read.
    for (const auto &[format, sizeShown] :
         {std::pair{"Integers", false}, {"Hex", true}, {"Floats", false}, {"Binary", true}}) {
        form.InputFormat().setCurrentText(format);
        EXPECT_EQ(!form.InputSize().isHidden(), sizeShown) << format;
    }
}

TEST_F(FileToCDialog, FloatsScaledIntoAConstTable)
{
    test::writeFile(scratch / "values.txt", "2.5 0.5\n");
    test::whenShown<Tfzdwfiletoc>([this](Tfzdwfiletoc &form) {
        chooseFiles(form, path("values.txt"), path("table.c"));
        form.InputFormat().setCurrentText("Floats");
        form.OutputFormat().setCurrentText("CONST");
        form.OutputSize().setCurrentText("Float");
        form.CreateButton().click();
    });
    EXPECT_EQ(ShowFileToC(), path("table.c"));
    // The array takes its name from the output file and its length from the two values read. The
    // scale is still 1.0, so the values are unchanged. Each number fills eight characters, which
    // is why 0.5 loses its leading zero and gains a decimal.
    EXPECT_EQ(test::readFile(scratch / "table.c"),
              "const float table[2] = {\n      2.500000,.5000000\n};\n");
    answers.verify();
}

TEST_F(FileToCDialog, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    // 4294967296 is 2^32, one more than 32 bits can hold. The 12 before it is valid, so a
    // converter that wrote as it read would leave a partial file.
    test::writeFile(scratch / "big.txt", "12 4294967296");
    Tfzdwfiletoc form;
    form.OutputFormat().setCurrentText("#ROM");
    form.OutputSize().setCurrentText("int32");
    form.OutputEdit().setFileName(path("out.c"));

    form.InputEdit().setFileName(path("missing.bin"));
    answers.expectError("File not found");
    form.CreateButton().click();

    form.InputEdit().setFileName(path("big.txt"));
    form.InputFormat().setCurrentText("Integers");
    answers.expectError("4294967296");
    form.CreateButton().click();

    EXPECT_FALSE(fs::exists(path("out.c")));
    // A dialog's result becomes Accepted only through accepting it, so this shows that neither
    // refusal closed the form as a success.
    EXPECT_NE(form.result(), QDialog::Accepted);
    answers.verify();
}

TEST_F(FileToCDialog, CancelReturnsNoFile)
{
    test::whenShown<Tfzdwfiletoc>([](Tfzdwfiletoc &form) { form.CancelButton().click(); });
    EXPECT_EQ(ShowFileToC(), "");
}

} // namespace
} // namespace qvx
