// Loading COD images made by CodWriter into a fresh WatchLibrary.
#pragma once

#include <string>
#include <vector>

#include "testing/coff/codwriter.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "watch/library/watchlibrary.h"

namespace qvx::test {

// "QVX Inc. " + version + one unread character + the five type settings + the two debugger
// I/O values, cut to length characters.
inline CodMessage header(std::size_t length, char version = '2',
                         const std::uint8_t (&settings)[5] = {0, 24, 11, 15, 15},
                         std::uint32_t ioA = 0x11223344, std::uint32_t ioB = 0x55667788)
{
    CodMessage m = codHeader(version, settings, ioA, ioB);
    m.data.resize(length);
    return m;
}

// A directory with the header and the given further messages.
inline CodDirectorySpec directoryWith(std::vector<CodMessage> messages,
                                      CodMessage head = header(24))
{
    CodDirectorySpec d;
    d.messages.push_back(std::move(head));
    for (CodMessage &m : messages)
        d.messages.push_back(std::move(m));
    return d;
}

class CodTest : public ScratchTest {
protected:
    std::uint16_t load(const std::vector<std::uint8_t> &bytes, std::uint16_t version = 2)
    {
        const std::string file = (scratch / "test.cod").string();
        writeFile(file, std::string(bytes.begin(), bytes.end()));
        return library.loadCod(version, file.c_str());
    }
    std::uint16_t load(const CodWriter &writer, std::uint16_t version = 2)
    {
        return load(writer.build().bytes, version);
    }
    std::string symbolName(std::uint32_t id) const
    {
        return library.tables().symbols.nameOf(id, library.tables().names);
    }

    watch::WatchLibrary library;
};

} // namespace qvx::test
