/*
 * Builds the standard test databases in memory and writes them to a folder. Header texts and
 * register names come first, because device records hold only their numbers: fuse rows look
 * keywords up in the shared header, and register lists look names up in the name tables. Per-part
 * functions return filled builders, which standardDatabase() adds in a fixed order before taking
 * the bytes. A device and its programming information are tied by a selector number that both
 * records must carry. The tables, their first numbers and the record order therefore depend on one
 * another and must be changed together.
 */
#include "testing/devdb/standarddb.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "testing/devdb/devdbbuilder.h"

namespace qvx::devdb {

namespace {

using Pairs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// Header texts 1-38, then fillers up to 256, then keywords whose numbers need 10 bits.
constexpr std::string_view kLowTexts[] = {
    "LP",       "XT",      "HS",       "RC",         "INT4MHZ", "INT1MHZ", "INT31KHZ", "EC",
    "NOWDT",    "WDT",     "NOPUT",    "PUT",        "PROTECT", "NOPROTECT", "NOMCLR", "MCLR",
    "NOBROWNOUT", "BROWNOUT", "RESERVED", "NOCPD",   "CPD",     "NOLVP",   "LVP",      "NODEBUG",
    "DEBUG",    "NOWRT",   "WRT",      "INTRC_IO",   "INTRC",   "EXTRC_IO", "NOFCMEN", "FCMEN",
    "NOIESO",   "IESO",    "TURBO",    "SYNC",       "OPTIONX", "BANKX",
};
// Sixteen texts numbered 257 to 272, too large for one byte. A reader that kept only the low eight
// bits would take NOXINST, 257, for text 1, which is LP, and EBTR, 272, for text 16, MCLR.
constexpr std::string_view kHighTexts[] = {
    "NOXINST", "XINST", "NOSTVREN", "STVREN", "NOPBADEN", "PBADEN", "NOETHLED",
    "ETHLED",  "FRC",   "PR",       "NOCKSFSM", "CKSFSM", "NOJTAG", "JTAG",    "NOEBTR",
    "EBTR",
};
// The filler loop stops just below this number, so it fixes where kHighTexts begins, however many
// low texts there are.
constexpr int kFirstHighText = 257;

// Names of the two 'b' records (numbers 1-41 and 42-71) and of the 'W' record (1-28).
constexpr std::string_view kNames1[] = {
    "INDF",   "TMR0",  "PCL",    "STATUS", "FSR",    "PORTA",  "PORTB",      "PORTC",  "PORTD",
    "PORTE",  "PCLATH", "INTCON", "PIR1",  "PIR2",   "TMR1L",  "TMR1H",      "T1CON",  "CMCON",
    "ADRESH", "ADCON0", "OPTION_REG", "TRISA", "TRISB", "TRISC", "TRISD",    "TRISE",  "PIE1",
    "PCON",   "OSCCAL", "VRCON", "EEDATA", "EEADR",  "EECON1", "EECON2",     "ADRESL", "ANSEL",
    "ADCON1", "GPIO",  "TRISIO", "WPU",    "IOC",
};
// Several names, such as PCL, STATUS and PORTA, also stand in kNames1 under other numbers: PCL is
// 3 there and 51 here. The choice between b1() and b2() therefore decides which number a register
// list gets.
constexpr std::string_view kNames2[] = {
    "INTCON3", "INDF0", "POSTINC0", "TOSU",   "TOSH",    "TOSL",  "STKPTR", "PCLATU",
    "PCLATH",  "PCL",   "TBLPTRU",  "TBLPTRH", "TBLPTRL", "TABLAT", "PRODH", "PRODL",
    "INTCON",  "INTCON2", "WREG",   "BSR",    "STATUS",  "PORTA", "PORTB",  "PORTC",
    "PORTD",   "PORTE", "LATA",     "TRISA",  "OSCCON",  "EECON1",
};
// The first sixteen entries must stay WREG0 to WREG15 in this order, because wideCoreRegisters()
// computes their numbers instead of looking them up. The last name has 40 characters, too long for
// a 32-byte field but not for the 48-byte fields of a 'W' record.
constexpr std::string_view kWideNames[] = {
    "WREG0",  "WREG1",  "WREG2",  "WREG3",  "WREG4",  "WREG5",  "WREG6",  "WREG7",
    "WREG8",  "WREG9",  "WREG10", "WREG11", "WREG12", "WREG13", "WREG14", "WREG15",
    "SPLIM",  "PCL",    "PCH",    "TBLPAG", "PSVPAG", "RCOUNT", "SR",     "CORCON",
    "TRISB",  "PORTB",  "LATB",   "RECEIVE_ACCEPTANCE_FILTER_15_EXTENDED_ID",
};

// Turns a register name into its database number: its position in the table, counted from 0, plus
// the number of the table's first name. STATUS is at index 3 of kNames1, so it gets 1 + 3 = 4.
template <std::size_t N>
std::uint16_t numberIn(const std::string_view (&names)[N], std::uint16_t first,
                       std::string_view name)
{
    const auto found = std::find(std::begin(names), std::end(names), name);
    // A misspelt name stops the build of the database here; otherwise the end position would give
    // a number one past the table, which for kNames1 is 42, the number of INTCON3.
    if (found == std::end(names))
        throw std::logic_error("standard database: no register name " + std::string(name));
    return static_cast<std::uint16_t>(first + (found - std::begin(names)));
}
// The first numbers 1, 42 and 1 in these three helpers must match those passed to names() in
// standardDatabase(). A 42nd name in kNames1 would collide with INTCON3, so the 42 would have to
// grow in both places.
std::uint16_t b1(std::string_view name) { return numberIn(kNames1, 1, name); }
std::uint16_t b2(std::string_view name) { return numberIn(kNames2, 42, name); }
std::uint16_t w(std::string_view name) { return numberIn(kWideNames, 1, name); }

// The order of the three loops is the numbering: a text's number is its place in the header. Both
// databases use this same header, so a keyword has the same number in each file.
HeaderBuilder standardHeader()
{
    HeaderBuilder header;
    for (const std::string_view text : kLowTexts)
        header.text(text);
    // Fillers are named after their own numbers, from K39 to K256. Adding a low text makes the
    // first filler K40, and then pic18f8525(), which asks for K39 by name, fails in numberOf().
    for (int n = header.textCount() + 1; n < kFirstHighText; ++n)
        header.text("K" + std::to_string(n));
    for (const std::string_view text : kHighTexts)
        header.text(text);
    return header;
}

// One row of a fuse table. The value is given in place under the mask, not shifted down: with mask
// 0x0004, WDT is 0x0004 and not 1. The keyword is kept as text, and fuses() replaces it with its
// header number.
struct Fuse {
    std::uint16_t mask;
    std::uint16_t value;
    std::string_view keyword;
    std::uint8_t word;
};

// Entries numbered from 1 in the order given.
void fuses(DeviceBuilder &device, const HeaderBuilder &header, std::initializer_list<Fuse> rows)
{
    // Numbering restarts with every call, so a second call for the same device would write to
    // entries 1, 2 and so on again. Further entries need device.fuse() with an explicit number, as
    // in testFuses6(). A keyword that the header lacks ends in std::invalid_argument from
    // numberOf().
    int entry = 0;
    for (const Fuse &row : rows)
        device.fuse(++entry, row.mask, row.value,
                    static_cast<std::uint16_t>(header.numberOf(row.keyword)), row.word);
}

void interrupts(DeviceBuilder &device, std::initializer_list<int> bits)
{
    for (const int bit : bits)
        device.interrupt(bit);
}

// Writes the value 1 at each offset. A field that needs another value is set by a direct call to
// peripheral(), as is done for offset 1211.
void peripherals(DeviceBuilder &device, std::initializer_list<std::size_t> offsets)
{
    for (const std::size_t offset : offsets)
        device.peripheral(offset, 1);
}

// Makes repeatable filler for executive images. Byte i is seed + 7 * i, cut to eight bits: seed 2
// gives 2, 9, 16 and so on, and byte 37 is 261 - 256 = 5. As 7 is odd, 256 successive bytes are
// all different, so a shifted image shows up in a comparison. The callers pass their selector as
// seed, which makes the images differ from record to record.
std::string pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((seed + 7 * static_cast<int>(i)) & 0xFF);
    return bytes;
}

// PIC12F629/675 and PIC16F630/676: one flash layout, with or without port C and the ADC.
DeviceBuilder smallFlash(const HeaderBuilder &header, std::string_view name,
                         std::uint16_t number, std::uint16_t deviceId, bool sixteen, bool adc)
{
    DeviceBuilder device(name, 1);
    std::string stem(name);
    // Setting bit 0x20 turns ASCII capitals into small letters and leaves digits alone, since they
    // already have that bit. PIC12F629 becomes pic12f629. The trick holds for names made of
    // letters and digits only; an underscore, for example, would change.
    std::transform(stem.begin(), stem.end(), stem.begin(), [](char c) { return c | 0x20; });
    // Selector 2 leads to the record made by infoSmall14(). The EEPROM size of 8 units means 128
    // bytes. The device id mask leaves out the low five bits, so 0x0F85 counts as 0x0F80 under it.
    // The address given to oscCal() must agree with the OSCCAL entry at 0x90 in the register list
    // below.
    device.dataSheet(stem)
        .deviceNumber(number)
        .programWords(1024)
        .eepromUnits(8)
        .configAddress(0x2007)
        .breakpointKind(1)
        .deviceId(deviceId, 0x3FE0)
        .algorithm(7)
        .infoSelector(2)
        .debuggerReleased(1)
        .specialDebugHeader(1)
        .threeVolt(1)
        .port('A', 0x3F)
        .oscCal(0x90)
        .idLocation(0x2000);
    if (sixteen)
        device.port('C', 0x3F);
    // The low three bits are one field with eight choices, so its rows share the mask 0x0007 and
    // differ in value. The other fields mostly come as pairs, one row with the bits clear and one
    // with them set.
    fuses(device, header,
          {{0x0007, 0, "LP", 1},         {0x0007, 1, "XT", 1},          {0x0007, 2, "HS", 1},
           {0x0007, 3, "EC", 1},         {0x0007, 4, "INTRC_IO", 1},    {0x0007, 5, "INTRC", 1},
           {0x0007, 6, "EXTRC_IO", 1},   {0x0007, 7, "RC", 1},          {0x0008, 0, "NOWDT", 1},
           {0x0008, 0x0008, "WDT", 1},   {0x0010, 0x0010, "NOPUT", 1},  {0x0010, 0, "PUT", 1},
           {0x0020, 0, "NOMCLR", 1},     {0x0020, 0x0020, "MCLR", 1},   {0x0040, 0, "NOBROWNOUT", 1},
           {0x0040, 0x0040, "BROWNOUT", 1}, {0x0080, 0, "PROTECT", 1},  {0x0080, 0x0080, "NOPROTECT", 1},
           {0x0100, 0, "CPD", 1},        {0x0100, 0x0100, "NOCPD", 1},  {0x3000, 0x3000, "RESERVED", 1}});
    interrupts(device, {1, 4, 11, 20, 25, 31});
    peripherals(device, {1171, 1181, 1205, 1207});
    // The ADC shows in three places that must agree: this interrupt and peripheral byte, the
    // ADRESH and ADCON0 entries, and the ADRESL and ANSEL entries at the end.
    if (adc) {
        device.interrupt(5);
        device.peripheral(1186, 1);
    }
    // The list is put together in rising address order, with the optional registers pushed where
    // their addresses fall. It starts at 0x05 because the run of five written before it covers
    // 0x00 to 0x04.
    Pairs low = {{0x05, b1(sixteen ? "PORTA" : "GPIO")}};
    if (sixteen)
        low.push_back({0x07, b1("PORTC")});
    for (const auto &pair : Pairs{{0x0A, b1("PCLATH")}, {0x0B, b1("INTCON")}, {0x0C, b1("PIR1")},
                                  {0x0E, b1("TMR1L")}, {0x0F, b1("TMR1H")}, {0x10, b1("T1CON")},
                                  {0x19, b1("CMCON")}})
        low.push_back(pair);
    if (adc) {
        low.push_back({0x1E, b1("ADRESH")});
        low.push_back({0x1F, b1("ADCON0")});
    }
    low.push_back({0x81, b1("OPTION_REG")});
    low.push_back({0x85, b1(sixteen ? "TRISA" : "TRISIO")});
    if (sixteen)
        low.push_back({0x87, b1("TRISC")});
    for (const auto &pair : Pairs{{0x8C, b1("PIE1")}, {0x8E, b1("PCON")}, {0x90, b1("OSCCAL")},
                                  {0x95, b1("WPU")}, {0x96, b1("IOC")}, {0x99, b1("VRCON")}})
        low.push_back(pair);
    // Calls append to the register list, so this order is the order in the record: 0x00-0x04 as a
    // run, the pairs from 0x05 to 0x99, then 0x9A-0x9D as a run. That last run works only while
    // EEDATA, EEADR, EECON1 and EECON2 stay neighbours in kNames1.
    device.sfrRun(0x0000, b1("INDF"), 5).sfrPairs(low).sfrRun(0x009A, b1("EEDATA"), 4);
    if (adc)
        device.sfrPairs({{0x9E, b1("ADRESL")}, {0x9F, b1("ANSEL")}});
    return device;
}

DeviceBuilder pic16f877a(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC16F877A", 1);
    // Selector 1 leads to the record built from info877aData(). The 8192 program words end at
    // 0x2000, which is also where the executive described there ends.
    device.dataSheet("pic16f877a")
        .deviceNumber(kNumberPic16f877a)
        .programWords(8192)
        .eepromUnits(16)
        .configAddress(0x2007)
        .breakpointKind(1)
        .deviceId(0x0E20, 0x3FF0)
        .algorithm(1)
        .infoSelector(1)
        .debuggerReleased(1)
        .port('A', 0x3F)
        .port('B', 0xFF)
        .port('C', 0xFF)
        .port('D', 0xFF)
        .port('E', 0x07)
        .idLocation(0x2000)
        .dataBreakKind(1);
    fuses(device, header,
          {{0x0003, 0, "LP", 1},           {0x0003, 1, "XT", 1},
           {0x0003, 2, "HS", 1},           {0x0003, 3, "RC", 1},
           {0x0004, 0, "NOWDT", 1},        {0x0004, 0x0004, "WDT", 1},
           {0x0008, 0x0008, "NOPUT", 1},   {0x0008, 0, "PUT", 1},
           {0x0040, 0, "NOBROWNOUT", 1},   {0x0040, 0x0040, "BROWNOUT", 1},
           {0x0080, 0, "NOLVP", 1},        {0x0080, 0x0080, "LVP", 1},
           {0x0100, 0x0100, "NOCPD", 1},   {0x0100, 0, "CPD", 1},
           {0x0600, 0x0600, "NOWRT", 1},   {0x0800, 0x0800, "NODEBUG", 1},
           {0x0800, 0, "DEBUG", 1},        {0x2000, 0x2000, "NOPROTECT", 1},
           {0x2000, 0, "PROTECT", 1},      {0x3FFF, 0x3FFF, "RESERVED", 1}});
    interrupts(device, {1, 2, 4, 5, 9, 10, 11, 12, 13, 15, 16, 18, 20, 23, 25});
    peripherals(device, {1159, 1169, 1171, 1174, 1181, 1182, 1186, 1197, 1198, 1200, 1205, 1207});
    // This byte needs the value 2, which peripherals() cannot write.
    device.peripheral(1211, 2);
    // Both run forms: a run going down from above 1000, stepped groups and a run going up.
    device.sfrRun(0x0FF0, b2("INTCON3"), 3)
        .sfrPairs({{0x00, b1("INDF")}, {0x01, b1("TMR0")}, {0x02, b1("PCL")}, {0x03, b1("STATUS")},
                   {0x04, b1("FSR")}})
        .sfrRun(0x0005, b1("PORTA"), 5)
        .sfrPairs({{0x0A, b1("PCLATH")},  {0x0B, b1("INTCON")},     {0x0C, b1("PIR1")},
                   {0x0D, b1("PIR2")},    {0x0E, b1("TMR1L")},      {0x0F, b1("TMR1H")},
                   {0x10, b1("T1CON")},   {0x1E, b1("ADRESH")},     {0x1F, b1("ADCON0")},
                   {0x81, b1("OPTION_REG")}, {0x85, b1("TRISA")},   {0x86, b1("TRISB")},
                   {0x87, b1("TRISC")},   {0x88, b1("TRISD")},      {0x89, b1("TRISE")},
                   {0x8C, b1("PIE1")},    {0x8E, b1("PCON")},       {0x9C, b1("CMCON")},
                   {0x9D, b1("VRCON")},   {0x9E, b1("ADRESL")},     {0x9F, b1("ADCON1")},
                   {0x10C, b1("EEDATA")}, {0x10D, b1("EEADR")},     {0x18C, b1("EECON1")},
                   {0x18D, b1("EECON2")}});
    return device;
}

DeviceBuilder pic12f509(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC12F509", 0);
    // The 1024 program words fill 0x0000 to 0x03FF, so the id locations at 0x0400 come right
    // behind them. Calibration address 0x05 is the one that the register list gives to OSCCAL. No
    // device id, EEPROM size or information selector is set for this part.
    device.dataSheet("pic12f509")
        .deviceNumber(kNumberPic12f509)
        .programWords(1024)
        .configAddress(0x0FFF)
        .breakpointKind(1)
        .algorithm(2)
        .debuggerReleased(1)
        .port('A', 0x3F)
        .oscCal(0x05)
        .idLocation(0x0400);
    fuses(device, header,
          {{0x0003, 0, "LP", 1}, {0x0003, 1, "XT", 1}, {0x0003, 2, "INTRC", 1},
           {0x0003, 3, "RC", 1}, {0x0004, 0, "NOWDT", 1}, {0x0004, 0x0004, "WDT", 1},
           {0x0008, 0, "PROTECT", 1}, {0x0008, 0x0008, "NOPROTECT", 1},
           {0x0010, 0, "NOMCLR", 1}, {0x0010, 0x0010, "MCLR", 1}});
    device.sfrRun(0x0000, b1("INDF"), 5).sfrPairs({{0x05, b1("OSCCAL")}, {0x06, b1("GPIO")}});
    return device;
}

// The registers of the PIC18 parts above 0xF80: runs and steps going down.
void pic18Registers(DeviceBuilder &device, bool full)
{
    // At these high addresses a run counts addresses down while the name numbers count up. Fifteen
    // registers from 0x0FFF reach 0x0FF1, with numbers 45 (TOSU) to 59 (INTCON2); the next run
    // takes 0x0FF0 to 0x0FEE with numbers 42 to 44. The order of the names in kNames2 must fit
    // these runs.
    device.sfrRun(0x0FFF, b2("TOSU"), 15).sfrRun(0x0FF0, b2("INTCON3"), 3);
    Pairs pairs = {{0x0FE8, b2("WREG")}, {0x0FE0, b2("BSR")}, {0x0FD8, b2("STATUS")}};
    // The short list has 21 registers. The full one adds nine and so uses each of the 30 names in
    // kNames2 once. New pairs belong at their place in the falling address order.
    if (full)
        for (const auto &pair : Pairs{{0x0FD3, b2("OSCCON")}, {0x0FA6, b2("EECON1")},
                                      {0x0F92, b2("TRISA")}, {0x0F89, b2("LATA")},
                                      {0x0F84, b2("PORTE")}, {0x0F83, b2("PORTD")},
                                      {0x0F82, b2("PORTC")}, {0x0F81, b2("PORTB")},
                                      {0x0F80, b2("PORTA")}})
            pairs.push_back(pair);
    device.sfrPairs(pairs);
}

DeviceBuilder pic18f4520(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC18F4520", 3);
    // Selector 3 leads to the first infoPic18() record, which pic18f8525() shares. Its executive
    // starts at 0x7DC0 and is 0x0240 bytes long, so it ends at 0x8000, the end of these 16384
    // two-byte words.
    device.dataSheet("pic18f4520")
        .deviceNumber(kNumberPic18f4520)
        .programWords(16384)
        .eepromUnits(16)
        .breakpointKind(5)
        .deviceId(0x1080, 0xFFE0)
        .algorithm(17)
        .infoSelector(3)
        .debuggerReleased(1)
        .threeVolt(1)
        .port('A', 0xFF)
        .port('B', 0xFF)
        .port('C', 0xFF)
        .port('D', 0xFF)
        .port('E', 0x0F)
        .idLocation(0x200000)
        .dataBreakKind(2);
    // A 16-bit fuse word holds two configuration bytes, the low one first: word 1 is bytes 0 and
    // 1, word 2 is bytes 2 and 3. The oscillator mask 0x0F00 in word 1 thus means the low four
    // bits of byte 1, and mask 0x0001 in word 2 means bit 0 of byte 2.
    fuses(device, header,
          {{0x0F00, 0x0100, "XT", 1},     {0x0F00, 0x0200, "HS", 1},
           {0x0F00, 0x0800, "INTRC_IO", 1}, {0x4000, 0, "NOFCMEN", 1},
           {0x4000, 0x4000, "FCMEN", 1},  {0x8000, 0, "NOIESO", 1},
           {0x8000, 0x8000, "IESO", 1},   {0x0001, 0x0001, "NOPUT", 2},
           {0x0001, 0, "PUT", 2},         {0x0006, 0, "NOBROWNOUT", 2},
           {0x0006, 0x0006, "BROWNOUT", 2}, {0x0100, 0, "NOWDT", 2},
           {0x0100, 0x0100, "WDT", 2},    {0x8000, 0x8000, "MCLR", 3},
           {0x8000, 0, "NOMCLR", 3},      {0x0200, 0x0200, "PBADEN", 3},
           {0x0200, 0, "NOPBADEN", 3},    {0x0001, 0x0001, "STVREN", 4},
           {0x0001, 0, "NOSTVREN", 4},    {0x0004, 0x0004, "LVP", 4},
           {0x0004, 0, "NOLVP", 4},       {0x0040, 0x0040, "XINST", 4},
           {0x0040, 0, "NOXINST", 4},     {0x0080, 0x0080, "NODEBUG", 4},
           {0x0080, 0, "DEBUG", 4},       {0x400F, 0, "PROTECT", 5},
           {0x400F, 0x400F, "NOPROTECT", 5}, {0x8000, 0, "CPD", 5},
           {0x8000, 0x8000, "NOCPD", 5},  {0xE00F, 0, "WRT", 6},
           {0xE00F, 0xE00F, "NOWRT", 6},  {0x400F, 0, "EBTR", 7},
           {0x400F, 0x400F, "NOEBTR", 7}});
    interrupts(device, {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 24});
    peripherals(device, {1159, 1169, 1171, 1174, 1181, 1182, 1183, 1186, 1197, 1198, 1200, 1205,
                         1207});
    device.peripheral(1211, 2);
    pic18Registers(device, true);
    return device;
}

DeviceBuilder pic18f67j60(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC18F67J60", 3);
    // The data sheet is named after another part, so the stem cannot be derived from the device
    // name as in smallFlash(). The 65536 program words are one more than a 16-bit number can hold,
    // which tests the full width of that field.
    device.dataSheet("pic18f97j60")
        .deviceNumber(kNumberPic18f67j60)
        .programWords(65536)
        .breakpointKind(4)
        .deviceId(0x1F00, 0xFFE0)
        .algorithm(36)
        .infoSelector(4)
        .debuggerReleased(1)
        .threeVolt(1)
        .port('A', 0x3F)
        .port('B', 0xFF)
        .port('C', 0xFF)
        .port('D', 0x07)
        .port('E', 0xFF)
        .port('F', 0xFE)
        .port('G', 0x10)
        .idLocation(0x200000)
        .dataBreakKind(3);
    fuses(device, header,
          {{0x0001, 0, "NOWDT", 1},        {0x0001, 0x0001, "WDT", 1},
           {0x0020, 0, "NOSTVREN", 1},     {0x0020, 0x0020, "STVREN", 1},
           {0x0040, 0, "NOXINST", 1},      {0x0040, 0x0040, "XINST", 1},
           {0x0080, 0x0080, "NODEBUG", 1}, {0x0080, 0, "DEBUG", 1},
           {0x0400, 0, "NOPROTECT", 1},    {0x0400, 0x0400, "PROTECT", 1},
           {0x0003, 0, "HS", 2},           {0x0003, 0x0002, "EC", 2},
           {0x0040, 0, "NOFCMEN", 2},      {0x0040, 0x0040, "FCMEN", 2},
           {0x0080, 0, "NOIESO", 2},       {0x0080, 0x0080, "IESO", 2},
           {0x0400, 0, "NOETHLED", 3},     {0x0400, 0x0400, "ETHLED", 3}});
    // Numbers from 32 up lie beyond the first four bytes of a bit set, so this part also exercises
    // the later bytes of the interrupt set.
    interrupts(device, {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 23, 32, 33, 34,
                        35, 41, 60});
    peripherals(device, {1159, 1167, 1169, 1171, 1181, 1182, 1183, 1184, 1186, 1197, 1198, 1200,
                         1205});
    device.peripheral(1211, 5);
    pic18Registers(device, false);
    return device;
}

// Processor modes (byte 127) with their configuration byte 4, and algorithm code 14, whose
// configuration byte 1 goes to the part in two writes. The header has no processor-mode
// keywords: the fillers K39 and K40 stand for microcontroller and microprocessor mode.
DeviceBuilder pic18f8525(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC18F8525", 3);
    device.dataSheet("pic18f8525")
        .deviceNumber(kNumberPic18f8525)
        .programWords(24576)
        .eepromUnits(64)
        .breakpointKind(5)
        .pic18Flag(1)
        .deviceId(0x0EE0, 0xFFE0)
        .algorithm(14)
        .infoSelector(3)
        .debuggerReleased(1)
        .port('A', 0x3F)
        .port('B', 0xFF)
        .idLocation(0x200000)
        .dataBreakKind(0);
    // Byte 4 is the low half of word 3, hence the mask 0x0003 there; the oscillator rows in word 1
    // use the high half, which is byte 1. K39 and K40 exist only while kLowTexts has exactly 38
    // entries.
    fuses(device, header,
          {{0x0F00, 0x0100, "XT", 1},        {0x0F00, 0x0200, "HS", 1},
           {0x0100, 0, "NOWDT", 2},          {0x0100, 0x0100, "WDT", 2},
           {0x0003, 0x0003, "K39", 3},       {0x0003, 0x0002, "K40", 3},
           {0x0080, 0x0080, "NODEBUG", 4},   {0x0080, 0, "DEBUG", 4},
           {0x000F, 0, "PROTECT", 5},        {0x000F, 0x000F, "NOPROTECT", 5},
           {0x2000, 0, "WRT", 6},            {0x2000, 0x2000, "NOWRT", 6}});
    pic18Registers(device, false);
    return device;
}

// The 24-bit parts' first registers: the working registers two bytes apart, then the core.
Pairs wideCoreRegisters()
{
    Pairs pairs;
    // Register n lies at 2 * n and has number n + 1, so WREG15 is at 0x1E with number 16. The
    // numbers come from the loop and not from w(), so they rely on WREG0 being first in
    // kWideNames.
    for (std::uint16_t n = 0; n < 16; ++n)
        pairs.push_back({static_cast<std::uint16_t>(2 * n), static_cast<std::uint16_t>(n + 1)});
    for (const auto &pair : Pairs{{0x20, w("SPLIM")}, {0x2E, w("PCL")}, {0x30, w("PCH")},
                                  {0x32, w("TBLPAG")}, {0x34, w("PSVPAG")}, {0x36, w("RCOUNT")},
                                  {0x42, w("SR")}, {0x44, w("CORCON")}})
        pairs.push_back(pair);
    return pairs;
}

DeviceBuilder dspic30f4013(const HeaderBuilder &header)
{
    DeviceBuilder device("DSPIC30F4013", 6);
    device.dataSheet("dspic30f4013")
        .deviceNumber(kNumberDspic30f4013)
        .programWords(16384)
        .eepromUnits(64)
        .breakpointKind(2)
        .deviceId(0x00C0, 0xFFFF)
        .algorithm(20)
        .debuggerReleased(1)
        .port('A', 0x08)
        .port('B', 0xFF)
        .port('C', 0x60)
        .port('D', 0x0F)
        .port('F', 0x7F)
        .ramTop24(0x0FFF);
    fuses(device, header,
          {{0x000F, 0x0004, "XT", 1},     {0x000F, 0x0002, "HS", 1},
           {0x000F, 0x0001, "FRC", 1},    {0x0001, 0, "NOCKSFSM", 1},
           {0x0001, 0x0001, "CKSFSM", 1}, {0x8000, 0, "NOWDT", 2},
           {0x8000, 0x8000, "WDT", 2},    {0x0080, 0, "NOBROWNOUT", 3},
           {0x0080, 0x0080, "BROWNOUT", 3}, {0x8000, 0, "NOMCLR", 3},
           {0x8000, 0x8000, "MCLR", 3}});
    interrupts(device, {6, 7, 8, 9, 12, 13, 15, 16, 17});
    peripherals(device, {1159, 1181, 1182, 1183, 1186, 1200});
    // The port registers sit two bytes lower than on the PIC24 parts, so they are listed per
    // device and not in wideCoreRegisters(). The entry at 0x0300 is the one use of the
    // 40-character name, which makes a reader fetch a name longer than 32 bytes.
    device.sfrPairs(wideCoreRegisters())
        .sfrPairs({{0x02C6, w("TRISB")}, {0x02C8, w("PORTB")}, {0x02CA, w("LATB")},
                   {0x0300, w("RECEIVE_ACCEPTANCE_FILTER_15_EXTENDED_ID")}});
    return device;
}

DeviceBuilder pic24fj64ga002(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC24FJ64GA002", 6);
    // This is the one part with the beta flag set. It names no information selector, while
    // pic24fj128ga010() does, so the 24-bit family is covered both with and without programming
    // information.
    device.dataSheet("pic24fj64ga004")
        .deviceNumber(kNumberPic24fj64ga002)
        .programWords(22016)
        .breakpointKind(2)
        .deviceId(0x0445, 0xFFFF)
        .algorithm(39)
        .debuggerReleased(1)
        .threeVolt(1)
        .port('A', 0x1F)
        .port('B', 0xFF)
        .beta(1)
        .ramTop24(0x27FF);
    fuses(device, header,
          {{0x4000, 0, "NOJTAG", 1},     {0x4000, 0x4000, "JTAG", 1},
           {0x0080, 0, "NOWDT", 1},      {0x0080, 0x0080, "WDT", 1},
           {0x2000, 0x2000, "NOPROTECT", 1}, {0x2000, 0, "PROTECT", 1},
           {0x0700, 0, "FRC", 2},        {0x0700, 0x0200, "PR", 2},
           {0x8000, 0, "NOIESO", 2},     {0x8000, 0x8000, "IESO", 2}});
    // Number 78 is the last that the 24-bit family's name table covers; testFuses6() goes beyond
    // it with 100.
    interrupts(device, {6, 9, 12, 13, 15, 16, 17, 21, 77, 78});
    peripherals(device, {1159, 1181, 1182, 1183, 1186, 1200});
    device.sfrPairs(wideCoreRegisters())
        .sfrPairs({{0x02C8, w("TRISB")}, {0x02CA, w("PORTB")}, {0x02CC, w("LATB")}});
    return device;
}

DeviceBuilder pic14000(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC14000", 1);
    device.dataSheet("pic14000")
        .deviceNumber(kNumberPic14000)
        .programWords(4096)
        .configAddress(0x2007)
        .breakpointKind(1)
        .algorithm(1)
        .port('A', 0x0F)
        .port('C', 0xFF)
        .idLocation(0x2000);
    fuses(device, header,
          {{0x0001, 0, "HS", 1}, {0x0001, 0x0001, "RC", 1}, {0x0004, 0, "NOWDT", 1},
           {0x0004, 0x0004, "WDT", 1}, {0x0008, 0x0008, "NOPUT", 1}, {0x0008, 0, "PUT", 1},
           {0x0030, 0, "PROTECT", 1}, {0x0030, 0x0030, "NOPROTECT", 1}});
    interrupts(device, {1, 2, 4});
    peripherals(device, {1186});
    device.sfrRun(0x0000, b1("INDF"), 5)
        .sfrPairs({{0x05, b1("PORTA")}, {0x07, b1("PORTC")}, {0x0A, b1("PCLATH")},
                   {0x0B, b1("INTCON")}, {0x0C, b1("PIR1")}});
    return device;
}

// Builds the parts common to the SX devices; the callers add their interrupts. The ports string
// must begin with A, because port A gets its own mask of four pins and the loop skips the first
// character. "ABC" gives A the mask 0x0F, and B and C the mask 0xFF. An empty string would make
// substr() throw std::out_of_range.
DeviceBuilder sxPart(const HeaderBuilder &header, std::string_view name, std::uint16_t number,
                     std::uint32_t words, std::string_view ports, std::uint8_t timers)
{
    DeviceBuilder device(name, 4);
    std::string stem(name);
    std::transform(stem.begin(), stem.end(), stem.begin(), [](char c) { return c | 0x20; });
    device.dataSheet(stem).deviceNumber(number).programWords(words).algorithm(13);
    device.port('A', 0x0F);
    for (const char port : ports.substr(1))
        device.port(port, 0xFF);
    device.peripheral(1181, timers);
    fuses(device, header,
          {{0x0007, 0, "LP", 1}, {0x0007, 1, "XT", 1}, {0x0007, 2, "HS", 1},
           {0x0007, 3, "RC", 1}, {0x0007, 4, "INT4MHZ", 1}, {0x0008, 0, "TURBO", 1},
           {0x0010, 0, "SYNC", 1}, {0x0020, 0, "OPTIONX", 1}, {0x0040, 0, "NOWDT", 1},
           {0x0040, 0x0040, "WDT", 1}, {0x0080, 0, "PROTECT", 1},
           {0x0080, 0x0080, "NOPROTECT", 1}});
    return device;
}

DeviceBuilder sx28ac(const HeaderBuilder &header)
{
    DeviceBuilder device = sxPart(header, "SX28AC", kNumberSx28ac, 2048, "ABC", 0);
    interrupts(device, {1, 10});
    return device;
}

DeviceBuilder sx48bd(const HeaderBuilder &header)
{
    DeviceBuilder device = sxPart(header, "SX48BD", kNumberSx48bd, 4096, "ABCDE", 255);
    interrupts(device, {10, 11, 14});
    return device;
}

DeviceBuilder sx20ac(const HeaderBuilder &header)
{
    DeviceBuilder device = sxPart(header, "SX20AC", kNumberSx20ac, 2048, "AB", 0);
    interrupts(device, {1, 10});
    return device;
}

// Sets only the name, compiler id, number, size and port A, for records that test one special
// property. Callers chain the setter for that property onto the result.
DeviceBuilder plainPart(std::string_view name, std::uint8_t id, std::uint16_t number,
                        std::uint32_t words)
{
    DeviceBuilder device(name, id);
    device.deviceNumber(number).programWords(words).port('A', 0xFF);
    return device;
}

// The executive's length counts words here, and a word takes two bytes in the image, so 0x0090
// words need 288 bytes. The W register address 0x005F is the last byte of the first RAM range,
// 0x0020 to 0x005F.
InfoBuilder infoSmall14()
{
    InfoBuilder info(2);
    info.execAddress(0x0360)
        .execLength(0x0090)
        .wRegister(0x005F)
        .ramMapEntry(1, 0x0020, 0x40, 1)
        .ramMapEntry(2, 0x00A0, 0x40, 2)
        .execImage(pattern(2 * 0x0090, 2));
    return info;
}

// Here the length counts bytes, unlike in infoSmall14(), so the image has exactly 0x0240 of them.
// The selector doubles as the pattern's seed, which gives the two records made from this function
// different images.
InfoBuilder infoPic18(std::uint8_t selector, std::uint32_t address, std::uint16_t wRegister)
{
    InfoBuilder info(selector);
    info.execAddress(address)
        .execLength(0x0240)
        .wRegister(wRegister)
        .ramMapEntry(1, 0x0000, 0xF4, 1)
        .ramMapEntry(2, 0x0F80, 0x80, 1)
        .execImage(pattern(0x0240, selector));
    return info;
}

// A 12-bit part with banked RAM and programming information (selector 5).
DeviceBuilder pic16f505(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC16F505", 0);
    // Selector 5 leads to the record built from info505Data(), which is added to the database
    // later. As in pic12f509(), the calibration address must match the OSCCAL entry at 0x05.
    device.dataSheet("pic16f505")
        .deviceNumber(kNumberPic16f505)
        .programWords(1024)
        .configAddress(0x0FFF)
        .breakpointKind(1)
        .algorithm(2)
        .infoSelector(5)
        .debuggerReleased(1)
        .threeVolt(1)
        .port('B', 0x3F)
        .port('C', 0x3F)
        .oscCal(0x05)
        .idLocation(0x0400);
    fuses(device, header,
          {{0x0007, 0, "LP", 1},      {0x0007, 1, "XT", 1},        {0x0007, 2, "HS", 1},
           {0x0007, 3, "EC", 1},      {0x0007, 4, "INTRC_IO", 1},  {0x0007, 6, "EXTRC_IO", 1},
           {0x0008, 0, "NOWDT", 1},   {0x0008, 0x0008, "WDT", 1},  {0x0010, 0, "PROTECT", 1},
           {0x0010, 0x0010, "NOPROTECT", 1}, {0x0020, 0, "NOMCLR", 1},
           {0x0020, 0x0020, "MCLR", 1}});
    device.sfrRun(0x0000, b1("INDF"), 5)
        .sfrPairs({{0x05, b1("OSCCAL")}, {0x06, b1("PORTB")}, {0x07, b1("PORTC")}});
    return device;
}

// A 24-bit part with programming information (selector 6).
DeviceBuilder pic24fj128ga010(const HeaderBuilder &header)
{
    DeviceBuilder device("PIC24FJ128GA010", 6);
    device.dataSheet("pic24fj128ga010")
        .deviceNumber(kNumberPic24fj128ga010)
        .programWords(44032)
        .breakpointKind(2)
        .deviceId(0x0418, 0xFFFF)
        .algorithm(40)
        .infoSelector(6)
        .debuggerReleased(1)
        .threeVolt(1)
        .port('A', 0xFF)
        .port('B', 0xFF)
        .port('C', 0x1E)
        .port('D', 0xFF)
        .port('E', 0xFF)
        .port('F', 0xFF)
        .port('G', 0xFF)
        .ramTop24(0x27FF);
    fuses(device, header,
          {{0x4000, 0, "NOJTAG", 1},     {0x4000, 0x4000, "JTAG", 1},
           {0x0080, 0, "NOWDT", 1},      {0x0080, 0x0080, "WDT", 1},
           {0x2000, 0x2000, "NOPROTECT", 1}, {0x2000, 0, "PROTECT", 1},
           {0x0700, 0, "FRC", 2},        {0x0700, 0x0200, "PR", 2}});
    interrupts(device, {6, 9, 12, 13, 15, 16, 17, 21});
    peripherals(device, {1159, 1181, 1182, 1183, 1186, 1200});
    device.sfrPairs(wideCoreRegisters())
        .sfrPairs({{0x02C8, w("TRISB")}, {0x02CA, w("PORTB")}, {0x02CC, w("LATB")}});
    return device;
}

// PIC24FJ128GA010: the executive length counts file bytes, four per word.
InfoBuilder info24()
{
    InfoBuilder info(6);
    // A length of 0x0040 bytes is 16 words at four bytes each, so the image is as long as the
    // stated length and is not doubled.
    info.execAddress(0x015400)
        .execLength(0x0040)
        .wRegister(0x0000)
        .ramMapEntry(1, 0x0000, 0x80, 1)
        .ramMapEntry(2, 0x0800, 0xFF, 1)
        .execImage(pattern(0x0040, 6));
    return info;
}

// Two configuration words (a mask 0x0100 in word 2), a RESERVED keyword, two entries with one
// keyword, entries 130-150 (the fuse review stops at 130), and an interrupt bit beyond the
// 24-bit family's table of 78 names.
DeviceBuilder testFuses6(const HeaderBuilder &header)
{
    DeviceBuilder device = plainPart("TESTFUSES6", 6, kNumberTestFuses6, 4096);
    fuses(device, header,
          {{0x0100, 0x0100, "NOWDT", 2},   {0x0003, 0x0002, "HS", 1},
           {0x0080, 0, "PROTECT", 1},      {0x0C00, 0x0C00, "RESERVED", 1},
           {0x0020, 0x0020, "MCLR", 2},    {0x0040, 0x0040, "MCLR", 2},
           {0x8000, 0x8000, "WDT", 2},     {0x1000, 0x1000, "FRC", 1}});
    // The rows above fill entries 1 to 8, and entries 9 to 129 are left alone. The helper numbers
    // from 1 without gaps, so these late entries have to be set directly.
    device.fuse(130, 0x0004, 0x0004, static_cast<std::uint16_t>(header.numberOf("LVP")), 2);
    // Twenty equal entries up to 150, the highest number that fuse() takes. Their DEBUG keyword
    // stands nowhere else in this part, so its appearance in a result shows that a reader went
    // past entry 130.
    for (int entry = 131; entry <= 150; ++entry)
        device.fuse(entry, 0x0200, 0x0200, static_cast<std::uint16_t>(header.numberOf("DEBUG")),
                    1);
    interrupts(device, {6, 9, 100});
    return device;
}

// Gives the names successive numbers from first, which is the counterpart of numberIn(): both must
// use the same table and the same first number, or register lists would point to wrong names.
template <std::size_t N>
RegisterNamesBuilder names(char kind, const std::string_view (&list)[N], std::uint16_t first)
{
    RegisterNamesBuilder record(kind);
    for (std::size_t i = 0; i < N; ++i)
        record.add(list[i], static_cast<std::uint16_t>(first + i));
    return record;
}

} // namespace

