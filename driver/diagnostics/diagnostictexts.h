// The fixed texts of the unit, link and target tests and of the production tests, as the
// diagnostics wizard and the maker's production station show them: keep them character for
// character, spelling included.
#pragma once

#include <string_view>

namespace qvx::texts {

// Supplies the fixed pieces from which the diagnostics build their messages. The code joins them
// to numbers, names and error texts mostly without adding blanks, so leading and trailing spaces,
// colons and brackets are part of each piece and must survive an edit. Line ends are not included;
// TestComm adds CR LF itself. As inline constexpr views they are shared by every source that
// includes them and need no initialization at run time.
inline constexpr std::string_view kIcdTestFailed = "ICD test failed: ";
// This text is also the beginning of the next one, so code that tells the two apart by prefix must
// try the longer one first.
inline constexpr std::string_view kIdentityDebugger = "QVX ";
inline constexpr std::string_view kIdentityTavro = "QVX TAVRO ";

// Head of a sentence that the next text closes: the name of the chip goes between "A " and " was
// detected".
inline constexpr std::string_view kForcedChipDiffers =
    "The ICD's advanced options has selected a different chip thanthe one detected. A ";
inline constexpr std::string_view kWasDetected = " was detected";
// The compiler joins the two literals without a blank, so the space after "to" has to stay.
inline constexpr std::string_view kForcedChipUnsupported =
    "The currently selected chip does not support ICD programming/debugging. Contact QVX to "
    "add this support.";
inline constexpr std::string_view kCouldNotTestTarget = "Could not test target: ";

inline constexpr std::string_view kCouldNotOpenUsbPort = "Could not open the USB port. ";
// The serial build's port test on a port that cannot be opened: then the number and the tail.
inline constexpr std::string_view kPortNumber = "Port number: ";
// Follows the number directly, hence the leading space. CommTestPortMissing builds the whole
// sentence from kPortNumber, the number and this tail.
inline constexpr std::string_view kNotAvailable = " is not avalible";
inline constexpr std::string_view kCouldNotOpenComPort = "Could not open com port: ";
// Ends with a space because TestPacket may append the result of its second round to it.
inline constexpr std::string_view kInvalidResponseCode = "Response code was invalid. ";
inline constexpr std::string_view kNoAcknowledgment = "No Acknowledgment";
// Used when the link check before the sweep fails, not for a single rate, which is listed after
// kBaudRatesFailed instead.
inline constexpr std::string_view kCommTestFailed = "COMM test failed: ";
inline constexpr std::string_view kPortResult = "Port result: ";
inline constexpr std::string_view kResetResult = "Reset result: ";
inline constexpr std::string_view kPacketResult = "Packet result: ";
inline constexpr std::string_view kBaudResult = "Baud result: ";
// Stands in for an empty error right after a caption, as in "Port result: ok".
inline constexpr std::string_view kResultOk = "ok";
inline constexpr std::string_view kOkForAllRates = "ok for all rates";
// Has no space at the end, because each rate is appended with one in front.
inline constexpr std::string_view kBaudRatesFailed = "Baud rates that failed:";
inline constexpr std::string_view kInterruptedBy = "Interrupted by exception: ";

inline constexpr std::string_view kTestNotSupported = "This test is not supported in this DLL";
inline constexpr std::string_view kDidNotReset = "The device did not reset correctly";
// The RTS and CTS checks have one text for each level, so a report shows at which level the signal
// did not follow.
inline constexpr std::string_view kB4High = "B4 did not reflect RTS when set high";
inline constexpr std::string_view kB4Low = "B4 did not reflect RTS when set low";
inline constexpr std::string_view kCtsHigh = "CTS did not reflect B5 when set to high";
inline constexpr std::string_view kCtsLow = "CTS did not reflect B5 when set to low";
inline constexpr std::string_view kCouldNotSetVoltage = "Could not set the programming voltage: ";
inline constexpr std::string_view kCouldNotSetUpPort = "Could not set up COMM port: ";
// Begins with the full stop that ends the message before it, so it is appended without a
// separator.
inline constexpr std::string_view kTryModifyingIni = ". Try modifying ZDW.INI.";
inline constexpr std::string_view kIncorrectResponse =
    "The test fixture provided an incorrect response: ";
inline constexpr std::string_view kNotEnoughData = "The test fixture did not provide enough data";
inline constexpr std::string_view kForTest = " for test #";
// Has a space on both sides because it stands between two values.
inline constexpr std::string_view kShouldHaveBeen = " the response should have been ";
inline constexpr std::string_view kRev = " rev";
inline constexpr std::string_view kCouldNotTurnOffVoltage =
    "Could not turn off the programming voltage: ";
// The bracket opened here and in kAnalog1 is closed by kNotInRange, with the reading between them;
// the three must be changed together.
inline constexpr std::string_view kAnalog0 = "Analog input 0 (";
inline constexpr std::string_view kAnalog1 = "Analog input 1 (";
inline constexpr std::string_view kNotInRange = ") was not in range";
inline constexpr std::string_view kNoCurrentAnswer =
    "The test fixture did not respond to command \"C\"";
// Opens a bracket that kCurrentNotInRange closes: a reading of 130 gives "The current(C=130 ma) is
// not in range".
inline constexpr std::string_view kCurrentPrefix = "The current(C=";
inline constexpr std::string_view kCurrentNotInRange = " ma) is not in range";
inline constexpr std::string_view kInvalidCurrentReading =
    "The test fixture returned an invalid current reading: ";

inline constexpr std::string_view kTavroNoEcho =
    "Tavro Test Fixture didnot echo properly, expected an E got";
inline constexpr std::string_view kExpectedT = "expected T";
inline constexpr std::string_view kReceived = " received ";
// Joins with the two texts after it: pin 3 and group 2 read "pin 3 in group 2 failed ".
inline constexpr std::string_view kPin = "pin ";
inline constexpr std::string_view kInGroup = " in group ";
inline constexpr std::string_view kFailed = " failed ";
inline constexpr std::string_view kPinResponse = "the pin response is ";
inline constexpr std::string_view kNoGroupAnswer = "didnot receive response, expected T";
inline constexpr std::string_view kReceivedNothing = "received nothing";

// The fixture settings in "ZDW.INI" beside the host program.
inline constexpr std::string_view kFixtureIniName = "ZDW.INI";
// The two section names keep the settings of both fixtures apart in one file, so the same key can
// serve in each.
inline constexpr std::string_view kProductionSection = "Production Tests";
inline constexpr std::string_view kTavroProductionSection = "TAVRO Production Tests";
inline constexpr std::string_view kFixturePortKey = "Port";

} // namespace qvx::texts
