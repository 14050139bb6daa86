/*
 * Keeps one temporary folder for the process, writes fuzz inputs into it and ends the process when
 * a check fails. The folder is a function-local static, so its destructor deletes it at normal
 * exit. A failed check and a spent time limit both end in abort, which skips that destructor and
 * leaves the files.
 */
#include "tests/fuzz/targets/fuzzfiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/fileio.h"

namespace qvx::fuzz {
namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
    ScratchFolder()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvxfuzz.XXXXXX";
        // mkdtemp replaces the six X's in place, so pattern must be writable and afterwards holds
        // the real name.
        if (!mkdtemp(pattern.data()))
            oracleFailed("cannot make the scratch folder");
        path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

void slowInput(int)
{
    static const char kMessage[] = "fuzz oracle: the input took too long\n";
    // A signal handler may call write and abort, but not the buffered stdio that oracleFailed
    // uses.
    [[maybe_unused]] const ssize_t ignored = ::write(2, kMessage, sizeof kMessage - 1);
    std::abort();
}

void armProcessorTimer(int seconds)
{
    itimerval timer{};
    // The interval stays zero, so the timer fires once; zero seconds disarms it, as the guard's
    // destructor needs.
    timer.it_value.tv_sec = seconds;
    ::setitimer(ITIMER_PROF, &timer, nullptr);
}

const std::string &folder()
{
    static const ScratchFolder scratch;
    return scratch.path;
}

} // namespace

std::string scratchPath(std::string_view name)
{
    return folder() + "/" + std::string(name);
}

std::string scratchFile(std::string_view name, std::string_view text)
{
    const std::string path = scratchPath(name);
    // A file made read-only by a previous input's write rules would refuse the next input.
    std::error_code ignored;
    fs::remove(path, ignored);
    if (!writeFileBytes(path, text).ok())
        oracleFailed("cannot write a scratch file");
    return path;
}

std::string scratchFile(std::string_view name, const std::uint8_t *data, std::size_t size)
{
    return scratchFile(name, std::string_view(reinterpret_cast<const char *>(data), size));
}

SlowInputGuard::SlowInputGuard(int seconds)
{
    struct sigaction action{};
    action.sa_handler = slowInput;
    ::sigaction(SIGPROF, &action, nullptr);
    // The handler must be in place first: an unhandled SIGPROF would end the program without the
    // message.
    armProcessorTimer(seconds);
}

SlowInputGuard::~SlowInputGuard()
{
    armProcessorTimer(0);
}

void oracleFailed(const char *what)
{
    std::fprintf(stderr, "fuzz oracle: %s\n", what);
    std::abort();
}

} // namespace qvx::fuzz
