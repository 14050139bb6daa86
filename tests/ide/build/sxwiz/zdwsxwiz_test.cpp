// The SX wizard's model on the standard test database's "devices.dat": device and driver data,
// the pin table, the timer calculations and the two written files.
#include "ide/build/core/zdwsxwiz.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/ioerror.h"
#include "testing/devdb/devdbbuilder.h"
#include "testing/devdb/standarddb.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// Binary mode keeps line ends as they are, so a comparison also covers CR LF against LF. A file
// that cannot be opened gives an empty text, not an error.
std::string readText(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string &name, const std::string &text)
{
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(name, std::ios::binary) << text;
}

std::string golden(const std::string &name)
{
    return readText(std::string(QVX_TEST_SOURCE_DIR) + "/golden/" + name);
}

// An install tree (product and utils folder alike) holding the standard databases.
class SxWizardTest : public test::ScratchTest {
protected:
    void SetUp() override
    {
        install = scratch.dir() + "install/";
        std::filesystem::create_directories(install + "dll");
        devdb::writeStandardDatabases(install);
        SetInstallDirForTesting(install);
        // The wizard reads "devices.dat"; naming another file here lets tests check that the
        // wizard leaves this choice in force.
        SetDeviceDatabaseFile(install + "devices4.dat");
    }

    // A wizard as the dialog has it after its start: form made, general page refreshed.
    TSxWizard &start(const std::string &device = "SX28AC")
    {
        // Replaces the wizard of an earlier call, so a reference from that call must not be used
        // any more.
        wizard.emplace();
        // The device has to be set before the refresh, which loads its pins and picks its
        // communication pins.
        wizard->Settings.Device = device;
        wizard->update_general_page();
        return *wizard;
    }

    std::string install;
    // Optional because the constructor already reads the device file, which exists only after
    // SetUp has written it.
    std::optional<TSxWizard> wizard;
};

TEST_F(SxWizardTest, DefaultsOnSx28acWriteTheGoldenFiles)
{
    TSxWizard &w = start();
    w.ShowPagesNotShown(); // as OK does
    const std::string mainFile = SxMainFileName(scratch.dir() + "main");
    const std::string header = w.WriteFiles(mainFile);
    EXPECT_EQ(header, scratch.dir() + "main.h");
    std::string expectedMain = golden("main.c");
    // 8 is the length of "@HEADER@". The written file includes its header by full path, which
    // differs from run to run, so the golden text cannot hold it.
    expectedMain.replace(expectedMain.find("@HEADER@"), 8, header);
    EXPECT_EQ(readText(mainFile), expectedMain);
    EXPECT_EQ(readText(header), golden("main.h"));
}

// The files depend on the settings alone: accepting the defaults at once writes what a visit of
// every page writes, whatever the order of the visits (C6 transmits, the timers compare at 65535).
TEST_F(SxWizardTest, FilesDoNotDependOnWhichPagesWereShown)
{
    // Joins both texts, with a fixed header name, so one comparison covers the header and the main
    // source.
    const auto files = [](TSxWizard &w) { return w.HeaderFileText() + w.MainFileText("main.h"); };
    TSxWizard &atOnce = start("SX48BD");
    atOnce.ShowPagesNotShown();
    // A copy of the text, needed because start() in the loop destroys the wizard behind atOnce.
    const std::string expected = files(atOnce);
    EXPECT_NE(expected.find("   setup_timer_1(tSW,DIV_BY_1,65535,65535);"), std::string::npos) << expected;
    EXPECT_NE(expected.find("   set_mode_C(mTTLIN,mOUTPUT,"), std::string::npos) << expected;

    // The visits range from a single page to all pages in reverse order. The first entry spells
    // out its type so that the bare braces after it can be converted to it.
    for (const std::vector<std::string_view> &visits :
         {std::vector<std::string_view>{"Other"}, {"I/O Pins", "Timers"}, {"Interrupts", "Communications"},
          std::vector<std::string_view>(kSxPageNames.rbegin(), kSxPageNames.rend())}) {
        TSxWizard &w = start("SX48BD");
        for (const std::string_view page : visits)
            w.ShowPage(page);
        // Brings in the pages this round left out, as accepting the dialog would.
        w.ShowPagesNotShown();
        EXPECT_EQ(files(w), expected) << "first page visited: " << visits.front();
    }
}

