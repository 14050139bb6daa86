#include "ide/build/zdwgcal.h"

#include <filesystem>
#include <system_error>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "ide/build/core/calibration.h"
#include "ide/build/core/devicelookup.h"
#include "ide/build/myhtcombou.h"
#include "ide/reportingfailure.h"
#include "platform/fileio.h"
#include "platform/ioerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "ui/filenameedit.h"
#include "ui/helpbutton.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"

namespace qvx {

namespace {

// The devices to offer; none without a readable device database.
std::vector<std::string> calibrationDevices(CompilerSet compilers)
{
    try {
        return CalibrationDeviceNames(compilers);
    } catch (const IoError &) {
        return {};
    }
}

} // namespace

Tfzdwgcal::Tfzdwgcal(const std::string &ProjectBase, CompilerSet Compilers, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_hexSource(new QRadioButton("A .hex file has already been obtained", this)),
      m_icdSource(new QRadioButton("The ICD unit is connected to the target chip", this)),
      m_filenameBox(new QGroupBox("Filename", this)),
      m_input(new FileNameEdit(FileNameEdit::Kind::Open, "Hex Files|*.hex|All files|*.*",
                               m_filenameBox)),
      m_icdBox(new QGroupBox("ICD", this)),
      m_readTarget(new QPushButton("Read target Device", m_icdBox)),
      m_loaded(new QLabel("Target data loaded", m_icdBox)),
      m_device(new TMyHtComboPic(this)),
      m_output(new FileNameEdit(FileNameEdit::Kind::Save, "Include Files|*.h|All files|*.*",
                                this)),
      m_create(new QPushButton("Create", this)),
      m_cancel(new QPushButton("Cancel", this))
{
    setWindowTitle("Extract Calibration Data");
    setObjectName("fzdwgcal");
    m_input->setDefaultExt("hex");
    m_output->setDefaultExt("h");

    auto *source = new QGroupBox("Source", this);
    auto *sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(m_hexSource);
    sourceLayout->addWidget(m_icdSource);
    (new QVBoxLayout(m_filenameBox))->addWidget(m_input);
    auto *icdLayout = new QHBoxLayout(m_icdBox);
    icdLayout->addWidget(m_readTarget);
    icdLayout->addWidget(m_loaded, 1);
    auto *form = new QFormLayout;
    form->addRow("Target Chip", m_device);
    form->addRow("Output File", m_output);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_create, QDialogButtonBox::ActionRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addWidget(m_filenameBox);
    layout->addWidget(m_icdBox);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(460);

    m_device->SetDeviceNames(calibrationDevices(Compilers));
    m_device->SelectDevice(GetProjectProcessor(ProjectBase));
    m_output->setFileName(ProjectBase + "_cal.h");
    m_hexSource->setChecked(true);
    ShowSource();

    connect(m_hexSource, &QRadioButton::toggled, this, [this] {
        guardedSlot("Tfzdwgcal.ShowSource", [&] { ShowSource(); });
    });
    connect(m_readTarget, &QPushButton::clicked, this,
            [this] { reportingFailure("Tfzdwgcal.ReadTarget", [this] { ReadTarget(); }); });
    connect(m_create, &QPushButton::clicked, this,
            [this] { reportingFailure("Tfzdwgcal.Create", [this] { Create(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    attachHelpButton(this, kCalibrationHelp);
}

std::string Tfzdwgcal::ScratchHexFile()
{
    // Not the install folder, which a Linux install cannot write.
    return tempFolder() + "zdw$$$.hex";
}

void Tfzdwgcal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

void Tfzdwgcal::ShowSource()
{
    const bool hexFile = m_hexSource->isChecked();
    m_filenameBox->setVisible(hexFile);
    m_create->setVisible(hexFile);
    m_icdBox->setVisible(!hexFile);
    if (!hexFile) {
        m_readTarget->setVisible(true);
        m_loaded->setVisible(false);
    }
}

void Tfzdwgcal::ReadTarget()
{
    const std::string scratch = ScratchHexFile();
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    if (fileExists(scratch)) {
        // A file we cannot replace would pass for the target's memory.
        dialogs().error("Can not delete " + scratch);
        return;
    }
    const std::string program = GetIcdDir() + "zuza.exe";
    const RunResult run = RunAndWait(program, "/RA\"" + scratch + "\"", true);
    if (!run.started) {
        dialogs().error("Cannot start " + program);
        return;
    }
    if (!fileExists(scratch))
        return;
    m_readTarget->setVisible(false);
    m_loaded->setVisible(true);
    m_input->setFileName(scratch);
}

void Tfzdwgcal::Create()
{
    const std::string device = m_device->DeviceName();
    std::uint32_t programWords = 0;
    if (!IsPic14000(device)) {
        const std::optional<DeviceRecord> record = FindDeviceRecord(device);
        if (!record) {
            dialogs().error("Select the target chip");
            return;
        }
        programWords = record->programWords();
    }
    const Result<std::string> image = readFileBytes(m_input->fileName());
    if (!image) {
        dialogs().error("Can not open input file");
        reject();
        return;
    }
    const std::string text = CalibrationIncludeText(*image, device, programWords);
    if (!writeFileBytes(m_output->fileName(), text)) {
        dialogs().error("Can not open output file");
        reject();
        return;
    }
    accept();
}

std::string ShowCalibrationExtract(const std::string &ProjectBase, CompilerSet Compilers)
{
    std::string written;
    reportingFailure("ShowCalibrationExtract", [&] {
        Tfzdwgcal form(ProjectBase, Compilers);
        closeWhenHeadless(&form);
        if (form.exec() == QDialog::Accepted)
            written = form.OutputEdit().fileName();
    });
    return written;
}

} // namespace qvx
