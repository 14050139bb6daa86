// The bytes as the compiler's error file (".err"): the lines the compile driver reads and every
// reading of a line the error list and the find results make.
#include <string>
#include <string_view>

#include "common/compile/errorfile.h"
#include "ide/build/core/errorjump.h"
#include "ide/build/core/errorlines.h"
#include "ide/build/core/errorselection.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {
namespace {

// A main window whose documents all open; a selection must stay within the reported line.
class JumpHost : public SourceJumpHost {
public:
    int OpenFileByName(const std::string &fileName, int) override
    {
        if (fileName.empty())
            oracleFailed("a jump opens a file without a name");
        return 0;
    }
    void SelectText(int, EditorPoint from, EditorPoint to) override
    {
        if (from.line != to.line)
            oracleFailed("a jump selects across lines");
    }
    void ProcessPendingEvents() override {}
};

} // namespace

int fuzzErr(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto lines = textLines(text);
    FirstErrorLine(lines);
    JumpHost host;
    for (const std::string &line : lines) {
        TryCompilerId(line);
        IsMarkedErrorLine(line);
        IsFindResultLine(line);
        if (const auto location = ErrorLineLocation(line)) {
            if (location->fileName.find('\\') != std::string::npos)
                oracleFailed("a location keeps a backslash");
        }
        FindResultRange(line);
        FindResultDisplayText(line);
        MessageHelpNumber(line);
        ErrorNumberOfLine(line);
        GotoErrorLine(line, host);
    }
    return 0;
}

} // namespace qvx::fuzz
