/*
 * Gathers the parameters into one CompileRequest, picks the window, and leaves the compile itself
 * to runCompile. The outcome then travels back into the caller's out parameters, while the result
 * word is returned whether or not there was an outcome.
 */
#include "common/compilewin/compilewithengine.h"

#include <memory>

#include "common/compile/zdwcomp.h"
#include "common/compilewin/fzdwcomp.h"

namespace qvx {

std::uint16_t CompileWithEngine(const std::string &compilerId, const std::string &fileBase,
                                const std::string &extension, std::string &secondLine,
                                std::string &errorText, std::uint16_t &errorLine,
                                std::uint16_t &furtherWord, std::uint16_t &interfaceWord,
                                std::string & /*reserved*/, const std::string &includePath,
                                const std::string &installDir, const std::string &outputKind,
                                const std::string &errorFileSpec, const std::string &defines,
                                std::uint16_t debugFormat, std::uint16_t objectFormat,
                                std::uint16_t listFormat, std::uint16_t errorFileWord,
                                std::uint16_t level, std::uint16_t optionBits,
                                std::uint16_t stayUp, std::uint16_t *lastMessage)
{
    CompileRequest request;
    request.compilerId = compilerId;
    request.fileBase = fileBase;
    request.extension = extension;
    request.includePath = includePath;
    request.installDir = installDir;
    request.outputKind = outputKind;
    request.errorFileSpec = errorFileSpec;
    request.defines = defines;
    request.debugFormat = debugFormat;
    request.objectFormat = objectFormat;
    request.listFormat = listFormat;
    request.errorFileWord = errorFileWord;
    request.level = level;
    request.optionBits = optionBits;
    request.stayUp = stayUp;
    request.lastMessage = lastMessage;

    // Owns the window only when it is made here, so it is destroyed on return and also when
    // runCompile throws. Its constructor registers it as instance() and its destructor clears that
    // again, so the next call finds no stale pointer.
    std::unique_ptr<Tfzdwcomp> ownWindow;
    Tfzdwcomp *window = Tfzdwcomp::instance();
    if (!window) {
        ownWindow = std::make_unique<Tfzdwcomp>();
        window = ownWindow.get();
    }
    const CompileResult result = runCompile(*window, request);
    // Without an outcome the caller's variables keep their old values: an errorText that was empty
    // before the call stays empty, which alone does not mean success.
    if (result.outcome) {
        secondLine = result.outcome->secondLine;
        errorText = result.outcome->errorText;
        errorLine = result.outcome->errorLine;
        furtherWord = result.outcome->furtherWord;
        interfaceWord = result.outcome->interfaceWord;
    }
    return result.resultWord;
}

// Without a live window this does nothing; none is created just to save a place.
void SaveCompileWindowPos()
{
    if (Tfzdwcomp *window = Tfzdwcomp::instance())
        window->SaveCompileWindowPos();
}

} // namespace qvx
