// The SX project wizard without its window: the device list and the driver table, the pin
// table that the pages fill, the oscillator choices, the Timer 0, Timer 1/2 and comparator
// calculations, and the code each page contributes to the two files the wizard writes.
// The dialog holds one TSxWizard, copies its controls into Settings and calls the page
// refreshers; everything it shows comes back from here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/devicerecord.h"

namespace qvx {

inline constexpr int kSxCompilerId = 4;
inline constexpr std::size_t kMaxSxDrivers = 101;
inline constexpr std::size_t kMaxSxPins = 61;
inline constexpr std::size_t kMaxSxIdentifiers = 150;

// "I/O Type" of a pin; drivers may set other values (a kind digit is taken as its value).
enum SxPinKind : int {
    kSxTtlInput = 0,
    kSxCmosInput = 1,
    kSxStInput = 2,
    kSxOutput = 3,
    kSxInputOutput = 4,
    kSxNotUsed = 5,
};
inline constexpr int kSxKindUnchanged = 255;

struct SxPin {
    std::string Name;        // port letter and bit digit, "A0"
    std::string Identifiers; // "PIN_A0" and what was added after ","
    int Kind = kSxTtlInput;
    bool PullUp = false;
    bool Locked = false;
};

struct SxDriver {
    std::string Include;     // #include <Include>
    std::string InitCall;    // written into main()
    std::string DisplayName; // the "Standard Drivers" entry
    bool Listed = false;     // the line had a display field
    std::string PinSpec;     // comma-separated items, ending in ","
};

// The SX parts (compiler id 4) of a device file, sorted; the file layer's IoError when the
// file is missing or unreadable.
std::vector<std::string> ReadSxDeviceList(const std::string &fileName);
// At most kMaxSxDrivers entries in file order; a missing file gives none.
std::vector<SxDriver> ReadSxDriverTable(const std::string &fileName);

// n in tenths of a microsecond / of a nanosecond, as the timer pages show times.
std::string FormatTenthsOfMicroseconds(std::int64_t n);
std::string FormatTenthsOfNanoseconds(std::int64_t n);

enum class SxTimerMode { Timer, Pwm, CaptComp };

// One of the Timer 1 and Timer 2 panels of the "Other" page: its controls and what it shows.
struct SxTimerPanel {
    SxTimerMode Mode = SxTimerMode::Timer;
    bool External = false;
    int Prescale = -1; // 0 "None", 1 "/ 2" ... 7 "/ 128"; -1 when nothing is chosen
    double Compare1 = 0;
    double Compare2 = 0;
    double GoalFrequency = 1000000; // 1 to 100000000 Hz
    double Duty = 50;               // percent
    bool RisingEdge = true;         // edge "Rising", else "Falling"
    // Shown by the last recalculation.
    bool CompareVisible = false;
    bool GoalVisible = false;
    bool ExternalVisible = true;
    bool EdgeVisible = false;
    bool PrescaleVisible = true;
    bool SourceVisible = false;
    std::array<std::string, 3> Lines;
};

// Everything the seven pages set, with the dialog's defaults.
struct SxWizardSettings {
    std::string Device = "SX28AC";
    std::int64_t Clock = 20000000;
    int Oscillator = 2; // index into OscillatorChoices
    bool FiveBitPointers = false;
    bool RestartWdtInDelay = false;
    int Wdt = 0; // index into kSxWdtChoices: 0 "Not used", 1 "18 ms" ... 8 "2304 ms"

    bool UseRs232 = true;
    double Baud = 9600; // at most 300000
    int Parity = 0;     // "None", "Even", "Odd"
    std::string XmitPin, RcvPin;
    bool UseI2c = false;
    std::string SdaPin, SclPin;

    bool Timer0External = false;
    double Timer0Frequency = 0;
    int Timer0Resolution = 1; // index of "1", "2", "4" ... "256"

    std::array<SxTimerPanel, 2> Timers = [] {
        std::array<SxTimerPanel, 2> timers;
        timers[0].Compare1 = 1;
        return timers;
    }();
    int ComparatorMode = 0; // 0 off, 1 on, 2 on with output on B0

    // The "Interrupts" page.
    bool Timer0Overflow = false;
    std::array<bool, 2> TimerOverflow{}, TimerCompare{}, TimerCapture{};
    bool OneIsrForAny = false;
    std::array<bool, 8> ExternalB{};    // "External interrupt on B0" ... "B7"
    std::array<bool, 8> FallingEdgeB{}; // their "Falling Edge" boxes

