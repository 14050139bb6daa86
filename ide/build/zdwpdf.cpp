#include "ide/build/zdwpdf.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "ide/build/devicetools.h"
#include "ide/build/myhtcombou.h"
#include "ide/reportingfailure.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"
#include "ui/helpbutton.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr int kDropDownWidth = 600;

// A list whose drop-down opens wide and whose hint is its whole text.
void widenList(QComboBox &list)
{
    list.view()->setMinimumWidth(kDropDownWidth);
    QObject::connect(&list, &QComboBox::currentTextChanged, &list,
                     [&list](const QString &text) { list.setToolTip(text); });
}

// Opens a document with the desktop's program; the failure to start it is shown.
void openDocument(const std::string &file)
{
    const Result<void> opened = shellOpen(file);
    if (!opened)
        dialogs().error("Error: " + opened.error().text());
}

} // namespace

Tfzdwpdf::Tfzdwpdf(const std::string &ProjectBase, CompilerSet Compilers, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_device(new TMyHtComboPic(this)),
      m_dir(new QLineEdit(this)),
      m_folderButton(new QToolButton(this)),
      m_others(new QComboBox(this)),
      m_viewDevice(new QPushButton("View", this)),
      m_viewOther(new QPushButton("View", this)),
      m_read(ReadDataSheetSettings(GetIniFileName()))
{
    setWindowTitle("View Data Sheet");
    setObjectName("fzdwpdf");
    m_device->setObjectName("Device");
    m_dir->setObjectName("Dir");
    m_folderButton->setObjectName("SelectFolder");
    m_folderButton->setText("...");
    m_folderButton->setToolTip("Select a Folder");
    m_others->setObjectName("OtherPdfs");
    m_viewDevice->setObjectName("ViewDevice");
    m_viewOther->setObjectName("ViewOther");
    widenList(*m_device);
    widenList(*m_others);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel("Microchip Device:", this), 0, 0);
    grid->addWidget(m_device, 0, 1, 1, 2);
    grid->addWidget(m_viewDevice, 0, 3);
    grid->addWidget(new QLabel("Dir:", this), 1, 0);
    grid->addWidget(m_dir, 1, 1);
    grid->addWidget(m_folderButton, 1, 2);
    grid->addWidget(new QLabel("Other PDFs", this), 2, 0);
    grid->addWidget(m_others, 2, 1, 1, 2);
    grid->addWidget(m_viewOther, 2, 3);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setMinimumWidth(480);

    m_dir->setText(qtText(m_read.directory));
    m_device->ListDevices(Compilers);
    m_device->SelectDevice(GetProjectProcessor(ProjectBase));
    FillOtherPdfs();

    connect(m_dir, &QLineEdit::textChanged, this, [this] {
        reportingFailure("Tfzdwpdf.DirChange", [this] { FillOtherPdfs(); });
    });
    connect(m_folderButton, &QToolButton::clicked, this, [this] {
        reportingFailure("Tfzdwpdf.SelectFolder", [this] { ChooseFolder(); });
    });
    connect(m_viewDevice, &QPushButton::clicked, this, [this] {
        reportingFailure("Tfzdwpdf.ViewDevice", [this] { ViewDeviceDataSheet(); });
        accept();
    });
    connect(m_viewOther, &QPushButton::clicked, this, [this] {
        reportingFailure("Tfzdwpdf.ViewOther", [this] { ViewOtherPdf(); });
        accept();
    });
    attachHelpButton(this, kDataSheetHelp);
}

void Tfzdwpdf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

std::string Tfzdwpdf::Folder() const
{
    return withTrailingSlash(m_dir->text().toStdString());
}

void Tfzdwpdf::FillOtherPdfs()
{
    m_others->clear();
    for (const std::string &name : OtherPdfNames(Folder()))
        m_others->addItem(qtText(name));
    m_others->setCurrentIndex(m_others->count() > 0 ? 0 : -1);
}

void Tfzdwpdf::ChooseFolder()
{
    const std::optional<std::string> folder =
        dialogs().chooseFolder("Select a Folder", m_dir->text().toStdString());
    if (folder)
        m_dir->setText(qtText(*folder));
}

void Tfzdwpdf::KeepFolder()
{
    const std::string folder = m_dir->text().toStdString();
    if (folder == m_read.directory)
        return;
    m_read.directory = folder;
    WriteDataSheetSettings(GetIniFileName(), m_read);
}

void Tfzdwpdf::ViewDeviceDataSheet()
{
    KeepFolder();
    const std::string device = m_device->DeviceName();
    for (;;) {
        const std::optional<std::string> file = DeviceDataSheet(Folder(), device);
        if (!file) {
            // Another device's sheet must never stand in for it.
            dialogs().warning("Not Found: " + device);
            return;
        }
        if (fileExists(*file)) {
            openDocument(*file);
            return;
        }
        const MessageButton answer = dialogs().question(
            {"Not Found: " + *file, {}, MessageButton::Cancel | MessageButton::Retry,
             MessageButton::Cancel, MessageKind::Warning});
        if (answer != MessageButton::Retry)
            return;
    }
}

void Tfzdwpdf::ViewOtherPdf()
{
    KeepFolder();
    if (m_others->currentIndex() < 0)
        return;
    openDocument(PdfFile(Folder(), m_others->currentText().toStdString()));
}

namespace detail {

void RunDataSheet(const std::string &ProjectBase, CompilerSet Compilers)
{
    Tfzdwpdf form(ProjectBase, Compilers);
    closeWhenHeadless(&form);
    form.exec();
}

} // namespace detail

} // namespace qvx
