/*
 * Holds the docking rules that need no window: it turns INI sections and panel records into plain
 * values and back, and computes sizes, drop zones, captions and grabber strips. ReadFormPlacement
 * and WriteFormPlacement use the same keys, and EncodePanelData and DecodePanelData the same line
 * format, so each pair has to change together. The functions share no state. Damaged or unknown
 * input ends in a default, an empty result or a kind that the caller handles.
 */
#include "ide/docking/core/docklayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "platform/inifile.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// Indexed by the DockPanel value, so the order here has to match the enum.
constexpr const char *kPanelNames[kDockPanelCount] = {"Left", "Bottom", "Right"};

// Each value falls back to 200 by itself when its key is absent. The prefix is empty for the
// form's own bounds and "Dock Host " for those of its host.
DockRect readRect(const IniFile &ini, std::string_view section, const std::string &prefix)
{
    DockRect rect;
    rect.top = ini.ReadInteger(section, prefix + "Top", 200);
    rect.left = ini.ReadInteger(section, prefix + "Left", 200);
    rect.height = ini.ReadInteger(section, prefix + "Height", 200);
    rect.width = ini.ReadInteger(section, prefix + "Width", 200);
    return rect;
}

void writeRect(IniFile &ini, std::string_view section, const std::string &prefix,
               const DockRect &rect)
{
    ini.WriteInteger(section, prefix + "Height", rect.height);
    ini.WriteInteger(section, prefix + "Width", rect.width);
    ini.WriteInteger(section, prefix + "Top", rect.top);
    ini.WriteInteger(section, prefix + "Left", rect.left);
}

// A number that is not known counts as no orientation, so a damaged entry still loads.
DockOrientation orientationFrom(int value)
{
    switch (value) {
    case 1:
        return DockOrientation::Horizontal;
    case 2:
        return DockOrientation::Vertical;
    default:
        return DockOrientation::None;
    }
}

// The whole text has to be a number: "12" gives 12, while "12x", an empty text and a value too
// large for int give nothing.
std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

constexpr std::string_view kPanelDataHeader = "QVXDOCK 1";

} // namespace

const char *DockPanelName(DockPanel panel)
{
    return kPanelNames[static_cast<int>(panel)];
}

std::optional<DockPanel> DockPanelFromTag(int tag)
{
    if (tag < 0 || tag >= kDockPanelCount)
        return std::nullopt;
    return static_cast<DockPanel>(tag);
}

std::string StrToHexDigits(std::string_view bytes)
{
    return hexOfBytes(bytes);
}

// Clearing the lowest bit of the length makes it even, 7 becoming 6. The empty result for bad
// digits is then refused by DecodePanelData, which finds no header in it.
std::string HexDigitsToStr(std::string_view digits)
{
    // a digit left over is ignored; any other fault gives nothing
    return bytesOfHex(digits.substr(0, digits.size() & ~std::size_t{1})).value_or(std::string());
}

std::string ReadLongIniString(const IniFile &ini, std::string_view section, std::string_view key,
                              std::string_view defaultValue)
{
    return ini.ReadString(section, key, defaultValue);
}

std::string JoinCaptions(const std::vector<CaptionClient> &clients, int excluded)
{
    std::string joined;
    for (std::size_t index = 0; index < clients.size(); ++index) {
        if (static_cast<int>(index) == excluded || !clients[index].visible)
            continue;
        // The test is on the text so far, not on the index, so a hidden first client leaves no
        // comma at the front.
        if (!joined.empty())
            joined += ", ";
        joined += clients[index].caption;
    }
    return joined;
}

// With nothing remembered, a left panel in a client 1200 wide opens at 300 and remembers 300. A
// bottom panel in a client 800 high opens at 200, and its remembered value is handed back
// unchanged.
PanelOpening OpenPanelSize(DockPanel panel, int remembered, int clientWidth, int clientHeight)
{
    if (remembered > 1)
        return {remembered, remembered};
    if (panel == DockPanel::Bottom)
        return {clientHeight / 4, remembered};
    return {clientWidth / 4, clientWidth / 4};
}

bool IsDockFormVisible(const DockVisibility &form)
{
    switch (form.site) {
    case DockSiteKind::Floating:
        return form.formVisible;
    case DockSiteKind::TabHost:
    case DockSiteKind::ConjoinHost:
    case DockSiteKind::PageControl:
        // Both have to agree: a form may be switched on inside a host that is off.
        return form.hostVisible && form.formVisible;
    case DockSiteKind::Panel:
        // A form closed on a panel that stays open for its neighbours is not shown.
        return form.formVisible && form.panelWidth > 1 && form.panelHeight > 1;
    case DockSiteKind::Other:
        return false;
    }
    return false;
}

