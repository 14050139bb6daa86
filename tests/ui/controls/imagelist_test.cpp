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

bool same(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

class DisabledImageTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }
};

TEST_F(DisabledImageTest, SquareIsShadowOverAHighlightFringe)
{
    const QImage disabled = makeDisabledImage(squareImage(), kHighlight, kShadow);
    ASSERT_EQ(disabled.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool square = x >= 4 && x <= 11 && y >= 4 && y <= 11;
            const bool fringe = !square && x >= 5 && x <= 12 && y >= 5 && y <= 12;
            const QColor expected = square ? kShadow : fringe ? kHighlight : QColor(Qt::transparent);
            EXPECT_EQ(disabled.pixelColor(x, y), expected) << "at " << x << "," << y;
        }
    }
}

TEST_F(DisabledImageTest, DarkPartsEmbossAndLightPartsVanish)
{
    const QImage black = makeDisabledImage(filled(Qt::black), kHighlight, kShadow);
    EXPECT_TRUE(same(black, filled(kShadow))) << "all shadow: the highlight lies under it";
    EXPECT_TRUE(same(makeDisabledImage(filled(QColor(255, 0, 0)), kHighlight, kShadow),
                     filled(kShadow)))
        << "pure red counts as dark";
    EXPECT_TRUE(same(makeDisabledImage(filled(QColor(200, 200, 50)), kHighlight, kShadow),
                     filled(Qt::transparent)))
        << "a mixed light colour vanishes";
    EXPECT_TRUE(same(makeDisabledImage(filled(Qt::transparent), kHighlight, kShadow),
                     filled(Qt::transparent)))
        << "a transparent image lies on white";

    // A two-colour glyph: only its dark half shows.
    QImage glyph = filled(QColor(200, 200, 50), 4);
    QPainter(&glyph).fillRect(0, 0, 2, 4, Qt::black);
    const QImage disabled = makeDisabledImage(glyph, kHighlight, kShadow);
    EXPECT_EQ(disabled.pixelColor(1, 1), kShadow);
    EXPECT_EQ(disabled.pixelColor(2, 1), kHighlight);
    EXPECT_EQ(disabled.pixelColor(3, 1), QColor(Qt::transparent));
}

TEST_F(DisabledImageTest, PaletteGivesTheColours)
{
    const QPalette palette = QApplication::palette();
    EXPECT_TRUE(same(makeDisabledImage(squareImage()),
                     makeDisabledImage(squareImage(), palette.color(QPalette::Light),
                                       palette.color(QPalette::Dark))));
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
    EXPECT_TRUE(same(icon.pixmap(16, 16, QIcon::Normal).toImage(), squareImage()));
    EXPECT_TRUE(same(icon.pixmap(16, 16, QIcon::Disabled).toImage(), filled(Qt::green)));

    handMade.reset();
    EXPECT_EQ(images.disableImgList(), nullptr);
    EXPECT_TRUE(same(images.disabledImage(square), computed));
    EXPECT_TRUE(images.icon(2).isNull());
    EXPECT_TRUE(images.disabledImage(-1).isNull());
}

} // namespace
} // namespace qvx
