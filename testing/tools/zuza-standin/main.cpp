// zuza-standin: a stand-in for the debugger control program. Beside its own file it writes
// "icdj.ini" with section [CONNECTION] keys Port and Baud from QVX_ZUZA_PORT and QVX_ZUZA_BAUD
// (a key whose variable is unset is left out) and, in section [STANDIN], the folder it was
// started in; then it sleeps QVX_ZUZA_SLEEP_MS milliseconds and exits with QVX_ZUZA_EXIT
// (default 0).
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

long envNumber(const char *name, long fallback)
{
    const char *text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end ? fallback : value;
}

std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "./";
    const std::string file(path, static_cast<std::size_t>(length));
    return file.substr(0, file.find_last_of('/') + 1);
}

std::string currentFolder()
{
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? std::string(path) : std::string();
}

} // namespace

int main()
{
    if (std::FILE *out = std::fopen((ownFolder() + "icdj.ini").c_str(), "wb")) {
        std::fputs("[CONNECTION]\n", out);
        if (const char *port = std::getenv("QVX_ZUZA_PORT"))
            std::fprintf(out, "Port=%s\n", port);
        if (const char *baud = std::getenv("QVX_ZUZA_BAUD"))
            std::fprintf(out, "Baud=%s\n", baud);
        std::fprintf(out, "[STANDIN]\nStartedIn=%s\n", currentFolder().c_str());
        std::fclose(out);
    }
    const long sleepMs = envNumber("QVX_ZUZA_SLEEP_MS", 0);
    if (sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    return static_cast<int>(envNumber("QVX_ZUZA_EXIT", 0));
}
