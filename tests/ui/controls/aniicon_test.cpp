// The animated icon control: frames decoded by Qt's ICO reader from the reader's wrapped
// frames, animation while hovered, frame 0 on leave, the click.
#include "ui/aniicon.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "testing/anigen/aniwriter.h"
#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// Loads generated animated icon files into an AniIcon and checks the decoded frames, then the
// behaviour under the mouse. Loading returns an error text, empty on success. Enter and leave
// events are sent straight to the control and Step is called by hand, so the result depends on the
// number of ticks and not on a running clock.
std::string load(AniIcon &icon, const test::Bytes &bytes)
{
    return icon.LoadAni(std::span(bytes.data(), bytes.size()));
}

TEST(AniIcon, DecodesEveryFrameTheReaderKept)
{
    test::testApplication();
    for (const test::AniFixture &file : test::AniFixtures()) {
        SCOPED_TRACE(file.name);
        AniIcon icon;
        (void)load(icon, file.bytes);
        // Runs over the frames the reader kept, so a file that yields none passes without an image
        // check.
        for (int k = 0; k < static_cast<int>(icon.AniFile().FrameCount()); ++k) {
            const QImage &image = icon.FrameImage(k);
            ASSERT_FALSE(image.isNull()) << "frame " << k;
            EXPECT_EQ(image.size(), QSize(16, 16));
            // The spinner's disc is its colour at the centre, transparent at the corner.
            EXPECT_EQ(image.pixelColor(8, 8), QColor(0x2A, 0x5D, 0xB0)) << "frame " << k;
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        }
    }
}

TEST(AniIcon, AnimatesWhileHoveredAndShowsFrameZeroOnLeave)
{
    test::testApplication();
    AniIcon icon;
    const auto &files = test::AniFixtures();
    ASSERT_EQ(load(icon, files.front().bytes), ""); // three frames, rates 3, 6, 9
    EXPECT_EQ(icon.Version(), "1.2.0.1");
    EXPECT_FALSE(icon.Animated());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&icon, &enter);
    EXPECT_TRUE(icon.Animated());
    EXPECT_TRUE(icon.Hovering());
    // Rates count sixtieths of a second: frame 0 lasts 3/60 s = 50 ms and frame 1 lasts 6/60 s =
    // 100 ms. After 200 ms of ticks the control is in frame 2, which spans 150 to 300 ms.
    for (int tick = 0; tick < 200 / AniIcon::kTickMs; ++tick)
        icon.Step();
    EXPECT_EQ(icon.Frame(), 2) << "two ticks of frame 0, four of frame 1, then frame 2";

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&icon, &leave);
    EXPECT_FALSE(icon.Animated());
    EXPECT_EQ(icon.Frame(), 0);

    // With the switch off, the same enter event must not start the animation.
    icon.AnimateOnEnter = false;
    QApplication::sendEvent(&icon, &enter);
    EXPECT_FALSE(icon.Animated());

    // Set by name to show that Frame is a declared property; a dynamic one would leave Frame()
    // unchanged.
    icon.setProperty("Frame", 1);
    EXPECT_EQ(icon.Frame(), 1);
    // The file has frames 0 to 2, so 7 falls back to 0 instead of keeping frame 1.
    icon.SetFrame(7);
    EXPECT_EQ(icon.Frame(), 0) << "a frame that does not exist";

    QSignalSpy clicks(&icon, &AniIcon::clicked);
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace qvx
