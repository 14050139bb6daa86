/*
 * Fills a scratch install folder with copies of the built engine files and makes one compile call
 * with buffers the test owns. EngineTreeTest points QVX_ENGINE_LOG into its scratch folder, and
 * logLines reads that file again at each call. EngineCall::run hands its own members to the
 * compile routine and stays in g_currentCall until the routine returns. The progress callback
 * finds its EngineCall through that one pointer, so only one run can be in progress at a time.
 */
#include "tests/support/enginetree.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include <dlfcn.h>

#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx::test {
namespace {

EngineCall *g_currentCall = nullptr;

// The callback has no context argument, so it relies on g_currentCall; a report outside a run is
// dropped. A null text is stored as an empty string.
void recordProgress(std::uint8_t value, const char *text, std::uint8_t code)
{
    if (!g_currentCall)
        return;
    g_currentCall->progress.push_back({value, text ? text : "", code});
    // The report is stored first, so onProgress already sees it in progress. The reference lasts
    // only until the vector next grows.
    if (g_currentCall->onProgress)
        g_currentCall->onProgress(g_currentCall->progress.back());
}

} // namespace

std::filesystem::path builtEngine(const std::string &id)
{
    return std::filesystem::path(QVX_TEST_ENGINE_DIR) / (id + ".dll");
}

std::filesystem::path engineWithoutCompile()
{
    return std::filesystem::path(QVX_TEST_ENGINE_DIR) / "broken" / "nocompile.dll";
}

std::filesystem::path fileThatIsNoLibrary()
{
    return std::filesystem::path(QVX_TEST_ENGINE_DIR) / "broken" / "notalibrary.dll";
}

std::string dateText(const DateTime &date)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month,
                  date.day, date.hour, date.minute, date.second);
    return text;
}

std::string localDateText(std::time_t stamp)
{
    return dateText(localDateTime(std::chrono::system_clock::from_time_t(stamp)));
}

void setModificationTime(const std::filesystem::path &path, std::time_t stamp)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::from_sys(
                                               std::chrono::system_clock::from_time_t(stamp)));
}

bool libraryIsLoaded(const std::filesystem::path &path)
{
    // RTLD_NOLOAD gives a handle only for a library already in the process. That handle adds a
    // reference, which dlclose gives back.
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

// The base class is built first, so scratch exists when its path goes into the environment.
EngineTreeTest::EngineTreeTest() : m_log("QVX_ENGINE_LOG", (scratch / "engine.log").c_str())
{
    std::filesystem::create_directories(scratch / "dll");
}

void EngineTreeTest::install(const std::string &id, const std::filesystem::path &from)
{
    std::filesystem::copy_file(from.empty() ? builtEngine(id) : from, dllPath(id),
                               std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> EngineTreeTest::logLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(scratch / "engine.log");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> EngineTreeTest::logLinesOf(const std::string &function) const
{
    std::vector<std::string> lines;
    for (const std::string &line : logLines()) {
        const std::size_t blank = line.find(' ');
        // The blank after the name is compared too, so "GET_DLL" does not match a line holding
        // "GET_DLL_VERSION".
        if (blank != std::string::npos &&
            line.compare(blank + 1, function.size() + 1, function + " ") == 0)
            lines.push_back(line);
    }
    return lines;
}

EngineCall::EngineCall()
{
    for (char *buffer : {source, install, include, empty, kind, errorFile, secondLine, errorText})
        std::memset(buffer, 0, ENGINE_TEXT_SIZE);
    std::memset(defines, 0, sizeof defines);
    setText(kind, "hex");
}

void EngineCall::setText(char *buffer, const std::string &text, std::size_t size)
{
    // Strictly less leaves room for the ending zero. On failure the assertion returns from setText
    // with the buffer unchanged.
    ASSERT_LT(text.size(), size);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

void EngineCall::run(COMPILE_PROC compile)
{
    ASSERT_NE(compile, nullptr);
    // Must be set before the call, since reports arrive during it. Reports are appended to
    // progress, so a second run adds to the first.
    g_currentCall = this;
    compile(source, install, include, empty, defines, debugFormat, objectFormat, listFormat,
            errorFileWord, level, optionBits, kind, errorFile, secondLine, errorText, &errorLine,
            &further, &interface, &result, &recordProgress, &lastMessage);
    g_currentCall = nullptr;
}

unsigned EngineCall::linesReported() const
{
    unsigned lines = 0;
    for (const Progress &report : progress) {
        // The excess over ENGINE_PROGRESS_LINES is the line count: three above it adds 3, while
        // equal or lower codes add nothing.
        if (report.code > ENGINE_PROGRESS_LINES)
            lines += report.code - ENGINE_PROGRESS_LINES;
    }
    return lines;
}

} // namespace qvx::test
