/*
 * Shows a modal print dialog, turns its boxes and margins into a TPrintSettings, and can then
 * print or preview a named text file with them. The constructor takes first values from the
 * "Print" section, the first showing replaces them with those of the "printer" section, and Ok or
 * Preview writes the latter back. ShowPrintDialog sets up the dialog before exec() and reads the
 * choices before the dialog goes. ShowPrintFileDialog builds on it: it loads the file into a
 * temporary document and has that document print itself.
 */
#include "ide/documents/frmprintfile.h"

#include <exception>
#include <memory>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/zk_dirs.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/previewprinter.h"
#include "platform/inifile.h"
#include "ui/dialogs.h"
#include "ui/fnpnumericedit.h"
#include "ui/helpbutton.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr char kPrintSection[] = "Print";
constexpr char kPrinterSection[] = "printer";

// Margins are stored as decimal numbers; a value that is no number gives the default.
double readMargin(const IniFile &settings, const char *key, double defaultValue)
{
    const std::string text = settings.ReadString(kPrinterSection, key, "");
    bool ok = false;
    const double value = qtText(text).trimmed().toDouble(&ok);
    return ok ? value : defaultValue;
}

void writeMargin(IniFile &settings, const char *key, const NumericEdit &edit)
{
    // An edit without a value is stored as 0, so the next reading gives 0 and not the default.
    // QString::number writes a decimal point whatever the locale, which is what readMargin can
    // parse.
    settings.WriteString(kPrinterSection, key,
                         QString::number(edit.value().value_or(0.0)).toStdString());
}

float marginOf(const NumericEdit &edit)
{
    return static_cast<float>(edit.value().value_or(0.0));
}

NumericEdit *marginEdit(QWidget *parent, const char *name)
{
    auto *edit = new NumericEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDecimals(2);
    return edit;
}

std::string &printLines()
{
    static std::string text;
    return text;
}

} // namespace

TFPrintFile::TFPrintFile(const std::string &settingsFile, QWidget *parent)
    : QDialog(parent),
      m_settingsFile(settingsFile),
      m_selected(new QCheckBox(QStringLiteral("Print S&elected Lines"), this)),
      m_syntax(new QCheckBox(QStringLiteral("&Syntax print"), this)),
      m_lineNumbers(new QCheckBox(QStringLiteral("Print &line numbers"), this)),
      m_fit(new QCheckBox(QStringLiteral("&Fit to page"), this)),
      m_colors(new QCheckBox(QStringLiteral("Print &colors"), this)),
      m_left(marginEdit(this, "EditLeft")),
      m_top(marginEdit(this, "EditTop")),
      m_right(marginEdit(this, "EditRight")),
      m_bottom(marginEdit(this, "EditBottom")),
      m_ok(new QPushButton(QStringLiteral("&Ok"), this)),
      m_preview(new QPushButton(QStringLiteral("&Preview"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      m_setup(new QPushButton(QStringLiteral("Se&tup"), this))
{
    setObjectName(QStringLiteral("FPrintFile"));
    setWindowTitle(QStringLiteral("Print File"));

    auto *margins = new QGroupBox(QStringLiteral("Margins (Inches)"), this);
    auto *grid = new QGridLayout(margins);
    // A caption takes one column and its edit the next, so the two pairs of a row start at columns
    // 0 and 2.
    const auto addMargin = [&](const char *caption, NumericEdit *edit, int row, int column) {
        auto *label = new QLabel(QString::fromLatin1(caption), margins);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
    };
    addMargin("L&eft:", m_left, 0, 0);
    addMargin("&Top:", m_top, 1, 0);
    addMargin("&Right:", m_right, 0, 2);
    addMargin("&Bottom:", m_bottom, 1, 2);

    auto *boxes = new QVBoxLayout;
    for (QCheckBox *box : {m_selected, m_syntax, m_lineNumbers, m_fit, m_colors})
        boxes->addWidget(box);
    boxes->addWidget(margins);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_ok, m_preview, m_cancel, m_setup})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The keys go first: if writing throws, close() is not reached and the dialog is not
        // accepted.
        guardedSlot("TFPrintFile.writePrinterKeys", [&] {
            writePrinterKeys();
            close(Mode::Print);
        });
    });
    connect(m_preview, &QPushButton::clicked, this, [this] {
        // Here the dialog is accepted before the keys are written, so a failed write does not undo
        // the choice of preview. The widgets still hold their values after accept(), which hides
        // the dialog without destroying it.
        guardedSlot("TFPrintFile.close", [&] {
            close(Mode::Preview);
            writePrinterKeys();
        });
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_setup, &QPushButton::clicked, this, [this] {
        guardedSlot("TFPrintFile.OnSetup", [&] {
            if (OnSetup)
                OnSetup();
        });
    });
    // A box that is unchecked and stays unchecked sends no toggled signal, so both places that
    // load the syntax box also set the state of the colours box directly.
    connect(m_syntax, &QCheckBox::toggled, m_colors, &QWidget::setEnabled);
    attachHelpButton(this, kPrintFileHelp);

    const IniFile settings(m_settingsFile);
    m_syntax->setChecked(settings.ReadBool(kPrintSection, "SyntaxPrint", false));
    m_lineNumbers->setChecked(settings.ReadBool(kPrintSection, "PrintLineNumber", false));
    m_colors->setEnabled(m_syntax->isChecked());
}

