// The programming operations behind the exports: download, verify, read back, blank check,
// checksum, erase, configuration read-out, oscillator calibration, the mode setters and the
// verification report. Each drives the chip model that detection selects; they run inside the
// command frame (the caller holds the flag), and what they raise the frame turns into False
// and its text.
#pragma once

#include <cstdint>
#include <string>

#include "common/abi/qvxdbg.h"
#include "driver/connection/commandframe.h"

namespace qvx {

// DBG_DOWNLOAD_TO_TARGET1: the MC download for IcdType 0, else the chip model's. debugMode goes
// in as the caller's wish and comes back as what was done.
bool DownloadToTarget(const std::string &fileName, std::uint8_t &debugMode,
                      TDownloadProgressCallback progress, bool eraseFirst,
                      const ErrorText &error);
bool VerifyHexFile(const std::string &fileName, TDownloadProgressCallback progress,
                   const ErrorText &error);
bool UploadFromTarget(const std::string &fileName, TDownloadProgressCallback progress,
                      const ErrorText &error);
bool VerifyBlank(std::int32_t memory, bool canCancel, TDownloadProgressCallback progress,
                 const ErrorText &error);
bool CalcChecksum(std::uint16_t &checksum, TDownloadProgressCallback progress,
                  const ErrorText &error);
bool EraseChip(std::uint8_t mode, const ErrorText &error);
// Words and Fuses are short-string buffers of WordsLen and FusesLen characters; nil: no text.
bool ReadConfiguration(std::uint8_t *words, std::int32_t wordsLength, std::uint8_t *fuses,
                       std::int32_t fusesLength, const ErrorText &error);
bool CalibrateTarget(std::uint16_t &calValue, double &frequency, std::uint8_t option,
                     const ErrorText &error);
bool SetEraseMode(std::uint8_t eraseMode, std::uint8_t programMode, const ErrorText &error);
bool SetBurnMode(std::uint8_t mode);
bool SetProgrammingVoltage(bool on, const ErrorText &error);
// The two-call copy of the verification report: a nil buffer only sizes.
bool GetVerificationResults(std::uint8_t *buffer, std::int32_t bufferSize, std::int32_t &needed,
                            const ErrorText &error);

} // namespace qvx
