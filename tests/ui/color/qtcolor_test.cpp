// Stored colours at the Qt boundary.
#include <gtest/gtest.h>

#include "ui/qtcolor.h"

namespace qvx {
namespace {

// Checks how toQColor turns a stored colour into a QColor: plain colours by their red, green and
// blue parts, system colours by looking up a role in the palette passed in, and the none colour as
// an invalid QColor.
TEST(QtColor, PlainColoursByTheirParts)
{
    const QPalette palette;
    EXPECT_EQ(toQColor(colors::navy, palette), QColor(0, 0, 128)) << "navy, not maroon";
    EXPECT_EQ(toQColor(colors::lime, palette), QColor(0, 255, 0));
    EXPECT_EQ(toQColor(colors::fuchsia, palette), QColor(255, 0, 255));
    EXPECT_EQ(toQColor(colors::silver, palette), QColor(192, 192, 192));
    // The lowest byte is red: 0x123456 splits into red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(toQColor(Color::fromBgr(0x123456), palette), QColor(0x56, 0x34, 0x12));
}

TEST(QtColor, NoneIsNoColour)
{
    EXPECT_FALSE(toQColor(Color::none(), QPalette()).isValid());
}

TEST(QtColor, SystemColoursComeFromThePalette)
{
    QPalette palette;
    // Each role gets a colour of its own, so a lookup of the wrong role cannot pass by chance.
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::ToolTipBase, QColor(7, 8, 9));
    // Set for the disabled group only, so GrayText must read that group and not the active text
    // colour.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(10, 11, 12));
    EXPECT_EQ(toQColor(Color::system(SystemColor::ButtonFace), palette), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(Color::system(SystemColor::Window), palette), QColor(4, 5, 6));
    EXPECT_EQ(toQColor(Color::system(SystemColor::InfoBackground), palette), QColor(7, 8, 9));
    EXPECT_EQ(toQColor(Color::fromBgr(0x80000018), palette), QColor(7, 8, 9)) << "the older form";
    EXPECT_EQ(toQColor(Color::system(SystemColor::GrayText), palette), QColor(10, 11, 12));
}

} // namespace
} // namespace qvx
