// The docking manager's screen-free rules: hex wrapping, host numbers, captions, panel sizes,
// visibility, and the form-layout record of a desktops section.
#include "ide/docking/core/docklayout.h"

#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

const std::string kLayouts =
    (fs::path(QVX_TEST_SOURCE_DIR) / "../data/layouts.ini").string();

struct HexRow {
    const char *name;
    const char *digits;
    const char *bytes;
};
// Decoding is all or nothing for a bad digit but lenient about length: in "41G2" the valid pair 41
// is thrown away along with G2, while "414" gives 0x41, "A", and drops the last 4. In "6a4B" both
// cases are read: 0x6A is "j" and 0x4B is "K".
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

// Covers the zero byte too, so both directions must work by length and not stop at a terminator.
TEST(HexDigits, EveryByteAsTwoUpperCaseDigitsAndBack)
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    const std::string digits = StrToHexDigits(bytes);
    // Byte n takes the digits at 2n and 2n + 1: offset 20 is byte 10, "0A", and offset 508 is byte
    // 254, "FE".
    ASSERT_EQ(digits.size(), 512u);
    EXPECT_EQ(digits.substr(0, 6), "000102");
    EXPECT_EQ(digits.substr(20, 4), "0A0B");
    EXPECT_EQ(digits.substr(508), "FEFF");
    EXPECT_EQ(HexDigitsToStr(digits), bytes);
}

TEST(HostNumbers, FirstIsTwoAndReservedNumbersAreSkipped)
{
    HostNumbers numbers;
    EXPECT_EQ(numbers.Next(), 2);
    // Reserving moves the counter past the number: after 2 comes 8, and 3 to 6 are skipped as
    // well.
    numbers.ReserveTag(7);
    EXPECT_EQ(numbers.Next(), 8);
    // A reservation below the counter changes nothing. Going back to 4 here could hand out 7 or 8
    // a second time.
    numbers.ReserveTag(3);
    EXPECT_EQ(numbers.Next(), 9);
    EXPECT_FALSE(IsValidHostNumber(0));
    EXPECT_FALSE(IsValidHostNumber(-3));
    // Counting on from the largest int would overflow, so it is not accepted as a host number;
    // kMaxHostNumber itself still is.
    EXPECT_FALSE(IsValidHostNumber(std::numeric_limits<int>::max()));
    EXPECT_TRUE(IsValidHostNumber(kMaxHostNumber));
}

// The second argument is an index into the client list, and -1 excludes nobody. Hidden clients
// such as C are left out in any case, without leaving a stray separator.
TEST(JoinCaptions, VisibleClientsButTheExcludedOne)
{
    const std::vector<CaptionClient> clients = {{"A", true}, {"B", true}, {"C", false}, {"D", true}};
    EXPECT_EQ(JoinCaptions(clients, -1), "A, B, D");
    EXPECT_EQ(JoinCaptions(clients, 1), "A, D");
    EXPECT_EQ(JoinCaptions(clients, 0), "B, D");
    EXPECT_EQ(JoinCaptions({{"A", true}}, 0), "");
}

// The remembered size goes in, and the call gives back both the size to open with and the value to
// remember from then on.
struct PanelRow {
    const char *name;
    DockPanel panel;
    int remembered;
    int size;
    int rememberedAfter;
};
// Without a remembered size a panel opens at a quarter of the client: 1000 / 4 = 250 for left and
// right, 800 / 4 = 200 for the bottom. Only the side panels store that default; the bottom row
// keeps 0. A remembered width of 1 counts as none, so it also becomes 250.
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
    // The first flag is the form's own state and the second its host's. A floating form looks only
    // at the first, while a tab page needs both. For a panel the first number decides: 0 and 1
    // both mean collapsed, even though the number after it is still 300. The host flag is false in
    // the open panel row, so it does not count there.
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
    // The kind depends on the tag as well as on the class: panel tags 0, 1 and 2 give Panel, while
    // a panel with tag 7 gives KeepParent. The tag is reported for each kind, even Missing, where
    // an absent section yields the default 1 and a damaged one yields the bad number as read.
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

    // With nullopt the visibility comes from the file, which says hidden; a given value takes
    // precedence over it.
    const FormPlacement floating = ReadFormPlacement(ini, "Floating", std::nullopt);
    EXPECT_EQ(floating.bounds, (DockRect{30, 40, 320, 150}));
    EXPECT_FALSE(floating.visible);
    EXPECT_TRUE(ReadFormPlacement(ini, "Floating", true).visible) << "the form's own visibility";
    EXPECT_EQ(ReadFormPlacement(ini, "BottomHorizontal", std::nullopt).orientation, DockOrientation::Horizontal);
    EXPECT_EQ(ReadFormPlacement(ini, "RightVertical", std::nullopt).orientation, DockOrientation::Vertical);

    const FormPlacement tabHost = ReadFormPlacement(ini, "TabHost7", std::nullopt);
    EXPECT_EQ(tabHost.tabHostPanel, 1);
    EXPECT_TRUE(tabHost.hostVisible);
    EXPECT_EQ(ReadFormPlacement(ini, "FloatingTabHost", std::nullopt).hostBounds, (DockRect{70, 60, 350, 250}));
    // A floating tab host lies in no panel, which is reported as -1; its position comes from
    // hostBounds instead.
    EXPECT_EQ(ReadFormPlacement(ini, "FloatingTabHost", std::nullopt).tabHostPanel, -1);
}

