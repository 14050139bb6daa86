// The device-name combo: its attributes per character and how it draws an item.
#include "ide/build/myhtcombou.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include "devicetoolstree.h"
#include "ui/qtcolor.h"

namespace qvx {
namespace {

// Checks how the device-name combo marks the characters of a name, keeps its names and typed text,
// and paints an item. The attributes come from a fixed rule first and then pass through
// OnGetAttrib, which may change them. Painting is tested by calling the view's item delegate
// directly on an image, with no popup shown.
class DeviceNameCombo : public test::DeviceToolsTree {};

TEST_F(DeviceNameCombo, ItemAttributesFollowTheRuleThenTheEvent)
{
    TMyHtComboPic combo;
    combo.addItems({"PIC16F877A", "SX28AC"});
    std::string bold;
    for (const TlineAttrib &attribute : combo.ItemAttributes(0))
        bold += attribute.bold ? 'B' : '.';
    // PIC16F877A has ten characters; the bold ones at indexes 6 to 8 are 877, and the closing A is
    // plain again.
    EXPECT_EQ(bold, "......BBB.");
    EXPECT_EQ(combo.ItemAttributes(0)[6].color, colors::black);
    EXPECT_EQ(combo.HighLightColor(), kPicHighLightColor);

    combo.OnGetAttrib = [](std::vector<TlineAttrib> &attributes, int index) {
        // Changes a single character of item 1, so its neighbour has to keep the colour given by
        // the rule.
        if (index == 1)
            attributes[0].color = colors::red;
    };
    EXPECT_EQ(combo.ItemAttributes(1)[0].color, colors::red);
    EXPECT_EQ(combo.ItemAttributes(1)[1].color, colors::black);
}

// The names come sorted, and a typed name that is only the start of a listed one stays as typed.
TEST_F(DeviceNameCombo, NamesSortedAndATypedNameIsNotCompletedSilently)
{
    TMyHtComboPic combo;
    combo.SetDeviceNames({"SX28AC", "PIC18F4520", "PIC16F877A", "PIC12F509"});
    EXPECT_EQ(combo.DeviceNames(),
              (std::vector<std::string>{"PIC12F509", "PIC16F877A", "PIC18F4520", "SX28AC"}));
    // Real key events are needed here, because setting the text directly would bypass any
    // completion while typing. The name lacks only the final 0 of PIC18F4520.
    QTest::keyClicks(combo.lineEdit(), "PIC18F452");
    emit combo.lineEdit()->editingFinished();
    EXPECT_EQ(combo.DeviceName(), "PIC18F452");
}

TEST_F(DeviceNameCombo, SelectedItemIsFilledWithTheHighlightColour)
{
    TMyHtComboPic combo;
    combo.addItem("PIC16F877A");
    QImage image(200, 24, QImage::Format_RGB32);
    // Starts from black so that the highlight colour found later must come from the delegate.
    image.fill(Qt::black);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.font = combo.font();
    option.state = QStyle::State_Selected | QStyle::State_Enabled;
    {
        // The inner block ends this painter before the image is read and before a second painter
        // opens on it.
        QPainter painter(&image);
        combo.view()->itemDelegate()->paint(&painter, option, combo.model()->index(0, 0));
    }
    // The last column at mid-height lies beyond the short name, so the fill must span the whole
    // item and not just the text.
    EXPECT_EQ(image.pixelColor(199, 12), toQColor(kPicHighLightColor)) << "right of the text";

    int custom = -1;
    combo.OnDrawItem = [&](QPainter &, const QStyleOptionViewItem &, int index) { custom = index; };
    QPainter painter(&image);
    combo.view()->itemDelegate()->paint(&painter, option, combo.model()->index(0, 0));
    EXPECT_EQ(custom, 0);
}

} // namespace
} // namespace qvx
