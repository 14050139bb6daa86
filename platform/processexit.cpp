#include "platform/processexit.h"

#include <cstdio>
#include <new>

// A handler registered without a library's handle runs at exit only, never at an unload.
// It must outlive this library, so it is the C library's own clearerr on a stream of its own.
extern "C" int __cxa_atexit(void (*function)(void *), void *argument, void *library);

namespace qvx {

namespace {

// A one-byte stream read past its end: exit clears its end-of-file flag. The stream and its
// byte stay allocated with this library unloaded, as the registered handler needs them.
std::FILE *g_exitMark = nullptr;

} // namespace

void WatchForProcessExit() noexcept
{
    if (g_exitMark)
        return;
    auto *byte = new (std::nothrow) char[1]{};
    std::FILE *mark = byte ? ::fmemopen(byte, 1, "r") : nullptr;
    if (!mark) {
        delete[] byte;
        return;
    }
    while (std::fgetc(mark) != EOF) {
    }
    if (!std::feof(mark) ||
        __cxa_atexit(reinterpret_cast<void (*)(void *)>(&std::clearerr), mark, nullptr) != 0) {
        std::fclose(mark);
        delete[] byte;
        return;
    }
    g_exitMark = mark;
}

bool ProcessIsExiting() noexcept
{
    return g_exitMark && !std::feof(g_exitMark);
}

} // namespace qvx
