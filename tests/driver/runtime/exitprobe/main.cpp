// Loads the library given as the first argument the way a host does, calls the export named by
// the second (when given), and ends the process without unloading the library: the library's
// own clean-up then runs at process exit, after the static objects have gone. Prints
// "<export> called" or "loaded" before it returns from main.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/abi/qvxdbg.h"
#include "common/abi/qvxwatch.h"

namespace {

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
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <library> [<export>]\n", argv[0]);
        return 2;
    }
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
