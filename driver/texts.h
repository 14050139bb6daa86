// Every fixed text of the driver, as the unit, the IDE and the user see it. These are external
// texts: keep them character for character, spelling included.
#pragma once

#include <string_view>

namespace qvx::texts {

// Start values of the export unit's identity texts.
inline constexpr std::string_view kUnknown = "Unknown";

// The tail of a no-response message: the bytes of the failed exchange and those still waiting.
inline constexpr std::string_view kDataInBuffer = " Data in buffer: ";
// Two string_view constants cannot be joined with +, so a message has to start as a std::string
// and append the pieces. This one is three full stops, not the single ellipsis character, and adds
// exactly three bytes.
inline constexpr std::string_view kDataCut = "...";

// Loading a file into a chip model, and the HEX reader.
inline constexpr std::string_view kCouldNotOpenFile = "Could not open file: ";
inline constexpr std::string_view kBadFileFormat = "Bad file format or checksum";

// The programmable chip.
inline constexpr std::string_view kCanceledByUser = "Canceled by the user";
inline constexpr std::string_view kShortVerifyRead = "The ICD did not return the request amount of data";
// The colon and the closing space belong to the text, so a result can go straight behind it: with
// OK it reads Write Data: OK. The next two captions are built the same way.
inline constexpr std::string_view kWriteDataCaption = "Write Data: ";
inline constexpr std::string_view kVerifyDataCaption = "Verify Data: ";
inline constexpr std::string_view kReadDataCaption = "Read Data: ";
inline constexpr std::string_view kBadChecksum = "Bad checksum";
// The class and method name sit inside the literal, so renaming code does not change what the user
// sees.
inline constexpr std::string_view kLoadFileInternalError = "Internal error in TVirtualChip.LoadFile";

// The debug-capable chip.
inline constexpr std::string_view kDebuggerCaption = "Debugger";
inline constexpr std::string_view kDownloadingDebugger = "Downloading Debugger";
inline constexpr std::string_view kInternalErrorCaps = "Internal Error";
inline constexpr std::string_view kBadHexConfigBits = "Bad HEX file config bits";
// This piece, the address, the tail and a closing name form one sentence. With address 2100 and
// name X it reads: The file has data at address 2100, outside every memory of the X.
inline constexpr std::string_view kRecordOutsideChip = "The file has data at address ";
inline constexpr std::string_view kRecordOutsideChipTail = ", outside every memory of the ";
inline constexpr std::string_view kBlankCaption = "Blank";
inline constexpr std::string_view kBlankProgramCaption = "Blank Program";
inline constexpr std::string_view kBlankEepromCaption = "Blank EEPROM";
inline constexpr std::string_view kCannotCalibrate =
    "Cannot calibrate target, the device does not support this functionality.";
inline constexpr std::string_view kExecutiveBeyondRecord =
    "The debug executive is longer than its device record holds";

// Fuse-table keywords with a meaning of their own for the 14-bit family.
inline constexpr std::string_view kReservedFuse = "RESERVED";
// Equality of string_views compares byte by byte, so a keyword written NoDebug does not equal this
// one unless its case is folded before the comparison.
inline constexpr std::string_view kNoDebugFuse = "NODEBUG";

// The library's identity.
inline constexpr std::string_view kDriverName = "ZOR-EDI";
inline constexpr std::string_view kDriverVersion = "0.01";

// The serial build's identity and port setting.
inline constexpr std::string_view kSerialDriverName = "ICD-Serial";
inline constexpr std::string_view kSerialDefaultPort = "Com1";

// The command frame.
inline constexpr std::string_view kBusy =
    "Cannot perform command, the ICD is still executing the last command: ";
inline constexpr std::string_view kNoCommunication = "No communication has been established";
inline constexpr std::string_view kGateRefused = "Current ICD type does not support this operation";

// The option rows.
inline constexpr std::string_view kDefaultPort = "QVX ICD-V40";
// A row is one string of fields split by semicolons, and kCpuFuseRow below shows a full one: name,
// type code, an empty field, value, hint. This head ends after the empty third field, so the value
// appended to it becomes the fourth. With 1.23 the row reads ICD F/W;SR;;1.23;The version of the
// firmware in the ICD unit.
inline constexpr std::string_view kFirmwareRowHead = "ICD F/W;SR;;";
// The leading semicolon closes the value field. A value that itself holds a semicolon would push
// the hint one field further.
inline constexpr std::string_view kFirmwareRowHint = ";The version of the firmware in the ICD unit";
inline constexpr std::string_view kProcessorRowHead = "Processor;SR;;";
inline constexpr std::string_view kProcessorRowHint = ";The target microcontroller part number";
inline constexpr std::string_view kPortRowHead = "Port;SR;;";
inline constexpr std::string_view kUsbPortRowHint =
    ";PC USB communications device to be used for the ICD";
inline constexpr std::string_view kBaudRowHead = "Baud Rate;I;;";
inline constexpr std::string_view kBaudRowHint =
    ";Speed for the serial communications from the PC to the ICD";
// A complete row: True already fills the fourth field, so nothing has to be appended.
inline constexpr std::string_view kCpuFuseRow =
    "CPU Fuse Warning;B;;True;Warns when the CCP2MX is set to Microprocessor mode";
// Adjacent literals are joined with nothing between them, so the space after 3V is what keeps the
// two words apart. The same holds for the other texts split over several lines.
inline constexpr std::string_view kLowVoltageRow =
    "Low Voltage Warning;B;;True;Warns when the current settings are not compatible with 3V "
    "programming";

// Identification and connection.
inline constexpr std::string_view kUnknownNew = "Unknownnew";
// A text that starts with the Tavro prefix below starts with this one too: QVX TAVRO 1.0 matches
// both. Code that tells units apart by prefix has to test the longer one first.
inline constexpr std::string_view kIcdFirmwarePrefix = "QVX ";
inline constexpr std::string_view kTavroFirmwarePrefix = "QVX TAVRO ";
inline constexpr std::string_view kCouldNotOpenUsb = "Could not open the USB port. ";
// DBG_ESTABLISH_COMMUNICATION1's notices and failures by IcdType.
inline constexpr std::string_view kReload1 =
    "The QVX firmware needs to be reloaded. Use the update F/W button the utility to update to "
    "the lateste firmware";
// Differs from kNoResponse below in naming the ICD where that one says the unit, and in a comma
// after attempts. Merging the two would change a text the user sees.
inline constexpr std::string_view kNoResponse1 =
    "No response from unit. Try reseting the ICD by a power recycle and retry the operation. If "
    "the operation fails after several attempts, the bootloader might be damaged. Contact QVX "
    "for reprogramming the unit";
// Ends with a space, which kNoResponse1 does not; an exact comparison has to include it.
inline constexpr std::string_view kBadResponse1 =
    "Bad response from unit. Try reseting the ICD by a power recycle and retry the operation. If "
    "the operation fails after several attempts, the bootloader might be damaged. Contact QVX "
    "for reprogramming the unit ";
// Ends with a full stop, the only difference from kNotSupported below.
inline constexpr std::string_view kNotSupported1 =
    "The current ICD firmware is not supported. Try reseting the ICD by a power recycle and "
    "retry the operation.";
// DBG_ESTABLISH_COMMUNICATION's.
inline constexpr std::string_view kReload =
    "The QVX firmware needs to be reloaded,Use the update F/W button the utility to update to "
    "the lateste firmware";
// One space after the comma is all that sets this text apart from kReload.
inline constexpr std::string_view kReloadNew =
    "The QVX firmware needs to be reloaded, Use the update F/W button the utility to update to "
    "the lateste firmware";
inline constexpr std::string_view kNoResponse =
    "No response from unit. Try reseting the unit by a power recycle and retry the operation. If "
    "the operation fails after several attempts the bootloader might be damaged. Contact QVX for "
    "reprogramming the unit";
inline constexpr std::string_view kBadResponse =
    "Bad response from unit. Try reseting the unit by a power recycle and retry the operation. "
    "If the operation fails after several attempts the bootloader might be damaged. Contact QVX "
    "for reprogramming the unit";
inline constexpr std::string_view kNotSupported =
    "The current ICD firmware is not supported. Try reseting the ICD by a power recycle and "
    "retry the operation";
// The serial build's connection: its port, the texts that differ and the MC establish.
inline constexpr std::string_view kComPortDoesNotExist = "COMM port does not exist";
inline constexpr std::string_view kComPortWouldNotOpen = "Could not open COM port";
inline constexpr std::string_view kSerialBadResponse =
    "Bad response from unit. Try reseting the ICD by a power recycle and retry the operation. If "
    "the operation fails after several attempts the bootloader might be damaged. Contact QVX for "
    "reprogramming the unit ";
// Same as kSerialBadResponse except for icd in place of unit in the first sentence.
inline constexpr std::string_view kSerialBadResponse1 =
    "Bad response from icd. Try reseting the ICD by a power recycle and retry the operation. If "
    "the operation fails after several attempts the bootloader might be damaged. Contact QVX for "
    "reprogramming the unit ";
// The space is part of the prefix: MC 1.0 begins with it, MCX 1.0 does not.
inline constexpr std::string_view kMcFirmwarePrefix = "MC ";
inline constexpr std::string_view kCannotDetectIcdType = "Cannot detect ICD type";
inline constexpr std::string_view kNoResponseFromIcdCheck =
    "No response from icd, check connection and power to icd";
// Ends after the type code, not after an empty third field as kPortRowHead does. What is appended
// starts in the third field, so it must itself bring the separator before the value: a list A and
// a value B go in as A;B, giving Port;L;A;B and then the hint.
inline constexpr std::string_view kPortListRowHead = "Port;L;";
inline constexpr std::string_view kSerialPortRowHint =
    ";PC Serial communications port to be used for the ICD";
// Target detection.
inline constexpr std::string_view kCouldNotDetect = "Could not detect target chip";
// The ID goes behind this head, and kUnknownIdTail can follow it. The head begins with the whole
// of kCouldNotDetect, so a prefix test for that text also matches this one and the next two.
inline constexpr std::string_view kUnknownPic16 =
    "Could not detect target chip,Unknown PIC12/16 device, ID: ";
inline constexpr std::string_view kUnknownPic18 =
    "Could not detect target chip,Unknown PIC18 device, ID: ";
inline constexpr std::string_view kUnknownDspic =
    "Could not detect target chip,Unknown DSPIC device, ID: ";
// Begins with a space because it follows the ID directly: with 1234 the text runs on as ID: 1234
// if this is a valid id.
inline constexpr std::string_view kUnknownIdTail =
    " if this is a valid id, then make sure the algorithm inside mobel is set correctly.";
inline constexpr std::string_view kSelectTargetType =
    "Make sure you select the correct target type(Normal or Jseries)";
inline constexpr std::string_view kUpdateFirmwareForTarget =
    "Make sure you update the ICD to firmware that supports the target";
// The end of a sentence, with no space before it: the part in front has to supply its own closing
// space.
inline constexpr std::string_view kChipsDeviceFamily = "chip's device family.";
inline constexpr std::string_view kChipNotSupported =
    "The currently selected chip does not support ICD programming/debugging. Contact QVX to add "
    "this support.";

// The USB transport.
inline constexpr std::string_view kDriversNotFound = "Unable to load FT2dxx Drivers";
inline constexpr std::string_view kConnectionLost = "Connection Lost";
// The texts of D2XX statuses 1 to 6; any other code is kD2xxErrorCode and the number.
inline constexpr std::string_view kD2xxStatusTexts[] = {
    "Invalid Handle.",    "Device Not Found.",      "Device Not Opened.",
    "General IO Error.",  "Insufficient Resources.", "Invalid Parameter.",
};
// Status 1 sits at index 0 of the array above, so the index is the status minus one: 4 gives index
// 3, General IO Error. Status 7 has no entry, and index 6 would lie past the end; its text is
// ERROR CODE 7 instead.
inline constexpr std::string_view kD2xxErrorCode = "ERROR CODE ";
// The descriptions a unit's EEPROM carries.
inline constexpr std::string_view kIcdV40Description = "QVX ICD-V40";
// This is also the beginning of kIcdV40Description, so a prefix or substring test would take a V40
// for this unit. Only a comparison of the whole text separates them.
inline constexpr std::string_view kIcdVDescription = "QVX ICD-V";
inline constexpr std::string_view kTavroDescription = "QVX TAVRO";

// The link level.
inline constexpr std::string_view kCheckIcdPower = "Check ICD power";
inline constexpr std::string_view kDidNotAck = "Did not ack message "; // then the code
inline constexpr std::string_view kNoAckLine = "ERROR: No ACK ";
inline constexpr std::string_view kNoResponseLine = "ERROR: No response";
inline constexpr std::string_view kExpectLine = "ERROR: Expect ";
// The two leading spaces set this off from the text before it. With 06 expected and 15 received,
// the pieces read ERROR: Expect 06 and then Got 15.
inline constexpr std::string_view kGotLine = "  Got ";
inline constexpr std::string_view kGotButtonPressed = "  Got button pressed";
inline constexpr std::string_view kGotWrongAnswer = "  Got a wrong echo or length";
// Differs from kNoResponseFromIcdDot only in the missing full stop, so the two are not
// interchangeable where a text is compared.
inline constexpr std::string_view kNoResponseFromIcd = "No response from the ICD";
inline constexpr std::string_view kWrongMode = "Unit in wrong mode or command not supported";
inline constexpr std::string_view kUnexpectedResponse = "An unexpected response ";
// Goes between two values, as in: An unexpected response 15, Need 06.
inline constexpr std::string_view kNeed = ", Need ";
inline constexpr std::string_view kPacketCode = "Packet code ";
// Begins with a space because the code comes directly before it: code 7 gives Packet code 7 has a
// bad checksum.
inline constexpr std::string_view kHasBadChecksum = " has a bad checksum";
inline constexpr std::string_view kNoResponseFromDevice = "No response from the device.";
inline constexpr std::string_view kBadResponseFromDevice = "Bad response from the device.";
inline constexpr std::string_view kBadResponseFromIcd = "Bad response from the ICD.";
inline constexpr std::string_view kNoResponseFromIcdDot = "No response from the ICD.";
inline constexpr std::string_view kNoResponseFromTavro = "No response from the Tavro.";
inline constexpr std::string_view kBadResponseFromTavro = "Bad response from the Tavro.";
inline constexpr std::string_view kFirmwareNeedsReloading = "The QVX firmware needs reloading";
inline constexpr std::string_view kInvalidPacketLength = "Invalid packet length returned from the ICD";
inline constexpr std::string_view kInvalidPacketLengthSent = "Invalid packet length";

// The byte stores.
inline constexpr std::string_view kByteStackEmpty = "The TByteStack was empty";
inline constexpr std::string_view kByteQueueEmpty = "The TByteQueue was empty";

// The command set: the prefixes of the failed steps, then the commands' own check texts.
inline constexpr std::string_view kPrefixFirmwareVersion = "Cannot get firmware version: ";
// The closing colon and space let the cause follow without a separator. With kNoResponseFromIcd
// behind it the message reads: Could not change baud rate: No response from the ICD.
inline constexpr std::string_view kPrefixChangeBaud = "Could not change baud rate: ";
// The one prefix of this group that ends in a space without a colon. Code that splits a message at
// the first colon would not find the end of the prefix here.
inline constexpr std::string_view kPrefixSetSignals = "Cannot set signal states ";
inline constexpr std::string_view kPrefixReportSignals = "Cannot report signal states: ";
inline constexpr std::string_view kPrefixFamilies = "Cannot get the supported target family: ";
inline constexpr std::string_view kPrefixToggleClkData = "Could not toggle clkdata: ";
inline constexpr std::string_view kPrefixPinout = "Could not set pinout: ";
inline constexpr std::string_view kPrefixDeactivateSocket = "Could not deactivate socket: ";
inline constexpr std::string_view kPrefixSelectVpp = "Could not select VPP: ";
inline constexpr std::string_view kPrefixLedStatus = "Could not set led status: ";
inline constexpr std::string_view kPrefixTavroVdd = "Could read  target vdd: ";
inline constexpr std::string_view kPrefixConfigurePinout = "Could not configure pinout: ";
inline constexpr std::string_view kPrefixStartReload = "Cannot start firmware reload: ";
// Names the unit's own memory; kPrefixWriteTargetRom below is the text for the chip being
// programmed.
inline constexpr std::string_view kPrefixWriteIcdRom = "Cannot write to ICD ROM: ";
inline constexpr std::string_view kPrefixFinishReload = "Cannot finish firmware reload: ";
inline constexpr std::string_view kPrefixRomAccess = "Could not set target ROM access: ";
inline constexpr std::string_view kPrefixWriteTargetRom = "Could not write to target ROM: ";
inline constexpr std::string_view kPrefixEraseTarget = "Could not erase the target: ";
inline constexpr std::string_view kPrefixReadTargetRom = "Could not read target ROM: ";
inline constexpr std::string_view kPrefixWriteTargetEeprom =
    "Could not write to target data EEPROM: ";
inline constexpr std::string_view kPrefixReadTargetEeprom = "Could not read target data EEPROM: ";
inline constexpr std::string_view kPrefixTargetSpeed = "Cannot determine the target speed: ";
inline constexpr std::string_view kPrefixStartFirmware = "Cannot start firmware: ";
inline constexpr std::string_view kInvalidBaudRate = "Invalid baud rate "; // then the rate
inline constexpr std::string_view kRs232TestFailed = "RS232 link test failed: ";
// The reasons below fit behind either RS232 head, as in: RS232 link failed: The data recived did
// not match the data sent.
inline constexpr std::string_view kRs232Failed = "RS232 link failed: ";
inline constexpr std::string_view kRs232WrongLength =
    "The data recieved did not have the correct length";
inline constexpr std::string_view kRs232BadData = "The ICD reported that it recieved bad data";
inline constexpr std::string_view kRs232Mismatch = "The data recived did not match the data sent";
inline constexpr std::string_view kWrongAddress = "The returned address was not the one requested";
inline constexpr std::string_view kAlgorithmInternalError =
    "Internal error with programming algorithm.";
inline constexpr std::string_view kDidNotHoldReset = "The ICD did not hold the reset";
inline constexpr std::string_view kDidNotReleaseReset = "The ICD did not release the reset";
inline constexpr std::string_view kTargetNotHalted = "The target was not halted";
inline constexpr std::string_view kNotHaltedAfterReset = "The target was not halted after reset";
inline constexpr std::string_view kTargetNotReset = "The target was not reset";
inline constexpr std::string_view kInvalidClock =
    "Invalid clock value from the debugger. Debugger may not be properly communicating to the "
    "target. Check to make sure that the target is connected properly to the icd jack and the "
    "clock is running and match the clock fuse.";

} // namespace qvx::texts