TEST_F(SxWizardTest, FormStartReadsTheSortedSxDevicesAndKeepsTheDatabaseInForce)
{
    TSxWizard &w = start();
    EXPECT_EQ(w.DeviceList, (std::vector<std::string>{"SX20AC", "SX28AC", "SX48BD"}));
    EXPECT_EQ(w.OscillatorChoices,
              (std::vector<std::string>{"LP - <= 200 khz clock", "XT - <= 4 mhz clock",
                                        "HS - 4-20 mhz clock", "RC - Resistor/Capacitor <= 4 mhz",
                                        "INT4MHZ - Internal 4 Mhz", "INT1MHZ - Internal 1 Mhz",
                                        "INT31KHZ - Internal 31.25 Khz"}));
    // Index 2 in the list above, the HS entry.
    EXPECT_EQ(w.Settings.Oscillator, 2);
    EXPECT_EQ(GetDeviceDatabaseFile(), install + "devices4.dat");
    // Choices 4 to 11 set the clock by their place in the list; 0 to 3 leave it.
    w.SetOscillator(5);
    EXPECT_EQ(w.Settings.Clock, 2000000);
    w.SetOscillator(1);
    EXPECT_EQ(w.Settings.Clock, 2000000);
}

// The two cases differ in weight: without the file no wizard can be made at all, while an unknown
// name leaves a working wizard with the pins and settings of the device before it.
TEST_F(SxWizardTest, MissingDeviceFileStopsTheWizardAndAnUnknownDeviceChangesNothing)
{
    std::filesystem::remove(install + "devices.dat");
    EXPECT_THROW(TSxWizard(), IoError);

    // Puts the removed file back, since start() could not construct a wizard without it.
    devdb::writeStandardDatabases(install);
    TSxWizard &w = start();
    const auto pins = w.Pins.size();
    w.Settings.Device = "SX99";
    w.update_general_page();
    EXPECT_EQ(w.Pins.size(), pins);
    EXPECT_EQ(w.Settings.XmitPin, "C6");
    EXPECT_EQ(GetDeviceDatabaseFile(), install + "devices4.dat");
}

TEST_F(SxWizardTest, PinIdentifiersBecomeDefinesWithThePinNumber)
{
    TSxWizard &w = start();
    // The list begins with the pin's own name, which gets no define. The names after it each get
    // one, all with the number of B3.
    w.FindPin("B3")->Identifiers = "PIN_B3,LED,BUZZER";
    const std::string header = w.HeaderFileText();
    EXPECT_NE(header.find("#define LED   51\n#define BUZZER   51\n"), std::string::npos) << header;
    EXPECT_EQ(header.find("#define PIN_B3"), std::string::npos) << header;
}

// The usual transmit and receive pins are C6 and C7. This device has ports A and B alone, so all
// four communication pins move there, and the header must name the replacements.
TEST_F(SxWizardTest, DeviceWithoutPortCFallsBackForTheCommunicationPins)
{
    TSxWizard &w = start("SX20AC");
    EXPECT_EQ(w.Pins.size(), 12u); // A0-A3, B0-B7
    EXPECT_EQ(w.Settings.XmitPin, "A3");
    EXPECT_EQ(w.Settings.RcvPin, "A2");
    EXPECT_EQ(w.Settings.SdaPin, "B6");
    EXPECT_EQ(w.Settings.SclPin, "B7");
    EXPECT_NE(w.HeaderFileText().find("xmit=PIN_A3,rcv=PIN_A2)"), std::string::npos);
}

