/*
 * Holds the state of a wizard that gathers device, clock, pin, timer and driver choices in
 * Settings and turns them into a C main file and its header. Choosing a device loads m_device and
 * rebuilds Pins; the later page updates work out texts and enabled controls from Settings, and the
 * I/O pins update hands pins to functions and drivers. The code methods take a section number, 1
 * for the header, 2 for before main() and 3 for inside it, and return CRLF text. They read
 * Settings and Pins as they stand, so the page updates have to run before the files are written.
 */
#include "ide/build/core/zdwsxwiz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/devicedatabasefile.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/fileio.h"
#include "platform/ioerror.h"

namespace qvx {

namespace {

constexpr char kPorts[] = {'A', 'B', 'C', 'D', 'E'};
constexpr std::size_t kPeripheralTimers = 1181; // timers 1 and 2 present

constexpr std::string_view kCrLf = "\r\n";

// Halves round away from zero, so 2.5 gives 3.
std::int64_t roundToInt(double value)
{
    return std::llround(value);
}

// n with a "." before its last digit and no leading zero: 5 gives ".5", 123 gives "12.3".
std::string withOneDecimal(std::int64_t n)
{
    std::string digits = std::to_string(n);
    if (digits.size() == 1)
        return "." + digits;
    digits.insert(digits.size() - 1, ".");
    return digits;
}

// m counts tenths of the unit. Above 999 the last digit is cut off, not rounded: 2559 gives "255
// us", while 999 gives "99.9 us".
std::string scaled(std::int64_t m, const char *unit)
{
    return (m > 999 ? std::to_string(m / 10) : withOneDecimal(m)) + " " + unit;
}

// Generated code is built with CRLF line ends; WriteTextLines turns them into single line feeds
// when the files are put together.
std::string line(std::string_view text)
{
    return std::string(text) + std::string(kCrLf);
}

std::string truncated(std::string text, std::size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

std::string numberText(double value)
{
    return std::to_string(roundToInt(value));
}

// The name part of a path, after the last '/'.
std::size_t namePartStart(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// A dot in a folder name is not an extension: "out.d/main" gives npos, because its dot lies before
// the name part.
std::size_t extensionDot(const std::string &path)
{
    const auto dot = path.find_last_of('.');
    return dot == std::string::npos || dot < namePartStart(path) ? std::string::npos : dot;
}

// Each fixed choice begins with its keyword and a blank, which lets oscillatorKeyword cut the
// keyword back out of the text the user picked.
struct OscillatorText {
    std::string_view keyword;
    std::string_view choice;
};
constexpr OscillatorText kFixedOscillators[] = {
    {"LP", "LP - <= 200 khz clock"},
    {"XT", "XT - <= 4 mhz clock"},
    {"HS", "HS - 4-20 mhz clock"},
    {"RC", "RC - Resistor/Capacitor <= 4 mhz"},
};
constexpr OscillatorText kInternalFrequencies[] = {
    {"INT4MHZ", "4 Mhz"},     {"INT2MHZ", "2 Mhz"},     {"INT1MHZ", "1 Mhz"},
    {"INT500KHZ", "500 khz"}, {"INT250KHZ", "250 Khz"}, {"INT125MHZ", "125 Khz"},
    {"INT62KHZ", "62.5 Khz"}, {"INT31KHZ", "31.25 Khz"},
};
// Clock rates in Hz, in the same order as kInternalFrequencies; SetOscillator indexes this table
// by position, so both must change together.
constexpr std::int64_t kInternalClocks[] = {4000000, 2000000, 1000000, 500000,
                                            250000,  125000,  62500,   31250};

std::optional<std::string> oscillatorChoice(const std::string &text)
{
    for (const OscillatorText &fixed : kFixedOscillators)
        if (text == fixed.keyword)
            return std::string(fixed.choice);
    // The length test comes first because front() and back() need a string that is not empty.
    if (text.size() < 2 || text.front() != 'I' || text.back() != 'Z')
        return std::nullopt;
    std::string choice = text + " - Internal ";
    for (const OscillatorText &internal : kInternalFrequencies)
        if (text == internal.keyword)
            choice += internal.choice;
    return choice;
}

// The pin number the compiler's headers give: A0 = 40, B0 = 48 ... E0 = 72.
int pinNumber(const std::string &name)
{
    // C4 gives 8 * 67 + 52 - 528 = 60. The name must have at least two characters, a port letter
    // and a bit digit.
    return 8 * static_cast<unsigned char>(name[0]) + static_cast<unsigned char>(name[1]) - 528;
}

// Only for pins in use: PinsCode writes "0" for an unused pin itself, since the default branch
// here would make it an output.
const char *modeKeyword(int kind)
{
    switch (kind) {
    case kSxTtlInput:
    case kSxInputOutput:
        return "mTTLIN";
    case kSxCmosInput:
        return "mCMOSIN";
    case kSxStInput:
        return "mSTIN";
    default:
        return "mOUTPUT";
    }
}

// The pins of the timer panels: capture 1, capture 2, output, external input.
struct TimerPins {
    const char *capture1;
    const char *capture2;
    const char *output;
    const char *input;
};
// Indexed by timer, 0 for timer 1 and 1 for timer 2.
constexpr TimerPins kTimerPins[] = {{"B4", "B5", "B6", "B7"}, {"C0", "C1", "C2", "C3"}};

// A driver pin item: kind digit, selector, identifier from the fourth character.
struct DriverItem {
    int kind = 0;
    std::string selector; // "B3", "SD", "SC" or "N" + one character
    std::string identifier;
};

// Reads "1B3LED" as an output on B3 named LED. Items shorter than three characters or without a
// leading digit are dropped; an item of exactly three has an empty identifier.
std::optional<DriverItem> parseDriverItem(const std::string &item)
{
    if (item.size() < 3 || item[0] < '0' || item[0] > '9')
        return std::nullopt;
    DriverItem parsed;
    const int digit = item[0] - '0';
    // Digits 1 and 2 are translated to the output and input/output kinds; other digits are used
    // directly as the kind value.
    parsed.kind = digit == 1 ? kSxOutput : digit == 2 ? kSxInputOutput : digit;
    parsed.selector = item.substr(1, 2);
    parsed.identifier = item.substr(3);
    return parsed;
}

// Only items closed by a comma are read, so text after the last comma is ignored.
// ReadSxDriverTable appends the comma that makes the last item count.
std::vector<DriverItem> driverItems(const std::string &spec)
{
    std::vector<DriverItem> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = spec.find(',', start)) != std::string::npos;
         start = comma + 1) {
        if (auto item = parseDriverItem(spec.substr(start, comma - start)))
            items.push_back(std::move(*item));
    }
    return items;
}

// Accepts ports A to G, though rebuildPins creates pins for A to E only; a name with no pin is
// passed over later, when AddPinName fails to find it.
bool isFixedPin(const std::string &selector)
{
    return selector.size() == 2 && selector[0] >= 'A' && selector[0] <= 'G' && selector[1] >= '0' &&
           selector[1] <= '9';
}

} // namespace

// Keeps the names of records that carry the SX compiler's id, sorted by name rather than in file
// order.
std::vector<std::string> ReadSxDeviceList(const std::string &fileName)
{
    DeviceDatabaseFile file(fileName);
    std::vector<std::string> names;
    DeviceRecord record;
    while (!file.atEnd()) {
        file.read(record);
        if (record.compilerId() == kSxCompilerId)
            names.push_back(record.name());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads one driver per line as include|init call|display name|pin items. A file that cannot be
// read gives an empty table, blank lines are skipped, and reading stops at kMaxSxDrivers.
std::vector<SxDriver> ReadSxDriverTable(const std::string &fileName)
{
    std::vector<SxDriver> drivers;
    const auto bytes = readFileBytes(fileName);
    if (!bytes)
        return drivers;
    const std::string &text = *bytes;
    for (std::size_t start = 0; start < text.size() && drivers.size() < kMaxSxDrivers;) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string lineText = text.substr(start, end - start);
        // Steps over CRLF as one line end and over a lone CR or LF as one character. At the end of
        // the text this moves start past the size, which ends the loop.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (lineText.empty())
            continue;
        SxDriver driver;
        std::array<std::string, 3> fields;
        std::size_t from = 0;
        std::size_t count = 0;
        for (; count < 3; ++count) {
            const auto bar = lineText.find('|', from);
            // With no further bar the field takes the rest of the line, because npos is passed on
            // as the length.
            fields[count] = lineText.substr(from, bar == std::string::npos ? bar : bar - from);
            if (bar == std::string::npos) {
                // Leaves nothing for the pin items. The count still goes up for the field just
                // read, so a line with two bars has its three fields and is listed, while one with
                // a single bar is not.
                from = lineText.size();
                ++count;
                break;
            }
            from = bar + 1;
        }
        driver.Include = truncated(fields[0], 20);
        driver.InitCall = truncated(fields[1], 40);
        driver.Listed = count >= 3;
        driver.DisplayName = fields[2];
        // Everything after the third bar is pin items, further bars included. The comma is added
        // before the cut to 150, so in a longer list an item broken by the cut has no closing
        // comma and driverItems leaves it out.
        driver.PinSpec = truncated(lineText.substr(std::min(from, lineText.size())) + ",", 150);
        drivers.push_back(std::move(driver));
    }
    return drivers;
}

// Up to 9990 the value stays in microseconds, 2560 giving "256 us"; above that it is divided down
// to tenths of a millisecond, 32768 giving "3.2 ms".
std::string FormatTenthsOfMicroseconds(std::int64_t n)
{
    if (n > 9990)
        return scaled(n / 1000, "ms");
    return scaled(n, "us");
}

// Works like the microsecond version with one more step: 500 gives "50.0 ns", 2500000 gives "250
// us", and values from 9990001 are shown in milliseconds.
std::string FormatTenthsOfNanoseconds(std::int64_t n)
{
    if (n >= 9990001)
        return scaled(n / 1000000, "ms");
    if (n > 9990)
        return scaled(n / 1000, "us");
    return scaled(n, "ns");
}

std::string SxMainFileName(const std::string &chosen)
{
    return extensionDot(chosen) == std::string::npos ? chosen + ".c" : chosen;
}

// Swaps the extension for ".h", so "main.c" gives "main.h"; a name without an extension just gets
// ".h" added.
std::string SxHeaderFileName(const std::string &mainFile)
{
    const std::size_t dot = extensionDot(mainFile);
    return (dot == std::string::npos ? mainFile : mainFile.substr(0, dot)) + ".h";
}

// Appends text to file with each CRLF turned into one line feed. A last line without an ending
// gets one too, and empty text adds nothing.
void WriteTextLines(std::string &file, std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos) {
            file.append(text.substr(start)).push_back('\n');
            return;
        }
        file.append(text.substr(start, cr - start)).push_back('\n');
        // Skips two characters because every carriage return in the text is taken to be followed
        // by a line feed.
        start = cr + 2;
    }
}

