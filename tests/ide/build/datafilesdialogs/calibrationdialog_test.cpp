// "Extract Calibration Data": both sources (a HEX file, and the target read through a stand-in
// debugger control program), the devices offered, the file written, and the failures.
#include "ide/build/zdwgcal.h"

#include <filesystem>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "ide/build/myhtcombou.h"
#include "testing/gputils/gputils.h"
#include "tests/ide/build/devicetools/devicetoolstree.h"
#include "tests/support/buildpaths.h"
#include "tests/ui/modal.h"
#include "ui/filenameedit.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// isHidden() tells whether the widget itself is switched off, so it also works on a form that is
// built but not put on screen, as some tests here do. isVisible() would be false for all widgets
// of such a form.
bool shown(QWidget &widget)
{
    return !widget.isHidden();
}

// SetUp assembles a HEX image and makes a PIC12F675 project. A test then either runs the modal
// ShowCalibrationExtract() and works the form from a whenShown() callback, or builds a Tfzdwgcal
// itself and clicks its buttons directly.
class CalibrationDialog : public test::DeviceToolsTree {
protected:
    void SetUp() override
    {
        DeviceToolsTree::SetUp();
        hex = path("image/osccal.hex");
        fs::create_directories(path("image"));
        const Result<void> built = gputils::assemble(
            std::string(QVX_SOURCE_ROOT) + "/tests/ide/build/datafiles/fixtures/pic12f675-osccal.asm",
                "12f675",
            hex);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // image that was not built.
        ASSERT_TRUE(built) << built.error().text();
        base = projectFor("PIC12F675");
        // The scratch file's name does not depend on a form or test, so a file left by an earlier
        // test would look like a fresh read.
        fs::remove(Tfzdwgcal::ScratchHexFile());
    }
    // The debugger control program's stand-in: copies image to the file named after "/RA".
    void installDebuggerProgram(const std::string &image) const
    {
        const std::string program = GetIcdDir() + "zuza.exe";
        fs::create_directories(GetIcdDir());
        test::writeFile(program,
                        "#!/bin/sh\ncase \"$1\" in /RA*) [ -z '" + image + "' ] || cp '" + image +
                            "' \"${1#/RA}\" ;; esac\n");
        // The file must be executable, or starting it would fail and every test using it would see
        // the "Cannot start" case instead.
        fs::permissions(program, fs::perms::owner_all);
    }

    std::string hex;
    // The project path without an extension; the default output is this with "_cal.h" added.
    std::string base;
};

TEST_F(CalibrationDialog, HexFileSourceWritesTheOscillatorWord)
{
    // The callback has to be set before ShowCalibrationExtract(), which does not return until the
    // dialog is done. The checks inside it therefore run during that later call.
    test::whenShown<Tfzdwgcal>([this](Tfzdwgcal &form) {
        EXPECT_EQ(form.windowTitle(), "Extract Calibration Data");
        EXPECT_TRUE(form.HexFileSource().isChecked());
        EXPECT_TRUE(shown(form.FilenameBox()) && shown(form.CreateButton()));
        EXPECT_FALSE(shown(form.IcdBox()));
        EXPECT_EQ(form.DeviceCombo().DeviceName(), "PIC12F675");
        EXPECT_EQ(form.DeviceCombo().DeviceNames(),
                  (std::vector<std::string>{"PIC12F509", "PIC12F629", "PIC12F675", "PIC14000",
                                            "PIC16F505", "PIC16F630", "PIC16F676"}))
            << "sorted by name";
        EXPECT_EQ(form.OutputEdit().fileName(), base + "_cal.h");
        form.InputEdit().setFileName(hex);
        form.CreateButton().click();
    });
    EXPECT_EQ(ShowCalibrationExtract(base, kAllCompilers), base + "_cal.h");
    EXPECT_EQ(read("p/proj_cal.h"), "#rom 0x03FF={0x3470}\n");
    answers.verify();
}

