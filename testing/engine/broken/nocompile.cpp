// A library with an engine's file name and two of its entry points but no COMPILE: the binding
// must refuse it without calling anything.
#include <cstdint>

#include "platform/export.h"

extern "C" QVX_EXPORT void GET_VERSION32(char *buffer)
{
    // Never reached by a sound binding; it would make the engine look usable.
    if (buffer) {
        buffer[0] = '9';
        buffer[1] = '\0';
    }
}

extern "C" QVX_EXPORT std::uint16_t GET_DLL_VERSION(std::uint16_t, std::uint16_t)
{
    return 0;
}
