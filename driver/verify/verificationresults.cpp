/*
 * Collects verify differences by kind and turns them into one text report. AddProblem files each
 * record under its kind, and ReportText walks the kinds in the report's own order, not in their
 * numeric order. Configuration bytes are paired by position, so they have to be added low byte
 * first and without gaps. The device must be set before the report is built, because the fuse
 * names are looked up from it.
 */
#include "driver/verify/verificationresults.h"

#include <algorithm>

#include "driver/chips/fuses/fuses.h"
#include "driver/runtime/drivercontext.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Minimum digits for the address and for both values. kWidths is indexed by problem kind, so its
// order must follow the kind constants and its length the array of problem vectors.
struct KindWidths {
    int address;
    int value;
};
// Hexadecimal digits of each kind's fields; a value that needs more gets more.
constexpr KindWidths kWidths[] = {{4, 2}, {8, 2}, {4, 4}, {8, 2}};

// Address, tab, actual, tab, expected, tab.
std::size_t problemLineSize(const TRecordedProblem &problem, KindWidths widths)
{
    // The 3 counts the tabs. A program byte problem with address 1A2 takes 8 + 2 + 2 digits, 3
    // tabs and 2 for the line end, 17 in all.
    return hexDigitCount(problem.Address, widths.address) + hexDigitCount(problem.Actual, widths.value) +
           hexDigitCount(problem.Expected, widths.value) + 3 + kLineEnd.size();
}

void appendProblemLine(std::string &text, const TRecordedProblem &problem, KindWidths widths)
{
    appendHex(text, problem.Address, widths.address);
    text += '\t';
    appendHex(text, problem.Actual, widths.value);
    text += '\t';
    appendHex(text, problem.Expected, widths.value);
    text += '\t';
    text += kLineEnd;
}

// The fuse names of a configuration word, trimmed, with tabs between them.
void appendFuseLine(std::string &text, const DeviceRecord &device, int word, std::uint16_t value)
{
    const std::string names = FuseNames(device, word, value);
    const auto first = names.find_first_not_of(' ');
    const auto last = names.find_last_not_of(' ');
    // Names that are empty or all spaces give just the line end, so each word still has its line
    // in the report.
    if (first != std::string::npos) {
        for (std::size_t i = first; i <= last; ++i)
            text += names[i] == ' ' ? '\t' : names[i];
    }
    text += kLineEnd;
}

// The field pointer lets one function build both the actual and the expected word. Low 32 and high
// 3F, both hexadecimal, give 3F32.
std::uint16_t configWord(const TRecordedProblem &low, const TRecordedProblem &high,
                         std::uint32_t TRecordedProblem::*field)
{
    return static_cast<std::uint16_t>((high.*field * 256) | low.*field);
}

} // namespace

void TVerificationResults::AddProblem(std::uint32_t Address, std::uint32_t Expected,
                                      std::uint32_t Actual, std::uint8_t Kind)
{
    if (Kind >= m_problems.size())
        return;
    // Stored as expected then actual, matching the struct; the report prints the actual value
    // first.
    m_problems[Kind].push_back({Address, Expected, Actual});
}

// Empties the problems only; the device set earlier stays for the next verify.
void TVerificationResults::Clear()
{
    for (auto &problems : m_problems)
        problems.clear();
}

std::string TVerificationResults::ReportText() const
{
    const auto none = [](const auto &problems) { return problems.empty(); };
    if (std::all_of(m_problems.begin(), m_problems.end(), none))
        return {};

    std::size_t size = 2 * kLineEnd.size();
    for (std::uint8_t kind = 0; kind < m_problems.size(); ++kind) {
        for (const TRecordedProblem &problem : m_problems[kind])
            size += problemLineSize(problem, kWidths[kind]);
    }
    std::string text;
    // The line sizes are exact, while 16 characters per configuration byte is an estimate for the
    // fuse lines; longer names just make the string grow.
    text.reserve(size + m_problems[kConfigByteProblem].size() * 16);

    for (const std::uint8_t kind : {kProgramByteProblem, kProgramWordProblem}) {
        for (const TRecordedProblem &problem : m_problems[kind])
            appendProblemLine(text, problem, kWidths[kind]);
    }
    text += kLineEnd;
    for (const TRecordedProblem &problem : m_problems[kEepromByteProblem])
        appendProblemLine(text, problem, kWidths[kEepromByteProblem]);
    text += kLineEnd;

    // Consecutive configuration bytes form one word, low byte first; a last single byte is
    // left out.
    const auto &config = m_problems[kConfigByteProblem];
    const KindWidths widths = kWidths[kConfigByteProblem];
    // Bytes 0 and 1 make word 1, bytes 2 and 3 word 2. Testing i + 1 keeps an odd last byte from
    // reading past the end, and an empty list skips the loop.
    for (std::size_t i = 0; i + 1 < config.size(); i += 2) {
        const int word = static_cast<int>(i / 2) + 1;
        appendProblemLine(text, config[i], widths);
        appendProblemLine(text, config[i + 1], widths);
        appendFuseLine(text, m_device, word, configWord(config[i], config[i + 1],
                                                        &TRecordedProblem::Actual));
        appendFuseLine(text, m_device, word, configWord(config[i], config[i + 1],
                                                        &TRecordedProblem::Expected));
    }
    return text;
}

TVerificationResults &VerificationResults()
{
    return driverContext().VerificationResults();
}

} // namespace qvx