    std::vector<bool> CheckedDrivers; // by driver table index
    std::string MainFileName;
};

inline constexpr std::array<std::string_view, 9> kSxWdtChoices = {
    "Not used", "18 ms", "36 ms", "72 ms", "144 ms", "288 ms", "576 ms", "1152 ms", "2304 ms"};
inline constexpr std::array<std::string_view, 7> kSxPageNames = {
    "General", "Communications", "Timers", "Other", "Interrupts", "Drivers", "I/O Pins"};

class TSxWizard {
public:
    // Reads the device list (GetVircDir + "devices.dat", IoError when it cannot be read) and
    // the driver table (GetVircDir + "drivers.dat") and refreshes Timer 0, as the form does
    // when it is made. update_general_page is the caller's next step.
    TSxWizard();

    SxWizardSettings Settings;
    std::vector<std::string> DeviceList;
    std::vector<SxDriver> Drivers;
    std::vector<std::string> OscillatorChoices;
    std::vector<SxPin> Pins;
    std::vector<std::string> PinNames; // the transmit, receive, SDA and SCL lists

    // Timer 0 as the "Timers" page shows it.
    bool Timer0FrequencyEditable = false;
    std::array<bool, 9> Timer0ResolutionEnabled{};
    std::array<std::string, 9> Timer0ResolutionTexts;
    std::string Timer0OverflowText;

    bool TimerPanelsVisible = false;
    bool TimerInterruptsEnabled = false; // the six boxes of timers 1 and 2
    std::string ComparatorText = "off";

    // Messages for the user ("Can not allocate all pins"); kept in Messages when unset.
    std::function<void(const std::string &)> ShowMessage;
    std::vector<std::string> Messages;

    // The device found by the last update_general_page; none before or when not found.
    const std::optional<DeviceRecord> &Device() const { return m_device; }
    bool DeviceHasTimers() const;

    // Page refreshers.
    void update_general_page();
    void update_timers_page();
    void update_other_page();
    void update_interrupts_page();
    void update_iopins_page();
    // The page on show; the General page has no refresher.
    void ShowPage(std::string_view name);
    // Runs the refresher of every page not shown yet, in page order, so that the files depend
    // on the settings alone and not on which pages the user happened to open (the defaults of
    // a page, such as the transmit pin's kind or the timers' compare values, are applied by
    // its refresher).
    void ShowPagesNotShown();

    void SetOscillator(int index); // choices 4 to 11 set the clock
    // The comparator's spin button.
    void ComparatorUp();
    void ComparatorDown();
    // Recalculates one timer panel (0 or 1) after a change of its controls.
    void RecalculateTimer(int timer);

    // Pin operations; a pin name not in the table is ignored.
    void AddPortPins(char port, std::uint8_t mask);
    void AssignPinFunction(const std::string &pin, const std::string &function, int kind);
    void AddPinName(const std::string &pin, const std::string &identifier, int kind, bool lock);
    std::string PinIdentifier(const std::string &pin) const;
    std::string AllocatePin(int kind); // empty when the table holds no pin
    void AssignDriverPins();
    SxPin *FindPin(std::string_view name);
    const SxPin *FindPin(std::string_view name) const;

    // The generators: section 1 the header file, 2 the C file before main(), 3 inside main().
    std::string GeneralCode(int section) const;
    std::string PinsCode(int section) const;
    std::string AnalogCode(int section) const;
    std::string CommunicationsCode(int section) const;
    std::string TimersCode(int section) const;
    std::string OtherCode(int section) const;
    std::string DriversCode(int section) const;
    std::string InterruptsCode(int section) const;
    // The generator of a page by its name; empty for any other name.
    std::string PageCode(std::string_view page, int section) const;
    // The "View Code" text of a page: each non-empty section after its heading.
    std::string ViewCode(std::string_view page) const;

    // The contents of the main file (including headerFile) and of the header file.
    std::string MainFileText(const std::string &headerFile) const;
    std::string HeaderFileText() const;
    // Writes both files beside each other and returns the header's name; IoError on failure.
    std::string WriteFiles(const std::string &mainFile) const;

private:
    void message(const std::string &text);
    void rebuildPins();
    std::string oscillatorKeyword() const;
    std::string sectionTexts(int section) const;

    std::optional<DeviceRecord> m_device;
    std::array<bool, 2> m_recalculating{};
    std::array<bool, kSxPageNames.size()> m_shown{}; // by page, in kSxPageNames order
};

// The main file name as the wizard takes it: ".c" added when the name part has no extension.
std::string SxMainFileName(const std::string &chosen);
// The main file with its extension replaced by ".h".
std::string SxHeaderFileName(const std::string &mainFile);
// Appends text to a file's contents cut at each CR as lines (the character after a CR is
// skipped), each ended by LF; empty text appends nothing.
void WriteTextLines(std::string &file, std::string_view text);

} // namespace qvx