TEST_F(SxWizardTest, IoPinsPageShowsPeripheralFunctionsAndIsTheSameOnEveryVisit)
{
    // Each setting below claims a pin: I2C takes C4, the comparator B0 and B1, timer 1 as PWM B6,
    // and external interrupt 3 takes B3. Serial transmit and receive hold C6 and C7 without being
    // set here.
    TSxWizard &w = start("SX48BD");
    w.Settings.UseI2c = true;
    w.Settings.ComparatorMode = 2;
    w.Settings.Timers[0].Mode = SxTimerMode::Pwm;
    w.Settings.ExternalB[3] = true;
    w.ShowPage("I/O Pins");
    // A copy, to compare with the pins after the second visit.
    const std::vector<SxPin> first = w.Pins;
    // A visit builds the pin table anew from the settings, so this edit must be gone afterwards
    // and no peripheral name may appear twice.
    w.FindPin("D0")->Identifiers += ",EDITED";
    w.ShowPage("I/O Pins");
    // The loop indexes both lists by the same number, so unequal sizes must stop the test first.
    ASSERT_EQ(w.Pins.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(w.Pins[i].Identifiers, first[i].Identifiers) << w.Pins[i].Name;
        EXPECT_EQ(w.Pins[i].Kind, first[i].Kind) << w.Pins[i].Name;
        EXPECT_EQ(w.Pins[i].Locked, first[i].Locked) << w.Pins[i].Name;
    }
    struct Expected {
        const char *pin;
        const char *identifiers;
        int kind;
    };
    for (const Expected &e : {Expected{"C6", "PIN_C6,(RS232_XMIT)", kSxOutput},
                              Expected{"C7", "PIN_C7,(RS232_RCV)", kSxTtlInput},
                              Expected{"C4", "PIN_C4,(I2C_SDA)", kSxTtlInput},
                              Expected{"B0", "PIN_B0,(COMP_OUT)", kSxTtlInput},
                              Expected{"B1", "PIN_B1,(COMPARE)", kSxTtlInput},
                              Expected{"B3", "PIN_B3,(EXTINT)", kSxTtlInput},
                              Expected{"B6", "PIN_B6,(PWM1)", kSxTtlInput}}) {
        const SxPin *pin = w.FindPin(e.pin);
        // FindPin answers a pointer, which must be checked before the lines below read through it.
        ASSERT_TRUE(pin) << e.pin;
        EXPECT_EQ(pin->Identifiers, e.identifiers);
        EXPECT_EQ(pin->Kind, e.kind) << e.pin;
        EXPECT_TRUE(pin->Locked) << e.pin;
    }
    // No peripheral claims D0, so it stays open to the user.
    EXPECT_FALSE(w.FindPin("D0")->Locked);
}

TEST_F(SxWizardTest, DriversAddIncludesCallsAndPinsInTwoPasses)
{
    // A line holds file, start-up call, list text and pin items, parted by bars. A pin item is a
    // kind digit, two characters for the place and then the name: "3B0LCD_E" asks for an output on
    // B0 called LCD_E. SD and SC mean the I2C data and clock pins, and N leaves the choice of pin
    // to the wizard. Both kinds of line end occur.
    writeText(install + "drivers.dat",
              "lcd.c|lcd_init();|LCD display|3B0LCD_E,3NXLCD_D4,2NSLCD_RW\r\n"
              "i2cmem.c|init_ext_eeprom();|I2C EEPROM|2SDMEM_SDA,2SCMEM_SCL\n"
              "nolist.c|hidden();\n"
              "keypad.c|kbd_init();|Keypad|0E7ROW0,4C5KEY\n");
    TSxWizard &w = start();
    ASSERT_EQ(w.Drivers.size(), 4u);
    // The stored items end in a comma, which the file does not have, and the carriage return is
    // gone.
    EXPECT_EQ(w.Drivers[0].PinSpec, "3B0LCD_E,3NXLCD_D4,2NSLCD_RW,");
    // With two fields and no list text, the driver is kept but not offered in the list.
    EXPECT_FALSE(w.Drivers[2].Listed);
    EXPECT_TRUE(w.Drivers[3].Listed);

    // One flag per driver, in file order; the unlisted third one stays off.
    w.Settings.CheckedDrivers = {true, true, false, true};
    // The I2C setting tags C3 and C4 first, so the EEPROM's names are added after those tags.
    w.Settings.UseI2c = true;
    w.ShowPage("I/O Pins");
    EXPECT_EQ(w.FindPin("B0")->Identifiers, "PIN_B0,LCD_E");
    EXPECT_TRUE(w.FindPin("B0")->Locked);
    EXPECT_EQ(w.FindPin("B0")->Kind, kSxOutput);
    EXPECT_EQ(w.FindPin("C5")->Identifiers, "PIN_C5,KEY"); // E7 is on no SX28AC port
    // The "N" items come after every fixed one: the output takes the first free pin, the
    // input/output the first free pin of that kind, which the EEPROM's SCL item made.
    EXPECT_EQ(w.FindPin("A0")->Identifiers, "PIN_A0,LCD_D4");
    EXPECT_FALSE(w.FindPin("A0")->Locked);
    EXPECT_EQ(w.FindPin("C3")->Identifiers, "PIN_C3,(I2C_SCL),MEM_SCL,LCD_RW");
    EXPECT_TRUE(w.FindPin("C3")->Locked);
    EXPECT_EQ(w.FindPin("C4")->Identifiers, "PIN_C4,(I2C_SDA),MEM_SDA");
    EXPECT_FALSE(w.FindPin("C4")->Locked);
    EXPECT_TRUE(w.Messages.empty());

    // Includes and calls both follow the order of the driver file, and the unchecked driver
    // appears in neither.
    const std::string main = w.MainFileText("main.h");
    EXPECT_NE(main.find("#include <lcd.c>\n#include <i2cmem.c>\n#include <keypad.c>\n"),
              std::string::npos) << main;
    EXPECT_NE(main.find("   lcd_init();\n   init_ext_eeprom();\n   kbd_init();\n"),
              std::string::npos) << main;
}

