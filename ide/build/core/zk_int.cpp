/*
 * Translates the bit numbers of an interrupt set into keyword names through one constant table per
 * family letter, where a name's position gives its bit number. InterruptRows takes the family from
 * the record it is given, turns the record's set bits into keywords, attaches descriptions found
 * in the text lines and sorts by them. GetInterruptName works instead on a table chosen beforehand
 * by SelectInterruptTable and kept in a variable of this unit, so the two paths do not affect each
 * other.
 */
#include "ide/build/core/zk_int.h"

#include <algorithm>

#include "common/zk_chipr.h"
#include "ide/build/core/devicetext.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

using namespace std::string_view_literals;

// Family 'D' (ZKO): the 24-bit parts.
constexpr std::string_view kNamesD[] = {
    "OSCFAIL"sv, "ADDRERR"sv, "STACKERR"sv, "MATHERR"sv, "DMAERR"sv, "EXT"sv,    "IC1"sv,
    "OC1"sv,     "TIMER1"sv,  "IC2"sv,      "OC2"sv,     "TIMER2"sv, "TIMER3"sv, "SPI1"sv,
    "RDA"sv,     "TBE"sv,     "AD"sv,       "EEPROM"sv,  "SI2C"sv,   "MI2C"sv,   "CHANGE"sv,
    "EXT1"sv,    "IC7"sv,     "IC8"sv,      "OC3"sv,     "OC4"sv,    "TIMER4"sv, "TIMER5"sv,
    "EXT2"sv,    "RDA2"sv,    "TBE2"sv,     "SPI2"sv,    "CAN1"sv,   "IC3"sv,    "IC4"sv,
    "IC5"sv,     "IC6"sv,     "OC5"sv,      "OC6"sv,     "OC7"sv,    "OC8"sv,    "EXT3"sv,
    "EXT4"sv,    "CAN2"sv,    "PWM"sv,      "QEI"sv,     "DCI"sv,    "LOWVOLT"sv, "FAULTA"sv,
    "FAULTB"sv,  "DMA0"sv,    "SPIE"sv,     "DMA1"sv,    "ADC2"sv,   "DMA2"sv,   "SPI2E"sv,
    "DMA3"sv,    "CAN1E"sv,   "DMA4"sv,     "TIMER6"sv,  "TIMER7"sv, "SI2C2"sv,  "MI2C2"sv,
    "TIMER8"sv,  "TIMER9"sv,  "CAN2E"sv,    "DCIE"sv,    "DMA5"sv,   "UART1E"sv, "UART2E"sv,
    "DMA6"sv,    "DMA7"sv,    "CAN1TX"sv,   "CAN2TX"sv,  "COMP"sv,   "CRC"sv,    "PMP"sv,
    "RTC"sv,
};

// Family 'H' (ZKI): PIC18.
constexpr std::string_view kNamesH[] = {
    "RTCC"sv,    "TIMER0"sv,  "TIMER1"sv, "TIMER2"sv,  "TIMER3"sv,  "EXT"sv,     "EXT1"sv,
    "EXT2"sv,    "EXT3"sv,    "RB"sv,     "PSP"sv,     "AD"sv,      "RDA"sv,     "TBE"sv,
    "SSP"sv,     "CCP1"sv,    "CCP2"sv,   "BUSCOL"sv,  "LOWVOLT"sv, "CANIRX"sv,  "CANWAKE"sv,
    "CANERR"sv,  "COMP"sv,    "EEPROM"sv, "TBE0"sv,    "TBE1"sv,    "TBE2"sv,    "RDA0"sv,
    "RDA1"sv,    "RDA2"sv,    "TBE2"sv,   "TIMER4"sv,  "CCP3"sv,    "CCP4"sv,    "CCP5"sv,
    "CANTX2"sv,  "CANTX1"sv,  "CANTX0"sv, "CANRX1"sv,  "CANRX0"sv,  "OSCF"sv,    "LVD"sv,
    "PWMTB"sv,   "IC3DR"sv,   "IC2QEI"sv, "IC1"sv,     "TIMER5"sv,  "LCD"sv,     "SPP"sv,
    "USB"sv,     "BUSCOL2"sv, "SSP2"sv,   "EXT3"sv,    "COMP0"sv,   "COMP1"sv,   "COMP2"sv,
    "TIMER5"sv,  "CCP1"sv,    "CCP2"sv,   "ETH"sv,     "COMP2"sv,   "PMP"sv,     "USB"sv,
};

