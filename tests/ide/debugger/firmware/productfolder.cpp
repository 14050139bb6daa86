/*
 * Builds the product folder the firmware tests run against: plain HEX files, a good archive and a
 * truncated one. The fixture puts it into a scratch tree and points the install folder and TMPDIR
 * there, so the shared finder and archive access work on it. Extracted files must be released
 * before that tree goes, which the destructor sees to. filesBelow takes snapshots that show
 * whether anything was written elsewhere.
 */
#include "tests/ide/debugger/firmware/productfolder.h"

#include "common/zk_dirs.h"
#include "ide/debugger/firmware/fwarchiveaccess.h"
#include "tests/ide/debugger/support/firmwarefiles.h"
#include "tests/support/filetree.h"

namespace qvx::test {

namespace fs = std::filesystem;

void writeProductFolder(const fs::path &folder)
{
    fs::create_directories(folder);
    // A valid data record: its bytes add up to 0x0E, and the checksum 0xF2 brings the sum to
    // 0x100.
    const std::string records = ":0400000001020304F2\n";
    // The tests expect members in this order.
    writeTar(folder / "firmware.fw",
             {{kArchiveMember, firmwareHex("QVX ICDV-40 firmware",
                                           {"0x02", "0x10", "0x60,0x61", "0x03"}, records)},
              {"readme.txt", "Firmware for the debugger units\n"},
              {"link.hex", "", "qvxicd40.hex"},
              {"../evil.hex", firmwareHex("QVX evil", {"0x01", "0x00", "0x60", "0x03"})},
              {"OLD.HEX", records + ":00000001FF\n"}});

    const std::string ok = firmwareHex("QVX ICDJ-20", {"0x01", "0x00", "0x20", "0x03"});
    // Of these 2000 bytes only 600 are left after the cut to 2136 bytes.
    const std::string cut(2000, ';');
    writeTar(folder / "damaged.fw", {{"ok.hex", ok}, {"cut.hex", cut}});
    // Two headers and ok.hex's one data block, then part of cut.hex's data.
    fs::resize_file(folder / "damaged.fw", 3 * 512 + 600);

    // Types and targets are left empty, so they have to come from the file name.
    writeFile(folder / "qvxicd40.hex",
              firmwareHex("QVX ICDV-40 firmware", {"0x02", "0x09", "", ""}, records));
    writeFile(folder / "qvxicd.hex", records + ":00000001FF\n");
    writeFile(folder / "mpl876.hex", records + ":00000001FF\n");
    writeFile(folder / "other.hex", records + ":00000001FF\n");
    writeFile(folder / "notes.txt", "not firmware\n");
}

std::set<std::string> filesBelow(const fs::path &folder, const fs::path &except)
{
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
         ++it) {
        if (!except.empty() && it->path() == except) {
            // Must come before the iterator advances, or the walk would enter the excluded folder.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            files.insert(fs::relative(it->path(), folder).string());
    }
    return files;
}

ProductFolderTest::ProductFolderTest()
    : temp(scratch / "Temp"), product(scratch.dir() + "Product/"),
      tmpdir("TMPDIR", (scratch.dir() + "Temp/").c_str())
{
    fs::create_directories(temp);
    writeProductFolder(product);
    SetInstallDirForTesting(product);
}

ProductFolderTest::~ProductFolderTest()
{
    // The shared access outlives the fixture, so its entries would otherwise carry over into the
    // next test.
    GetFWArchiveAccess().ReleaseAll();
    SetInstallDirForTesting("");
}

} // namespace qvx::test