// ---------------------------------------------------------------------------------------------

TSxWizard::TSxWizard()
{
    DeviceList = ReadSxDeviceList(GetVircDir() + "devices.dat");
    Drivers = ReadSxDriverTable(GetVircDir() + "drivers.dat");
    // Runs parallel to Drivers, one check mark per entry. Code that reads it still tests the size,
    // as Settings can be replaced from outside.
    Settings.CheckedDrivers.assign(Drivers.size(), false);
    update_timers_page();
}

// Hands the text to the ShowMessage callback, or keeps it in Messages while no callback is set.
void TSxWizard::message(const std::string &text)
{
    if (ShowMessage)
        ShowMessage(text);
    else
        Messages.push_back(text);
}

// False until a device has been found, so the timer panels, their pins and their setup calls all
// stay out until then.
bool TSxWizard::DeviceHasTimers() const
{
    return m_device && m_device->peripheralByte(kPeripheralTimers) != 0;
}

// Loads the device named in Settings, then resets what depends on it: oscillator choices, pins and
// the default communication pins. When the device is not found, the previous device and its lists
// stay as they were.
void TSxWizard::update_general_page()
{
    // The wizard's own device file; the rest of the program keeps the database it uses.
    const std::string inForce = GetDeviceDatabaseFile();
    SetDeviceDatabaseFile(GetUtilsDir() + "devices.dat");
    std::optional<DeviceRecord> found = FindDevice(Settings.Device);
    std::vector<std::string> choices;
    if (found) {
        for (int n = 1; n <= 20; ++n)
            if (auto choice = oscillatorChoice(GetHeaderString(n)))
                choices.push_back(std::move(*choice));
    }
    // The header strings are collected above, while the wizard's file is still set. The earlier
    // file is put back before the early return, so a device that is not found does not leave the
    // rest of the program on the wizard's database.
    SetDeviceDatabaseFile(inForce);
    if (!found)
        return;

    m_device = std::move(found);
    OscillatorChoices = std::move(choices);
    Settings.Oscillator = 2;
    // Must come before the default pins are picked, because FindPin searches Pins.
    rebuildPins();
    PinNames.clear();
    for (const SxPin &pin : Pins)
        PinNames.push_back(pin.Name);
    // Takes the wanted pin if the device has it, else the fallback, else an empty name. An empty
    // name matches no pin, so later assignments to it do nothing.
    const auto pick = [&](const char *wanted, const char *fallback) {
        return FindPin(wanted) ? std::string(wanted)
                               : FindPin(fallback) ? std::string(fallback) : std::string();
    };
    Settings.XmitPin = pick("C6", "A3");
    Settings.RcvPin = pick("C7", "A2");
    Settings.SdaPin = pick("C4", "B6");
    Settings.SclPin = pick("C3", "B7");
    Settings.Parity = 0;
}

