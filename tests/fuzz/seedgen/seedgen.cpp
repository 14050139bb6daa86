// Writes <folder>/coff/demo.cof, <folder>/cod/demo.cod and a few cut-short forms of both: a
// header alone and the first half, where the loaders' checks on short files start. Also the
// device-database seeds: the standard test database whole (the run tree's file) and in parts,
// and the SX wizard's database. And the demo listing and HEX file (the latter for the unit's
// firmware and for the HEX comments).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "testing/coff/demo.h"
#include "testing/devdb/standarddb.h"

namespace {

bool write(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes,
           std::size_t count)
{
    count = std::min(count, bytes.size());
    const auto written = qvx::writeFileBytes(
        path.string(), std::string_view(reinterpret_cast<const char *>(bytes.data()), count));
    if (!written.ok())
        std::fprintf(stderr, "fuzz_seedgen: cannot write %s\n", path.string().c_str());
    return written.ok();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seedgen <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder / "coff");
    std::filesystem::create_directories(folder / "cod");
    const auto cof = qvx::test::demo::demoCof();
    const auto cod = qvx::test::demo::demoCod();
    bool ok = write(folder / "coff" / "demo.cof", cof, cof.size());
    ok = write(folder / "coff" / "demo-header.cof", cof, 20 + 16) && ok;
    ok = write(folder / "coff" / "demo-half.cof", cof, cof.size() / 2) && ok;
    ok = write(folder / "cod" / "demo.cod", cod, cod.size()) && ok;
    ok = write(folder / "cod" / "demo-directory.cod", cod, 512) && ok;
    ok = write(folder / "cod" / "demo-half.cod", cod, cod.size() / 2) && ok;

    // The demo listing for the COD dump's listing join; the demo HEX file as unit firmware.
    std::filesystem::create_directories(folder / "viewers");
    std::filesystem::create_directories(folder / "firmware");
    std::filesystem::create_directories(folder / "hexcomments");
    const std::string lst = qvx::test::demo::demoLst();
    const std::string hex = qvx::test::demo::demoHex();
    ok = qvx::writeFileBytes((folder / "viewers" / "demo.lst").string(), lst).ok() && ok;
    ok = qvx::writeFileBytes((folder / "firmware" / "demo.hex").string(), hex).ok() && ok;
    ok = qvx::writeFileBytes((folder / "hexcomments" / "demo.hex").string(), hex).ok() && ok;

    namespace devdb = qvx::devdb;
    std::filesystem::create_directories(folder / "devdb");
    const std::string database = devdb::standardDatabase();
    const auto record = [&](std::uint32_t number) {
        return database.substr(std::size_t{number} * 4096, 4096);
    };
    std::string head, picked;
    for (std::uint32_t number = 0; number <= devdb::kRecordPic18f4520; ++number)
        head += record(number);
    for (std::uint32_t number :
         {devdb::kRecordHeader, devdb::kRecordPic16f877a, devdb::kRecordInfo877a,
          devdb::kRecordNames1, devdb::kRecordNames2, devdb::kRecordWideNames})
        picked += record(number);
    const auto bytes = [](const std::string &text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const std::string sx = devdb::standardSxDatabase();
    ok = write(folder / "devdb" / "whole.dat", bytes(database), database.size()) && ok;
    ok = write(folder / "devdb" / "head.dat", bytes(head), head.size()) && ok;
    ok = write(folder / "devdb" / "picked.dat", bytes(picked), picked.size()) && ok;
    ok = write(folder / "devdb" / "cut.dat", bytes(head), 2 * 4096 + 1000) && ok;
    ok = write(folder / "devdb" / "sx.dat", bytes(sx), std::min<std::size_t>(sx.size(), 65536)) && ok;
    return ok ? 0 : 1;
}
