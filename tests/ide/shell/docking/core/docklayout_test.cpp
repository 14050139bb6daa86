// The docking manager's screen-free rules: hex wrapping, host numbers, captions, panel sizes,
// visibility, and the form-layout record of a desktops section.
#include "ide/shell/docking/core/docklayout.h"

#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// The path starts from the compile-time source directory, so the test doesn't depend on the
// working directory. These layouts are only read; the tests that write placements use a scratch
// directory, which keeps this data unchanged.
const std::string kLayouts =
    (fs::path(QVX_TEST_SOURCE_DIR) / "../../data/docking/layouts.ini").string();

// `name` becomes part of the googletest case name, so it must be unique and hold only letters,
// digits or underscores. `bytes` is a C string, so an expected value can't contain a zero byte;
// the round trip over every byte value below covers that case.
struct HexRow {
    const char *name;
    const char *digits;
    const char *bytes;
};
// "41G2" gives an empty result, not "A": one bad pair discards the pairs already read. An odd tail
// is milder: in "414", 41 becomes "A" and the lone 4 is dropped.
const HexRow kHexRows[] = {
    {"BadPairEmptiesAll", "41G2", ""},
    {"OddLastIgnored", "414", "A"},
    {"LowerCaseRead", "6a4B", "jK"},
    {"Empty", "", ""},
    {"SingleDigit", "4", ""},
};
class HexDigits : public ::testing::TestWithParam<HexRow> {};
TEST_P(HexDigits, ReadInPairs)
{
    EXPECT_EQ(HexDigitsToStr(GetParam().digits), GetParam().bytes);
}
INSTANTIATE_TEST_SUITE_P(Rows, HexDigits, ::testing::ValuesIn(kHexRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(HexDigits, EveryByteAsTwoUpperCaseDigitsAndBack)
{
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end. The first byte appended is zero, so from here on the string's size counts, not a
    // terminator.
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    const std::string digits = StrToHexDigits(bytes);
    ASSERT_EQ(digits.size(), 512u);
    EXPECT_EQ(digits.substr(0, 6), "000102");
    // Byte n starts at digit 2n: offset 20 is byte 10, the first to need a letter, and offset 508
    // is byte 254.
    EXPECT_EQ(digits.substr(20, 4), "0A0B");
    EXPECT_EQ(digits.substr(508), "FEFF");
    EXPECT_EQ(HexDigitsToStr(digits), bytes);
}

TEST(HostNumbers, FirstIsTwoAndReservedNumbersAreSkipped)
{
    // The calls build on one another. Reserving 7 after 2 was handed out moves the next number to
    // 8; reserving 3 afterwards changes nothing, so 9 follows. A reservation only ever raises the
    // counter, which keeps numbers from being handed out twice.
    HostNumbers numbers;
    EXPECT_EQ(numbers.Next(), 2);
    numbers.ReserveTag(7);
    EXPECT_EQ(numbers.Next(), 8);
    numbers.ReserveTag(3);
    EXPECT_EQ(numbers.Next(), 9);
    EXPECT_FALSE(IsValidHostNumber(0));
    EXPECT_FALSE(IsValidHostNumber(-3));
    // The largest int is refused while kMaxHostNumber passes, so the upper limit lies below the
    // end of the int range.
    EXPECT_FALSE(IsValidHostNumber(std::numeric_limits<int>::max()));
    EXPECT_TRUE(IsValidHostNumber(kMaxHostNumber));
}

TEST(JoinCaptions, VisibleClientsButTheExcludedOne)
{
    const std::vector<CaptionClient> clients = {{"A", true}, {"B", true}, {"C", false}, {"D", true}};
    // The second argument is an index into the clients, and -1 excludes nobody. Hidden C still
    // occupies index 2 but leaves no stray separator.
    EXPECT_EQ(JoinCaptions(clients, -1), "A, B, D");
    EXPECT_EQ(JoinCaptions(clients, 1), "A, D");
    EXPECT_EQ(JoinCaptions(clients, 0), "B, D");
    EXPECT_EQ(JoinCaptions({{"A", true}}, 0), "");
}

// `remembered` is the size passed in, and `rememberedAfter` is the one the caller should keep.
struct PanelRow {
    const char *name;
    DockPanel panel;
    int remembered;
    int size;
    int rememberedAfter;
};
// With no remembered size a side panel takes 1000 / 4 = 250 and the bottom one 800 / 4 = 200. A
// remembered 1 counts as no size at all. Only the side panels store the computed default; the
// bottom panel's remembered value stays 0.
const PanelRow kPanelRows[] = {
    {"LeftFirstTimeQuarterWidth", DockPanel::Left, 0, 250, 250},
    {"RightAtOneQuarterWidth", DockPanel::Right, 1, 250, 250},
    {"LeftRemembered", DockPanel::Left, 300, 300, 300},
    {"BottomQuarterHeightNotRemembered", DockPanel::Bottom, 0, 200, 0},
    {"BottomRemembered", DockPanel::Bottom, 150, 150, 150},
};
class PanelSizes : public ::testing::TestWithParam<PanelRow> {};
TEST_P(PanelSizes, OnA1000By800Client)
{
    const PanelRow &row = GetParam();
    const PanelOpening opening = OpenPanelSize(row.panel, row.remembered, 1000, 800);
    EXPECT_EQ(opening.size, row.size);
    EXPECT_EQ(opening.remembered, row.rememberedAfter);
}
INSTANTIATE_TEST_SUITE_P(Rows, PanelSizes, ::testing::ValuesIn(kPanelRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(DockVisibility, WhereTheFormIs)
{
    using K = DockSiteKind;
    struct Row {
        const char *what;
        DockVisibility form;
        bool visible;
    };
    // The first flag is the form's own visibility and the second its host's, which matters for tab
    // hosts but not for floating forms or panels. The two sizes matter only for panels, where 0
    // and 1 both count as collapsed; a tab page with sizes 0, 0 is still visible.
    const Row rows[] = {
        {"floating shown", {K::Floating, true, false, 0, 0}, true},
        {"floating hidden", {K::Floating, false, true, 0, 0}, false},
        {"page of a visible tab host", {K::TabHost, true, true, 0, 0}, true},
        {"page of a hidden tab host", {K::TabHost, true, false, 0, 0}, false},
        {"side-by-side client", {K::ConjoinHost, true, true, 0, 0}, true},
        {"closed side-by-side client", {K::ConjoinHost, false, true, 0, 0}, false},
        {"open panel", {K::Panel, true, false, 300, 300}, true},
        {"collapsed panel", {K::Panel, true, false, 0, 300}, false},
        {"panel one pixel wide", {K::Panel, true, false, 1, 300}, false},
        {"closed form on an open panel", {K::Panel, false, false, 300, 300}, false},
        {"somewhere else", {K::Other, true, true, 300, 300}, false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(IsDockFormVisible(row.form), row.visible) << row.what;
}

TEST(FormPlacement, DecisionTreeOverTheSections)
{
    const IniFile ini(kLayouts);
    using K = FormPlacement::Kind;
    struct Row {
        const char *section;
        K kind;
        int hostTag;
    };
    // The host's class is decided before its tag: tag 7 is a valid tab host, but on a panel, where
    // 0, 1 and 2 are the known tags, it gives KeepParent. A missing section reports the default
    // tag 1, while a damaged tag is returned as read, with kind Missing.
    const Row rows[] = {
        {"Floating", K::Float, 1},       {"LeftPanel", K::Panel, 0},
        {"BottomHorizontal", K::Panel, 1}, {"RightVertical", K::Panel, 2},
        {"PanelTag7", K::KeepParent, 7}, {"TabHost7", K::TabHost, 7},
        {"FloatingTabHost", K::TabHost, 4}, {"Conjoin", K::ConjoinHost, 3},
        {"Custom500", K::Custom, 500},   {"UnknownClass", K::Unchanged, 2},
        {"NoSuchSection", K::Missing, 1},
        // Damaged host numbers: the caller docks the form by default.
        {"HostMax", K::Missing, std::numeric_limits<int>::max()},
        {"HostNegative", K::Missing, -3},
    };
    for (const Row &row : rows) {
        const FormPlacement placement = ReadFormPlacement(ini, row.section, std::nullopt);
        EXPECT_EQ(placement.kind, row.kind) << row.section;
        EXPECT_EQ(placement.hostTag, row.hostTag) << row.section;
    }

    const FormPlacement floating = ReadFormPlacement(ini, "Floating", std::nullopt);
    EXPECT_EQ(floating.bounds, (DockRect{30, 40, 320, 150}));
    EXPECT_FALSE(floating.visible);
    // A value in the last argument overrides the visibility stored in the section; std::nullopt
    // leaves the stored one in force.
    EXPECT_TRUE(ReadFormPlacement(ini, "Floating", true).visible) << "the form's own visibility";
    EXPECT_EQ(ReadFormPlacement(ini, "BottomHorizontal", std::nullopt).orientation, DockOrientation::Horizontal);
    EXPECT_EQ(ReadFormPlacement(ini, "RightVertical", std::nullopt).orientation, DockOrientation::Vertical);

    const FormPlacement tabHost = ReadFormPlacement(ini, "TabHost7", std::nullopt);
    EXPECT_EQ(tabHost.tabHostPanel, 1);
    EXPECT_TRUE(tabHost.hostVisible);
    EXPECT_EQ(ReadFormPlacement(ini, "FloatingTabHost", std::nullopt).hostBounds, (DockRect{70, 60, 350, 250}));
    // A tab host that floats has no panel, which is reported as -1 because 0 is a real panel tag.
    EXPECT_EQ(ReadFormPlacement(ini, "FloatingTabHost", std::nullopt).tabHostPanel, -1);
}

TEST(FormPlacement, MissingKeysTakeTheDefaults)
{
    test::ScratchDir scratch;
    IniFile ini(scratch.dir() + "desktops.ini");
    // This single key makes the section exist and selects the tab host kind; everything checked
    // below therefore comes from defaults.
    ini.WriteString("Tab", "Dock Host", "TPageControl");
    const FormPlacement placement = ReadFormPlacement(ini, "Tab", std::nullopt);
    EXPECT_EQ(placement.kind, FormPlacement::Kind::TabHost);
    EXPECT_EQ(placement.hostTag, 1);
    EXPECT_EQ(placement.bounds, (DockRect{200, 200, 200, 200}));
    EXPECT_EQ(placement.hostBounds, (DockRect{200, 200, 200, 200}));
    EXPECT_FALSE(placement.hostVisible);
    EXPECT_EQ(placement.tabHostPanel, -1);
    EXPECT_TRUE(placement.visible);
}

TEST(FormPlacement, WrittenPlacesReadBack)
{
    test::ScratchDir scratch;
    IniFile ini(scratch.dir() + "desktops.ini");
    SavedPlacement tab;
    tab.site = DockSiteKind::TabHost;
    tab.siteTag = 9;
    tab.bounds = {0, 0, 640, 180};
    tab.visible = true;
    tab.hostBounds = {1, 2, 640, 180};
    tab.hostVisible = true;
    tab.tabHostPanel = 1;
    WriteFormPlacement(ini, "Tab", tab);
    EXPECT_EQ(ini.ReadString("Tab", "Dock Host", ""), "TPageControl");
    const FormPlacement readTab = ReadFormPlacement(ini, "Tab", std::nullopt);
    EXPECT_EQ(readTab.kind, FormPlacement::Kind::TabHost);
    EXPECT_EQ(readTab.hostTag, 9);
    EXPECT_EQ(readTab.hostBounds, tab.hostBounds);
    EXPECT_EQ(readTab.tabHostPanel, 1);

    // `site` keeps its default, which is written as a floating form: "Dock Host" becomes "0" and
    // no orientation is stored.
    SavedPlacement floating;
    floating.bounds = {10, 20, 300, 200};
    WriteFormPlacement(ini, "Float", floating);
    EXPECT_EQ(ini.ReadString("Float", "Dock Host", ""), "0");
    EXPECT_EQ(ReadFormPlacement(ini, "Float", std::nullopt).kind, FormPlacement::Kind::Float);
    EXPECT_FALSE(ini.ValueExists("Float", "Orientation"));

    SavedPlacement panel;
    panel.site = DockSiteKind::Panel;
    panel.siteTag = 2;
    panel.orientation = DockOrientation::Vertical;
    WriteFormPlacement(ini, "Panel", panel);
    EXPECT_EQ(ini.ReadString("Panel", "Dock Host", ""), "TPanel");
    EXPECT_EQ(ini.ReadInteger("Panel", "Orientation", 0), 2);

    SavedPlacement custom;
    // A page control is stored under the word "custom" instead of a class name, so its tag alone
    // identifies the host.
    custom.site = DockSiteKind::PageControl;
    custom.siteTag = 500;
    WriteFormPlacement(ini, "Custom", custom);
    EXPECT_EQ(ini.ReadString("Custom", "Dock Host", ""), "custom");
    EXPECT_EQ(ini.ReadInteger("Custom", "Dock Host Tag", 0), 500);
}

TEST(PanelData, RecordsComeBackAndDamageRestoresNothing)
{
    const std::vector<PanelDataEntry> entries = {
        {"TabDockHost7", DockOrientation::None, 800, 190},
        {"fzdwdebug", DockOrientation::Horizontal, 300, 190},
    };
    const std::string record = EncodePanelData(entries);
    EXPECT_EQ(DecodePanelData(record), entries);
    // The record contains line breaks; its hex form is one unbroken run of digits and must decode
    // to the same entries.
    EXPECT_EQ(DecodePanelData(HexDigitsToStr(StrToHexDigits(record))), entries);
    // An empty list is a valid record and decodes to an empty vector, which callers can tell apart
    // from the empty optional that damage gives.
    EXPECT_EQ(DecodePanelData(EncodePanelData({})), std::vector<PanelDataEntry>{});

    EXPECT_FALSE(DecodePanelData(""));
    EXPECT_FALSE(DecodePanelData("\x01\x02\x03"));
    EXPECT_FALSE(DecodePanelData("QVXDOCK 2\n"));
    // All four fields are present here; only the closing line break is missing. Requiring it is
    // what exposes a name that was cut off.
    EXPECT_FALSE(DecodePanelData("QVXDOCK 1\n0 800 190 A")) << "cut short";
    EXPECT_FALSE(DecodePanelData("QVXDOCK 1\n7 800 190 A\n")) << "no such orientation";
    // A number must be digits to its end; reading "8x0" leniently would yield a size of 8.
    EXPECT_FALSE(DecodePanelData("QVXDOCK 1\n0 8x0 190 A\n"));
    EXPECT_FALSE(DecodePanelData("QVXDOCK 1\n0 800 190 \n")) << "no name";
    // A name that would break the record is left out.
    EXPECT_EQ(DecodePanelData(EncodePanelData({{"A\nB", DockOrientation::None, 1, 1}})),
              std::vector<PanelDataEntry>{});
}

} // namespace
} // namespace qvx
