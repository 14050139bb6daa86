/*
 * Builds and runs the About dialog, and supplies the product label and the drawn product picture
 * it uses. The constructor turns the compiler table into rows of labels once, so later changes to
 * the table do not show. The first box alive registers itself in a file-wide pointer that
 * instance() hands out and the destructor clears. Closing takes two paths: a modal box ends
 * through done(), while a main form closes its window and uses a flag to tell OK from any other
 * close.
 */
#include "common/compilewin/zdwabout.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qttext.h"
#include "common/exportframe.h"
#include "generated/version.h"
#include "platform/textkit.h"
#include "ui/qtcolor.h"
#include "ui/utility.h"

namespace qvx {

namespace {

constexpr Color kProductColour = Color::fromBgr(0x800080); // purple
constexpr Color kInvalidColour = Color::fromBgr(0x0000FF); // pure red
constexpr int kPictureSize = 96;

// Not an owner: the constructor sets it only while it is null, and the destructor of that same box
// resets it.
Tfzdwabout *g_instance = nullptr;

void setTextColour(QLabel &label, Color colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, toQColor(colour));
    label.setPalette(palette);
}

// The shown entries: both the status and the listed flag set.
bool shownInAbout(const tsoftware_information &entry)
{
    return entry.Status != kEngineUnknown && entry.Listed != 0;
}

} // namespace

std::string AboutProductLabel(std::string_view programFile)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
    // "/opt/zdw/qvxc" is searched as "qvxc" and does not match.
    const std::string_view name = programFile.substr(programFile.rfind('/') + 1);
    // Adding to the index rather than subtracting from the size keeps names shorter than three
    // characters from wrapping; they simply skip the loop.
    for (std::size_t at = 0; at + 3 <= name.size(); ++at) {
        if (equalsIgnoringCase(name.substr(at, 3), "ZDW"))
            return std::string(kEditionName) + " Compiler";
    }
    return "QVX C Compiler";
}

QPixmap ProductPicture(int size)
{
    // All coordinates are sixteenths of the size, so the picture scales as a whole. At size 96 a
    // unit is 6 pixels: the body is 60 by 78 at (18, 9) and the letter is 48 pixels high.
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // A chip with eight pins a side and a "C" on it.
    const qreal unit = size / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(160, 160, 160));
    for (int pin = 0; pin < 8; ++pin) {
        const qreal y = unit * (2.5 + pin * 1.5);
        painter.drawRect(QRectF(unit * 1, y, unit * 2, unit * 0.8));
        painter.drawRect(QRectF(unit * 13, y, unit * 2, unit * 0.8));
    }
    painter.setBrush(QColor(48, 48, 64));
    painter.drawRoundedRect(QRectF(unit * 3, unit * 1.5, unit * 10, unit * 13), unit, unit);
    painter.setPen(toQColor(kProductColour).lighter(180));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(static_cast<int>(unit * 8));
    painter.setFont(font);
    painter.drawText(QRectF(unit * 3, unit * 1.5, unit * 10, unit * 13), Qt::AlignCenter,
                     QStringLiteral("C"));
    return picture;
}

