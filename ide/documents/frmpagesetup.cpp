/*
 * Edits a preview printer's page options in a dialog and also applies the stored settings to a new
 * printer without showing it. The printer's TextOptions and Orientation hold the real values:
 * FillFromOptions copies them to the controls, StoreToOptions copies them back, and until then an
 * edit lives only in the controls and font dialogs. Choices made by radio button travel as integer
 * tags, which the small functions at the top turn into the options' enumerations and back. The
 * constructor builds the controls first and loads the form settings last, as these work on the
 * finished form.
 */
#include "ide/documents/frmpagesetup.h"

#include <cmath>
#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/documents/previewprinter.h"
#include "ui/dialogs.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// The radio groups and the tags their buttons carry (the values of the options' enumerations).
constexpr const char *kOrientation = "Orientation";
constexpr const char *kHeaderAlign = "HeaderAlign";
constexpr const char *kFooterAlign = "FooterAlign";
constexpr const char *kPageNumPlace = "PageNumPlace";
constexpr const char *kPageNumAlign = "PageNumAlign";

// The tags are also the button ids in their QButtonGroup. They must not be negative: checkedId
// returns -1 when no button is checked, and Qt gives negative ids a meaning of its own.
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignCenter = 2;
constexpr int kNumberBottom = 0;
constexpr int kNumberTop = 1;
constexpr int kNumberNone = 2;

// A value outside the three enumerators also ends at the centre tag.
int alignTag(TTextAlignment align)
{
    switch (align) {
    case TTextAlignment::taLeftJustify:
        return kAlignLeft;
    case TTextAlignment::taRightJustify:
        return kAlignRight;
    case TTextAlignment::taCenter:
        break;
    }
    return kAlignCenter;
}

// Reverses alignTag. A tag it does not know, such as the -1 of a group with nothing checked,
// becomes centred.
TTextAlignment alignOf(int tag)
{
    if (tag == kAlignLeft)
        return TTextAlignment::taLeftJustify;
    if (tag == kAlignRight)
        return TTextAlignment::taRightJustify;
    return TTextAlignment::taCenter;
}

int placeTag(TPageNumberPlace place)
{
    switch (place) {
    case TPageNumberPlace::pnBottom:
        return kNumberBottom;
    case TPageNumberPlace::pnTop:
        return kNumberTop;
    case TPageNumberPlace::pnNone:
        break;
    }
    return kNumberNone;
}

// Reverses placeTag; an unknown tag or -1 means no page number.
TPageNumberPlace placeOf(int tag)
{
    if (tag == kNumberBottom)
        return TPageNumberPlace::pnBottom;
    if (tag == kNumberTop)
        return TPageNumberPlace::pnTop;
    return TPageNumberPlace::pnNone;
}

// Three decimals in the user's locale: 0.5 becomes "0.500", or "0,500" where the comma is the
// decimal sign. numberOf tries the same locale first, so it reads back what is written here.
QString number3(double value)
{
    return QLocale().toString(value, 'f', 3);
}

// A number as the user's locale writes it, or as the program writes one.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    // The second try accepts a decimal point, as in the texts setDefaults writes, where the user's
    // locale rejects it.
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Qt also parses words such as "inf" and "nan" as numbers; these must not become a margin.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QFont qtFont(const TTextFont &font)
{
    QFont qt(qtText(font.Name));
    // Qt takes only point sizes above zero, so a font without one keeps Qt's default size.
    if (font.Size > 0)
        qt.setPointSize(font.Size);
    qt.setBold(font.Bold);
    qt.setItalic(font.Italic);
    return qt;
}

// Starts from the stored font and overwrites only what a QFont can tell, so any other field of
// TTextFont survives the round trip.
TTextFont textFont(const QFont &font, TTextFont kept)
{
    kept.Name = font.family().toStdString();
    // QFont reports -1 when its size was set in pixels; the stored size is kept then.
    if (font.pointSize() > 0)
        kept.Size = font.pointSize();
    kept.Bold = font.bold();
    kept.Italic = font.italic();
    return kept;
}

