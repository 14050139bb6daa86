/*
 * Sorts the program's parameters into settings and files without acting on them.
 * ClassifyParameters walks the list once and gives each parameter to the first test that fits: a
 * trace switch, the print-lines value, "+FORCE_NEW", or else a file. Each one also goes into
 * Parameters, so that list keeps the order of the command line. Trace levels are just collected
 * and take effect when ApplyTraceLevels runs.
 */
#include "ide/shell/core/zdwcommandline.h"

#include <algorithm>
#include <charconv>

#include "common/utility.h"
#include "common/zdwdbg.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kPrintLines = "PRINTLINES=";

struct TraceSwitch {
    std::string_view text;
    int level;
};
// In the order the switches are tested; a parameter matches at most one.
constexpr TraceSwitch kTraceSwitches[] = {
    {"+DEBUGLOG", kTraceDebugLog},
    {"+DEBUG", kTraceFile},
    {"-TOOLBAR", kTraceToolbar},
};

// The level a trace switch sets; 0 for any other parameter.
int traceLevelOf(std::string_view parameter)
{
    for (const TraceSwitch &traceSwitch : kTraceSwitches) {
        if (equalsIgnoringCase(parameter, traceSwitch.text))
            return traceSwitch.level;
    }
    return 0;
}

} // namespace

int PrintLinesValue(std::string_view parameter)
{
    // The start is capped at the parameter's size because substr throws beyond it.
    // "PRINTLINES=123" yields 12, and "PRINTLINES=5x" yields 0 because the x is left over.
    std::string_view digits = parameter.substr(std::min(parameter.size(), kPrintLines.size()), 2);
    // from_chars accepts a minus sign but no plus sign, so "+5" must lose its plus to be read as
    // 5.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

ZdwCommandLine ClassifyParameters(const std::vector<std::string> &parameters,
                                  const std::string &startFolder)
{
    ZdwCommandLine line;
    for (const std::string &parameter : parameters) {
        if (const int level = traceLevelOf(parameter)) {
            line.TraceLevels.push_back(level);
        } else if (startsWithIgnoringCase(parameter, kPrintLines)) {
            line.PrintLines = PrintLinesValue(parameter);
        } else if (equalsIgnoringCase(parameter, "+FORCE_NEW")) {
            line.ForceNew = true;
        } else {
            // An empty parameter is not expanded but still takes its place in both lists.
            const std::string file =
                parameter.empty() ? parameter : ExpandFileNameFrom(startFolder, parameter);
            line.FilesToOpen.push_back(file);
            line.Parameters.push_back(file);
            continue;
        }
        line.Parameters.push_back(parameter);
    }
    return line;
}

void ApplyTraceLevels(const ZdwCommandLine &line)
{
    for (const int level : line.TraceLevels)
        SetDebugTrace(level);
}

} // namespace qvx
