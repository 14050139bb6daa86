// Test helpers for the engine binding and the compile routine: install trees holding the test
// compiler engines, the engines' call log, a dlopen probe, and one COMPILE call with the
// caller's fixed buffers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <ctime>

#include "common/engine/engine_abi.h"
#include "platform/clock.h"
#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx::test {

// The built test engine under an engine's file name ("ZKE"), and the two broken variants.
std::filesystem::path builtEngine(const std::string &id);
std::filesystem::path engineWithoutCompile();
std::filesystem::path fileThatIsNoLibrary();

// "YYYY-MM-DD hh:mm:ss", to compare dates with a readable failure.
std::string dateText(const DateTime &date);
// The local date text of a time stamp.
std::string localDateText(std::time_t stamp);
// Sets a file's modification time to the stamp.
void setModificationTime(const std::filesystem::path &path, std::time_t stamp);

// Whether the process has the library at path loaded.
bool libraryIsLoaded(const std::filesystem::path &path);

// A scratch install folder with an empty dll/ and the engines' log in the scratch folder.
class EngineTreeTest : public ScratchTest {
protected:
    EngineTreeTest();
    std::string dllDir() const { return scratch.dir() + "dll/"; }
    std::filesystem::path dllPath(const std::string &id) const { return scratch / "dll" / (id + ".dll"); }
    // Copies a file into dll/ as <id>.dll (the built test engine by default).
    void install(const std::string &id, const std::filesystem::path &from = {});
    std::vector<std::string> logLines() const;
    // The log lines of one function ("COMPILE", "GET_DLL_VERSION"), of any engine.
    std::vector<std::string> logLinesOf(const std::string &function) const;

private:
    ScopedEnv m_log;
};

// One progress report of an engine.
struct Progress {
    unsigned value;
    std::string text;
    unsigned code;
};

// The 21 arguments of a COMPILE call in the caller's buffers, with the values a compile
// routine passes; tests change what they need, call run, and read the out values.
struct EngineCall {
    EngineCall();
    void setText(char *buffer, const std::string &text, std::size_t size = ENGINE_TEXT_SIZE);
    void run(COMPILE_PROC compile);
    // The line counts the callback received (codes 151-255), added up.
    unsigned linesReported() const;

    char source[ENGINE_TEXT_SIZE];
    char install[ENGINE_TEXT_SIZE];
    char include[ENGINE_TEXT_SIZE];
    char empty[ENGINE_TEXT_SIZE];
    char defines[ENGINE_DEFINES_SIZE];
    std::uint16_t debugFormat = 4;
    std::uint16_t objectFormat = 0;
    std::uint16_t listFormat = 0;
    std::uint16_t errorFileWord = 0xC000;
    std::uint16_t level = ENGINE_LEVEL;
    std::uint16_t optionBits = ENGINE_OPTION_CALL_TREE | ENGINE_OPTION_STATISTICS;
    char kind[ENGINE_TEXT_SIZE];
    char errorFile[ENGINE_TEXT_SIZE];
    char secondLine[ENGINE_TEXT_SIZE];
    char errorText[ENGINE_TEXT_SIZE];
    std::uint16_t errorLine = 0;
    std::uint16_t further = 0;
    std::uint16_t interface = ENGINE_INTERFACE_WORD;
    std::uint16_t result = 0;
    std::uint16_t lastMessage = ENGINE_NO_MESSAGE;

    std::vector<Progress> progress;
    // Called inside the callback after each report is recorded.
    std::function<void(const Progress &)> onProgress;
};

} // namespace qvx::test
