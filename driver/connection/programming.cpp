/*
 * Works on the whole target chip: downloading, verifying, uploading, blank checking, erasing,
 * reading configuration and calibrating the oscillator. The operations that touch the chip's
 * memories first detect the target, with power kept on, then load or fill the image inside the
 * detected chip model and let the model do the transfer. Order matters around an erase or write:
 * the oscillator value is read beforehand and put back afterwards, and the programming voltage
 * goes off last. Refusals come back as false with a text in error. Verify differences travel
 * separately, through the shared verification results, which keep accumulating until
 * GetVerificationResults delivers them.
 */
#include "driver/connection/programming.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "common/abi/shortstring.h"
#include "common/zk_dirs.h"
#include "driver/chips/debugcapable.h"
#include "driver/chips/families.h"
#include "driver/chips/fmctarget.h"
#include "driver/chips/fpic.h"
#include "driver/chips/fuses/fuses.h"
#include "driver/chips/getpic.h"
#include "driver/commands/commandutils.h"
#include "driver/commands/qvxcommands.h"
#include "driver/connection/connection.h"
#include "driver/files/coff2.h"
#include "driver/files/fileloader.h"
#include "driver/files/hexloader.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"
#include "driver/verify/verificationresults.h"
#include "platform/files.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// Progress ranges handed to the chip model. A plain download runs 0 to 100 for the write and again
// for the verify; a debug download writes over 0 to 50, verifies over 51 to 98, and leaves 99 and
// 100 to the debug executive.
constexpr int kPlainLo = 0, kPlainHi = 100;
constexpr int kDebugWriteHi = 50, kDebugVerifyLo = 51, kDebugVerifyHi = 98;
constexpr int kExecutiveWrite = 99, kExecutiveVerify = 100;
// Word address, not byte address: 0x3FF is 1023, the last word of a 1024-word program memory.
constexpr std::uint32_t kCalibrationWord = 0x3FF;
constexpr std::int32_t kVoltageSettleMs = 500;

// The chips whose band-gap calibration bits an erase must put back.
constexpr std::array<std::string_view, 4> kBandGapChips = {"PIC12F675", "PIC12F629", "PIC16F676",
                                                           "PIC16F630"};

DriverState &state()
{
    return driverContext().state;
}

// Judges by the extension alone, in any letter case; the file is not opened.
bool isCoffName(const std::string &fileName)
{
    const std::string ext = asciiUpperCased(FileExtension(fileName));
    return ext == ".COF" || ext == ".O" || ext == ".OUT";
}

// Detection with the power kept on; nil leaves detection's text in error.
TFPIC *detectKeepingPower(const ErrorText &error)
{
    CheckLink();
    return DetectTarget(true, error);
}

// Why a download found no target, from the processor the file names.
std::string undetectedDownloadText(const std::string &fileName)
{
    std::string name;
    if (isCoffName(fileName)) {
        TCoff2 coff;
        try {
            // A raised open error is dropped here because IsLoaded decides just below, so every
            // kind of load failure ends in the same text.
            coff.Open(fileName);
        } catch (const std::exception &) {
        }
        if (!coff.IsLoaded())
            return std::string(texts::kCoffLoadError) + fileName;
        if (coff.DeviceFound())
            name = coff.Device().name();
    } else {
        name = THEXLoader::ReadTrailerComment(fileName);
    }
    // No name means nothing to compare with the unit's families, so only the general text can be
    // given.
    if (name.empty())
        return std::string(texts::kCouldNotDetectTheTarget);
    std::uint8_t families = 0xFF; // a mask the unit does not tell passes every family
    try {
        families = GetSupportedFamilies();
    } catch (const EICDException &) {
    }
    // Upper-casing lets a name such as dsPIC30F match DSPIC. A name with none of the three marks
    // leaves needed at 0 and gets the general text.
    const std::string key = asciiUpperCased(name);
    std::uint8_t needed = 0;
    if (key.find("PIC16") != std::string::npos)
        needed = kFamilyPic16;
    else if (key.find("PIC18") != std::string::npos)
        needed = kFamilyPic18;
    else if (key.find("DSPIC") != std::string::npos)
        needed = kFamilyDspic;
    // Blames the firmware only when the family is known and its bit is absent from the mask. For
    // PIC18F4550 on a unit without the PIC18 bit, the text is built around the first five
    // characters, PIC18.
    if (needed != 0 && !(families & needed))
        return std::string(texts::kFirmwareLacksFamily) + name.substr(0, 5) +
               std::string(texts::kFirmwareLacksFamilyTail);
    return std::string(texts::kCouldNotDetectTheTarget);
}

