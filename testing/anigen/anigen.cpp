// anigen <folder>: writes the standard animated icon files (good and damaged) into the folder.
// anigen --icons <folder>: writes the IDE's two animated icons, "filebutton.ani" and
// "helpicon.ani" (checked in as resources; run by hand when the drawing changes).
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/fileio.h"
#include "testing/anigen/aniwriter.h"

namespace {

bool write(const std::filesystem::path &path, const qvx::test::Bytes &bytes)
{
    const auto written = qvx::writeFileBytes(path.string(), std::string(bytes.begin(), bytes.end()));
    if (!written)
        std::fprintf(stderr, "anigen: %s\n", written.error().text().c_str());
    return written.ok();
}

} // namespace

int main(int argc, char **argv)
{
    const bool icons = argc == 3 && std::string(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: anigen [--icons] <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    std::filesystem::create_directories(folder);
    bool ok = true;
    if (icons) {
        ok = write(folder / "filebutton.ani", qvx::test::FileButtonAnimation()) &&
             write(folder / "helpicon.ani", qvx::test::HelpIconAnimation());
    } else {
        for (const auto &file : qvx::test::AniFixtures())
            ok = write(folder / file.name, file.bytes) && ok;
    }
    return ok ? 0 : 1;
}