QString fontCaption(const QFont &font)
{
    return QStringLiteral("%1 %2 pt").arg(font.family()).arg(font.pointSize());
}

QLineEdit *edit(const char *name, QWidget *parent)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    return line;
}

QCheckBox *check(const char *name, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// The order matters. The font dialogs come first because makeBand captures their pointers for its
// button, and LoadSettings comes last because the controls have to exist by then.
TPageSetupForm::TPageSetupForm(TPreviewPrinter &printer, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_formSettings(*this)
{
    setObjectName(QStringLiteral("PageSetupForm"));
    setWindowTitle(QStringLiteral("Page Setup"));
    m_headerFont = new TFontDialog(QStringLiteral("FontDialogHeader"), this);
    m_footerFont = new TFontDialog(QStringLiteral("FontDialogFooter"), this);
    m_pageNumFont = new TFontDialog(QStringLiteral("FontDialogPageNum"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(makeMargins(), 0, 0);
    grid->addWidget(makeOrientation(), 0, 1);
    grid->addWidget(makeBand(true), 1, 0, 1, 2);
    grid->addWidget(makeBand(false), 2, 0, 1, 2);
    grid->addWidget(makePageNumber(), 3, 0, 1, 2);
    grid->addWidget(makeButtons(), 0, 2, 4, 1);

    // These flags have to be set before LoadSettings is called.
    m_formSettings.SavePosition = true;
    m_formSettings.SaveValues = false;
    m_formSettings.LoadValues = true;
    m_formSettings.LoadSettings();
}

TPageSetupForm::~TPageSetupForm() = default;

// The fields carry no validator; whether the text is a number is checked only when StoreToOptions
// reads it.
QWidget *TPageSetupForm::makeMargins()
{
    auto *group = new QGroupBox(QStringLiteral("Page Margins"), this);
    auto *form = new QFormLayout(group);
    m_left = edit("EditLeft", group);
    m_right = edit("EditRight", group);
    m_top = edit("EditTop", group);
    m_bottom = edit("EditBottom", group);
    form->addRow(QStringLiteral("&Left"), m_left);
    form->addRow(QStringLiteral("&Right"), m_right);
    form->addRow(QStringLiteral("&Top"), m_top);
    form->addRow(QStringLiteral("&Bottom"), m_bottom);
    return group;
}

// A radio button of a group, tagged; the group keeps its buttons exclusive.
static QRadioButton *radio(QWidget *parent, const char *group, const char *name,
                           const QString &text, int tag)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("tag", tag);
    // The group is looked up by name among the form's direct children, and the first button of a
    // group creates it. Callers pass the form itself as parent, so CheckedTag and checkTag find
    // the same group. The layout later moves the buttons into a group box, but the QButtonGroup
    // stays with the form.
    auto *buttons = parent->findChild<QButtonGroup *>(QLatin1String(group),
                                                       Qt::FindDirectChildrenOnly);
    if (!buttons) {
        buttons = new QButtonGroup(parent);
        buttons->setObjectName(QLatin1String(group));
    }
    // The tag becomes the id, which is what lets checkedId return it directly.
    buttons->addButton(button, tag);
    return button;
}

QWidget *TPageSetupForm::makeOrientation()
{
    auto *group = new QGroupBox(QStringLiteral("Page Orientation"), this);
    auto *row = new QHBoxLayout(group);
    auto *column = new QVBoxLayout;
    m_portrait = radio(this, kOrientation, "RBPortrait", QStringLiteral("&Portrait"), 0);
    m_landscape = radio(this, kOrientation, "RBLandscape", QStringLiteral("Land&scape"), 1);
    // Checked before the signal is connected, because m_picture does not exist yet and
    // showPagePicture would use it.
    m_portrait->setChecked(true);
    column->addWidget(m_portrait);
    column->addWidget(m_landscape);
    row->addLayout(column);
    m_picture = new QLabel(group);
    m_picture->setFixedSize(48, 48);
    row->addWidget(m_picture);
    // One connection is enough: the two buttons exclude each other, so every change of orientation
    // toggles this one too.
    connect(m_portrait, &QRadioButton::toggled, this, [this] {
        guardedSlot("TPageSetupForm.showPagePicture", [&] { showPagePicture(); });
    });
    showPagePicture();
    return group;
}

// Draws a small page with text lines in the chosen orientation. The loop bounds keep the lines
// inside the frame: the portrait page spans y 4 to 43 and gets lines at 10, 15, 20, 25, 30 and 35;
// the landscape page spans 12 to 41 and gets 18, 23, 28 and 33.
void TPageSetupForm::showPagePicture()
{
    const bool landscape = m_landscape->isChecked();
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRect page = landscape ? QRect(4, 12, 40, 30) : QRect(9, 4, 30, 40);
    painter.fillRect(page, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(page);
    for (int y = page.top() + 6; y < page.bottom() - 4; y += 5)
        painter.drawLine(page.left() + 5, y, page.right() - 5, y);
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    m_picture->setPixmap(picture);
    m_picture->setProperty("landscape", landscape);
}

// Builds the header box and the footer box from the same code, so both keep the same layout. Only
// the names, the captions, the alignment group and the line's starting state depend on the flag;
// at the end the controls go into the matching set of members.
QWidget *TPageSetupForm::makeBand(bool header)
{
    auto *group = new QGroupBox(header ? QStringLiteral("Header Options")
                                       : QStringLiteral("Footer Options"),
                                this);
    auto *grid = new QGridLayout(group);
    QLineEdit *text = edit(header ? "EditHeader" : "EditFooter", group);
    QLineEdit *margin = edit(header ? "EditHeaderMargin" : "EditFooterMargin", group);
    QCheckBox *line = check(header ? "CBHeaderLine" : "CBFooterLine",
                            QStringLiteral("Draw Line"), group);
    const char *align = header ? kHeaderAlign : kFooterAlign;
    QRadioButton *left = radio(this, align, header ? "RBHeaderLeft" : "RBFooterLeft",
                               QStringLiteral("Left"), kAlignLeft);
    QRadioButton *center = radio(this, align, header ? "RBHeaderCenter" : "RBFooterCenter",
                                 QStringLiteral("Center"), kAlignCenter);
    QRadioButton *right = radio(this, align, header ? "RBHeaderRight" : "RBFooterRight",
                                QStringLiteral("Right"), kAlignRight);
    // A starting choice, so that the group has a checked button before FillFromOptions first runs.
    center->setChecked(true);
    line->setChecked(header);
    auto *font = new QPushButton(group);
    font->setObjectName(QLatin1String(header ? "BtnHeaderFont" : "BtnFooterFont"));
    font->setVisible(false);
    grid->addWidget(new QLabel(header ? QStringLiteral("&Header") : QStringLiteral("&Footer"),
                               group),
                    0, 0);
    grid->addWidget(text, 0, 1, 1, 3);
    grid->addWidget(new QLabel(header ? QStringLiteral("Header &Margin")
                                      : QStringLiteral("Footer &Margin"),
                               group),
                    1, 0);
    grid->addWidget(margin, 1, 1);
    grid->addWidget(left, 2, 0);
    grid->addWidget(center, 2, 1);
    grid->addWidget(right, 2, 2);
    grid->addWidget(line, 2, 3);
    grid->addWidget(font, 1, 3);
    // In these two texts %d is the date, while in the page number text below it is the page.
    grid->addWidget(new QLabel(QStringLiteral("%p = file path   %f = file name   %d = date   "
                                              "%t = time"),
                               group),
                    3, 0, 1, 4);
    TFontDialog *dialog = header ? m_headerFont : m_footerFont;
    connect(font, &QPushButton::clicked, this, [this, font, dialog] {
        guardedSlot("page setup font", [&] { fontChosen(*font, *dialog); });
    });
    (header ? m_header : m_footer) = text;
    (header ? m_headerMargin : m_footerMargin) = margin;
    (header ? m_headerLine : m_footerLine) = line;
    (header ? m_headerFontButton : m_footerFontButton) = font;
    return group;
}

// Place and alignment share one box but are two groups. Without separate button groups Qt would
// treat the six buttons as one exclusive set, and choosing an alignment would clear the place.
QWidget *TPageSetupForm::makePageNumber()
{
    auto *group = new QGroupBox(QStringLiteral("Page Number Options"), this);
    auto *grid = new QGridLayout(group);
    m_pageNumText = edit("EditPageNumText", group);
    grid->addWidget(new QLabel(QStringLiteral("Page Number Text (%d = Page)"), group), 0, 0);
    grid->addWidget(m_pageNumText, 0, 1, 1, 2);
    QRadioButton *bottom =
        radio(this, kPageNumPlace, "RBPageNumBottom", QStringLiteral("Bottom"), kNumberBottom);
    QRadioButton *top =
        radio(this, kPageNumPlace, "RBPageNumTop", QStringLiteral("Top"), kNumberTop);
    QRadioButton *none =
        radio(this, kPageNumPlace, "RBPageNumNone", QStringLiteral("None"), kNumberNone);
    QRadioButton *left =
        radio(this, kPageNumAlign, "RBPageNumLeft", QStringLiteral("Left"), kAlignLeft);
    QRadioButton *center =
        radio(this, kPageNumAlign, "RBPageNumCenter", QStringLiteral("Center"), kAlignCenter);
    QRadioButton *right =
        radio(this, kPageNumAlign, "RBPageNumRight", QStringLiteral("Right"), kAlignRight);
    bottom->setChecked(true);
    right->setChecked(true);
    grid->addWidget(bottom, 1, 0);
    grid->addWidget(top, 1, 1);
    grid->addWidget(none, 1, 2);
    grid->addWidget(left, 2, 0);
    grid->addWidget(center, 2, 1);
    grid->addWidget(right, 2, 2);
    m_pageNumFontButton = new QPushButton(group);
    m_pageNumFontButton->setObjectName(QStringLiteral("BtnPageNumFont"));
    m_pageNumFontButton->setVisible(false);
    grid->addWidget(m_pageNumFontButton, 0, 3);
    connect(m_pageNumFontButton, &QPushButton::clicked, this, [this] {
        guardedSlot("page setup font", [&] { fontChosen(*m_pageNumFontButton, *m_pageNumFont); });
    });
    return group;
}

QWidget *TPageSetupForm::makeButtons()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    m_ok = new QPushButton(QStringLiteral("OK"), panel);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel);
    m_setup = new QPushButton(QStringLiteral("Printer &Setup..."), panel);
    m_default = new QPushButton(QStringLiteral("Set &Default"), panel);
    m_ok->setDefault(true);
    for (QPushButton *button : {m_ok, m_cancel, m_setup, m_default})
        column->addWidget(button);
    column->addStretch(1);
    // A field that does not read keeps the dialog open, with the options unchanged.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        guardedSlot("page setup OK", [this] {
            if (StoreToOptions(true))
                accept();
        });
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The system dialog works on the application's printer directly; nothing from it is copied
    // into this form's controls.
    connect(m_setup, &QPushButton::clicked, this, [this] {
        guardedSlot("printer setup", [this] {
            QPageSetupDialog dialog(&ApplicationPrinter(), this);
            dialog.exec();
        });
    });
    connect(m_default, &QPushButton::clicked, this, [this] {
        guardedSlot("page setup defaults", [this] {
            QuestionBox box;
            box.text = "Are you sure you want to save these values as the Default Settings?";
            box.kind = MessageKind::Warning;
            box.buttons = MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
            // No and Cancel have the same effect: the controls stay as they are.
            if (dialogs().question(box) == MessageButton::Yes)
                setDefaults();
        });
    });
    return panel;
}