// Finds the loader and loads the file into chip; false with the text in error.
bool loadFile(TFPIC &chip, const std::string &fileName, std::string_view noLoaderText,
              bool appendName, const ErrorText &error)
{
    const auto loader = GetFileLoaders().FindLoader(fileName);
    if (!loader) {
        error.Write(appendName ? std::string(noLoaderText) + fileName : std::string(noLoaderText));
        return false;
    }
    std::string failure;
    // The loader stays owned here and is only lent for the call. LoadFile reports through the
    // text, so an empty failure is what counts as success.
    chip.LoadFile(loader.get(), failure);
    error.Write(failure);
    return failure.empty();
}

// debugMode goes both ways: 1 asks for a debug download, and the value left behind tells the
// caller which mode was settled on.
bool downloadFile(const std::string &fileName, std::uint8_t &debugMode,
                  TDownloadProgressCallback progress, bool eraseFirst, const ErrorText &error)
{
    TFPIC *chip = detectKeepingPower(error);
    if (!chip) {
        // Replaces detection's own text with one that takes the file's processor into account.
        error.Write(undetectedDownloadText(fileName));
        return false;
    }
    if (!loadFile(*chip, fileName, texts::kUnrecognizedFormat, true, error))
        return false;
    const DeviceRecord &device = chip->GetDevice();
    chip->MaskReservedConfig();
    if (device.infoSelector() != 0 && debugMode != 1)
        chip->ForceNoDebugFuse();
    // The request alone is not enough on a chip without a special debug header: if the loaded file
    // leaves the debug fuse off, debugMode falls from 1 to 0 and the plain download is taken.
    if (debugMode == 1 && device.specialDebugHeader() == 0)
        debugMode = chip->IsDebugFuseEnabled() ? 1 : 0;
    // Must follow the load, since it works on the image the file has just filled. ReadOscCal must
    // precede the download, whose erase would otherwise destroy the value RestoreOscCal puts back.
    chip->PreserveCalibration();
    chip->ReadOscCal();
    auto *debuggable = dynamic_cast<TDebugCapable *>(chip);
    if (debugMode != 0 && debuggable) {
        // The final true fixes the erase on, so the caller's eraseFirst counts only for the plain
        // download. The executive goes in after the program, within the last two progress steps.
        chip->Download(progress, true, true, kPlainLo, kDebugWriteHi, kDebugVerifyLo,
                       kDebugVerifyHi, true);
        debuggable->DownloadDebugExecutive(progress, true, true, kExecutiveWrite,
                                           kExecutiveWrite, kExecutiveVerify, kExecutiveVerify);
        debugMode = 1;
    } else {
        chip->Download(progress, true, true, kPlainLo, kPlainHi, kPlainLo, kPlainHi, eraseFirst);
    }
    chip->RestoreOscCal();
    chip->WriteConfig();
    ProgrammingVoltageOff();
    return true;
}

// Verifies the image the chip holds, as a loaded file is verified.
void verifyImage(TFPIC &chip, TDownloadProgressCallback progress, bool canCancel)
{
    // Adjusts the image before comparing, in the same way for a file and for a blank fill. Nothing
    // is returned, so callers answer true once the verify has run; differences have to be looked
    // up in the verification results.
    chip.ForceNoDebugFuse();
    chip.MaskReservedConfig();
    chip.PreserveCalibration();
    chip.VerifyRange(progress, canCancel, true, true);
}

bool isBandGapChip(const TFPIC &chip)
{
    return std::any_of(kBandGapChips.begin(), kBandGapChips.end(),
                       [&](std::string_view name) { return chip.GetDevice().hasName(name); });
}

// The calibration program of the chip in the utilities folder; empty when it has none.
std::string calibrationProgram(const TFPIC &chip)
{
    const DeviceRecord &device = chip.GetDevice();
    std::string_view name;
    if (device.hasName("PIC12F629") || device.hasName("PIC12F675"))
        name = texts::kCalibration629;
    else if (device.hasName("PIC16F630") || device.hasName("PIC16F676"))
        name = texts::kCalibration630;
    else
        return {};
    const std::string folder = GetUtilsDir();
    // The folder's own spelling of the name is preferred. When nothing is found the path is still
    // built from the constant, so a non-empty result does not prove that the file exists.
    const auto found = findName(folder, name);
    return folder + (found ? *found : std::string(name));
}