// Returned as plain data, and outside the unnamed namespace, so that the expected values can be
// had without reading them back from a record. The ranges follow one another without gaps from
// 0x0000 to 0x01FF. The executive of 0x0100 words from 0x1F00 ends at 0x2000, and its image takes
// two bytes per word.
InfoData info877aData()
{
    return {1,
            0x1F00,
            0x0100,
            0x007F,
            {{0x0000, 0x80, 1},
             {0x0080, 0x70, 1},
             {0x00F0, 0x10, 2},
             {0x0100, 0x70, 1},
             {0x0170, 0x10, 3},
             {0x0180, 0x70, 1},
             {0x01F0, 0x10, 3}},
            pattern(2 * 0x0100, 1)};
}

// PIC16F505: the RAM map kinds that record 21 lacks. INDF reads as 0, PCL is the program
// counter's low byte, and the low half of banks 1-3 aliases bank 0 through kind-6 entries
// whose next entry holds the target.
InfoData info505Data()
{
    // The fifth entry has kind 6 and covers 0x20 to 0x2F; the sixth is no range of its own but
    // holds the target 0x0000, so 0x20 to 0x2F stand for 0x00 to 0x0F. Such pairs must stay next
    // to each other, and sorting or inserting between them would change their meaning.
    return {5,
            0x03E0,
            0x0018,
            0x001F,
            {{0x0000, 0x01, 4},
             {0x0001, 0x01, 1},
             {0x0002, 0x01, 5},
             {0x0003, 0x1D, 1},
             {0x0020, 0x10, 6},
             {0x0000, 0x00, 0},
             {0x0030, 0x10, 1},
             {0x0040, 0x10, 6},
             {0x0000, 0x00, 0},
             {0x0050, 0x10, 1},
             {0x0060, 0x10, 6},
             {0x0000, 0x00, 0},
             {0x0070, 0x10, 1}},
            pattern(2 * 0x0018, 5)};
}