// With no pins there is nothing to search, so each request must end in an empty name and a
// message, not in a bad index.
TEST_F(SxWizardTest, AllocatePinOnADeviceWithoutPinsAssignsNothing)
{
    devdb::HeaderBuilder header;
    header.text("HS");
    devdb::DatabaseBuilder db;
    db.add(header).add(devdb::DeviceBuilder("SX00", kSxCompilerId));
    // Replaces the standard database, so it has to be written before start() constructs the
    // wizard.
    db.write(install + "devices.dat");
    writeText(install + "drivers.dat", "x.c|x();|X|0NXFREE\n");
    TSxWizard &w = start("SX00");
    EXPECT_TRUE(w.Pins.empty());
    w.Settings.CheckedDrivers = {true};
    w.ShowPage("I/O Pins");
    EXPECT_EQ(w.AllocatePin(kSxTtlInput), "");
    // One message comes from the driver's N item during the page visit, one from the direct call
    // above.
    EXPECT_EQ(w.Messages.size(), 2u);
    EXPECT_EQ(w.Messages.front(), "Can not allocate all pins");
}

// A0 is locked, A1 is an output and A2 an input/output, so the first free input is A3. It was
// asked for as CMOS but is set to Schmitt trigger. The next two requests find A2 and A1, whose
// kinds already fit, ahead of the many inputs.
TEST_F(SxWizardTest, AllocatePinPrefersFittingKindsAndMakesInputsSchmitt)
{
    TSxWizard &w = start();
    w.FindPin("A0")->Locked = true;
    w.FindPin("A1")->Kind = kSxOutput;
    w.FindPin("A2")->Kind = kSxInputOutput;
    EXPECT_EQ(w.AllocatePin(kSxCmosInput), "A3");
    EXPECT_EQ(w.FindPin("A3")->Kind, kSxStInput);
    EXPECT_EQ(w.AllocatePin(kSxInputOutput), "A2");
    EXPECT_EQ(w.AllocatePin(kSxOutput), "A1");
    EXPECT_TRUE(w.Messages.empty());
}

