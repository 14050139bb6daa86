// The test compiler engine's exports. One shared object is copied under each engine's file
// name ("ZKE.dll" ...); each copy learns its id from the file it was loaded from.
#include <atomic>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include <dlfcn.h>

#include "common/engine/engine_abi.h"
#include "platform/export.h"
#include "testing/engine/compilerun.h"
#include "testing/engine/enginelog.h"

namespace qvx::testengine {
namespace {

constexpr const char *kDefaultVersion = "1.000;01/02/24";

std::atomic<bool> g_cancelRequested{false};

// The file this library was loaded from, as the loader was given it.
std::filesystem::path libraryFile()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void *>(&libraryFile), &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

EngineIdentity readIdentity()
{
    const std::filesystem::path file = libraryFile();
    EngineIdentity identity{file.stem().string(), kDefaultVersion};
    // "<ID>.version" beside the library: its first line replaces the version text.
    std::ifstream side(file.parent_path() / (identity.id + ".version"), std::ios::binary);
    std::string line;
    if (side && std::getline(side, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        identity.version = line;
    }
    return identity;
}

const EngineIdentity &identity()
{
    static const EngineIdentity engine = readIdentity();
    return engine;
}

void logCall(const std::string &line)
{
    appendLogLine(identity().id, line);
}

} // namespace
} // namespace qvx::testengine

using namespace qvx::testengine;

extern "C" QVX_EXPORT void GET_VERSION32(char *buffer)
{
    try {
        logCall("GET_VERSION32 mark=" + (buffer ? quotedText(buffer + 1, 1) : "null"));
        if (!buffer)
            return;
        // A version of 101 characters or more fills the buffer with no zero after it, as a
        // careless engine would.
        const std::string &version = identity().version;
        const std::size_t length = std::min<std::size_t>(version.size(), ENGINE_VERSION_SIZE);
        std::memcpy(buffer, version.data(), length);
        if (length < ENGINE_VERSION_SIZE)
            buffer[length] = '\0';
    } catch (...) {
    }
}

extern "C" QVX_EXPORT std::uint16_t GET_DLL_VERSION(std::uint16_t a, std::uint16_t b)
{
    try {
        logCall("GET_DLL_VERSION a=" + hexWord(a) + " b=" + hexWord(b));
    } catch (...) {
    }
    if (a == 0 && b == 0)
        g_cancelRequested.store(true);
    return 0x0100;
}

extern "C" QVX_EXPORT void COMPILE(char *sourceFile, char *installDir, char *includePath,
                                   char *emptyText, char *defines, std::uint16_t debugFormat,
                                   std::uint16_t objectFormat, std::uint16_t listFormat,
                                   std::uint16_t errorFileWord, std::uint16_t level,
                                   std::uint16_t optionBits, char *outputKind, char *errorFile,
                                   char *secondLine, char *errorText, std::uint16_t *errorLine,
                                   std::uint16_t *furtherWord, std::uint16_t *interfaceWord,
                                   std::uint16_t *resultWord, ENGINE_PROGRESS_PROC progress,
                                   std::uint16_t *lastMessage)
{
    const CompileCall call{sourceFile,  installDir,   includePath,   emptyText,  defines,
                           debugFormat, objectFormat, listFormat,    errorFileWord, level,
                           optionBits,  outputKind,   errorFile,     secondLine, errorText,
                           errorLine,   furtherWord,  interfaceWord, resultWord, progress,
                           lastMessage};
    try {
        logCall(compileLogLine(call));
        g_cancelRequested.store(false);
        runCompile(call, identity(), g_cancelRequested);
    } catch (const std::exception &failure) {
        setOutText(errorText, std::string("Engine failure: ") + failure.what());
    } catch (...) {
        setOutText(errorText, "Engine failure");
    }
}
