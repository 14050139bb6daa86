#include "ide/build/zdwfiletoc.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/reportingfailure.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "ui/dialogs.h"
#include "ui/filenameedit.h"
#include "ui/fnpnumericedit.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"

namespace qvx {

namespace {

constexpr int kScaleDecimals = 4;

QComboBox *choices(QWidget *parent, std::initializer_list<const char *> items, int chosen)
{
    auto *combo = new QComboBox(parent);
    for (const char *item : items)
        combo->addItem(item);
    combo->setCurrentIndex(chosen);
    return combo;
}

template <class Enum>
Enum chosen(const QComboBox &combo)
{
    return static_cast<Enum>(combo.currentIndex());
}

} // namespace

Tfzdwfiletoc::Tfzdwfiletoc(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_input(new FileNameEdit(FileNameEdit::Kind::Open, "All files|*.*", this)),
      m_inputFormat(choices(this, {"Binary", "Hex", "Integers", "Floats"}, 0)),
      m_inputSizeLabel(new QLabel("Size", this)),
      m_inputSize(choices(this, {"int8", "int16", "int32", "Float"}, 0)),
      m_output(new FileNameEdit(FileNameEdit::Kind::Save, "C Files|*.c;*.h|All files|*.*",
                                this)),
      m_outputFormat(choices(this, {"#ROM", "CONST"}, -1)),
      m_outputSize(choices(this, {"int8", "int16", "int32", "Float"}, -1)),
      m_scale(new NumericEdit(this)),
      m_create(new QPushButton("Create", this)),
      m_cancel(new QPushButton("Cancel", this))
{
    setWindowTitle("File to C");
    setObjectName("fzdwfiletoc");
    m_scale->setDecimals(kScaleDecimals);
    m_scale->setValue(1);

    auto *input = new QGroupBox("Input File", this);
    auto *inputForm = new QFormLayout(input);
    inputForm->addRow(m_input);
    inputForm->addRow("Format", m_inputFormat);
    inputForm->addRow(m_inputSizeLabel, m_inputSize);
    auto *output = new QGroupBox("Output File", this);
    auto *outputForm = new QFormLayout(output);
    outputForm->addRow(m_output);
    outputForm->addRow("Format", m_outputFormat);
    outputForm->addRow("Size", m_outputSize);
    outputForm->addRow("Scale", m_scale);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_create, QDialogButtonBox::ActionRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(input);
    layout->addWidget(output);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    ShowInputSize();
    EnableCreate();
    connect(m_inputFormat, &QComboBox::currentIndexChanged, this, [this] {
        guardedSlot("Tfzdwfiletoc.ShowInputSize", [&] { ShowInputSize(); });
    });
    connect(m_outputFormat, &QComboBox::currentIndexChanged, this, [this] {
        guardedSlot("Tfzdwfiletoc.EnableCreate", [&] { EnableCreate(); });
    });
    connect(m_outputSize, &QComboBox::currentIndexChanged, this, [this] {
        guardedSlot("Tfzdwfiletoc.EnableCreate", [&] { EnableCreate(); });
    });
    connect(m_create, &QPushButton::clicked, this,
            [this] { reportingFailure("Tfzdwfiletoc.Create", [this] { Create(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Tfzdwfiletoc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

void Tfzdwfiletoc::ShowInputSize()
{
    // The size of a value only matters where bytes are read.
    const auto format = chosen<FileToCInput>(*m_inputFormat);
    const bool bytes = format == FileToCInput::Binary || format == FileToCInput::Hex;
    m_inputSizeLabel->setVisible(bytes);
    m_inputSize->setVisible(bytes);
}

void Tfzdwfiletoc::EnableCreate()
{
    // Without both there is nothing sensible to write.
    m_create->setEnabled(m_outputFormat->currentIndex() >= 0 &&
                         m_outputSize->currentIndex() >= 0);
}

void Tfzdwfiletoc::Create()
{
    if (m_outputFormat->currentIndex() < 0 || m_outputSize->currentIndex() < 0)
        return;
    const std::string inputFile = m_input->fileName();
    if (!fileExists(inputFile)) {
        dialogs().error("File not found");
        return;
    }
    const Result<std::string> content = readFileBytes(inputFile);
    if (!content) {
        dialogs().error(content.error().text());
        return;
    }
    const Result<std::vector<std::uint32_t>> values =
        ReadFileToCValues(*content, chosen<FileToCInput>(*m_inputFormat),
                          chosen<FileToCSize>(*m_inputSize), m_scale->value().value_or(1.0));
    if (!values) {
        dialogs().error(values.error().text());
        return;
    }
    const std::string text = FileToCText(*values, chosen<FileToCOutput>(*m_outputFormat),
                                         chosen<FileToCSize>(*m_outputSize));
    if (const Result<void> written = writeFileBytes(m_output->fileName(), text); !written) {
        dialogs().error(written.error().text());
        return;
    }
    accept();
}

std::string ShowFileToC()
{
    std::string written;
    reportingFailure("ShowFileToC", [&] {
        Tfzdwfiletoc form;
        closeWhenHeadless(&form);
        if (form.exec() == QDialog::Accepted)
            written = form.OutputEdit().fileName();
    });
    return written;
}

} // namespace qvx