TEST_F(SxWizardTest, TimerPanelsOnADeviceWithTimers)
{
    TSxWizard &w = start("SX48BD");
    SxTimerPanel &t1 = w.Settings.Timers[0];
    t1.Mode = SxTimerMode::Pwm;
    t1.GoalFrequency = 1000;
    w.update_other_page();
    ASSERT_TRUE(w.TimerPanelsVisible);
    // At 20 MHz a 1000 Hz wave takes 20000 clocks, which are halved into high and low time. That
    // fits 16 bits undivided, so the prescale is 0; 10000 clocks of 50 ns make the 500 us below.
    EXPECT_EQ(t1.Compare1, 10000);
    EXPECT_EQ(t1.Compare2, 10000);
    EXPECT_EQ(t1.Prescale, 0);
    EXPECT_EQ(t1.Lines[0], "PWM - Freq = 1000 Hz,  Duty = 50.00%");
    EXPECT_EQ(t1.Lines[1], "High for 500 us, Low for 500 us");
    EXPECT_EQ(t1.Lines[2], "Output on pin B6.");
    EXPECT_NE(w.OtherCode(3).find("   setup_timer_1(tPWM,DIV_BY_1,10000,10000);"), std::string::npos);

    // Too low for 16 bits even at "/ 128".
    t1.GoalFrequency = 1;
    w.RecalculateTimer(0);
    // The prescale is a power of two: 7 stands for division by 128. Even so 1 Hz needs 156250
    // counts, so the total is held at 65535 and each half of 32767.5 becomes 32768.
    EXPECT_EQ(t1.Prescale, 7);
    EXPECT_EQ(t1.Compare1 + t1.Compare2, 65536); // 32767.5 rounds up twice

    // Above the clock: no division by zero, values still usable.
    t1.GoalFrequency = 100000000;
    w.RecalculateTimer(0);
    EXPECT_EQ(t1.Lines[0], "Goal frequency too high");
    EXPECT_GT(t1.Compare1 + t1.Compare2, 0);

    SxTimerPanel &t2 = w.Settings.Timers[1];
    t2.Mode = SxTimerMode::CaptComp;
    t2.RisingEdge = false;
    t2.Compare1 = 100;
    t2.Prescale = 1;
    w.RecalculateTimer(1);
    EXPECT_EQ(t2.Lines[0], "When C0 or C1 falls timer 2 value is captured.");
    // Prescale 1 halves the clock to steps of 100 ns. 65536 of them last 6.5536 ms, cut and not
    // rounded to 6.5, and the compare value of 100 is reached after 10.0 us.
    EXPECT_EQ(t2.Lines[1], "Timer increments every 100 ns, Overflows at 6.5 ms");
    EXPECT_EQ(t2.Lines[2], "When timer 2 reaches 10.0 us C2 is toggled.");

    // A fresh panel is in the plain timer mode. 65536 steps of 50 ns give 3.2768 ms, shown as 3.2,
    // and the page refresh puts the compare value at 65535.
    w.Settings.Timers[0] = SxTimerPanel{};
    w.update_other_page();
    EXPECT_EQ(w.Settings.Timers[0].Lines[0], "Timer increments every 50.0 ns");
    EXPECT_EQ(w.Settings.Timers[0].Lines[1], "Overflows every 3.2 ms");
    EXPECT_EQ(w.Settings.Timers[0].Compare1, 65535);

    w.update_interrupts_page();
    EXPECT_TRUE(w.TimerInterruptsEnabled);
}

TEST_F(SxWizardTest, DeviceWithoutTimersHidesThePanelsAndWritesNoTimerSetup)
{
    TSxWizard &w = start();
    w.update_other_page();
    w.update_interrupts_page();
    EXPECT_FALSE(w.TimerPanelsVisible);
    EXPECT_FALSE(w.TimerInterruptsEnabled);
    // Section 3 is the code placed in main(). With no timers the comparator line is all that
    // remains of this page.
    EXPECT_EQ(w.OtherCode(3), "   read_comp(COMP_DISABLE);\r\n");
}

// Timer 0 and the watchdog share one prescaler. While the timer has it, resolution 0 (undivided)
// cannot be chosen; once the watchdog takes it, 0 is the choice left to the timer.
TEST_F(SxWizardTest, Timer0PrescalerBelongsToTimer0OrTheWdt)
{
    TSxWizard &w = start();
    w.update_timers_page();
    EXPECT_EQ(w.Settings.Timer0Frequency, 5000000);
    EXPECT_FALSE(w.Timer0ResolutionEnabled[0]);
    EXPECT_TRUE(w.Timer0ResolutionEnabled[8]);
    EXPECT_EQ(w.Timer0ResolutionTexts[0], ".2 us");
    // Choice 8 divides by 256: 256 times .2 us is 51.2 us.
    EXPECT_EQ(w.Timer0ResolutionTexts[8], "51.2 us");
    // Every division drops its remainder: 5000000 div 256 is 19531, div 2 is 9765, and 10000000
    // div 9765 is 1024 tenths of a microsecond, shown as 102 us.
    EXPECT_EQ(w.Timer0OverflowText, "102 us"); // 10000000 div (5000000 div 256 div 2)
    w.Settings.Wdt = 3;
    w.update_timers_page();
    EXPECT_EQ(w.Settings.Timer0Resolution, 0);
    EXPECT_TRUE(w.Timer0ResolutionEnabled[0]);
    EXPECT_FALSE(w.Timer0ResolutionEnabled[1]);
    EXPECT_EQ(w.TimersCode(3), "   setup_counters(RTCC_INTERNAL,WDT_72MS);\r\n");
    // This setting hands the prescaler back to timer 0, so the resolution moves from 0 to 1, the
    // smallest division.
    w.Settings.Wdt = 1;
    w.Settings.Timer0Overflow = true;
    w.Settings.Timer0External = true;
    w.update_timers_page();
    EXPECT_EQ(w.Settings.Timer0Resolution, 1);
    // The external clock replaces RTCC_INTERNAL, and the overflow interrupt is joined to it in the
    // same argument.
    EXPECT_EQ(w.TimersCode(3), "   setup_counters(RTCC_EXT_L_TO_H|INT_RTCC,RTCC_DIV_2);\r\n");
}

