/*
 * Finds a picture for a ribbon button by looking up the action's name among the style's standard
 * images, and paints a gradient tile with the caption's initials when that gives nothing. The help
 * icon comes from the same tile painter. Animations take another path: they are read from the Qt
 * resources, which have to be registered before the file is opened.
 */
#include "ide/shell/ribbonicons.h"

#include <span>

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "ui/aniicon.h"

// The shell's resources live in a static library: they are registered on first use.
static void initShellResources()
{
    // The static's initialiser runs once, so later calls cost nothing. The function stands outside
    // the namespace because Q_INIT_RESOURCE does not work inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    (void)done;
}

namespace qvx {

namespace {

constexpr int kTileSize = 32;

struct StandardImage {
    std::string_view Action;
    QStyle::StandardPixmap Image;
};

const StandardImage kStandardImages[] = {
    {"ActionFileNew", QStyle::SP_FileIcon},
    {"ActionFileOpen", QStyle::SP_DialogOpenButton},
    {"ActionFileSave", QStyle::SP_DialogSaveButton},
    {"ActionEditUndo", QStyle::SP_ArrowBack},
    {"RedoAction", QStyle::SP_ArrowForward},
    {"ActionDbgRun", QStyle::SP_MediaPlay},
    {"ActionDbgHalt", QStyle::SP_MediaPause},
    {"ActionDbgReset", QStyle::SP_MediaSkipBackward},
    {"ActionDbgStep", QStyle::SP_MediaSeekForward},
    {"ActionDbgStepOver", QStyle::SP_MediaSkipForward},
    {"ActionDbgDisable", QStyle::SP_MediaStop},
    {"PlaybackAction", QStyle::SP_MediaPlay},
    {"StopAct", QStyle::SP_MediaStop},
    {"DesktopSaveAct", QStyle::SP_DialogSaveButton},
};

// One colour per tool bar, repeating.
const QColor kTileColours[] = {
    QColor(46, 117, 182), QColor(84, 130, 53),  QColor(191, 96, 28),  QColor(112, 48, 160),
    QColor(31, 138, 138), QColor(166, 53, 70),  QColor(84, 98, 122),  QColor(150, 120, 20),
};

QString initials(const QString &caption)
{
    QString plain = caption;
    // The mnemonic mark goes first, or "&Open" would start with a sign and be skipped. "File &Open
    // As" gives "FO", "&Save" gives "S", and a caption without a usable word gives "?".
    plain.remove(QLatin1Char('&'));
    QString letters;
    for (const QString &word : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.at(0).isLetterOrNumber())
            letters += word.at(0).toUpper();
        if (letters.size() == 2)
            break;
    }
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

QIcon tile(const QString &letters, const QColor &colour, int size, qreal radius)
{
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on whole pixels: at size 32 the square runs
    // from 2.5 to 29.5.
    shape.addRoundedRect(QRectF(2.5, 2.5, size - 5, size - 5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(colour.darker(130));
    painter.drawPath(shape);
    QFont font = painter.font();
    font.setBold(true);
    // Multiplied before dividing, because this is integer arithmetic: size 32 gives 13 pixels,
    // size 22 gives 8.
    font.setPixelSize(size * 13 / kTileSize);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letters);
    painter.end();
    return QIcon(image);
}

} // namespace

QIcon RibbonIcon(const QStyle &style, std::string_view actionName, const QString &caption,
                 int toolBarIndex)
{
    for (const StandardImage &entry : kStandardImages) {
        if (entry.Action == actionName) {
            const QIcon icon = style.standardIcon(entry.Image);
            // A style may lack the image; the search then ends without a result and the tile is
            // used.
            if (!icon.isNull())
                return icon;
        }
    }
    const int count = static_cast<int>(std::size(kTileColours));
    // The second remainder keeps the index within the table for negative numbers too: with 8
    // colours, 9 gives 1 and -1 gives 7.
    return tile(initials(caption), kTileColours[((toolBarIndex % count) + count) % count],
                kTileSize, 5);
}

void GiveRibbonIcon(QAction &action, const QStyle &style, std::string_view actionName,
                    int toolBarIndex)
{
    if (!action.icon().isNull())
        return;
    action.setIcon(RibbonIcon(style, actionName, action.text(), toolBarIndex));
    action.setIconVisibleInMenu(false);
}

QIcon HelpIcon()
{
    constexpr int kSize = 22;
    // The radius is 8.5, half of the 17-pixel square that the tile draws at size 22, so the shape
    // becomes a circle.
    return tile(QStringLiteral("?"), kTileColours[0], kSize, kSize / 2.0 - 2.5);
}

void LoadShellAnimation(AniIcon &icon, const char *name)
{
    initShellResources();
    QFile file(QStringLiteral(":/shell/") + QLatin1String(name));
    // An unknown name leaves the icon as it was.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    (void)icon.LoadAni(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())));
}

} // namespace qvx