// Totals the three kinds of byte and word problems; the calibration compares this number before
// and after programming.
std::size_t problemCount()
{
    const TVerificationResults &results = VerificationResults();
    return results.Problems(kEepromByteProblem).size() +
           results.Problems(kProgramByteProblem).size() +
           results.Problems(kProgramWordProblem).size();
}

bool canCalibrate(const TFPIC &chip)
{
    const std::uint8_t family = chip.GetDevice().compilerId();
    const bool twelveFourteen =
        family == kFamily12Bit || family == kFamily14Bit || family == kFamily14BitToo;
    return twelveFourteen && chip.GetDevice().oscCal() != 0;
}

} // namespace

bool DownloadToTarget(const std::string &fileName, std::uint8_t &debugMode,
                      TDownloadProgressCallback progress, bool eraseFirst,
                      const ErrorText &error)
{
    // A unit in this state is served by DownloadMc, which takes debug as a bool and gets no
    // eraseFirst. Any debugMode other than 1 counts as false, and the value DownloadMc leaves is
    // turned back into 1 or 0.
    if (state().IcdType == kIcdNoAnswer) {
        bool debug = debugMode == 1;
        std::string failure;
        const bool done = DownloadMc(fileName, debug, progress, failure);
        debugMode = debug ? 1 : 0;
        if (!failure.empty())
            error.Write(failure);
        return done;
    }
    return downloadFile(fileName, debugMode, progress, eraseFirst, error);
}

bool VerifyHexFile(const std::string &fileName, TDownloadProgressCallback progress,
                   const ErrorText &error)
{
    TFPIC *chip = detectKeepingPower(error);
    // The file is loaded only once a chip is found, because the image lives in the chip's model;
    // on a failed detection its text stays in error.
    if (!chip || !loadFile(*chip, fileName, texts::kUnrecognizedFormat, true, error))
        return false;
    verifyImage(*chip, progress, true);
    return true;
}

bool UploadFromTarget(const std::string &fileName, TDownloadProgressCallback progress,
                      const ErrorText &error)
{
    TFPIC *chip = detectKeepingPower(error);
    if (!chip) {
        error.Write(texts::kCouldNotDetectTheTarget);
        return false;
    }
    chip->Caption = FileNameOnly(fileName);
    chip->ReadAll(progress, true, true);
    return chip->WriteHexFile(fileName);
}

bool VerifyBlank(std::int32_t memory, bool canCancel, TDownloadProgressCallback progress,
                 const ErrorText &error)
{
    TFPIC *chip = detectKeepingPower(error);
    if (!chip)
        return false;
    // A blank check is a verify against a blank image: 1 fills everything, 2 the program, 3 the
    // EEPROM. True therefore means the comparison ran, not that the chip is blank.
    switch (memory) {
    case 1:
        chip->FillBlank();
        break;
    case 2:
        chip->FillBlankProgram();
        break;
    case 3:
        chip->FillBlankEeprom();
        break;
    default:
        break; // the image the model holds
    }
    verifyImage(*chip, progress, canCancel);
    return true;
}

bool CalcChecksum(std::uint16_t &checksum, TDownloadProgressCallback progress,
                  const ErrorText &error)
{
    TFPIC *chip = detectKeepingPower(error);
    if (!chip) {
        error.Write(texts::kCouldNotDetectTheTarget);
        return false;
    }
    chip->Caption = texts::kChecksumCaption;
    chip->ReadAll(progress, true, false);
    checksum = chip->Checksum();
    return true;
}