// The chosen font stays in the dialog object, where StoreToOptions picks it up; here only the
// caption changes.
void TPageSetupForm::fontChosen(QPushButton &button, TFontDialog &dialog)
{
    if (dialog.Execute(this))
        button.setText(fontCaption(dialog.Font));
}

// Returns -1 for a missing group or one with nothing checked. The callers turn that into portrait,
// centred or no page number.
int TPageSetupForm::CheckedTag(const char *group) const
{
    const auto *buttons =
        findChild<QButtonGroup *>(QLatin1String(group), Qt::FindDirectChildrenOnly);
    return buttons ? buttons->checkedId() : -1;
}

// Checking one button clears the others of its group. A tag without a button changes nothing, so
// the earlier choice stays.
void TPageSetupForm::checkTag(const char *group, int tag)
{
    auto *buttons = findChild<QButtonGroup *>(QLatin1String(group), Qt::FindDirectChildrenOnly);
    if (QAbstractButton *button = buttons ? buttons->button(tag) : nullptr)
        button->setChecked(true);
}

// Must cover the same fields as StoreToOptions: an option stored there but not filled here would
// be overwritten with whatever its control happened to hold. The numbers are rounded on the way,
// so a margin of 0.1234 shows as 0.123 and is stored as 0.123 on OK.
void TPageSetupForm::FillFromOptions()
{
    const TTextOptions &options = m_printer.TextOptions;
    m_left->setText(number3(options.MarginLeft));
    m_right->setText(number3(options.MarginRight));
    m_top->setText(number3(options.MarginTop));
    m_bottom->setText(number3(options.MarginBottom));
    checkTag(kOrientation, m_printer.Orientation == TPrinterOrientation::poLandscape ? 1 : 0);
    checkTag(kPageNumPlace, placeTag(options.PrintPageNumber));
    checkTag(kPageNumAlign, alignTag(options.PageNumAlign));
    m_pageNumText->setText(qtText(options.PageNumText));
    m_header->setText(qtText(options.Header));
    m_footer->setText(qtText(options.Footer));
    m_headerMargin->setText(number3(options.HeaderMargin));
    m_footerMargin->setText(number3(options.FooterMargin));
    checkTag(kHeaderAlign, alignTag(options.HeaderAlign));
    checkTag(kFooterAlign, alignTag(options.FooterAlign));
    m_headerLine->setChecked(options.lineheader);
    m_footerLine->setChecked(options.linefooter);
    // The fonts must be set before the captions below, which are made from them.
    m_headerFont->Font = qtFont(options.HeaderFont);
    m_footerFont->Font = qtFont(options.FooterFont);
    m_pageNumFont->Font = qtFont(options.PageNumFont);
    m_headerFontButton->setText(fontCaption(m_headerFont->Font));
    m_footerFontButton->setText(fontCaption(m_footerFont->Font));
    m_pageNumFontButton->setText(fontCaption(m_pageNumFont->Font));
}