TFPrintFile::~TFPrintFile()
{
    // Runs after a cancel as well, so these two boxes are remembered either way. The child widgets
    // are still alive here, as QWidget's destructor deletes them later. An exception must not
    // leave a destructor, since that would end the program.
    try {
        IniFile settings(m_settingsFile);
        settings.WriteBool(kPrintSection, "SyntaxPrint", m_syntax->isChecked());
        settings.WriteBool(kPrintSection, "PrintLineNumber", m_lineNumbers->isChecked());
    } catch (const std::exception &) {
        // A settings file that cannot be written loses the two choices, nothing else.
    }
}

void TFPrintFile::SetSelection(bool hasSelection)
{
    // Without a selection the box is cleared as well as disabled, because Settings() looks only at
    // its check mark.
    m_selected->setEnabled(hasSelection);
    m_selected->setChecked(hasSelection);
}

void TFPrintFile::SetCanPreview(bool canPreview)
{
    m_preview->setEnabled(canPreview);
}

void TFPrintFile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first showing loads the keys; a later one keeps what the user has entered. Margins
    // set by a caller before that first showing are overwritten.
    if (m_shown)
        return;
    m_shown = true;
    readPrinterKeys();
    m_preview->setFocus();
}

// "printer" and "Printer" name one section: the settings file compares names without case.
void TFPrintFile::readPrinterKeys()
{
    const IniFile settings(m_settingsFile);
    m_left->setValue(readMargin(settings, "margin_left", 1.0));
    m_right->setValue(readMargin(settings, "margin_right", 1.0));
    m_top->setValue(readMargin(settings, "margin_top", 0.5));
    m_bottom->setValue(readMargin(settings, "margin_bottom", 0.5));
    // The value already in the box, read from the "Print" section by the constructor, is the
    // fallback, so the "printer" keys win where both exist.
    m_lineNumbers->setChecked(
        settings.ReadBool("Printer", "Print-Line-no", m_lineNumbers->isChecked()));
    m_syntax->setChecked(settings.ReadBool(kPrinterSection, "print-syntax", m_syntax->isChecked()));
    m_colors->setEnabled(m_syntax->isChecked());
}

void TFPrintFile::writePrinterKeys()
{
    IniFile settings(m_settingsFile);
    writeMargin(settings, "margin_left", *m_left);
    writeMargin(settings, "margin_right", *m_right);
    writeMargin(settings, "margin_top", *m_top);
    writeMargin(settings, "margin_bottom", *m_bottom);
    settings.WriteBool("Printer", "Print-Line-no", m_lineNumbers->isChecked());
    settings.WriteBool(kPrinterSection, "print-syntax", m_syntax->isChecked());
}

void TFPrintFile::close(Mode mode)
{
    m_mode = mode;
    accept();
}

TPrintSettings TFPrintFile::Settings() const
{
    TPrintSettings settings;
    settings.PrintSelection = m_selected->isChecked();
    settings.LineNumbers = m_lineNumbers->isChecked();
    settings.SyntaxPrint = m_syntax->isChecked();
    settings.FitToPage = m_fit->isChecked();
    // A checked but disabled colours box counts as no: turning syntax print off disables it and
    // leaves its check mark.
    settings.PrintColors = m_colors->isChecked() && m_colors->isEnabled();
    settings.Left = marginOf(*m_left);
    settings.Top = marginOf(*m_top);
    settings.Bottom = marginOf(*m_bottom);
    settings.Right = marginOf(*m_right);
    return settings;
}

int ShowPrintDialog(TPrintSettings &settings, bool hasSelection, bool canPreview,
                    const std::function<void()> &onSetup)
{
    TFPrintFile dialog(GetIniFileName());
    dialog.SetSelection(hasSelection);
    dialog.SetCanPreview(canPreview);
    dialog.OnSetup = onSetup;
    if (dialog.exec() != QDialog::Accepted)
        return 1;
    settings = dialog.Settings();
    return dialog.ChosenMode() == TFPrintFile::Mode::Preview ? 2 : 0;
}

void ShowPrintFileDialog(const std::string &fileName, const std::string &title,
                         std::uint16_t /*value*/)
{
    TPrintSettings settings;
    const int answer = ShowPrintDialog(settings, false, true, {});
    if (answer == 1)
        return;
    const bool preview = answer == 2;
    // A preview goes on without a printer; only printing needs a device.
    if (!preview && !TQPrinterDevice(ApplicationPrinter()).Available()) {
        dialogs().error("ZDW can not attach to printer");
        return;
    }
    try {
        TEditorFileMemoText document{TCompilerIdEvent{}};
        document.LoadFromFile(fileName);
        // FileName changes only after the load, which needs the real path; from here on it serves
        // as the title.
        document.FileName = title.empty() ? fileName : title;
        document.PrintText(settings, preview);
    } catch (const std::exception &failure) {
        dialogs().error(failure.what());
    }
}

void SetPrintLines(const std::string &text)
{
    printLines() = text;
}

const std::string &PrintLines()
{
    return printLines();
}

} // namespace qvx
