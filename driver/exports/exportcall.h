// The shape of every framed export: the catch-all that traces what escapes around the command
// frame of the export's row, which turns refusals and failures into False and their text.
#pragma once

#include <cstdint>
#include <string>

#include "common/abi/shortstring.h"
#include "common/exportframe.h"
#include "driver/connection/commandframe.h"

namespace qvx {

template <class Routine>
std::uint8_t framedExport(const char *name, const ErrorText &error, Routine &&routine)
{
    return exportFrame(name, std::uint8_t(0), [&]() -> std::uint8_t {
        return RunCommand(name, error, [&] { return static_cast<bool>(routine()); }) ? 1 : 0;
    });
}

// A short string going into the driver, copied on entry; nil reads as empty.
inline std::string shortStringIn(const std::uint8_t *text)
{
    return text ? ReadShortString(text) : std::string();
}

} // namespace qvx