TEST(FormPlacement, MissingKeysTakeTheDefaults)
{
    test::ScratchDir scratch;
    IniFile ini(scratch.dir() + "desktops.ini");
    // Only the host's class is written, so each value checked below is a default. Note that the
    // form defaults to visible but its host to hidden.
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
    // The tab host is stored under its class name, TPageControl, which is what the reader later
    // recognizes it by.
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

    // No site is set, so this relies on a new SavedPlacement being a floating one. It is stored as
    // "0", and no Orientation key is written for it.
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
    // Vertical is stored as the number 2, so changing the enumeration's values would change the
    // meaning of saved files.
    EXPECT_EQ(ini.ReadInteger("Panel", "Orientation", 0), 2);

    // A page control that is not a tab host is stored as "custom". Under TPageControl it would be
    // read back as a tab host, and tag 500 would be looked up as the wrong kind of host.
    SavedPlacement custom;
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
    // The record contains line breaks, which an INI value cannot hold, so it must also survive
    // being wrapped in hex digits.
    EXPECT_EQ(DecodePanelData(HexDigitsToStr(StrToHexDigits(record))), entries);
    // An empty list is still a valid record and decodes to an empty vector. The damaged records
    // below decode to no value at all, so a caller can tell the two apart.
    EXPECT_EQ(DecodePanelData(EncodePanelData({})), std::vector<PanelDataEntry>{});

    EXPECT_FALSE(DecodePanelData(""));
    // A record is the line "QVXDOCK 1" followed by one line per entry: orientation, two sizes and
    // the name. One bad line rejects the whole record, so a layout is never restored in part.
    EXPECT_FALSE(DecodePanelData("\x01\x02\x03"));
    EXPECT_FALSE(DecodePanelData("QVXDOCK 2\n"));
    EXPECT_FALSE(DecodePanelData("QVXDOCK 1\n0 800 190 A")) << "cut short";
    EXPECT_FALSE(DecodePanelData("QVXDOCK 1\n7 800 190 A\n")) << "no such orientation";
    EXPECT_FALSE(DecodePanelData("QVXDOCK 1\n0 8x0 190 A\n"));
    EXPECT_FALSE(DecodePanelData("QVXDOCK 1\n0 800 190 \n")) << "no name";
    // A name that would break the record is left out.
    EXPECT_EQ(DecodePanelData(EncodePanelData({{"A\nB", DockOrientation::None, 1, 1}})),
              std::vector<PanelDataEntry>{});
}

