// The bytes as a keyboard-macro file: what it reads, and every event read back through its own
// line form.
#include <string>

#include "ide/shell/core/keymacro.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

int fuzzMacro(const std::uint8_t *data, std::size_t size)
{
    const MacroFile file = ReadMacroFile(scratchFile("fuzz.mac", data, size));
    if (!file.Error.empty() && !file.Events.empty())
        oracleFailed("a macro file error left events behind");
    for (const MacroKeyEvent &event : file.Events) {
        std::string error;
        const auto back = ParseMacroEvent(FormatMacroEvent(event), error);
        if (!back || !(*back == event))
            oracleFailed("a macro event does not read back the same");
    }
    return 0;
}

} // namespace qvx::fuzz