bool EraseChip(std::uint8_t mode, const ErrorText &error)
{
    TFPIC *chip = DetectTarget(true, error);
    if (!chip)
        return false;
    const bool family24 = chip->GetDevice().compilerId() == kFamily24Bit;
    // The 24-bit family erases only in bulk: anything else would erase nothing.
    if (family24 && (mode == 0 || mode == 1)) {
        error.Write(texts::kEraseModeNotSupported);
        return false;
    }
    // Decided before the erase because these chips need their configuration read while the
    // calibration bits still exist; RestoreCalibration writes them back afterwards.
    const bool bandGap = isBandGapChip(*chip);
    chip->ReadOscCal();
    if (bandGap)
        chip->ReadConfig();
    chip->BeginRead(0);
    // Mode 2 erases in bulk and, outside the 24-bit family, follows with separate program and
    // EEPROM erases: three erases on a 14-bit chip, one on a 24-bit chip.
    if (mode == 2) {
        EraseTarget(kEraseBulk);
        if (!family24) {
            EraseTarget(kEraseProgram);
            EraseTarget(kEraseEeprom);
        }
    } else if (mode == 0) {
        EraseTarget(kEraseProgram);
    } else if (mode == 1) {
        EraseTarget(kEraseEeprom);
    }
    chip->RestoreOscCal();
    if (bandGap)
        chip->RestoreCalibration();
    ProgrammingVoltageOff();
    return true;
}

bool ReadConfiguration(std::uint8_t *words, std::int32_t wordsLength, std::uint8_t *fuses,
                       std::int32_t fusesLength, const ErrorText &error)
{
    TFPIC *chip = detectKeepingPower(error);
    if (!chip)
        return false;
    chip->ReadConfig();
    const ByteString bytes = chip->GetConfigBlock().Data;
    std::string text;
    // Two hex digits for each byte, tab separated: bytes 0x94 and 0x31 give 94, a tab and 31.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0)
            text += '\t';
        appendHex(text, static_cast<std::uint8_t>(bytes[i]), 2);
    }
    if (words)
        WriteShortString(words, text, wordsLength);
    std::string names;
    // Pairs bytes into words, low byte first, numbered from 1: bytes 0x94 and 0x31 make word 1
    // equal to 0x3194. An odd last byte gets a high byte of 0.
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<std::uint8_t>(bytes[i]);
        const auto high = i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[i + 1]) : 0;
        names += FuseNames(chip->GetDevice(), static_cast<int>(i / 2) + 1,
                           static_cast<std::uint16_t>(low | high << 8));
    }
    // Tabs become the separator between names, then both ends are trimmed. The cut to short-string
    // length comes after trimming, so outer blanks use up none of the room.
    std::replace(names.begin(), names.end(), ' ', '\t');
    const auto first = names.find_first_not_of(" \t");
    const auto last = names.find_last_not_of(" \t");
    names = first == std::string::npos ? std::string() : names.substr(first, last - first + 1);
    names.resize(std::min<std::size_t>(names.size(), kShortStringMax));
    if (fuses)
        WriteShortString(fuses, names, fusesLength);
    return true;
}

bool CalibrateTarget(std::uint16_t &calValue, double &frequency, std::uint8_t option,
                     const ErrorText &error)
{
    CheckLink();
    TFPIC *chip = DetectTarget(true, error);
    if (!chip) {
        error.Write(texts::kCouldNotDetectShort);
        return false;
    }
    // Option 1 erases the chip before the calibration itself can refuse it: refuse first.
    if (option == 1 && !canCalibrate(*chip)) {
        error.Write(texts::kCannotCalibrate);
        return false;
    }
    // Option 0 measures with a calibration program from the utilities folder; option 1 uses the
    // debug executive and needs no file, so its name stays empty.
    const std::string program = option == 0 ? calibrationProgram(*chip) : std::string();
    auto *debuggable = dynamic_cast<TDebugCapable *>(chip);
    if (!debuggable) {
        error.Write(texts::kCannotCalibrateNoDebug);
        return false;
    }
    if (option == 1 && program.empty()) {
        // The executive and the configuration must both be in the chip before debug mode is
        // entered, since Calibrate then works through it.
        debuggable->SetCalibrationConfig();
        chip->PreserveCalibration();
        debuggable->PrepareCalibrationConfig();
        debuggable->DownloadDebugExecutive(nullptr, false, false, 0, 0, 0, 0);
        chip->WriteConfig();
        debuggable->EnterDebugMode();
    } else {
        if (!loadFile(*chip, program, texts::kInvalidFileFormat, false, error))
            return false;
        chip->MaskReservedConfig();
        chip->PreserveCalibration();
        // Problems an earlier verify left for the IDE to collect are not this program's.
        const std::size_t before = problemCount();
        chip->Program(nullptr, false, false, true);
        chip->WriteConfig();
        // Only growth caused by this programming matters: 3 problems before and 3 after pass, 3
        // before and 5 after refuse.
        if (problemCount() != before) {
            error.Write(texts::kCalibrationVerifyErrors);
            return false;
        }
        // With the voltage off and reset released, the program just written can run, which the
        // measurement below depends on.
        chip->SelectAlgorithm();
        ProgrammingVoltageOff();
        ReleaseReset();
    }
    debuggable->Calibrate(calValue, frequency);
    debuggable->PrepareCalibrationConfig();
    // Low byte first, as program memory is passed here: 0x3480 is written as 0x80, 0x34. The count
    // of 2 is in bytes, while the address is a word.
    const std::uint8_t written[2] = {static_cast<std::uint8_t>(calValue & 0xFF),
                                     static_cast<std::uint8_t>(calValue >> 8)};
    chip->WriteProgram(nullptr, {}, kCalibrationWord, 2, written);
    std::uint8_t back[2] = {};
    chip->ReadProgram(kCalibrationWord, 2, back);
    // Done before the comparison, so the calibration bits are put back even when the value read
    // back differs.
    chip->RestoreCalibration();
    if ((back[0] | back[1] << 8) != calValue) {
        error.Write(texts::kCalibrationNotWritten);
        return false;
    }
    return true;
}