// Indexes 4 to 11 are read as the eight internal frequencies and set the clock too: 4 gives
// 4000000 and 11 gives 31250. Other indexes leave the clock as the user entered it.
void TSxWizard::SetOscillator(int index)
{
    Settings.Oscillator = index;
    if (index >= 4 && index <= 11)
        Settings.Clock = kInternalClocks[index - 4];
}

// Throws away names, kinds and locks along with the pins, and makes pointers from FindPin invalid.
// Pins come out in port order, low bit first, which is also the order AllocatePin tries them in.
void TSxWizard::rebuildPins()
{
    Pins.clear();
    if (!m_device)
        return;
    for (const char port : kPorts)
        AddPortPins(port, m_device->portMask(port));
}

// Adds a pin for each bit set in mask, so 0x0F on port A gives A0 to A3, and stops when Pins holds
// kMaxSxPins. Each pin starts with its own "PIN_" name as first identifier.
void TSxWizard::AddPortPins(char port, std::uint8_t mask)
{
    for (int bit = 0; bit < 8 && Pins.size() < kMaxSxPins; ++bit) {
        if (!(mask >> bit & 1))
            continue;
        SxPin pin;
        pin.Name = std::string(1, port) + static_cast<char>('0' + bit);
        pin.Identifiers = "PIN_" + pin.Name;
        Pins.push_back(std::move(pin));
    }
}

SxPin *TSxWizard::FindPin(std::string_view name)
{
    for (SxPin &pin : Pins)
        if (pin.Name == name)
            return &pin;
    return nullptr;
}

const SxPin *TSxWizard::FindPin(std::string_view name) const
{
    // The cast only reuses the search, which changes nothing, and the result is const again.
    return const_cast<TSxWizard *>(this)->FindPin(name);
}

// Marks a pin as taken by a peripheral. The function is stored in parentheses, as in
// "PIN_C6,(RS232_XMIT)", which tells PinsCode that it is a label and not a name to define. A name
// that matches no pin is ignored.
void TSxWizard::AssignPinFunction(const std::string &name, const std::string &function, int kind)
{
    SxPin *pin = FindPin(name);
    if (!pin)
        return;
    const std::string marked = "(" + function + ")";
    // A function already listed is not added twice, but the kind and the lock are set again either
    // way.
    if (pin->Identifiers.find(marked) == std::string::npos)
        pin->Identifiers = truncated(pin->Identifiers + "," + marked, kMaxSxIdentifiers);
    pin->Kind = kind;
    pin->Locked = true;
}

// Adds a driver's own name for a pin, which PinsCode later writes as a #define. Unlike
// AssignPinFunction it does not look for duplicates, so it relies on update_iopins_page starting
// from fresh pins.
void TSxWizard::AddPinName(const std::string &name, const std::string &identifier, int kind,
                           bool lock)
{
    SxPin *pin = FindPin(name);
    if (!pin)
        return;
    pin->Identifiers = truncated(pin->Identifiers + "," + identifier, kMaxSxIdentifiers);
    if (kind != kSxKindUnchanged)
        pin->Kind = kind;
    pin->Locked = lock;
}

// The first name in the list, "PIN_C6" for an untouched C6, or an empty string when the device has
// no such pin.
std::string TSxWizard::PinIdentifier(const std::string &name) const
{
    const SxPin *pin = FindPin(name);
    if (!pin)
        return {};
    return pin->Identifiers.substr(0, pin->Identifiers.find(','));
}

