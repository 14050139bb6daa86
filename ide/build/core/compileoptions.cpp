/*
 * Derives the words of one compile in a single pass from its inputs. The mode is settled first,
 * because the output kind, the file compiled, the extension and the stay-up word are then chosen
 * by it.
 */
#include "ide/build/core/compileoptions.h"

#include "common/engine/engine_abi.h"

namespace qvx {

CompileOptions MakeCompileOptions(const CompileOptionInputs &inputs)
{
    const FileFormatOptions &formats = inputs.formats;
    CompileOptions options;
    options.mode = inputs.mode;
    options.fileCompiled = inputs.fileBase;
    options.outputKind = "hex";
    options.optionBits = static_cast<std::uint16_t>(
        (formats.scratch ? ENGINE_OPTION_KEEP_SCRATCH : 0) |
        (formats.callTree ? ENGINE_OPTION_CALL_TREE : 0) |
        (formats.statistics ? ENGINE_OPTION_STATISTICS : 0) |
        (inputs.debugger ? ENGINE_OPTION_DEBUGGER : 0));

    // A mode the caller names wins over the project's setting. Without projectLink '?' stays and
    // keeps the "hex" and ".c" of a program.
    if (options.mode == kModeDecide && inputs.projectLink)
        options.mode = *inputs.projectLink ? kModeUnit : kModeProgram;
    if (options.mode == kModeUnit) {
        options.optionBits |= ENGINE_OPTION_UNIT_OR_LINK;
        options.outputKind = "E";
    } else if (options.mode == kModeLink) {
        options.optionBits |= ENGINE_OPTION_UNIT_OR_LINK;
        // A fileBase of "LINK=main=a,b" gives the output kind "Lmain=a,b"; text without the prefix
        // is taken whole.
        std::string_view objects = inputs.fileBase;
        if (objects.starts_with(kLinkPrefix))
            objects.remove_prefix(kLinkPrefix.size());
        options.outputKind = "L" + std::string(objects);
        options.fileCompiled = inputs.projectBase;
    }
    options.extension = options.mode == kModeLink ? ".hex" : ".c";

    options.stayUp = GetStayUpWord(formats);
    // A unit of a build holds the window only when it has errors.
    if (options.mode == kModeUnit && inputs.building)
        options.stayUp = kHoldAfterErrors;
    return options;
}

} // namespace qvx