// The MC protocol.
namespace qvx::texts {
inline constexpr std::string_view kMcNoResponse = "The ICD did not respond to a MC command "; // then the word
// Two values complete the sentence, one after this piece and one after kMcDidNotMatch: The
// response AB did not match CD.
inline constexpr std::string_view kMcResponse = "The response ";
inline constexpr std::string_view kMcDidNotMatch = " did not match ";
inline constexpr std::string_view kMcCannotChangeBaud = "Cannot change the baud rate of MC";
inline constexpr std::string_view kMcNoResponseAtAll = "No response";
inline constexpr std::string_view kMcCouldNotInitialize = "Could not initialize ICD: ";
inline constexpr std::string_view kMcCouldNotGetVersion = "Could not get the firmware version: ";
// The nine texts from here on form three groups, for program memory, data memory and ICD memory,
// each with a start, a finish and a write text.
inline constexpr std::string_view kMcStartProgram = "Cannot start target reload: ";
inline constexpr std::string_view kMcFinishProgram = "Cannot finish target reload: ";
inline constexpr std::string_view kMcWriteProgram = "Cannot write to target program memory: ";
inline constexpr std::string_view kMcStartData = "Could not start writting to target data memory: ";
inline constexpr std::string_view kMcFinishData = "Could not finish the write to target data memory: ";
inline constexpr std::string_view kMcWriteData = "Could not write target data: ";
inline constexpr std::string_view kMcStartIcd = "Could not start writting to ICD memory: ";
inline constexpr std::string_view kMcFinishIcd = "Could not finish writting to ICD memory: ";
inline constexpr std::string_view kMcWriteIcd = "Could not write to ICD memory: ";
// A block the MC protocol cannot write whole: words go in pairs of bytes.
inline constexpr std::string_view kMcOddBlock = "The block at "; // then the address
// Follows the address, and the byte count comes last: The block at 100 holds an odd number of
// bytes: 3. Three bytes make one pair and leave one over.
inline constexpr std::string_view kMcOddBlockCount = " holds an odd number of bytes: ";

// The programming exports.
inline constexpr std::string_view kUnrecognizedFormat = "Unrecognized file format for file: ";
inline constexpr std::string_view kCoffLoadError = "Error loading the COF file: ";
inline constexpr std::string_view kCouldNotDetectTheTarget = "Could not detect the target chip";
// Also the beginning of kCouldNotDetect, but not of kCouldNotDetectTheTarget, which has another
// word in that place. A prefix test for this text therefore matches the first and misses the
// second.
inline constexpr std::string_view kCouldNotDetectShort = "Could not detect target";
// The breaks are line feed then carriage return, the reverse of the usual Windows pair, so code
// that splits at carriage return plus line feed finds none. The text ends with such a break, which
// puts the family name at the start of a new line.
inline constexpr std::string_view kFirmwareLacksFamily =
    "The ICD cannot detect the target.\n\rIt may be that the firmware of the connected ICD does "
    "not support the \n\rtarget you are trying to program. Make sure you update to firmware "
    "that supports \n\r";
// Closes the sentence after the family name: with PIC18 the last line reads PIC18 target chips.
inline constexpr std::string_view kFirmwareLacksFamilyTail = " target chips.";
inline constexpr std::string_view kInvalidFileFormat =
    "Invalid file format. This format is not supported.";
inline constexpr std::string_view kCalibrationVerifyErrors =
    "There were verification errors when downloading the calibration program.";
inline constexpr std::string_view kCalibrationNotWritten =
    "Calibration value was not written correctly";
inline constexpr std::string_view kCannotCalibrateNoDebug =
    "Cannot calibrate target that does not support debugging";
inline constexpr std::string_view kProgramModeNotSupported =
    "This program mode is not supported for this chip";
// This is about a pair of modes that do not go together, while kEraseModeNotSupported concerns the
// erase mode on its own.
inline constexpr std::string_view kEraseModeConflict =
    "This erase mode cannot be used with the programming mode selected";
inline constexpr std::string_view kEraseModeNotSupported =
    "This erase mode is not supported for this chip";
inline constexpr std::string_view kResultsBufferSmall =
    "Internal memory error in function: GetVerificationResultsQVX";
inline constexpr std::string_view kChecksumCaption = "Checksum";
// A bare file name with no directory: opened as it stands, it is looked for in the current
// directory of the process, so a path has to go before it when the file lies elsewhere.
inline constexpr std::string_view kCalibration629 = "qvxdbgpic12f629_675-calib.hex";
inline constexpr std::string_view kCalibration630 = "qvxdbgpic16f630_676-calib.hex";

} // namespace qvx::texts