// Finds the first unlocked pin that suits the kind. An input/output request needs a pin already of
// that kind, an input request takes a pin whose kind is below kSxOutput, and other requests take
// the first unlocked pin. The pin is not locked here; that is left to the caller.
std::string TSxWizard::AllocatePin(int kind)
{
    const auto fits = [kind](const SxPin &pin) {
        if (pin.Locked)
            return false;
        if (kind == kSxInputOutput)
            return pin.Kind == kSxInputOutput;
        if (kind >= kSxTtlInput && kind <= kSxStInput)
            return pin.Kind < kSxOutput;
        return true;
    };
    for (SxPin &pin : Pins) {
        if (!fits(pin))
            continue;
        // A pin found for an input that is not yet of the wanted kind becomes a Schmitt trigger
        // input, whichever input kind was asked for.
        if (kind >= kSxTtlInput && kind <= kSxStInput && pin.Kind != kind)
            pin.Kind = kSxStInput;
        return pin.Name;
    }
    message("Can not allocate all pins");
    // A device without pins has no first pin to fall back on.
    return Pins.empty() ? std::string() : Pins.front().Name;
}

// Gives the checked drivers their pins in two passes. Fixed pins and the I2C pins of all drivers
// go first, so that the free pins handed out in the second pass cannot be ones another driver has
// locked by name.
void TSxWizard::AssignDriverPins()
{
    const auto checkedDrivers = [this](auto &&each) {
        for (std::size_t i = 0; i < Drivers.size(); ++i)
            if (i < Settings.CheckedDrivers.size() && Settings.CheckedDrivers[i])
                for (const DriverItem &item : driverItems(Drivers[i].PinSpec))
                    each(item);
    };
    checkedDrivers([this](const DriverItem &item) {
        // Fixed pins are locked, while the data and clock pins are left unlocked by drivers that
        // name them.
        if (isFixedPin(item.selector))
            AddPinName(item.selector, item.identifier, item.kind, true);
        else if (item.selector == "SD")
            AddPinName(Settings.SdaPin, item.identifier, item.kind, false);
        else if (item.selector == "SC")
            AddPinName(Settings.SclPin, item.identifier, item.kind, false);
    });
    checkedDrivers([this](const DriverItem &item) {
        // A selector always has two characters, as parseDriverItem rejects shorter items, so both
        // can be read directly.
        if (item.selector[0] != 'N')
            return;
        const std::string pin = AllocatePin(item.kind);
        // Keeps the kind AllocatePin left on the pin. Only an "NS" item locks it; after any other
        // "N" item the same pin can be handed out again.
        if (!pin.empty())
            AddPinName(pin, item.identifier, kSxKindUnchanged, item.selector[1] == 'S');
    });
}

// Recalculates the timer 0 controls from the clock, the watchdog choice and the resolution, so it
// has to run again after any of them changes.
void TSxWizard::update_timers_page()
{
    Timer0FrequencyEditable = Settings.Timer0External;
    if (!Settings.Timer0External)
        Settings.Timer0Frequency = static_cast<double>(Settings.Clock) / 4;
    // Timer 0 and the watchdog share one prescaler. With Wdt at 0 or 1 timer 0 has it and
    // resolutions from 1 up can be chosen; with a higher Wdt the watchdog has it and only
    // resolution 0 is left.
    const bool prescalerForTimer0 = Settings.Wdt <= 1;
    for (std::size_t k = 0; k < Timer0ResolutionEnabled.size(); ++k)
        Timer0ResolutionEnabled[k] = prescalerForTimer0 ? k != 0 : k == 0;
    if (prescalerForTimer0 && Settings.Timer0Resolution == 0)
        Settings.Timer0Resolution = 1;
    if (!prescalerForTimer0)
        Settings.Timer0Resolution = 0;
    // A frequency of zero counts as 1 Hz to keep the divisions below defined.
    const double f = Settings.Timer0Frequency == 0 ? 1 : Settings.Timer0Frequency;
    for (std::size_t k = 0; k < Timer0ResolutionTexts.size(); ++k)
        Timer0ResolutionTexts[k] =
            FormatTenthsOfMicroseconds(roundToInt(10000000.0 / f * static_cast<double>(1 << k)));
    // Overflows per second of the 8-bit counter: 5000000 / 256 is 19531, and shifted by a
    // resolution of 1 it is 9765, so the text below is "102 us". At low frequencies this reaches
    // 0, which is why the division uses at least 1.
    const std::int64_t counts = static_cast<std::int64_t>(f) / 256 >> Settings.Timer0Resolution;
    Timer0OverflowText = FormatTenthsOfMicroseconds(10000000 / std::max<std::int64_t>(1, counts));
}

void TSxWizard::update_other_page()
{
    // Set before the calls below, since RecalculateTimer returns at once while the panels are
    // hidden.
    TimerPanelsVisible = DeviceHasTimers();
    if (TimerPanelsVisible) {
        RecalculateTimer(0);
        RecalculateTimer(1);
    }
    static constexpr const char *kComparatorTexts[] = {"off", "ON", "B0,ON"};
    ComparatorText = kComparatorTexts[std::clamp(Settings.ComparatorMode, 0, 2)];
}

void TSxWizard::ComparatorUp()
{
    Settings.ComparatorMode = (Settings.ComparatorMode + 1) % 3;
    update_other_page();
}

void TSxWizard::ComparatorDown()
{
    // Adding 2 steps back by one modulo 3 without a negative value, so 0 wraps round to 2.
    Settings.ComparatorMode = (Settings.ComparatorMode + 2) % 3;
    update_other_page();
}

