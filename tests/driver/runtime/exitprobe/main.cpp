// Loads the library given as the first argument the way a host does, calls the export named by
// the second (when given), and ends the process without unloading the library: the library's
// own clean-up then runs at process exit, after the static objects have gone. Prints
// "<export> called" or "loaded" before it returns from main.
//
// DBG_ESTABLISH_COMMUNICATION1 takes two more arguments, the simulated D2XX library and a
// settings file: the probe attaches a debugger unit to that library's world and connects to
// it, so the process exits with the driver connected (no DBG_DISCONNECT).
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/abi/qvxdbg.h"
#include "common/abi/qvxwatch.h"
#include "testing/ftd2xx/control/scenarios.h"

namespace {

std::vector<std::string> g_extra; // the arguments after the export's name

std::vector<std::uint8_t> shortString(const std::string &text)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

struct KnownExport {
    std::string_view name;
    void (*call)(void *function);
};

const KnownExport kExports[] = {
    {"DBG_NAME",
     [](void *function) {
         std::uint8_t result[256] = {};
         reinterpret_cast<decltype(&DBG_NAME)>(function)(result);
     }},
    {"QVXWATCH_LOAD_COFF",
     [](void *function) {
         reinterpret_cast<decltype(&QVXWATCH_LOAD_COFF)>(function)("/nonexistent/none.cof");
     }},
    {"DBG_ESTABLISH_COMMUNICATION1",
     [](void *function) {
         static qvx::sim::Ftd2xxSim sim{g_extra.at(0)};
         qvx::sim::loadScenario(sim, "debugger 1.05 with PIC16F877A");
         std::uint8_t err[256] = {};
         const auto settings = shortString(g_extra.at(1));
         if (!reinterpret_cast<decltype(&DBG_ESTABLISH_COMMUNICATION1)>(function)(settings.data(),
                                                                                err, 255))
             std::printf("not connected: %.*s\n", err[0], reinterpret_cast<char *>(err + 1));
     }},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <library> [<export> [<argument>...]]\n", argv[0]);
        return 2;
    }
    g_extra.assign(argv + std::min(argc, 3), argv + argc);
    void *library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    if (argc == 2) {
        std::printf("loaded\n");
        std::fflush(stdout);
        return 0; // deliberately without dlclose
    }
    for (const KnownExport &known : kExports) {
        if (known.name != argv[2])
            continue;
        void *function = ::dlsym(library, argv[2]);
        if (!function) {
            std::fprintf(stderr, "%s lacks %s\n", argv[1], argv[2]);
            return 1;
        }
        known.call(function);
        std::printf("%s called\n", argv[2]);
        std::fflush(stdout);
        return 0; // deliberately without dlclose
    }
    std::fprintf(stderr, "unknown export %s\n", argv[2]);
    return 2;
}
