// A small COFF file with every part the reader takes: the optional header, a code section with
// raw data, line numbers and relocations, a data section without file bytes, symbols with
// auxiliary entries and long names, the markers, the extension with list lines and function
// entries, and the watch library's embedded table after the last read.
#pragma once

#include "testing/coff/coffwriter.h"

namespace qvx::test {

// Index of the ".qvxext" marker symbol in the sample.
inline constexpr std::uint32_t kSampleExtMarker = 7;

inline CoffWriter sampleWriter(std::uint32_t extensionFlags = 0, bool withExtension = true)
{
    CoffWriter w;
    w.timeStamp(1000).optionalHeader(0x877A);
    const std::uint32_t file = w.addSymbol(
        coffSymbol(".file", 0, -2, 0, 103, {auxFile(w.addString("sample.c"), 0)}));
    const std::uint32_t function = w.addSymbol(coffSymbol(
        "a_long_function", 0x10, 1, coffType(12, {2}), 2, {auxFcn(0, 8, 0, 0)}));
    w.addSymbol(coffSymbol("var", 0x20, 2, 12, 2));
    if (withExtension) {
        w.marker(".qvxptr", 16);
        w.marker(".qvx_short", 1);
        CoffExtensionSpec extension;
        extension.flags = extensionFlags;
        extension.listFile = "sample.lst";
        extension.listLines = {{7, 0x10}, {8, 0x11}};
        extension.functions = {{function, 0, 0}, {function, 3, 0}};
        w.extension(extension);
    }
    CoffSectionSpec code;
    code.name = ".code";
    code.flags = 0x20;
    code.paddr = 0x10;
    code.data = {0x05, 0x30, 0xA0, 0x00, 0x08, 0x00};
    code.lines = {{file, 3, 0x10, 1, function}, {file, 4, 0x11, 1, function}};
    code.relocs = {{0x20, function, -1, 2}};
    w.addSection(code);
    CoffSectionSpec data;
    data.name = ".udata";
    data.flags = 0x80;
    data.paddr = 0x20;
    data.size = 4;
    w.addSection(data);
    w.embeddedSymbols({{"var", {}}});
    return w;
}

} // namespace qvx::test