// Brings one panel in line with its mode: which controls are visible, the compare values and
// prescaler where the mode dictates them, and the explaining lines. OtherCode later writes the
// panel's Compare and Prescale values as they were left here.
void TSxWizard::RecalculateTimer(int timer)
{
    if (!TimerPanelsVisible || m_recalculating[timer])
        return;
    // A nested call for the same timer returns at the test above until the flag is cleared at the
    // end. The breaks below leave only the switch, so each path reaches that line.
    m_recalculating[timer] = true;
    SxTimerPanel &panel = Settings.Timers[timer];
    const TimerPins &pins = kTimerPins[timer];
    const std::string number = std::to_string(timer + 1);
    const std::int64_t clock = Settings.Clock == 0 ? 1 : Settings.Clock;
    // Length of one clock in tenths of a nanosecond: 20 MHz gives 500, which is 50 ns.
    const std::int64_t tick = roundToInt(10000000000.0 / static_cast<double>(clock));
    // A negative shift count would be undefined.
    if (panel.Prescale < 0)
        panel.Prescale = 0;
    std::int64_t div = std::int64_t{1} << panel.Prescale;
    const auto overflowText = [&] {
        // 65536 counts of tenths of a nanosecond, divided by 1000 to get tenths of a microsecond.
        // At 20 MHz without prescaling that is 500 * 65.536 = 32768, shown as "3.2 ms".
        return FormatTenthsOfMicroseconds(roundToInt(static_cast<double>(tick) * 65.536 *
                                                     static_cast<double>(div)));
    };
    // Empties the lines first, so text from another mode does not stay in lines this mode leaves
    // unset.
    panel.Lines = {};
    switch (panel.Mode) {
    case SxTimerMode::Timer:
        panel.CompareVisible = panel.GoalVisible = panel.SourceVisible = false;
        panel.ExternalVisible = true;
        // Plain timer mode lets the counter run its full 16 bits, so both compare values go to the
        // maximum.
        panel.Compare1 = panel.Compare2 = 65535;
        panel.EdgeVisible = panel.External;
        panel.PrescaleVisible = !panel.External;
        if (panel.External) {
            panel.Lines[0] = "Counter mode.";
        } else {
            panel.Lines[0] = "Timer increments every " + FormatTenthsOfNanoseconds(tick * div);
            panel.Lines[1] = "Overflows every " + overflowText();
        }
        break;
    case SxTimerMode::Pwm: {
        panel.CompareVisible = panel.ExternalVisible = panel.EdgeVisible = false;
        panel.PrescaleVisible = panel.SourceVisible = false;
        panel.GoalVisible = true;
        const double goal = std::max(1.0, panel.GoalFrequency);
        // A goal above half the clock cannot be met; two counts keep the values usable.
        const bool tooHigh = goal > static_cast<double>(clock) / 2;
        // Clock counts in one PWM period: 20 MHz and a goal of 1000 Hz give 20000.
        std::int64_t counts = tooHigh ? 2 : roundToInt(static_cast<double>(clock) / goal);
        int prescale = 0;
        // Halves the count and doubles the prescaler until the period fits 16 bits: a goal of 100
        // Hz at 20 MHz goes from 200000 to 100000 to 50000 with a prescaler of 2. After seven
        // steps the count is simply capped at 65535, so a very low goal gives a higher frequency
        // than asked for.
        while (counts > 65535 && prescale < 7) {
            counts /= 2;
            ++prescale;
        }
        panel.Prescale = prescale;
        div = std::int64_t{1} << prescale;
        const std::int64_t m = std::min<std::int64_t>(counts, 65535);
        // Splits the period into high and low counts by the duty in percent: 20000 counts at 25%
        // give 5000 and 15000.
        panel.Compare1 = static_cast<double>(roundToInt(panel.Duty * static_cast<double>(m) / 100));
        panel.Compare2 =
            static_cast<double>(roundToInt(static_cast<double>(m) * (1 - panel.Duty / 100)));
        if (tooHigh) {
            panel.Lines[0] = "Goal frequency too high";
            break;
        }
        // The texts are worked out from the rounded counts, not from the goal, so they show what
        // the chip will really do. Rounding both parts can make their sum differ by one from the
        // period: 3 counts at 50% become 2 and 2.
        const std::int64_t c1 = roundToInt(panel.Compare1);
        const std::int64_t c2 = roundToInt(panel.Compare2);
        const std::int64_t period = std::max<std::int64_t>(1, div * (c1 + c2));
        char duty[32];
        std::snprintf(duty, sizeof duty, "%.2f",
                      100.0 * static_cast<double>(c1) / static_cast<double>(std::max<std::int64_t>(1, c1 + c2)));
        panel.Lines[0] = "PWM - Freq = " + std::to_string(clock / period) + " Hz,  Duty = " + duty + "%";
        panel.Lines[1] = "High for " + FormatTenthsOfNanoseconds(div * tick * c1) + ", Low for " +
                         FormatTenthsOfNanoseconds(div * tick * c2);
        panel.Lines[2] = std::string("Output on pin ") + pins.output + ".";
        break;
    }
    case SxTimerMode::CaptComp:
        panel.CompareVisible = panel.SourceVisible = panel.EdgeVisible = true;
        panel.ExternalVisible = panel.GoalVisible = false;
        panel.PrescaleVisible = true;
        panel.Lines[0] = std::string("When ") + pins.capture1 + " or " + pins.capture2 + " " +
                         (panel.RisingEdge ? "rises" : "falls") + " timer " + number +
                         " value is captured.";
        panel.Lines[1] = "Timer increments every " + FormatTenthsOfNanoseconds(tick * div) +
                         ", Overflows at " + overflowText();
        panel.Lines[2] = "When timer " + number + " reaches " +
                         FormatTenthsOfNanoseconds(div * tick * roundToInt(panel.Compare1)) + " " +
                         pins.output + " is toggled.";
        break;
    }
    m_recalculating[timer] = false;
}

