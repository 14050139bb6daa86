// argv-logger: appends its arguments, one per line, to the file named by QVX_ARGV_LOG, writes
// the text of QVX_ARGV_STDOUT to its standard output, then sleeps QVX_ARGV_SLEEP_MS milliseconds
// and exits with QVX_ARGV_EXIT (default 0). With QVX_ARGV_TOUCH_LAST set it first creates the
// file its last argument names (a generator that writes its output). A stand-in for the side
// programs and tools that the product starts; without QVX_ARGV_LOG it names itself and its
// arguments on standard error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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

} // namespace

int main(int argc, char **argv)
{
    if (const char *log = std::getenv("QVX_ARGV_LOG"); log && *log) {
        if (std::FILE *out = std::fopen(log, "ab")) {
            for (int i = 1; i < argc; ++i)
                std::fprintf(out, "%s\n", argv[i]);
            std::fclose(out);
        }
    } else {
        std::fprintf(stderr, "%s (a stand-in) started with:", argv[0]);
        for (int i = 1; i < argc; ++i)
            std::fprintf(stderr, " \"%s\"", argv[i]);
        std::fprintf(stderr, "\n");
    }
    if (const char *touch = std::getenv("QVX_ARGV_TOUCH_LAST"); touch && *touch && argc > 1) {
        if (std::FILE *out = std::fopen(argv[argc - 1], "ab"))
            std::fclose(out);
    }
    if (const char *text = std::getenv("QVX_ARGV_STDOUT"); text && *text)
        std::fputs(text, stdout);
    if (const long ms = envNumber("QVX_ARGV_SLEEP_MS", 0); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return static_cast<int>(envNumber("QVX_ARGV_EXIT", 0));
}
