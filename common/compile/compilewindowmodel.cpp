/*
 * Turns the engine's numeric progress codes into the texts and bar positions that the compile
 * window draws. start resets the texts and stores the extension to announce; applyProgress then
 * picks a branch by the code's range, changes the model and tells its caller whether to redraw and
 * whether to process window messages too. start has to come first, because later reports append to
 * the files text and add to the line counter.
 */
#include "common/compile/compilewindowmodel.h"

#include <array>

#include "common/engine/engine_abi.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// Indexed by code - ENGINE_PROGRESS_SYM, so the order must follow the engine's codes up to
// ENGINE_PROGRESS_COF.
constexpr std::array<std::string_view, 10> kFileKinds = {"SYM", "TRE", "STA", "LST", "O",
                                                         "$$$", "PJT", "MAP", "COD", "COF"};

std::string_view withoutLeadingBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The step every output-file report ends with.
ProgressEffect outputFileWritten(CompileWindowModel &model, std::string_view text)
{
    model.statusLine(3) = std::string(withoutLeadingBlanks(text));
    model.statusLine(4) = model.outputFiles;
    return ProgressEffect::ChangedAndPump;
}

} // namespace

void CompileWindowModel::start(std::string_view outputKind)
{
    for (std::string &line : statusLines)
        line.clear();
    // The qualifier is needed: inside this member function the plain name finds the field, not the
    // free function.
    outputKindExtension = qvx::outputKindExtension(outputKind);
    outputFiles = "Output files: ERR";
    lineCounter = 0;
    lineLabel.clear();
}

std::string outputKindExtension(std::string_view outputKind)
{
    // The cut at "=" comes first so that a dot behind it cannot be taken for the extension's:
    // "a.cof=b.x" gives "cof".
    outputKind = outputKind.substr(0, outputKind.find('='));
    const std::size_t dot = outputKind.rfind('.');
    if (dot != std::string_view::npos)
        outputKind.remove_prefix(dot + 1);
    return std::string(outputKind);
}

std::string_view reportedFileKind(std::uint8_t code)
{
    if (code < ENGINE_PROGRESS_SYM || code > ENGINE_PROGRESS_COF)
        return {};
    return kFileKinds[code - ENGINE_PROGRESS_SYM];
}

ProgressEffect applyProgress(CompileWindowModel &model, std::uint8_t value, std::string_view text,
                             std::uint8_t code)
{
    // The code itself carries the amount: ENGINE_PROGRESS_LINES + 5 adds 5 lines to the counter.
    if (code > ENGINE_PROGRESS_LINES) {
        model.lineCounter += code - ENGINE_PROGRESS_LINES;
        model.lineLabel = "Lines: " + std::to_string(model.lineCounter);
        return ProgressEffect::ChangedAndPump;
    }
    if (code == ENGINE_PROGRESS_OUTPUT) {
        model.outputFiles += "  ";
        for (const char c : model.outputKindExtension)
            model.outputFiles += asciiUpper(c);
        return outputFileWritten(model, text);
    }
    if (code > ENGINE_PROGRESS_OUTPUT && code < ENGINE_PROGRESS_SYM)
        return outputFileWritten(model, text);
    if (const std::string_view kind = reportedFileKind(code); !kind.empty()) {
        model.outputFiles += "  ";
        model.outputFiles += kind;
        return outputFileWritten(model, text);
    }
    switch (code) {
    case ENGINE_PROGRESS_STATUS3:
        model.statusLine(3) = std::string(text);
        return ProgressEffect::Changed;
    case ENGINE_PROGRESS_STATUS2:
    case ENGINE_PROGRESS_STATUS2B:
        model.statusLine(2) = std::string(text);
        return ProgressEffect::Changed;
    case ENGINE_PROGRESS_STATUS1:
        model.statusLine(1) = std::string(text);
        return ProgressEffect::Changed;
    case ENGINE_PROGRESS_ROM:
        model.romPosition = value;
        return ProgressEffect::Changed;
    case ENGINE_PROGRESS_RAM:
        model.ramPosition = value;
        return ProgressEffect::Changed;
    default:
        return ProgressEffect::None; // 21 and every code the table does not name
    }
}

} // namespace qvx