void TSxWizard::update_interrupts_page()
{
    // Asks for the exact value 255, a stricter test than DeviceHasTimers, so a device can show
    // timer panels and still have no timer interrupts.
    TimerInterruptsEnabled = m_device && m_device->peripheralByte(kPeripheralTimers) == 255;
}

// Builds the pin table again from Settings each time, dropping changes made to the pins before.
// Without the fresh start a second visit would add the driver names again.
void TSxWizard::update_iopins_page()
{
    rebuildPins();
    if (Settings.UseRs232) {
        AssignPinFunction(Settings.XmitPin, "RS232_XMIT", kSxOutput);
        AssignPinFunction(Settings.RcvPin, "RS232_RCV", kSxTtlInput);
    }
    if (Settings.UseI2c) {
        AssignPinFunction(Settings.SdaPin, "I2C_SDA", kSxTtlInput);
        AssignPinFunction(Settings.SclPin, "I2C_SCL", kSxTtlInput);
    }
    // Functions bound to particular pins name them directly; on a device without the pin the call
    // does nothing.
    if (Settings.Timer0External)
        AssignPinFunction("A4", "Timer0", kSxTtlInput);
    if (Settings.ComparatorMode != 0) {
        AssignPinFunction("B1", "COMPARE", kSxTtlInput);
        AssignPinFunction("B2", "COMPARE", kSxTtlInput);
        if (Settings.ComparatorMode == 2)
            AssignPinFunction("B0", "COMP_OUT", kSxTtlInput);
    }
    if (DeviceHasTimers()) {
        for (int timer = 0; timer < 2; ++timer) {
            const SxTimerPanel &panel = Settings.Timers[timer];
            const TimerPins &pins = kTimerPins[timer];
            const std::string prefix = "T" + std::to_string(timer + 1);
            if (panel.Mode == SxTimerMode::Pwm)
                AssignPinFunction(pins.output, "PWM" + std::to_string(timer + 1), kSxTtlInput);
            if (panel.Mode == SxTimerMode::CaptComp) {
                AssignPinFunction(pins.capture1, prefix + "_CAPT1", kSxTtlInput);
                AssignPinFunction(pins.capture2, prefix + "_CAPT2", kSxTtlInput);
            }
            if (panel.External)
                AssignPinFunction(pins.input, prefix + "_IN", kSxTtlInput);
        }
    }
    for (int bit = 0; bit < 8; ++bit)
        if (Settings.ExternalB[bit])
            AssignPinFunction("B" + std::to_string(bit), "EXTINT", kSxTtlInput);
    // Comes last because AllocatePin skips locked pins, and the assignments above set those locks.
    AssignDriverPins();
}

// Marks the page as shown and refreshes it where it has something to calculate. An unknown name
// does neither.
void TSxWizard::ShowPage(std::string_view name)
{
    if (const auto page = std::find(kSxPageNames.begin(), kSxPageNames.end(), name);
        page != kSxPageNames.end())
        m_shown[static_cast<std::size_t>(page - kSxPageNames.begin())] = true;
    if (name == "Timers")
        update_timers_page();
    else if (name == "Other")
        update_other_page();
    else if (name == "Interrupts")
        update_interrupts_page();
    else if (name == "I/O Pins")
        update_iopins_page();
}

// Gives pages the user never opened their one refresh, so that for instance the pins are assigned
// before code is generated. Pages shown earlier are not refreshed again, and keep what the user
// changed there.
void TSxWizard::ShowPagesNotShown()
{
    for (std::size_t page = 0; page < kSxPageNames.size(); ++page) {
        if (!m_shown[page])
            ShowPage(kSxPageNames[page]);
    }
}

// --- generated code --------------------------------------------------------------------------

std::string TSxWizard::oscillatorKeyword() const
{
    if (Settings.Oscillator < 0 || static_cast<std::size_t>(Settings.Oscillator) >= OscillatorChoices.size())
        return {};
    const std::string &choice = OscillatorChoices[Settings.Oscillator];
    return choice.substr(0, choice.find(' '));
}

// Writes header lines only, such as "#use delay(clock=20000000)" and "#fuses HS,NOWDT". A Wdt of 1
// switches the watchdog on while leaving the prescaler to timer 0.
std::string TSxWizard::GeneralCode(int section) const
{
    if (section != 1)
        return {};
    std::string text;
    if (Settings.FiveBitPointers)
        text += line("#device *=5");
    text += line("#use delay(clock=" + std::to_string(Settings.Clock) +
                 (Settings.RestartWdtInDelay ? ",RESTART_WDT)" : ")"));
    text += line("#fuses " + oscillatorKeyword() + "," + (Settings.Wdt == 0 ? "NOWDT" : "WDT"));
    return text;
}

