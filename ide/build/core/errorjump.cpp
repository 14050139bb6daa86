/*
 * Carries a list line to its source or its help: the line is parsed first, and the host or the
 * help is called only when it fits. The result tells whether the line was recognised, not whether
 * a file opened.
 */
#include "ide/build/core/errorjump.h"

#include "common/zdwhelp.h"

namespace qvx {

namespace {

void selectIn(SourceJumpHost &host, int editor, const TextRange &range)
{
    host.SelectText(editor, {range.line, range.firstColumn}, {range.line, range.lastColumn});
}

} // namespace

bool GotoErrorLine(std::string_view line, SourceJumpHost &host)
{
    const std::optional<SourceLocation> location = ErrorLineLocation(line);
    if (!location)
        return false;
    const int editor = host.OpenFileByName(location->fileName, kOpenFromList);
    // A negative index means no editor to select in, yet the line still counts as handled.
    if (editor >= 0)
        selectIn(host, editor, location->range);
    host.ProcessPendingEvents();
    return true;
}

bool OpenFindResult(std::string_view line, const std::string &fileName, SourceJumpHost &host)
{
    if (!IsFindResultLine(line))
        return false;
    // The file comes from the parallel list, so it opens even when the position does not read.
    const int editor = host.OpenFileByName(fileName, kOpenFromList);
    if (editor >= 0) {
        if (const std::optional<TextRange> range = FindResultRange(line))
            selectIn(host, editor, *range);
    }
    host.ProcessPendingEvents();
    return true;
}

bool ShowErrorLineHelp(std::string_view line)
{
    // The help number is the message number plus 1000: "*** Error 12" shows help 1012.
    const std::optional<std::uint16_t> number = MessageHelpNumber(line);
    if (!number)
        return false;
    ShowMessageHelp(*number);
    return true;
}

} // namespace qvx