FormPlacement ReadFormPlacement(const IniFile &ini, std::string_view section,
                                std::optional<bool> currentVisibility)
{
    FormPlacement placement;
    placement.bounds = readRect(ini, section, "");
    const std::string host = ini.ReadString(section, "Dock Host", "");
    placement.hostTag = ini.ReadInteger(section, "Dock Host Tag", 1);
    // Set ahead of the early returns, so each kind of placement carries the visibility.
    placement.visible = currentVisibility ? *currentVisibility : ini.ReadBool(section, "Visible", true);

    // Asked before the section test: "Docked" counts as true when absent, so a missing section
    // gets past here and is reported as Missing below.
    if (!ini.ReadBool(section, "Docked", true)) {
        placement.kind = FormPlacement::Kind::Float;
        return placement;
    }
    if (!ini.SectionExists(section)) {
        placement.kind = FormPlacement::Kind::Missing;
        return placement;
    }
    if (host == "TPanel") {
        // A tag outside 0 to 2 names no panel, so the form stays where it is.
        placement.kind = DockPanelFromTag(placement.hostTag) ? FormPlacement::Kind::Panel
                                                              : FormPlacement::Kind::KeepParent;
        placement.orientation = orientationFrom(ini.ReadInteger(section, "Orientation", 0));
        return placement;
    }
    const bool tabHost = host == "TPageControl";
    if (tabHost || host == "TConjoinDockHost") {
        // A damaged number would overflow the counter or make a host nobody finds again.
        if (!IsValidHostNumber(placement.hostTag)) {
            placement.kind = FormPlacement::Kind::Missing;
            return placement;
        }
        placement.kind = tabHost ? FormPlacement::Kind::TabHost : FormPlacement::Kind::ConjoinHost;
        placement.hostBounds = readRect(ini, section, "Dock Host ");
        placement.hostVisible = ini.ReadBool(section, "Dock Host Visible", false);
        if (tabHost)
            placement.tabHostPanel = ini.ReadInteger(section, "Dock Tab Host Tag", -1);
        return placement;
    }
    // Float never gets here, so the 0 written as its host name is not compared with the names.
    placement.kind = host == "custom" ? FormPlacement::Kind::Custom : FormPlacement::Kind::Unchanged;
    return placement;
}

void WriteFormPlacement(IniFile &ini, std::string_view section, const SavedPlacement &placement)
{
    const bool floating = placement.site == DockSiteKind::Floating;
    // Written outside the try block, so an exception from this first write reaches the caller.
    ini.WriteBool(section, "Docked", !floating);
    try {
        const bool hasHost = placement.site == DockSiteKind::TabHost ||
                             placement.site == DockSiteKind::ConjoinHost;
        switch (placement.site) {
        case DockSiteKind::Floating:
            ini.WriteInteger(section, "Dock Host", 0);
            break;
        case DockSiteKind::Panel:
            ini.WriteString(section, "Dock Host", "TPanel");
            break;
        case DockSiteKind::TabHost:
            ini.WriteString(section, "Dock Host", "TPageControl");
            break;
        case DockSiteKind::ConjoinHost:
            ini.WriteString(section, "Dock Host", "TConjoinDockHost");
            break;
        case DockSiteKind::PageControl:
        case DockSiteKind::Other:
            ini.WriteString(section, "Dock Host", "custom");
            break;
        }
        if (!floating)
            ini.WriteInteger(section, "Dock Host Tag", placement.siteTag);
        if (placement.site == DockSiteKind::TabHost)
            ini.WriteInteger(section, "Dock Tab Host Tag", placement.tabHostPanel);
        if (hasHost) {
            writeRect(ini, section, "Dock Host ", placement.hostBounds);
            ini.WriteBool(section, "Dock Host Visible", placement.hostVisible);
        }
        writeRect(ini, section, "", placement.bounds);
        ini.WriteBool(section, "Visible", placement.visible);
        if (placement.site == DockSiteKind::Panel)
            ini.WriteInteger(section, "Orientation", static_cast<int>(placement.orientation));
    } catch (const std::exception &) {
        // The layout is a convenience; a failed write must not stop saving the others.
    }
}