TEST_F(SxWizardTest, InterruptsGiveRoutinesAndWakeUpEdges)
{
    TSxWizard &w = start();
    w.Settings.ExternalB[0] = true;
    w.Settings.ExternalB[7] = true;
    w.Settings.FallingEdgeB[7] = true;
    w.Settings.Timer0Overflow = true;
    // Section 2 is the text outside main(). It gets one routine per enabled source, the port B
    // pins in rising order and the timer last.
    EXPECT_EQ(w.InterruptsCode(2), "\r\n#int_rb0\r\nrb0_isr() {\r\n\r\n}\r\n\r\n"
                                   "\r\n#int_rb7\r\nrb7_isr() {\r\n\r\n}\r\n\r\n"
                                   "\r\n#int_rtcc\r\nrtcc_isr() {\r\n\r\n}\r\n\r\n");
    // The arguments run from B7 down to B0, so the falling edge of B7 comes first as high to low
    // and the rising edge of B0 last.
    EXPECT_EQ(w.InterruptsCode(3), "   setup_miwu(miwuH2L,miwuOFF,miwuOFF,miwuOFF,miwuOFF,miwuOFF,"
                                   "miwuOFF,miwuL2H);\r\n");
    w.Settings.OneIsrForAny = true;
    // Twelve characters reach past the line end after "rb", which tells the shared routine from
    // "#int_rb0".
    EXPECT_EQ(w.InterruptsCode(2).substr(0, 12), "\r\n#int_rb\r\nr");
}

TEST_F(SxWizardTest, ViewCodeHeadsEachNonEmptySection)
{
    TSxWizard &w = start();
    // This page has code for main() alone, so a single heading appears; sections without code get
    // none.
    EXPECT_EQ(w.ViewCode("Timers"), "\r\nInserted into .c file in main():\r\n\r\n"
                                    "   setup_counters(RTCC_INTERNAL,RTCC_DIV_2);\r\n");
    EXPECT_EQ(w.ViewCode("Drivers"), "");
    EXPECT_EQ(w.PageCode("Analog", 1), "");
    // A page name the wizard does not know gives no code and no error.
    EXPECT_EQ(w.PageCode("Nonsense", 1), "");
}