// Family 'M' (ZKE): the 14-bit parts.
constexpr std::string_view kNamesM[] = {
    "RTCC"sv,     "RB"sv,     "RC"sv,       "EXT"sv,    "AD"sv,      "AD"sv,      "AD"sv,
    "ADOF"sv,     "TBE"sv,    "RDA"sv,      "TIMER1"sv, "TIMER2"sv,  "CCP1"sv,    "CCP1"sv,
    "CCP2"sv,     "SSP"sv,    "I2C"sv,      "PSP"sv,    "LCD"sv,     "COMP"sv,    "COMP"sv,
    "BUTTON"sv,   "BUSCOL"sv, "LOWVOLT"sv,  "EEPROM"sv, "EEPROM"sv,  "USB"sv,     "TIMER0"sv,
    "EEPROM"sv,   "COMP"sv,   "RA"sv,       "COMP"sv,   "OSC_FAIL"sv, "CCP1"sv,   "COMP2"sv,
    "OSC_FAIL"sv, "TBE"sv,    "LOWVOLT"sv,  "CCP3"sv,   "LOWVOLT"sv, "CR"sv,      "LCD"sv,
    "LOWVOLT"sv,  "COMP"sv,   "COMP2"sv,    "COMP1"sv,  "COMP2"sv,   "ULPWU"sv,
};

// Family 'S' (ZKR): the SX parts.
constexpr std::string_view kNamesS[] = {
    "RB0"sv, "RB1"sv,    "RB2"sv,    "RB3"sv,     "RB4"sv,    "RB5"sv,    "RB6"sv,    "RB7"sv,
    "RB"sv,  "RTCC"sv,   "TIMER1"sv, "T1_CAPT"sv, "T1_COMP"sv, "TIMER2"sv, "T2_CAPT"sv,
    "T2_COMP"sv,
};

// Family 'U' (ZKY).
constexpr std::string_view kNamesU[] = {
    "STACK"sv,       "TRAP"sv,  "PORTA"sv,        "DATA_EEPROM"sv, "PROGRAM_EEPROM"sv,
    "TIMER"sv,       "SMBUS"sv, "OVER_CURRENT"sv, "ADC"sv,         "POWER_FAIL"sv,
    "FUEL_GAUGE"sv,  "WDT"sv,   "TIMERAB"sv,      "SPI"sv,         "UART"sv,
};

// The highest bit InterruptRows asks the record for. It is larger than the size of any table here,
// so nameOf must check each bit against the table: kNamesS has 16 entries, and bits 17 to 127 get
// no name from it.
constexpr int kInterruptBits = 127;

// State shared by SelectInterruptTable and GetInterruptName. The span owns nothing; it refers to
// constant arrays that live as long as the program. Until a table is selected it is empty, and
// GetInterruptName then returns an empty string.
std::span<const std::string_view> g_currentTable;

// The name of bit in table; empty when the table has fewer entries.
std::string_view nameOf(std::span<const std::string_view> table, int bit)
{
    // The lower test matters for bit 0, which would pass the size comparison and make the
    // subtraction below index in front of the table.
    if (bit < 1 || static_cast<std::size_t>(bit) > table.size())
        return {};
    // Bits count from 1 and entries from 0: in kNamesS bit 9 reads entry 8, "RB".
    return table[bit - 1];
}

// The name as a keyword: cut at its first blank and at a NUL.
std::string keyword(std::string_view name)
{
    // The explicit length 2 puts the NUL into the set of stop characters; without it the literal
    // would end there and just the blank would count. When neither occurs, find_first_of gives
    // npos and substr keeps the whole name, so an empty name stays empty.
    return std::string(name.substr(0, name.find_first_of(std::string_view(" \0", 2))));
}

} // namespace

std::span<const std::string_view> InterruptNameTable(char FamilyLetter)
{
    switch (FamilyLetter) {
    case 'D':
        return kNamesD;
    case 'H':
        return kNamesH;
    case 'M':
        return kNamesM;
    case 'S':
        return kNamesS;
    case 'U':
        return kNamesU;
    default:
        return {};
    }
}

void SelectInterruptTable(char FamilyLetter)
{
    // An unknown letter stores an empty span, so the table of an earlier selection does not
    // linger.
    g_currentTable = InterruptNameTable(FamilyLetter);
}

std::string GetInterruptName(int Bit)
{
    return std::string(nameOf(g_currentTable, Bit));
}

std::vector<InterruptRow> InterruptRows(const DeviceRecord &record,
                                        const std::vector<std::string> &intsLines)
{
    // The family comes from the record itself, so the rows do not depend on what
    // SelectInterruptTable was last given.
    const auto table = InterruptNameTable(CompilerFamilyLetter(record.compilerId()));
    std::vector<InterruptRow> rows;
    for (int bit = 1; bit <= kInterruptBits; ++bit) {
        if (!record.hasInterrupt(bit))
            continue;
        // Each set bit gives its own row even when names repeat: in kNamesM bits 5, 6 and 7 are
        // all "AD", so a record with 5 and 6 set yields two "AD" rows.
        std::string name = keyword(nameOf(table, bit));
        if (name.empty()) // a bit the family's table does not name
            continue;
        // The lookup needs the name, so it comes before the next line moves it away.
        std::string description = LastDescription(intsLines, name);
        rows.push_back({std::move(name), std::move(description)});
    }
    // The rows were added in ascending bit order, and the stable sort keeps that order among
    // descriptions that are equal apart from case.
    std::stable_sort(rows.begin(), rows.end(), [](const InterruptRow &a, const InterruptRow &b) {
        return compareIgnoringCase(a.description, b.description) < 0;
    });
    return rows;
}

} // namespace qvx
