// A generated folder tree to search, and GNU grep's answer for it: the reference the find
// tests compare with. The tree has nested folders, hidden files and folders, names in both
// cases, CRLF and LF files, a binary file and a folder symlink that loops back to the top.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "tests/support/filetree.h"

namespace qvx::test {

// (file, line) with the text grep printed for it.
using GrepHits = std::map<std::pair<std::string, long>, std::string>;

// Makes `files` files below root (no trailing '/'); every seventh line or so mentions portb in
// one of its spellings, sometimes twice.
inline void makeSearchTree(const std::string &root, int files)
{
    namespace fs = std::filesystem;
    static const char *const kWords[] = {"portb", "PORTB", "PortB", "port_b", "PORT B"};
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int i = 0; i < files; ++i) {
        std::string folder = root + "/d" + std::to_string(i % 7);
        if (i % 3 == 0)
            folder += "/Sub" + std::to_string(i % 5);
        if (i % 11 == 0)
            folder += "/.hidden";
        std::string name = i % 13 == 0 ? ".h" + std::to_string(i) + ".c"
                           : i % 2 == 0 ? "File" + std::to_string(i) + ".C"
                                        : "file" + std::to_string(i) + ".c";
        const char *end = i % 4 == 0 ? "\r\n" : "\n";
        std::string text;
        const int lines = 5 + static_cast<int>(next() % 40);
        for (int line = 0; line < lines; ++line) {
            text += std::string(next() % 6, ' ') + "x = " + std::to_string(next());
            if (next() % 7 == 0) {
                text += "; ";
                text += kWords[next() % 5];
                text += " |= 1";
                if (next() % 4 == 0)
                    text += "; PORTB++";
            }
            text += end;
        }
        if (i % 9 == 0)
            text += "last line without end portb";
        writeFile(fs::path(folder) / name, text);
    }
    // Bytes of every value but no lone CR (grep counts LF only; the search also ends lines at
    // a lone CR, like the editor).
    std::string binary;
    for (int i = 0; i < 2000; ++i) {
        const auto byte = static_cast<char>(i % 256);
        binary += byte == '\r' ? '\0' : byte;
        if (i % 300 == 0)
            binary += "PORTB";
    }
    writeFile(fs::path(root) / "d1/image.bin", binary);
    fs::create_directory_symlink("..", fs::path(root) / "d2/loop");
}

// grep's (file, line) pairs for text below root: `grep -rnF -a` (-i when ignoreCase), in the
// C locale so that case folds the ASCII letters only.
inline GrepHits grepHits(const std::string &root, const std::string &text, bool ignoreCase)
{
    const std::string command = std::string("LC_ALL=C grep -rnFZ -a ") + (ignoreCase ? "-i " : "") +
                                "-e '" + text + "' '" + root + "'";
    GrepHits hits;
    std::FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return hits;
    std::string output;
    char block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        output.append(block, got);
    ::pclose(pipe);
    // Each hit: file NUL line ':' text LF.
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t nul = output.find('\0', at);
        const std::size_t colon = output.find(':', nul);
        const std::size_t end = output.find('\n', colon);
        if (nul == std::string::npos || colon == std::string::npos)
            break;
        const long line = std::stol(output.substr(nul + 1, colon - nul - 1));
        const std::size_t stop = end == std::string::npos ? output.size() : end;
        hits[{output.substr(at, nul - at), line}] = output.substr(colon + 1, stop - colon - 1);
        at = stop + 1;
    }
    return hits;
}

} // namespace qvx::test