Tfzdwabout::Tfzdwabout(const CompilerTable &compilers, Options options, QWidget *parent)
    : QDialog(parent), m_options(std::move(options))
{
    setWindowTitle(QStringLiteral("About"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Nothing here is deleted by hand: widgets belong to the dialog or to the band, and a nested
    // layout passes to the layout it is added to.
    auto *picture = new QLabel(this);
    picture->setPixmap(ProductPicture(kPictureSize));
    picture->setAlignment(Qt::AlignTop);

    // Reads m_options, because the options parameter has already been moved from.
    m_product = new QLabel(qtText(AboutProductLabel(m_options.programFile)), this);
    QFont productFont = m_product->font();
    productFont.setBold(true);
    // pointSizeF() is -1 for a font sized in pixels; such a font only turns bold and keeps its
    // size.
    if (productFont.pointSizeF() > 0)
        productFont.setPointSizeF(productFont.pointSizeF() * 1.5);
    m_product->setFont(productFont);
    setTextColour(*m_product, kProductColour);

    // The IDE line and one line per shown entry, each a text line below the one before.
    auto *lines = new QGridLayout;
    lines->setVerticalSpacing(0);
    lines->setHorizontalSpacing(fontMetrics().horizontalAdvance(QStringLiteral("MM")));
    m_ide = new QLabel(QStringLiteral("IDE"), this);
    m_ideVersion = new QLabel(QStringLiteral("Version ") + qtText(kVersionText), this);
    lines->addWidget(m_ide, 0, 0);
    lines->addWidget(m_ideVersion, 0, 1);
    for (const tsoftware_information &entry : compilers) {
        if (!shownInAbout(entry))
            continue;
        const bool usable = entry.Status == kEngineUsable;
        ComponentLine line{
            new QLabel(qtText(entry.Id), this),
            new QLabel(usable ? QStringLiteral("Version ") + qtText(entry.Version)
                              : QStringLiteral("Invalid"),
                       this)};
        line.name->setFont(m_ide->font());
        line.version->setFont(m_ide->font());
        if (!usable) {
            setTextColour(*line.name, kInvalidColour);
            setTextColour(*line.version, kInvalidColour);
        }
        // The row comes from the lines kept so far, not from the table index, so skipped entries
        // leave no gap. Row 0 is the IDE's, hence the + 1: the first shown entry goes to row 1.
        const int row = static_cast<int>(m_lines.size()) + 1;
        lines->addWidget(line.name, row, 0);
        lines->addWidget(line.version, row, 1);
        m_lines.push_back(line);
    }
    // Column 2 holds no widget; it takes the spare width so that names and versions stay together
    // at the left.
    lines->setColumnStretch(2, 1);

    auto *text = new QVBoxLayout;
    text->addWidget(m_product);
    text->addSpacing(fontMetrics().lineSpacing());
    text->addLayout(lines);
    text->addStretch(1);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(16);
    top->addWidget(picture);
    top->addLayout(text, 1);

    auto *band = new QFrame(this);
    band->setFrameShape(QFrame::StyledPanel);
    auto *bandLayout = new QHBoxLayout(band);
    m_ok = new QPushButton(QStringLiteral("OK"), band);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    bandLayout->addStretch(1);
    bandLayout->addWidget(m_ok);
    bandLayout->addStretch(1);
    connect(m_ok, &QPushButton::clicked, this,
            [this] { guardedSlot("Tfzdwabout.OKButtonClick", [this] { OKButtonClick(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(band);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (!g_instance)
        g_instance = this;
}

Tfzdwabout::~Tfzdwabout()
{
    // A second box destroyed while the first is alive must leave the pointer alone.
    if (g_instance == this)
        g_instance = nullptr;
}

Tfzdwabout *Tfzdwabout::instance()
{
    return g_instance;
}

void Tfzdwabout::OKButtonClick()
{
    // done() stores the result, hides the box and ends the exec() loop of a modal call.
    if (!m_options.mainForm) {
        done(Accepted);
        return;
    }
    // The run's only window: closing it ends the message loop.
    m_closingWithOk = true;
    // close() calls closeEvent() before it returns, so the flag is set just for that call and a
    // later close by other means is not taken for OK.
    close();
    m_closingWithOk = false;
}

void Tfzdwabout::closeEvent(QCloseEvent *event)
{
    if (!m_closingWithOk) {
        QDialog::closeEvent(event);
        return;
    }
    setResult(Accepted); // QDialog's own close would count as Cancel
    event->accept();
}

void Tfzdwabout::showEvent(QShowEvent *event)
{
    // The base handler can position the dialog itself, so the centring has to follow it.
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

} // namespace qvx