// Section 1 defines the pin names, section 2 chooses the I/O method for each port and section 3
// sets the pin modes.
std::string TSxWizard::PinsCode(int section) const
{
    std::string text;
    if (section == 1) {
        for (const SxPin &pin : Pins) {
            std::size_t start = 0;
            while (start <= pin.Identifiers.size()) {
                const std::size_t comma = std::min(pin.Identifiers.find(',', start), pin.Identifiers.size());
                const std::string part = pin.Identifiers.substr(start, comma - start);
                start = comma + 1;
                // Leaves out function labels in parentheses and the pin's own "PIN_" name. On C6,
                // "PIN_C6,(RS232_XMIT),led" therefore gives just "#define led   62".
                if (part.empty() || part[0] == '(' || part == "PIN_" + pin.Name)
                    continue;
                text += line("#define " + part + "   " + std::to_string(pinNumber(pin.Name)));
            }
        }
        return text;
    }
    for (const char port : kPorts) {
        const auto onPort = [port](const SxPin &pin) { return pin.Name[0] == port; };
        if (section == 2) {
            bool used = false;
            bool inputOutput = false;
            for (const SxPin &pin : Pins) {
                if (!onPort(pin))
                    continue;
                used = used || pin.Kind != kSxNotUsed;
                inputOutput = inputOutput || pin.Kind == kSxInputOutput;
            }
            // One input/output pin is enough to put the whole port on standard_io; a port with no
            // used pin gets no line.
            if (used)
                text += line(std::string(inputOutput ? "#use standard_io(" : "#use fast_io(") + port + ")");
        } else if (section == 3 && FindPin(std::string(1, port) + "0")) {
            std::string modes;
            // The call takes its eight modes from bit 7 down to bit 0. Missing and unused pins
            // still need their "0" to keep the later ones in place.
            for (int bit = 7; bit >= 0; --bit) {
                const SxPin *pin = FindPin(std::string(1, port) + static_cast<char>('0' + bit));
                std::string mode = "0";
                if (pin && pin->Kind != kSxNotUsed) {
                    mode = modeKeyword(pin->Kind);
                    if (pin->PullUp && pin->Kind >= kSxTtlInput && pin->Kind <= kSxOutput)
                        mode += "|mPULLUP";
                }
                modes += (bit == 7 ? "" : ",") + mode;
            }
            text += line(std::string("   set_mode_") + port + "(" + modes + ");");
        }
    }
    return text;
}

// The page adds no code in any section; it has the same form as the others so that PageCode and
// sectionTexts can treat it alike.
std::string TSxWizard::AnalogCode(int) const
{
    return {};
}

std::string TSxWizard::CommunicationsCode(int section) const
{
    if (section != 1)
        return {};
    std::string text;
    if (Settings.UseRs232) {
        static constexpr const char *kParity[] = {"N", "E", "O"};
        // Names each pin by its first identifier. If that is a user's own name, its #define comes
        // earlier in the header, because sectionTexts puts the pins before the communications.
        text += line("#use rs232(baud=" + numberText(Settings.Baud) +
                     ",parity=" + kParity[std::clamp(Settings.Parity, 0, 2)] +
                     ",xmit=" + PinIdentifier(Settings.XmitPin) +
                     ",rcv=" + PinIdentifier(Settings.RcvPin) + ")");
    }
    if (Settings.UseI2c)
        text += line("#use i2c(master,sda=" + PinIdentifier(Settings.SdaPin) +
                     ",scl=" + PinIdentifier(Settings.SclPin) + ")");
    return text;
}

std::string TSxWizard::TimersCode(int section) const
{
    if (section != 3)
        return {};
    static constexpr const char *kWdtTimes[] = {"36", "72", "144", "288", "576", "1152", "2304"};
    std::string prescaler;
    // Follows the same split as update_timers_page: with Wdt at 0 or 1 the prescaler text is for
    // timer 0, a resolution of 3 giving RTCC_DIV_8; from 2 up it is for the watchdog, 2 giving
    // WDT_36MS and 8 giving WDT_2304MS.
    if (Settings.Wdt <= 1)
        prescaler = "RTCC_DIV_" + std::to_string(1 << std::clamp(Settings.Timer0Resolution, 1, 8));
    else
        prescaler = std::string("WDT_") + kWdtTimes[std::clamp(Settings.Wdt, 2, 8) - 2] + "MS";
    return line(std::string("   setup_counters(") +
                (Settings.Timer0External ? "RTCC_EXT_L_TO_H" : "RTCC_INTERNAL") +
                (Settings.Timer0Overflow ? "|INT_RTCC" : "") + "," + prescaler + ");");
}

// Writes one setup_timer call per timer when the device has them, and the comparator call in any
// case, even when it is off. Timer 1 as PWM with 5000 and 15000 counts gives
// "setup_timer_1(tPWM,DIV_BY_1,5000,15000);".
std::string TSxWizard::OtherCode(int section) const
{
    if (section != 3)
        return {};
    std::string text;
    if (DeviceHasTimers()) {
        for (int timer = 0; timer < 2; ++timer) {
            const SxTimerPanel &panel = Settings.Timers[timer];
            std::string mode;
            switch (panel.Mode) {
            case SxTimerMode::Timer:
                // The compiler's device headers define these edge names this way round.
                mode = panel.External ? std::string("tEXT") + (panel.RisingEdge ? "|ext_H2L" : "|EXT_L2H")
                                      : "tSW";
                break;
            case SxTimerMode::Pwm:
                mode = "tPWM";
                break;
            case SxTimerMode::CaptComp:
                mode = std::string("tCC") + (panel.RisingEdge ? "|CAPT_H2L" : "|CAPT_L2H");
                break;
            }
            if (Settings.TimerOverflow[timer])
                mode += "|OVFL_INT";
            if (Settings.TimerCapture[timer])
                mode += "|CAPT_INT";
            if (Settings.TimerCompare[timer])
                mode += "|COMP_INT";
            text += line("   setup_timer_" + std::to_string(timer + 1) + "(" + mode + ",DIV_BY_" +
                         std::to_string(1 << std::clamp(panel.Prescale, 0, 7)) + "," +
                         numberText(panel.Compare1) + "," + numberText(panel.Compare2) + ");");
        }
    }
    static constexpr const char *kComparator[] = {"   read_comp(COMP_DISABLE);",
                                                  "   read_comp(COMP_ENABLE);",
                                                  "   read_comp(COMP_ENABLE|CMP_RB0);"};
    text += line(kComparator[std::clamp(Settings.ComparatorMode, 0, 2)]);
    return text;
}

