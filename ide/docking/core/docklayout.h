// What the docking manager decides without a screen: the hex wrapping of the panels' streams,
// host numbers, host captions, the panels' opening sizes, whether a form is really visible,
// and the form-layout record of a desktops section (read into a placement, written from one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class IniFile;

// The panels' tags.
enum class DockPanel { Left = 0, Bottom = 1, Right = 2 };
inline constexpr int kDockPanelCount = 3;
// "Left", "Bottom", "Right": the prefixes of the panels' keys.
const char *DockPanelName(DockPanel panel);
std::optional<DockPanel> DockPanelFromTag(int tag);

// How a client sits beside the one before it: "Orientation" 0 none, 1 horizontal, 2 vertical.
enum class DockOrientation { None = 0, Horizontal = 1, Vertical = 2 };

// Where a client goes in a side-by-side host: the platform's alignment values.
enum class DockAlign { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4, Client = 5 };

// Each byte as two upper-case hex digits.
std::string StrToHexDigits(std::string_view bytes);
// Pairs of hex digits back to bytes; an odd last character is ignored, a pair that is not hex
// makes the whole result empty.
std::string HexDigitsToStr(std::string_view digits);
// A value of any length; our INI reader has no buffer to grow.
std::string ReadLongIniString(const IniFile &ini, std::string_view section, std::string_view key,
                              std::string_view defaultValue);

// One counter per host class: a new host takes counter + 1, so the first is 2; numbers are
// never reused in a run.
class HostNumbers {
public:
    int Next() { return ++m_counter; }
    // Raises the counter to number when it is lower.
    void ReserveTag(int number)
    {
        if (m_counter < number)
            m_counter = number;
    }
    int Counter() const { return m_counter; }

private:
    int m_counter = 1;
};
// Host numbers read from a file outside this range are not trusted.
inline constexpr int kMaxHostNumber = 100000;
constexpr bool IsValidHostNumber(int number) { return number >= 1 && number <= kMaxHostNumber; }

struct CaptionClient {
    std::string caption;
    bool visible = false;
};
// The visible clients' captions other than the excluded one (an index, -1 none), joined by ", ".
std::string JoinCaptions(const std::vector<CaptionClient> &clients, int excluded);

// Opening a panel: its size and what it remembers afterwards.
struct PanelOpening {
    int size = 0;
    int remembered = 0;
};
// The remembered size, or a quarter of the client width (left, right; then remembered) or
// height (bottom; not remembered) when that is at most 1.
PanelOpening OpenPanelSize(DockPanel panel, int remembered, int clientWidth, int clientHeight);

// Where a form sits, as far as its visibility goes.
enum class DockSiteKind { Floating, Panel, TabHost, ConjoinHost, PageControl, Other };
struct DockVisibility {
    DockSiteKind site = DockSiteKind::Floating;
    bool formVisible = false;
    bool hostVisible = false; // the host, or the page control's window
    int panelWidth = 0;
    int panelHeight = 0;
};
bool IsDockFormVisible(const DockVisibility &form);

struct DockRect {
    int left = 200;
    int top = 200;
    int width = 200;
    int height = 200;
    bool operator==(const DockRect &) const = default;
};

// A zone of a dock site under a drop point, with the rectangle shown for it (client coordinates).
struct DockZone {
    DockAlign zone = DockAlign::None;
    DockRect shown{0, 0, 0, 0};
};
// The zone of point (x, y) in a client of width x height: the left and right fifths, the top
// and bottom fifths between them, the centre; rectangles are half-open, sizes divide as integers.
DockZone GetDockZone(int width, int height, int x, int y);

// The grabber band of a docked window, in 2-pixel strips of a gradient from colour A to G.
inline constexpr int kGrabberSize = 12;
struct GrabberRgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const GrabberRgb &) const = default;
};
struct GrabberStrip {
    DockRect rect{0, 0, 0, 0};
    GrabberRgb colour;
    bool operator==(const GrabberStrip &) const = default;
};
// The strips filling band: left to right for a horizontal band, bottom to top for a vertical
// one. Strip k from the start edge has weight (2k + 1) / extent, each channel
// A + (G - A) x weight rounded; an extent that is not positive gives weight 0. Strips never
// leave the band, and an empty band has none.
std::vector<GrabberStrip> GrabberStrips(const DockRect &band, bool vertical, GrabberRgb a, GrabberRgb g);

// A form's place as a desktops section holds it.
struct FormPlacement {
    enum class Kind {
        Missing,     // docked, but no section: the caller docks the form by default
        Float,       // floats at bounds
        Panel,       // on the panel hostTag with orientation
        KeepParent,  // "TPanel" with another tag: stays where it is, visibility set
        TabHost,     // page of tab host number hostTag
        ConjoinHost, // client of side-by-side host number hostTag
        Custom,      // the form's own RestoreCustomDock with hostTag
        Unchanged,   // another class: nothing is changed
    };
    Kind kind = Kind::Missing;
    DockRect bounds;
    bool visible = true;
    int hostTag = 1;
    DockOrientation orientation = DockOrientation::None;
    DockRect hostBounds;
    bool hostVisible = false;
    int tabHostPanel = -1; // the tab host's own panel, -1 floating
};
// The decision of LoadFormLayout over the section; currentVisibility is used instead of
// "Visible" when given.
FormPlacement ReadFormPlacement(const IniFile &ini, std::string_view section,
                                std::optional<bool> currentVisibility);

// A form's place as SaveFormLayout writes it.
struct SavedPlacement {
    DockSiteKind site = DockSiteKind::Floating;
    int siteTag = 0;           // panel tag, host number or the custom site's tag
    DockRect bounds;           // the form's
    bool visible = false;
    DockOrientation orientation = DockOrientation::None; // on a panel
    DockRect hostBounds;       // tab and side-by-side hosts
    bool hostVisible = false;
    int tabHostPanel = -1;     // a tab host's own panel, -1 floating
};
// Writes "Docked" and then the rest; a failure after "Docked" is ignored.
void WriteFormPlacement(IniFile &ini, std::string_view section, const SavedPlacement &placement);

// A panel's "Data": its clients by object name, in order, with split direction and size.
struct PanelDataEntry {
    std::string name;
    DockOrientation orientation = DockOrientation::None;
    int width = 0;
    int height = 0;
    bool operator==(const PanelDataEntry &) const = default;
};
// The raw record (before the hex wrapping); names with a line break are left out.
std::string EncodePanelData(const std::vector<PanelDataEntry> &entries);
// Nothing for a record that is not ours or is damaged.
std::optional<std::vector<PanelDataEntry>> DecodePanelData(std::string_view bytes);

} // namespace qvx