// Writes the header and then a line for each entry, such as "1 300 200 Name". The name comes last
// so that it may contain blanks.
std::string EncodePanelData(const std::vector<PanelDataEntry> &entries)
{
    std::string record(kPanelDataHeader);
    record += '\n';
    for (const PanelDataEntry &entry : entries) {
        // DecodePanelData refuses the whole record for an empty name or a broken line, so such an
        // entry is dropped here.
        if (entry.name.empty() || entry.name.find_first_of("\r\n") != std::string::npos)
            continue;
        record += std::to_string(static_cast<int>(entry.orientation)) + ' ' +
                  std::to_string(entry.width) + ' ' + std::to_string(entry.height) + ' ' +
                  entry.name + '\n';
    }
    return record;
}

// All or nothing: one bad line discards the record, so a caller never gets half a panel.
std::optional<std::vector<PanelDataEntry>> DecodePanelData(std::string_view bytes)
{
    // The size test comes before the index, as the header may be all there is.
    if (!bytes.starts_with(kPanelDataHeader) || bytes.size() <= kPanelDataHeader.size() ||
        bytes[kPanelDataHeader.size()] != '\n')
        return std::nullopt;
    bytes.remove_prefix(kPanelDataHeader.size() + 1);
    std::vector<PanelDataEntry> entries;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        // The encoder ends each line with a line break, so a rest without one means that the
        // record was cut off.
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        int numbers[3] = {};
        // Three numbers, each ended by one blank; what remains after the third is the name, with
        // any blanks of its own.
        for (int &number : numbers) {
            const std::size_t blank = line.find(' ');
            if (blank == std::string_view::npos)
                return std::nullopt;
            const auto value = parseInt(line.substr(0, blank));
            if (!value)
                return std::nullopt;
            number = *value;
            line.remove_prefix(blank + 1);
        }
        if (line.empty() || numbers[0] < 0 || numbers[0] > 2)
            return std::nullopt;
        entries.push_back({std::string(line), orientationFrom(numbers[0]), numbers[1], numbers[2]});
    }
    return entries;
}

DockZone GetDockZone(int width, int height, int x, int y)
{
    // The remainder of the division falls to the right and bottom zones: a width of 503 has fifths
    // of 100, and the right zone runs from 400 up to 503.
    const int fifthW = width / 5;
    const int fifthH = height / 5;
    const auto inside = [x, y](int left, int top, int right, int bottom) {
        return x >= left && x < right && y >= top && y < bottom;
    };
    // The side zones are tested over the full height, so the corners belong to left and right. At
    // 500 x 300 the point (50, 10) is Left and shows a rectangle of 250 x 300.
    if (inside(0, 0, fifthW, height))
        return {DockAlign::Left, {0, 0, width / 2, height}};
    if (inside(fifthW, 0, fifthW * 4, fifthH))
        return {DockAlign::Top, {0, 0, width, height / 2}};
    // The width is taken as the rest, so the left and right halves meet: 501 splits into 250 and
    // 251.
    if (inside(fifthW * 4, 0, width, height))
        return {DockAlign::Right, {width / 2, 0, width - width / 2, height}};
    if (inside(fifthW, fifthH * 4, fifthW * 4, height))
        return {DockAlign::Bottom, {0, height / 2, width, height - height / 2}};
    if (inside(fifthW, fifthH, fifthW * 4, fifthH * 4))
        return {DockAlign::Client, {fifthW, fifthH, fifthW * 3, fifthH * 3}};
    return {};
}

std::vector<GrabberStrip> GrabberStrips(const DockRect &band, bool vertical, GrabberRgb a, GrabberRgb g)
{
    std::vector<GrabberStrip> strips;
    const int extent = vertical ? band.height : band.width;
    const int across = vertical ? band.width : band.height;
    // Also keeps the division by extent below from dividing by zero.
    if (extent <= 0 || across <= 0)
        return strips;
    const auto channel = [](int from, int to, double weight) {
        return static_cast<int>(std::lround(from + (to - from) * weight));
    };
    // With an extent of 5 the offsets are 0, 2 and 4, the weights 0.2, 0.6 and 1, and the last
    // strip is 1 pixel long. In a vertical band starting at 0 these strips lie at 3, 1 and 0.
    for (int offset = 0, k = 0; offset < extent; offset += 2, ++k) {
        const double weight = static_cast<double>(2 * k + 1) / extent;
        const int length = std::min(2, extent - offset);
        GrabberStrip strip;
        if (vertical)
            strip.rect = {band.left, band.top + band.height - offset - length, band.width, length};
        else
            strip.rect = {band.left + offset, band.top, length, band.height};
        strip.colour = {channel(a.red, g.red, weight), channel(a.green, g.green, weight),
                        channel(a.blue, g.blue, weight)};
        strips.push_back(strip);
    }
    return strips;
}

} // namespace qvx