bool SetEraseMode(std::uint8_t eraseMode, std::uint8_t programMode, const ErrorText &error)
{
    TGetPic &models = GetPic();
    TFPIC *chip = models.CurrentChip();
    // Without a current chip, or with a program mode of 2 or more, the call succeeds and changes
    // nothing.
    if (!chip || programMode >= 2)
        return true;
    const DeviceRecord &device = chip->GetDevice();
    const std::uint8_t algorithm = device.algorithmCode();
    std::string_view refusal;
    // Program mode 1 needs a three-volt chip or algorithm 10, and no J-series target. Erase mode 2
    // is refused with program mode 0 on every chip, but with mode 1 only for algorithms 9, 28 and
    // 29. Algorithm 10 thus accepts program mode 1 alone.
    if (programMode == 1) {
        if ((device.threeVolt() == 0 && algorithm != 10) || state().TargetIsJSeries)
            refusal = texts::kProgramModeNotSupported;
        else if ((algorithm == 9 || algorithm == 28 || algorithm == 29) && eraseMode == 2)
            refusal = texts::kEraseModeConflict;
    } else {
        if (eraseMode == 2)
            refusal = texts::kEraseModeConflict;
        else if (algorithm == 10)
            refusal = texts::kProgramModeNotSupported;
    }
    if (!refusal.empty()) {
        error.Write(refusal);
        return false;
    }
    // Both are set only after every test has passed, so a refusal leaves the earlier pair in
    // force.
    models.SetProgramMode(programMode);
    models.SetEraseMode(eraseMode);
    return true;
}

bool SetBurnMode(std::uint8_t mode)
{
    GetPic().SetBurnMode(mode);
    return true;
}

bool SetProgrammingVoltage(bool on, const ErrorText &error)
{
    try {
        CheckLink();
        if (!on) {
            ProgrammingVoltageOff();
        } else if (!state().TargetIsJSeries) {
            // Selecting the voltage is skipped once TavroBootSeen is set, but the settling delay
            // still precedes the ROM access. J-series targets take the other branch, with neither
            // voltage selection nor delay.
            if (!state().TavroBootSeen)
                SelectProgrammingVoltage(IcdRevision(), true);
            Delay(kVoltageSettleMs);
            SetTargetRomAccess(0, 0);
        } else {
            SetTargetRomAccess(1, 50);
        }
        return true;
    } catch (const EICDException &failure) {
        error.Write(failure.Message());
        return false;
    }
}

bool GetVerificationResults(std::uint8_t *buffer, std::int32_t bufferSize, std::int32_t &needed,
                            const ErrorText &error)
{
    TVerificationResults &results = VerificationResults();
    const std::string text = results.ReportText();
    // The size includes the closing zero: a three-character report needs 4, an empty one 0. A
    // caller can pass a null buffer to learn the size, then call again with enough room.
    needed = text.empty() ? 0 : static_cast<std::int32_t>(text.size() + 1);
    if (!buffer)
        return true;
    if (bufferSize < needed) {
        error.Write(texts::kResultsBufferSmall);
        return false;
    }
    if (needed != 0) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
    }
    // Reached only after delivery; a size query or a too small buffer returns earlier and keeps
    // the results for the next call.
    results.Clear();
    return true;
}

} // namespace qvx
