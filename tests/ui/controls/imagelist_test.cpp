// Disabled toolbar images: the computed embossed look and the image list's icons.
#include "ui/qvximagelist.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include "tests/support/qtapp.h"
#include "ui/disabledimage.h"

namespace qvx {
namespace {

const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);

QImage filled(QColor colour, int size = 16)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// 16 x 16 white with a black 8 x 8 square in the middle (4..11).
QImage squareImage()
{
    QImage image = filled(Qt::white);
    QPainter(&image).fillRect(4, 4, 8, 8, Qt::black);
    return image;
}

// image at the top left of a transparent canvas one pixel wider and taller.
QImage onCanvas(const QImage &image)
{
    QImage canvas(image.size() + QSize(1, 1), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter(&canvas).drawImage(0, 0, image);
    return canvas;
}

bool same(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

class DisabledImageTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }
};

// The disabled look of an image whose dark pixels are those of `dark`: shadow there, highlight
// one pixel right and down from them, transparent elsewhere; one pixel larger than the image.
void expectEmbossed(const QImage &disabled, QRect dark, QSize imageSize)
{
    ASSERT_EQ(disabled.size(), imageSize + QSize(1, 1));
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            const QColor expected = dark.contains(x, y)            ? kShadow
                                    : dark.contains(x - 1, y - 1) ? kHighlight
                                                                   : QColor(Qt::transparent);
            EXPECT_EQ(disabled.pixelColor(x, y), expected) << "at " << x << "," << y;
        }
    }
}

TEST_F(DisabledImageTest, DarkPartsEmbossWithTheHighlightPastTheEdgeAndLightPartsVanish)
{
    expectEmbossed(makeDisabledImage(squareImage(), kHighlight, kShadow), QRect(4, 4, 8, 8),
                   QSize(16, 16));
    // Dark to the edges: the last column's and row's highlight lies past the image.
    expectEmbossed(makeDisabledImage(filled(Qt::black), kHighlight, kShadow), QRect(0, 0, 16, 16),
                   QSize(16, 16));
    expectEmbossed(makeDisabledImage(filled(QColor(255, 0, 0)), kHighlight, kShadow),
                   QRect(0, 0, 16, 16), QSize(16, 16)); // pure red counts as dark
    expectEmbossed(makeDisabledImage(filled(QColor(200, 200, 50)), kHighlight, kShadow), QRect(),
                   QSize(16, 16)); // a mixed light colour vanishes
    expectEmbossed(makeDisabledImage(filled(Qt::transparent), kHighlight, kShadow), QRect(),
                   QSize(16, 16)); // a transparent image lies on white

    // A two-colour glyph: only its dark half shows.
    QImage glyph = filled(QColor(200, 200, 50), 4);
    QPainter(&glyph).fillRect(0, 0, 2, 4, Qt::black);
    expectEmbossed(makeDisabledImage(glyph, kHighlight, kShadow), QRect(0, 0, 2, 4), QSize(4, 4));
}

TEST_F(DisabledImageTest, PaletteGivesTheColours)
{
    const QPalette palette = QApplication::palette();
    EXPECT_TRUE(same(makeDisabledImage(squareImage()),
                     makeDisabledImage(squareImage(), palette.color(QPalette::Light),
                                       palette.color(QPalette::Dark))));
}

TEST_F(DisabledImageTest, IconsAreOnePixelLargerSoTheComputedHighlightShows)
{
    QvxImageList images;
    const int black = images.add(filled(Qt::black));
    ASSERT_EQ(images.iconSize(black), QSize(17, 17));
    const QIcon icon = images.icon(black);
    const QImage normal = icon.pixmap(images.iconSize(black), QIcon::Normal).toImage();
    EXPECT_TRUE(same(normal, onCanvas(filled(Qt::black))));
    const QImage disabled = icon.pixmap(images.iconSize(black), QIcon::Disabled).toImage();
    EXPECT_TRUE(same(disabled, makeDisabledImage(filled(Qt::black))));
    EXPECT_EQ(disabled.pixelColor(16, 16), QApplication::palette().color(QPalette::Light));
}

TEST_F(DisabledImageTest, ListHandsOutHandMadeOrComputedDisabledImages)
{
    QvxImageList images;
    const int square = images.add(squareImage());
    const int red = images.add(filled(QColor(255, 0, 0)));
    EXPECT_EQ(images.count(), 2);

    const QImage computed = images.disabledImage(square);
    EXPECT_TRUE(same(computed, makeDisabledImage(squareImage())));
    EXPECT_EQ(images.disabledImage(square).cacheKey(), computed.cacheKey()) << "made once";

    auto handMade = std::make_unique<QvxImageList>();
    handMade->add(filled(Qt::green)); // for index 0 only
    images.setDisableImgList(handMade.get());
    EXPECT_TRUE(same(images.disabledImage(square), filled(Qt::green)));
    EXPECT_TRUE(same(images.disabledImage(red), makeDisabledImage(filled(QColor(255, 0, 0)))))
        << "an index the hand-made list lacks is computed";

    const QIcon icon = images.icon(square);
    EXPECT_TRUE(same(icon.pixmap(17, 17, QIcon::Normal).toImage(), onCanvas(squareImage())));
    EXPECT_TRUE(same(icon.pixmap(17, 17, QIcon::Disabled).toImage(), onCanvas(filled(Qt::green))));

    handMade.reset();
    EXPECT_EQ(images.disableImgList(), nullptr);
    EXPECT_TRUE(same(images.disabledImage(square), computed));
    EXPECT_TRUE(images.icon(2).isNull());
    EXPECT_TRUE(images.iconSize(2).isEmpty());
    EXPECT_TRUE(images.disabledImage(-1).isNull());
}

} // namespace
} // namespace qvx