TEST_F(SxWizardTest, PinModesAndIoKindsPerPort)
{
    TSxWizard &w = start();
    w.FindPin("B0")->Kind = kSxOutput;
    w.FindPin("B0")->PullUp = true;
    w.FindPin("B1")->Kind = kSxInputOutput;
    w.FindPin("B1")->PullUp = true; // not for input/output
    w.FindPin("B2")->Kind = kSxCmosInput;
    w.FindPin("B3")->Kind = kSxStInput;
    for (const char *name : {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7"})
        w.FindPin(name)->Kind = kSxNotUsed;
    // Port A is all inputs and gets fast_io. The input/output pin B1 moves the whole of port B to
    // standard_io, and port C, with no pin in use, gets no line.
    EXPECT_EQ(w.PinsCode(2), "#use fast_io(A)\r\n#use standard_io(B)\r\n");
    const std::string modes = w.PinsCode(3);
    // Listed from B7 down to B0, so B3 to B0 are the last four. The pull-up shows on the output B0
    // but is dropped on B1.
    EXPECT_NE(modes.find("   set_mode_B(mTTLIN,mTTLIN,mTTLIN,mTTLIN,mSTIN,mCMOSIN,mTTLIN,"
                         "mOUTPUT|mPULLUP);"),
              std::string::npos) << modes;
    EXPECT_NE(modes.find("   set_mode_C(0,0,0,0,0,0,0,0);"), std::string::npos) << modes;
}

TEST_F(SxWizardTest, FileNamesAndWriteErrors)
{
    // The dot in the folder "v1.2" must not pass for an extension, so just the last part of the
    // path is searched. An extension already there is kept, as with "main.cc".
    EXPECT_EQ(SxMainFileName("/p/v1.2/main"), "/p/v1.2/main.c");
    EXPECT_EQ(SxMainFileName("/p/main.cc"), "/p/main.cc");
    EXPECT_EQ(SxHeaderFileName("/p/v1.2/main.c"), "/p/v1.2/main.h");
    EXPECT_EQ(SxHeaderFileName("/p/v1.2/main"), "/p/v1.2/main.h");

    TSxWizard &w = start();
    const std::string dotted = scratch.dir() + "v1.2/";
    std::filesystem::create_directories(dotted);
    EXPECT_EQ(w.WriteFiles(SxMainFileName(dotted + "main")), dotted + "main.h");
    EXPECT_TRUE(std::filesystem::exists(dotted + "main.c"));
    try {
        // The folder does not exist, so neither file could be written; the error names the main
        // file and gives the system's reason.
        w.WriteFiles(scratch.dir() + "missing/main.c");
        FAIL() << "no error";
    } catch (const IoError &error) {
        EXPECT_EQ(error.fileName(), scratch.dir() + "missing/main.c");
        EXPECT_EQ(error.reason(), "No such file or directory");
    }
}

// One count read in two units: n is in tenths of a microsecond for the second field and in tenths
// of a nanosecond for the third.
struct TimeFormat {
    std::int64_t n;
    const char *microseconds;
    const char *nanoseconds;
};
// Digits are cut, never rounded. Below 100 one decimal is shown, from 100 up whole numbers, and
// above 999 the next unit takes over: 9990 is 999 us, but 9991, or 999.1 us, is .9 ms.
// Milliseconds are the largest unit, so 10000000 tenths of a microsecond stay 1000 ms.
const TimeFormat kTimeFormats[] = {
    {0, ".0 us", ".0 ns"},          {5, ".5 us", ".5 ns"},
    {123, "12.3 us", "12.3 ns"},    {999, "99.9 us", "99.9 ns"},
    {1000, "100 us", "100 ns"},     {9990, "999 us", "999 ns"},
    {9991, ".9 ms", ".9 us"},       {99999, "9.9 ms", "9.9 us"},
    {9999999, "999 ms", ".9 ms"},  {9990000, "999 ms", "999 us"},
    {9990001, "999 ms", ".9 ms"},   {10000000, "1000 ms", "1.0 ms"},
    {123456789, "12345 ms", "12.3 ms"},
};
class SxTimeFormat : public ::testing::TestWithParam<TimeFormat> {};
TEST_P(SxTimeFormat, AtTheBoundaries)
{
    EXPECT_EQ(FormatTenthsOfMicroseconds(GetParam().n), GetParam().microseconds);
    EXPECT_EQ(FormatTenthsOfNanoseconds(GetParam().n), GetParam().nanoseconds);
}
// Test names may hold letters and digits only and must differ, so rows need distinct values of n
// that are not negative; 9991 becomes N9991.
INSTANTIATE_TEST_SUITE_P(Rows, SxTimeFormat, ::testing::ValuesIn(kTimeFormats),
                         [](const auto &row) { return "N" + std::to_string(row.param.n); });

// Generated code uses CR LF, the written files LF. Text is appended line by line: blank lines
// stay, a last line without an end gets one, and empty text adds nothing, not even a blank line.
TEST(SxWriteTextLines, CutsAtCarriageReturns)
{
    std::string file;
    WriteTextLines(file, "");
    EXPECT_EQ(file, "");
    WriteTextLines(file, "a\r\n\r\nb");
    EXPECT_EQ(file, "a\n\nb\n");
}

} // namespace
} // namespace qvx