// Reading the target only fetches an image into the scratch HEX file. Creating the header still
// goes through the HEX file source, whose input the read has filled in, so both sources end in the
// same output.
TEST_F(CalibrationDialog, TargetReadThroughTheDebuggerProgramThenCreated)
{
    installDebuggerProgram(hex);
    test::whenShown<Tfzdwgcal>([](Tfzdwgcal &form) {
        form.IcdSource().setChecked(true);
        EXPECT_FALSE(shown(form.FilenameBox()) || shown(form.CreateButton()));
        EXPECT_TRUE(shown(form.IcdBox()) && shown(form.ReadTargetButton()));
        EXPECT_FALSE(shown(form.LoadedLabel()));

        form.ReadTargetButton().click();
        EXPECT_TRUE(shown(form.LoadedLabel()));
        EXPECT_FALSE(shown(form.ReadTargetButton()));
        EXPECT_FALSE(shown(form.CreateButton())) << "hidden while the ICD source is chosen";

        form.HexFileSource().setChecked(true);
        EXPECT_EQ(form.InputEdit().fileName(), Tfzdwgcal::ScratchHexFile());
        // ASSERT_TRUE in a lambda leaves just the lambda; the checks after
        // ShowCalibrationExtract() still run.
        ASSERT_TRUE(shown(form.CreateButton()));
        form.CreateButton().click();
    });
    EXPECT_EQ(ShowCalibrationExtract(base, kAllCompilers), base + "_cal.h");
    EXPECT_EQ(read("p/proj_cal.h"), "#rom 0x03FF={0x3470}\n");
    answers.verify();
}

TEST_F(CalibrationDialog, AnEarlierReadIsNeverTakenForTheTargets)
{
    installDebuggerProgram(""); // runs, writes nothing
    // The planted file is a valid image, so nothing in its contents would show that it is not from
    // this read.
    test::writeFile(Tfzdwgcal::ScratchHexFile(), test::readFile(hex));
    Tfzdwgcal form(base, kAllCompilers);
    form.IcdSource().setChecked(true);
    form.ReadTargetButton().click();
    // The program wrote nothing, so the file can be gone only because the dialog deleted it. A
    // file found after a read is then known to come from that read.
    EXPECT_FALSE(fs::exists(Tfzdwgcal::ScratchHexFile()));
    EXPECT_FALSE(shown(form.LoadedLabel()));
    EXPECT_TRUE(shown(form.ReadTargetButton()));
    EXPECT_EQ(form.InputEdit().fileName(), "");
}

TEST_F(CalibrationDialog, DebuggerProgramMissingIsNamed)
{
    Tfzdwgcal form(base, kAllCompilers);
    // The message appears during the click, so its answer must be scripted beforehand.
    answers.expectError("Cannot start " + GetIcdDir() + "zuza.exe");
    form.IcdSource().setChecked(true);
    form.ReadTargetButton().click();
    EXPECT_FALSE(shown(form.LoadedLabel()));
    answers.verify();
}

TEST_F(CalibrationDialog, FailuresAndCancelReturnNoFile)
{
    test::whenShown<Tfzdwgcal>([](Tfzdwgcal &form) { form.CancelButton().click(); });
    EXPECT_EQ(ShowCalibrationExtract(base, kAllCompilers), "");

    answers.expectError("Can not open input file");
    test::whenShown<Tfzdwgcal>([this](Tfzdwgcal &form) {
        form.InputEdit().setFileName(path("image/none.hex"));
        form.CreateButton().click();
    });
    EXPECT_EQ(ShowCalibrationExtract(base, kAllCompilers), "");

    answers.expectError("Can not open output file");
    test::whenShown<Tfzdwgcal>([this](Tfzdwgcal &form) {
        form.InputEdit().setFileName(hex);
        // The folders do not exist and are not created, so opening the output fails although the
        // input is good.
        form.OutputEdit().setFileName(path("no/such/folder/cal.h"));
        form.CreateButton().click();
    });
    EXPECT_EQ(ShowCalibrationExtract(base, kAllCompilers), "");
    // The default name was replaced in the last run and the earlier runs stopped before writing,
    // so no run may leave this file.
    EXPECT_FALSE(fs::exists(base + "_cal.h"));
    answers.verify();
}

TEST_F(CalibrationDialog, WithoutATargetChipNothingIsWritten)
{
    // There is no project of this name, so the device combo starts empty. Input and output names
    // are both filled in, which leaves the missing chip as the one reason to refuse.
    Tfzdwgcal form(path("p/none"), kAllCompilers);
    EXPECT_EQ(form.DeviceCombo().DeviceName(), "");
    form.InputEdit().setFileName(hex);
    answers.expectError("Select the target chip");
    form.CreateButton().click();
    EXPECT_FALSE(fs::exists(path("p/none_cal.h")));
    EXPECT_NE(form.result(), QDialog::Accepted);
    answers.verify();
}

TEST_F(CalibrationDialog, HelpIsItsPage)
{
    Tfzdwgcal form(base, kAllCompilers);
    form.findChild<QToolButton *>("HelpButton")->click();
    // Comparing the whole list also shows that one click opens the page once and opens no other.
    EXPECT_EQ(helpShown, std::vector<int>{kCalibrationHelp});
}

} // namespace
} // namespace qvx
