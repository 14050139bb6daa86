// The fuzz targets' bodies: one input each, fresh state per input. Each returns 0 and aborts
// (with a line on stderr) when an oracle fails; a crash or a sanitizer report is the other kind
// of finding. The libFuzzer entry points and the g++ replay test both call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qvx::fuzz {

// The bytes as a COFF file: TCoff's Open and Dump, then the library's COFF load and queries.
int fuzzCoff(const std::uint8_t *data, std::size_t size);
// The bytes as a COD file: the library's COD load and queries.
int fuzzCod(const std::uint8_t *data, std::size_t size);
// An optional #define line before the first zero, then a watch text, over the demo COD file.
int fuzzExpr(const std::uint8_t *data, std::size_t size);
// The bytes as an INI file through IniFile: reads, then writes the reads must show.
int fuzzIni(const std::uint8_t *data, std::size_t size);
// The bytes as the registry store's file.
int fuzzRegistry(const std::uint8_t *data, std::size_t size);
// The bytes as a project file and as a ".def" file; the build plan.
int fuzzProject(const std::uint8_t *data, std::size_t size);
// The bytes as the device database.
int fuzzDevdb(const std::uint8_t *data, std::size_t size);
// A gputils device header, linker script or gpasm property listing (first byte picks).
int fuzzGputils(const std::uint8_t *data, std::size_t size);
// The bytes as an Intel HEX file.
int fuzzHex(const std::uint8_t *data, std::size_t size);
// The bytes as the compiler's error file.
int fuzzErr(const std::uint8_t *data, std::size_t size);
// The bytes as the compiler's symbol file.
int fuzzSym(const std::uint8_t *data, std::size_t size);
// The bytes as the compiler's extended symbol file.
int fuzzEsym(const std::uint8_t *data, std::size_t size);
// The bytes as an animated icon file, then its player.
int fuzzAni(const std::uint8_t *data, std::size_t size);
// The bytes as a HEX file in the memory grid of the HEX document.
int fuzzHexView(const std::uint8_t *data, std::size_t size);
// The bytes as a statistics file, a call-tree file, and a COD file and a listing for its dump.
int fuzzViewers(const std::uint8_t *data, std::size_t size);
// The bytes as qvxc's option file and as text typed into its file-name prompt.
int fuzzOptions(const std::uint8_t *data, std::size_t size);
// The bytes as qvxc's build list (BUILD=).
int fuzzBuildList(const std::uint8_t *data, std::size_t size);
// The bytes as the IDE's keyboard-macro file.
int fuzzMacro(const std::uint8_t *data, std::size_t size);
// The bytes as the unit's firmware file, in both layouts.
int fuzzFirmware(const std::uint8_t *data, std::size_t size);
// The bytes as a HEX file's comment directives and as a firmware archive.
int fuzzHexComments(const std::uint8_t *data, std::size_t size);

// The bytes as what a unit sends to a link routine or a command (driverinput.h's chunks).
int fuzzLink(const std::uint8_t *data, std::size_t size);
// The bytes as the connection's settings file or a low-level command with its parameters.
int fuzzParams(const std::uint8_t *data, std::size_t size);

// Every target by the name of its folders under corpus/, regressions/ and dict/ (linked by the
// programs that take every body: the replay test and fuzz_slowest).
struct FuzzTarget {
    const char *name;
    int (*run)(const std::uint8_t *data, std::size_t size);
};
std::span<const FuzzTarget> fuzzTargets();

} // namespace qvx::fuzz