InfoBuilder infoBuilder(const InfoData &data)
{
    InfoBuilder info(data.selector);
    info.execAddress(data.execAddress).execLength(data.execLength).wRegister(data.wRegister);
    // Entries are numbered from 1 in the order of the vector, which keeps a kind-6 entry directly
    // before its target. The builder has room for 47 entries.
    for (std::size_t i = 0; i < data.ramMap.size(); ++i)
        info.ramMapEntry(static_cast<int>(i + 1), data.ramMap[i].address, data.ramMap[i].count,
                         data.ramMap[i].kind);
    return info.execImage(data.execImage);
}

// Packs the map as four bytes per entry: address low, address high, count, kind. The entry
// {0x0170, 0x10, 3} becomes 70 01 10 03.
std::string ramMapBytes(const InfoData &info)
{
    std::string bytes;
    for (const InfoRamMapData &entry : info.ramMap) {
        bytes += static_cast<char>(entry.address & 0xFF);
        bytes += static_cast<char>(entry.address >> 8);
        bytes += static_cast<char>(entry.count);
        bytes += static_cast<char>(entry.kind);
    }
    return bytes;
}

std::string standardDatabase()
{
    // One header serves all the device functions. It must be the first record added, because fuse
    // keywords are numbers of texts in record 0.
    const HeaderBuilder header = standardHeader();
    DatabaseBuilder db;
    // The position in this chain is the record number: the header is 0, PIC12F629 is 1 and the
    // record from info877aData() is 21. New records go at the end, as an insertion would shift the
    // later ones. The second infoPic18() record also carries the number of TESTPART2, so a device
    // record and an information record share one number. The names beginning with @, # and a digit
    // test names that do not start with a letter.
    db.add(header)
        .add(smallFlash(header, "PIC12F629", kNumberPic12f629, 0x0F80, false, false))
        .add(smallFlash(header, "PIC12F675", kNumberPic12f675, 0x0FC0, false, true))
        .add(smallFlash(header, "PIC16F630", kNumberPic16f630, 0x10C0, true, false))
        .add(smallFlash(header, "PIC16F676", kNumberPic16f676, 0x10E0, true, true))
        .add(pic16f877a(header))
        .add(pic12f509(header))
        .add(pic18f4520(header))
        .add(pic18f67j60(header))
        .add(dspic30f4013(header))
        .add(pic24fj64ga002(header))
        .add(pic14000(header))
        .add(sx28ac(header))
        .add(sx48bd(header))
        .add(sx20ac(header))
        .add(plainPart("TESTPART2", 2, kNumberTestPart2, 4096).interrupt(1).interrupt(15))
        .add(plainPart("TESTPART5", 5, kNumberTestPart5, 2048))
        .add(plainPart("TESTPART7", 7, kNumberTestPart7, 1024))
        .add(plainPart("@HIDDENPART", 1, 0x7E40, 1024))
        .add(plainPart("#HASHPART", 1, 0x7E23, 1024))
        .add(plainPart("9DIGITPART", 1, 0x7E09, 1024))
        .add(infoBuilder(info877aData()))
        .add(infoSmall14())
        .add(infoPic18(3, 0x7DC0, 0x05F4))
        .add(infoPic18(4, 0x1F9C0, 0x0EF4).deviceNumber(kNumberTestPart2))
        .add(names('b', kNames1, 1))
        .add(names('b', kNames2, 42))
        .add(names('W', kWideNames, 1))
        .add(pic16f505(header))
        .add(pic24fj128ga010(header))
        .add(infoBuilder(info505Data()))
        .add(info24())
        .add(testFuses6(header))
        .add(plainPart("TESTINTS5", 5, kNumberTestInts5, 2048).interrupt(1).interrupt(10))
        .add(pic18f8525(header))
        .add(plainPart("TESTALG38", 5, kNumberTestAlg38, 2048).algorithm(38));
    return db.bytes();
}

std::string standardSxDatabase()
{
    // The full header is used although the SX parts need few of its texts. Their records therefore
    // come out byte for byte the same as in the large database, only at positions 1 to 3 instead
    // of 12 to 14.
    const HeaderBuilder header = standardHeader();
    DatabaseBuilder db;
    db.add(header).add(sx28ac(header)).add(sx48bd(header)).add(sx20ac(header));
    return db.bytes();
}

void writeStandardDatabases(const std::string &folder)
{
    // An empty folder gives plain file names, which means the current directory. A slash is added
    // only when it is missing, so "out" and "out/" lead to the same files.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // The files are written one after the other. If the second write throws, the first file stays
    // behind, and the exception goes on to the caller.
    writeDatabaseFile(prefix + "devices4.dat", standardDatabase());
    writeDatabaseFile(prefix + "devices.dat", standardSxDatabase());
}

} // namespace qvx::devdb