// A checked driver adds its include before main() and its init call inside it. Entries beyond the
// end of CheckedDrivers count as unchecked.
std::string TSxWizard::DriversCode(int section) const
{
    std::string text;
    for (std::size_t i = 0; i < Drivers.size(); ++i) {
        if (i >= Settings.CheckedDrivers.size() || !Settings.CheckedDrivers[i])
            continue;
        if (section == 2)
            text += line("#include <" + Drivers[i].Include + ">");
        else if (section == 3)
            text += line("   " + Drivers[i].InitCall);
    }
    return text;
}

std::string TSxWizard::InterruptsCode(int section) const
{
    std::string text;
    if (section == 2) {
        std::vector<std::string> names;
        // One shared routine replaces those for the single port B pins, and it is written whether
        // or not any pin is checked.
        if (Settings.OneIsrForAny) {
            names.push_back("rb");
        } else {
            for (int bit = 0; bit < 8; ++bit)
                if (Settings.ExternalB[bit])
                    names.push_back("rb" + std::to_string(bit));
        }
        const std::pair<bool, const char *> timers[] = {
            {Settings.Timer0Overflow, "rtcc"},       {Settings.TimerOverflow[0], "timer1"},
            {Settings.TimerCompare[0], "t1_comp"},   {Settings.TimerCapture[0], "t1_capt"},
            {Settings.TimerOverflow[1], "timer2"},   {Settings.TimerCompare[1], "t2_comp"},
            {Settings.TimerCapture[1], "t2_capt"}};
        for (const auto &[checked, name] : timers)
            if (checked)
                names.push_back(name);
        // Writes an empty routine for each name for the user to fill in, "rb0" giving "#int_rb0"
        // and "rb0_isr() {".
        for (const std::string &name : names)
            text += line("") + line("#int_" + name) + line(name + "_isr() {") + line("") + line("}") +
                    line("");
        return text;
    }
    if (section == 3 &&
        std::any_of(Settings.ExternalB.begin(), Settings.ExternalB.end(), [](bool b) { return b; })) {
        std::string pins;
        // Lists all eight pins from bit 7 down. With only B0 checked on the rising edge, seven
        // "miwuOFF" come before "miwuL2H".
        for (int bit = 7; bit >= 0; --bit) {
            const char *edge = !Settings.ExternalB[bit]      ? "miwuOFF"
                               : Settings.FallingEdgeB[bit] ? "miwuH2L"
                                                            : "miwuL2H";
            pins += (bit == 7 ? "" : ",") + std::string(edge);
        }
        text += line("   setup_miwu(" + pins + ");");
    }
    return text;
}

std::string TSxWizard::PageCode(std::string_view page, int section) const
{
    if (page == "General")
        return GeneralCode(section);
    if (page == "Communications")
        return CommunicationsCode(section);
    if (page == "Timers")
        return TimersCode(section);
    if (page == "Other")
        return OtherCode(section);
    if (page == "Interrupts")
        return InterruptsCode(section);
    if (page == "Drivers")
        return DriversCode(section);
    if (page == "I/O Pins")
        return PinsCode(section);
    if (page == "Analog")
        return AnalogCode(section);
    return {};
}

// Shows one page's code under a heading for each place it goes to; sections without code get no
// heading.
std::string TSxWizard::ViewCode(std::string_view page) const
{
    static constexpr const char *kHeadings[] = {"Inserted into .h file:",
                                                "Inserted into .c file before main():",
                                                "Inserted into .c file in main():"};
    std::string text;
    for (int section = 1; section <= 3; ++section) {
        const std::string code = PageCode(page, section);
        if (!code.empty())
            text += std::string(kCrLf) + kHeadings[section - 1] + std::string(kCrLf) +
                    std::string(kCrLf) + code;
    }
    return text;
}

// The order matters to the compiler, which reads the header from top to bottom: pin names have to
// be defined before the lines that use them.
std::string TSxWizard::sectionTexts(int section) const
{
    return GeneralCode(section) + PinsCode(section) + AnalogCode(section) +
           CommunicationsCode(section) + TimersCode(section) + OtherCode(section) +
           DriversCode(section) + InterruptsCode(section);
}

std::string TSxWizard::MainFileText(const std::string &headerFile) const
{
    std::string file;
    WriteTextLines(file, line("#include \"" + headerFile + "\""));
    WriteTextLines(file, sectionTexts(2));
    WriteTextLines(file, line("") + line("") + line("void main() {") + line(""));
    WriteTextLines(file, sectionTexts(3));
    WriteTextLines(file, line("") + line("}"));
    return file;
}

std::string TSxWizard::HeaderFileText() const
{
    std::string file;
    WriteTextLines(file, line("#include <" + Settings.Device + ".h>"));
    WriteTextLines(file, sectionTexts(1));
    WriteTextLines(file, line(""));
    return file;
}

// Writes the main file and then the header beside it, and returns the header's name. Both texts
// are built before the first write. A failure throws IoError at once, so the header is not tried
// after a failed main file, while a main file already written stays when the header fails.
std::string TSxWizard::WriteFiles(const std::string &mainFile) const
{
    const std::string headerFile = SxHeaderFileName(mainFile);
    for (const auto &[name, text] : {std::pair{mainFile, MainFileText(headerFile)},
                                     std::pair{headerFile, HeaderFileText()}}) {
        if (auto written = writeFileBytes(name, text); !written) {
            std::string reason = written.error().text(); // "<name>: <reason>"
            // IoError is given the file name separately, so the name is taken off the front of the
            // reason.
            if (reason.starts_with(name + ": "))
                reason.erase(0, name.size() + 2);
            throw IoError(name, reason);
        }
    }
    return headerFile;
}

} // namespace qvx