// With strict, a bad number is reported and false is returned. Without it, no message appears, an
// unreadable field leaves its option alone, and the result is true.
bool TPageSetupForm::StoreToOptions(bool strict)
{
    struct NumberField {
        QLineEdit *edit;
        double *option;
    };
    TTextOptions &options = m_printer.TextOptions;
    const NumberField numbers[] = {
        {m_left, &options.MarginLeft},       {m_right, &options.MarginRight},
        {m_top, &options.MarginTop},         {m_bottom, &options.MarginBottom},
        {m_headerMargin, &options.HeaderMargin}, {m_footerMargin, &options.FooterMargin},
    };
    // On OK nothing is stored until every number reads.
    if (strict) {
        // Stops at the first bad field in the order of the table and selects its text, so the user
        // can type over it.
        for (const NumberField &field : numbers) {
            if (numberOf(field.edit->text()))
                continue;
            dialogs().error("'" + field.edit->text().toStdString() +
                            "' is not a valid floating point value");
            field.edit->setFocus();
            field.edit->selectAll();
            return false;
        }
    }
    // After a strict check every field reads, so the test matters only for the call from
    // LoadDefaults.
    for (const NumberField &field : numbers)
        if (const auto value = numberOf(field.edit->text()))
            *field.option = *value;

    // Anything but the landscape tag, including -1, means portrait.
    m_printer.Orientation = CheckedTag(kOrientation) == 1 ? TPrinterOrientation::poLandscape
                                                          : TPrinterOrientation::poPortrait;
    options.PrintPageNumber = placeOf(CheckedTag(kPageNumPlace));
    options.PageNumAlign = alignOf(CheckedTag(kPageNumAlign));
    options.PageNumText = m_pageNumText->text().toStdString();
    // The current option is passed in as the base, so what the dialog's font does not hold is
    // carried over.
    options.PageNumFont = textFont(m_pageNumFont->Font, options.PageNumFont);
    options.Header = m_header->text().toStdString();
    options.Footer = m_footer->text().toStdString();
    options.HeaderAlign = alignOf(CheckedTag(kHeaderAlign));
    options.FooterAlign = alignOf(CheckedTag(kFooterAlign));
    options.HeaderFont = textFont(m_headerFont->Font, options.HeaderFont);
    options.FooterFont = textFont(m_footerFont->Font, options.FooterFont);
    options.lineheader = m_headerLine->isChecked();
    options.linefooter = m_footerLine->isChecked();
    return true;
}

