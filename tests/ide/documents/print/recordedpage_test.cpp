// Recorded pages: a page played from its recorded calls looks exactly as if it had been drawn
// straight on the device, state changes and every kind of call included, whether its words are
// shaped afresh or taken from a cache, and it measures text as the device's canvas does.
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include "ide/documents/previewprinter.h"
#include "ide/documents/recordedpage.h"
#include "ide/editor/qpaintercanvas.h"
#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// Something of every call, with the font, brush and pen changing between them as the editor
// changes them token by token.
void drawScene(MemoCanvas &canvas)
{
    canvas.BrushColor = colors::white;
    canvas.FillRect({0, 0, 240, 160});
    canvas.Font.Name = "Courier New";
    canvas.Font.Height = -14;
    canvas.Font.FontColor = colors::blue;
    canvas.BrushColor = colors::yellow;
    canvas.TextOut(4, 4, "int main");
    canvas.Font.Style = FontStyles(FontStyle::Bold);
    canvas.Font.FontColor = colors::red;
    canvas.BrushColor = Color::none();
    canvas.TextOut(80, 4, "(void);");
    canvas.Font.Style = FontStyles(FontStyle::Italic);
    canvas.TextOut(4, 24, "caf\xc3\xa9 \xe2\x82\xac"); // characters beyond ASCII
    canvas.TextOut(4, 44, "");
    canvas.Font.Style = FontStyles(FontStyle::Underline);
    canvas.TextOut(100, 24, "int");
    canvas.Font.Style = FontStyles();
    canvas.TextOut(100, 44, "int main"); // the same words again, in another style
    canvas.TextOut(4, 124, "a\tb\nc\x01d"); // controls, which the canvas is not meant to get
    canvas.Font.Name = "Arial";
    canvas.Font.Style = FontStyles();
    canvas.Font.FontColor = colors::black;
    canvas.DrawText({0, 60, 120, 80}, "12: ", TextAlign::Right);
    canvas.DrawText({0, 80, 240, 100}, "Page 1", TextAlign::Center);
    canvas.DrawText({0, 100, 240, 120}, "left", TextAlign::Left);
    canvas.PenColor = colors::green;
    canvas.PenWidth = 3;
    canvas.Line({130, 30}, {230, 50});
    const std::vector<Point> zigzag = {{130, 60}, {150, 80}, {170, 60}, {190, 80}};
    canvas.Polyline(zigzag);
    canvas.BrushColor = colors::aqua;
    canvas.PenWidth = 1;
    canvas.Polygon(std::vector<Point>{{200, 90}, {235, 90}, {218, 115}});
    canvas.Ellipse({130, 100, 170, 130});
    canvas.BrushColor = Color::none();
    canvas.Rectangle({175, 120, 235, 155});
    canvas.DrawImage(1, {0, 0, 10, 10}); // pages have no images: nothing drawn either way
}

QImage blankImage()
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

QImage drawnDirectly()
{
    QImage image = blankImage();
    QPainter painter(&image);
    QPainterCanvas canvas(painter, QPalette());
    canvas.SetGlyphRuns(false);
    drawScene(canvas);
    return image;
}

TEST(RecordedPage, PlaysBackExactlyWhatWasDrawn)
{
    test::testApplication();
    RecordedPage page;
    RecordingCanvas recorder(page);
    drawScene(recorder);
    EXPECT_FALSE(page.Empty());

    QImage played = blankImage();
    {
        QPainter painter(&played);
        page.Play(painter);
    }
    EXPECT_TRUE(played == drawnDirectly());

    // Played again, with its words shaped once and then taken from the cache, a page draws
    // the same again.
    ShapedTextCache shaped;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QImage again = blankImage();
        {
            QPainter painter(&again);
            page.Play(painter, &shaped);
        }
        EXPECT_TRUE(again == played);
    }
}

TEST(RecordedPage, MeasuresTextAsTheDevicesCanvas)
{
    test::testApplication();
    RecordedPage page;
    RecordingCanvas recorder(page);
    QImage image = blankImage();
    QPainter painter(&image);
    QPainterCanvas direct(painter, QPalette());
    for (const char *face : {"Courier New", "Arial"}) {
        for (const int height : {-13, -81}) {
            for (const char *text : {"W", "gh", "return 0;", "caf\xc3\xa9"}) {
                SCOPED_TRACE(std::string(face) + " " + std::to_string(height) + " " + text);
                recorder.Font.Name = direct.Font.Name = face;
                recorder.Font.Height = direct.Font.Height = height;
                const TextExtent ours = recorder.TextSize(text);
                const TextExtent theirs = direct.TextSize(text);
                EXPECT_EQ(ours.width, theirs.width);
                EXPECT_EQ(ours.height, theirs.height);
            }
        }
    }
    EXPECT_TRUE(page.Empty()); // measuring draws nothing
    const Color window = Color::system(SystemColor::Window);
    EXPECT_EQ(recorder.Resolve(window), direct.Resolve(window));
}

// A picture played at its own resolution.
QImage playedPicture(const QPicture &picture)
{
    QImage image = blankImage();
    image.setDotsPerMeterX(qRound(picture.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(picture.logicalDpiY() / 0.0254));
    QPainter painter(&image);
    painter.drawPicture(0, 0, picture);
    return image;
}

TEST(RecordedPage, APrintersPageIsAlsoThePictureOfItsCalls)
{
    test::testApplication();
    TPreviewPrinter printer;
    printer.BeginDoc();
    drawScene(printer.Canvas());
    printer.EndDoc();
    ASSERT_EQ(printer.PageCount(), 1);

    QImage played = blankImage();
    {
        QPainter painter(&played);
        printer.DrawPage(painter, 0);
    }
    EXPECT_TRUE(played == drawnDirectly());

    // The picture is the one the canvas would have drawn on a picture of its own.
    QPicture direct;
    {
        QPainter painter(&direct);
        QPainterCanvas canvas(painter, QPalette());
        canvas.SetGlyphRuns(false);
        drawScene(canvas);
    }
    const QPicture &picture = printer.Page(0);
    EXPECT_EQ(&picture, &printer.Page(0)); // made once
    EXPECT_TRUE(playedPicture(picture) == playedPicture(direct));
}

} // namespace
} // namespace qvx
