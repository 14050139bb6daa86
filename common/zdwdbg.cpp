#include "common/zdwdbg.h"

#include <cstdio>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace qvx {

namespace {

// Lines may come from a library's worker threads as well as the GUI thread.
std::mutex g_mutex;
int g_level = 0;
std::FILE *g_file = nullptr;

void closeTraceFile()
{
    if (g_file) {
        std::fclose(g_file);
        g_file = nullptr;
    }
}

// The temporary folder is shared with every user: never follow a link planted at the trace
// file's name, and never empty a file that is not our own.
std::FILE *createTraceFile(const std::string &fileName)
{
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE *file = ::fdopen(fd, "w");
    if (!file)
        ::close(fd);
    return file;
}

void writeLine(std::string_view line)
{
    if (!g_file)
        return;
    std::fwrite(line.data(), 1, line.size(), g_file);
    std::fputc('\n', g_file);
    std::fflush(g_file);
}

} // namespace

std::string zdwdbgFileName()
{
    return mapFixedWindowsPath("c:\\zdwdbg.txt");
}

void SetDebugTrace(int level)
{
    std::lock_guard lock(g_mutex);
    g_level = level;
    closeTraceFile();
    if (level != 1)
        return;
    g_file = createTraceFile(zdwdbgFileName());
    writeLine("ZDW debug file");
}

void DebugTrace(std::string_view line)
{
    std::lock_guard lock(g_mutex);
    if (g_level == 1)
        writeLine(line);
}

bool IsDebugTrace(int level)
{
    std::lock_guard lock(g_mutex);
    return g_level == level;
}

} // namespace qvx