// The printer's own values go into the controls first, so a control that LoadSettings leaves alone
// writes its old value back. The store is not strict because the form may never be shown and a
// message would come from nowhere.
void TPageSetupForm::LoadDefaults()
{
    FillFromOptions();
    m_formSettings.LoadSettings();
    StoreToOptions(false);
}

// Changes the controls only; the options follow when OK is pressed, and Cancel still drops the
// change. Orientation and fonts are left as they are.
void TPageSetupForm::setDefaults()
{
    m_left->setText(QStringLiteral("1.0"));
    m_right->setText(QStringLiteral("1.0"));
    m_top->setText(QStringLiteral("0.5"));
    m_bottom->setText(QStringLiteral("0.5"));
    checkTag(kPageNumPlace, kNumberTop);
    checkTag(kPageNumAlign, kAlignRight);
    m_pageNumText->setText(QStringLiteral("Page %d of %d"));
    m_header->setText(QStringLiteral("%p%f    %d %t"));
    checkTag(kHeaderAlign, kAlignLeft);
    m_footer->clear();
    checkTag(kFooterAlign, kAlignLeft);
    m_headerMargin->setText(QStringLiteral("0.5"));
    m_footerMargin->setText(QStringLiteral("0.5"));
    m_headerLine->setChecked(true);
    m_footerLine->setChecked(false);
}

// Filling at each show discards edits left from a cancelled session, as well as values the
// constructor loaded into the controls but nobody stored.
void TPageSetupForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guardedSlot("page setup show", [this] { FillFromOptions(); });
}

// The form is used here only as a carrier of settings: it is built, copies its values into the
// printer and is destroyed without being shown. It holds a reference to the printer, which lives
// on the heap and outlasts it. Since the form is a widget, the application object must exist
// before this is called.
std::unique_ptr<TPreviewPrinter> CreatePreviewPrinter(TPrintDevice *device)
{
    auto printer = std::make_unique<TPreviewPrinter>(device);
    TPageSetupForm setup(*printer);
    setup.LoadDefaults();
    return printer;
}

} // namespace qvx
