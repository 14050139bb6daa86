// The differences a verify found between the file image and the target, collected until the
// IDE fetches them as one text (the format its verification window parses). A total mismatch
// of a large image records a problem per byte, so problems are plain records, one vector per
// kind, and the report is built in one reserved string.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/devicerecord.h"

namespace qvx {

// Problem kinds.
inline constexpr std::uint8_t kEepromByteProblem = 0;
inline constexpr std::uint8_t kProgramByteProblem = 1;  // PIC18 and 24-bit families
inline constexpr std::uint8_t kProgramWordProblem = 2;  // PIC12/16 family
inline constexpr std::uint8_t kConfigByteProblem = 3;   // in address order, low byte first

struct TRecordedProblem {
    std::uint32_t Address = 0;
    std::uint32_t Expected = 0; // in the file image
    std::uint32_t Actual = 0;   // read from the target
};

class TVerificationResults {
public:
    // Records a difference; a kind above 3 is ignored.
    void AddProblem(std::uint32_t Address, std::uint32_t Expected, std::uint32_t Actual,
                    std::uint8_t Kind);
    void Clear();
    // The device whose fuse names the report gives for configuration problems.
    void SetDevice(const DeviceRecord &Device) { m_device = Device; }

    bool HasEepromProblems() const { return !m_problems[kEepromByteProblem].empty(); }
    bool HasProgramProblems() const
    {
        return !m_problems[kProgramByteProblem].empty() ||
               !m_problems[kProgramWordProblem].empty();
    }
    const std::vector<TRecordedProblem> &Problems(std::uint8_t Kind) const
    {
        return m_problems.at(Kind);
    }

    // Empty without problems; otherwise CR LF lines: program problems (bytes, then words), an
    // empty line, EEPROM problems, an empty line, and per pair of configuration bytes the two
    // problem lines and the fuse names of the actual and of the expected word.
    std::string ReportText() const;

private:
    std::array<std::vector<TRecordedProblem>, 4> m_problems;
    DeviceRecord m_device;
};

// The running driver's results.
TVerificationResults &VerificationResults();

} // namespace qvx