// 100 x 50: fifths are 20 and 10, so the zone edges lie at x 20 and 80, y 10 and 40.
struct ZoneRow {
    const char *name;
    int width, height, x, y;
    DockAlign zone;
    DockRect shown;
};
// Left and right are decided before top and bottom, so all four corners belong to the sides. Zones
// include their first pixel: x 19 is left and 20 is not, x 79 is centre and 80 is right. The shown
// rectangle is half the client for an edge zone and the middle three fifths for the centre. In a 3
// pixel wide client the half is 3 / 2 = 1, so the right part starts at 1 and takes the remaining
// 2.
const ZoneRow kZoneRows[] = {
    {"TopLeftCornerIsLeft", 100, 50, 0, 0, DockAlign::Left, {0, 0, 50, 50}},
    {"BottomLeftCornerIsLeft", 100, 50, 0, 49, DockAlign::Left, {0, 0, 50, 50}},
    {"TopRightCornerIsRight", 100, 50, 99, 0, DockAlign::Right, {50, 0, 50, 50}},
    {"BottomRightCornerIsRight", 100, 50, 99, 49, DockAlign::Right, {50, 0, 50, 50}},
    {"LastColumnOfLeftFifth", 100, 50, 19, 25, DockAlign::Left, {0, 0, 50, 50}},
    {"LeftEdgeOfTopBelongsToTop", 100, 50, 20, 0, DockAlign::Top, {0, 0, 100, 25}},
    {"LastRowOfTop", 100, 50, 50, 9, DockAlign::Top, {0, 0, 100, 25}},
    {"FirstRowOfCentre", 100, 50, 50, 10, DockAlign::Client, {20, 10, 60, 30}},
    {"Centre", 100, 50, 50, 25, DockAlign::Client, {20, 10, 60, 30}},
    {"LastColumnOfCentre", 100, 50, 79, 25, DockAlign::Client, {20, 10, 60, 30}},
    {"RightEdgeStartsRight", 100, 50, 80, 25, DockAlign::Right, {50, 0, 50, 50}},
    {"BottomEdgeStartsBottom", 100, 50, 50, 40, DockAlign::Bottom, {0, 25, 100, 25}},
    {"OutsideIsNone", 100, 50, 100, 25, DockAlign::None, {0, 0, 0, 0}},
    {"NegativeIsNone", 100, 50, -1, 25, DockAlign::None, {0, 0, 0, 0}},
    // A fifth of 3 is 0: only the right zone is left, and nothing divides by zero.
    {"TinyClientOrigin", 3, 3, 0, 0, DockAlign::Right, {1, 0, 2, 3}},
    {"TinyClientCorner", 3, 3, 2, 2, DockAlign::Right, {1, 0, 2, 3}},
    {"TinyClientOutside", 3, 3, 3, 1, DockAlign::None, {0, 0, 0, 0}},
    {"EmptyClient", 0, 0, 0, 0, DockAlign::None, {0, 0, 0, 0}},
};
class DockZones : public ::testing::TestWithParam<ZoneRow> {};
TEST_P(DockZones, ZoneAndShownRectangle)
{
    const ZoneRow &row = GetParam();
    const DockZone zone = GetDockZone(row.width, row.height, row.x, row.y);
    EXPECT_EQ(zone.zone, row.zone);
    EXPECT_EQ(zone.shown, row.shown);
}
INSTANTIATE_TEST_SUITE_P(Rows, DockZones, ::testing::ValuesIn(kZoneRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(GrabberStrips, GradientFromAToGInTwoPixelStrips)
{
    const GrabberRgb a{0, 100, 200};
    const GrabberRgb g{100, 200, 0};
    // 100 x 12 across the top: 50 strips left to right, weights 1/100 .. 99/100.
    const auto across = GrabberStrips({10, 5, 100, 12}, false, a, g);
    ASSERT_EQ(across.size(), 50u);
    EXPECT_EQ(across.front(), (GrabberStrip{{10, 5, 2, 12}, {1, 101, 198}}));
    EXPECT_EQ(across.back(), (GrabberStrip{{108, 5, 2, 12}, {99, 199, 2}}));
    // Strip i has the weight (2i + 1) / 100, so strip 24 has 49/100: 0 + 49, 100 + 49 and 200 -
    // 98.
    EXPECT_EQ(across[24].colour, (GrabberRgb{49, 149, 102}));
    // 12 x 40 down the left edge: 20 strips from the bottom up.
    const auto down = GrabberStrips({0, 0, 12, 40}, true, a, g);
    ASSERT_EQ(down.size(), 20u);
    EXPECT_EQ(down.front().rect, (DockRect{0, 38, 12, 2}));
    EXPECT_EQ(down.back().rect, (DockRect{0, 0, 12, 2}));
    // Of 40 pixels the first strip weighs 1/40, so the parts are 2.5, 102.5 and 195; halves are
    // rounded up, giving 3 and 103.
    EXPECT_EQ(down.front().colour, (GrabberRgb{3, 103, 195}));
    EXPECT_EQ(down.back().colour, (GrabberRgb{98, 198, 5}));
}

TEST(GrabberStrips, DegenerateBandsStayInside)
{
    const GrabberRgb a{10, 20, 30};
    const GrabberRgb g{250, 250, 250};
    struct Row {
        DockRect band;
        bool vertical;
        std::vector<GrabberStrip> strips;
    };
    // A band with no width or no height, or a negative width, gives no strips in either direction.
    // For the 3 pixel band the first weight is 1/3: 10 + 240/3 = 90, 20 + 230/3 = 96.7, rounded to
    // 97, and 30 + 220/3 = 103.3, rounded to 103.
    const Row rows[] = {
        {{0, 0, 0, 12}, false, {}},
        {{0, 0, 100, 0}, false, {}},
        {{0, 0, 12, 0}, true, {}},
        {{0, 0, 0, 40}, true, {}},
        {{0, 0, -5, 12}, false, {}},
        // One pixel: a single strip of one pixel, weight 1/1.
        {{4, 4, 1, 12}, false, {{{4, 4, 1, 12}, g}}},
        {{4, 4, 12, 1}, true, {{{4, 4, 12, 1}, g}}},
        // An odd width ends in a one-pixel strip of weight 1.
        {{0, 0, 3, 12}, false, {{{0, 0, 2, 12}, {90, 97, 103}}, {{2, 0, 1, 12}, g}}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(GrabberStrips(row.band, row.vertical, a, g), row.strips)
            << row.band.width << "x" << row.band.height;
    }
    // A band one pixel high still spans its width, and only that.
    for (const GrabberStrip &strip : GrabberStrips({4, 4, 100, 1}, false, a, g)) {
        // Strips must not be made thicker than the band, and none may pass its right end at 4 +
        // 100 = 104.
        EXPECT_EQ(strip.rect.height, 1);
        EXPECT_LE(strip.rect.left + strip.rect.width, 104);
    }
}

} // namespace
} // namespace qvx
