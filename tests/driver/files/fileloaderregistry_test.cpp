// Finding a loader by the file's extension, and the running driver's registry.
#include <gtest/gtest.h>

#include "driver/chips/virtualchip.h"
#include "driver/files/fileloaders.h"
#include "recordingchip.h"
#include "tests/driver/support/driverfixture.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

// One lookup: name becomes the test's suffix, so it must be unique and hold only letters and
// digits, and found says whether a loader is expected for fileName.
struct ExtensionRow {
    const char *name;
    const char *fileName;
    bool found;
};

// The rows fix that only the text after the last dot of the last path component counts, and that
// it must match as a whole: "prog.v2.hex" is found, "dir.hex/prog" and "prog.hexx" are not.
const ExtensionRow kExtensions[] = {
    {"UpperCaseName", "PROG.hex", true},
    {"UpperCaseExtension", "prog.HEX", true},
    {"ObjectFile", "dir/prog.Obj", true},
    {"TwoDots", "prog.v2.hex", true},
    {"NoExtension", "prog", false},
    {"OtherExtension", "prog.bin", false},
    {"CoffFile", "prog.cof", true},
    {"CoffObject", "prog.o", true},
    {"CoffOut", "Prog.OUT", true},
    {"DotInTheFolderOnly", "dir.hex/prog", false},
    {"ExtensionAsPrefix", "prog.hexx", false},
};

class FindLoader : public ::testing::TestWithParam<ExtensionRow> {};

TEST_P(FindLoader, ByTheExtensionWithoutRegardToCase)
{
    TGetFileLoader registry;
    RegisterFileLoaders(registry);
    const auto loader = registry.FindLoader(GetParam().fileName);
    ASSERT_EQ(loader != nullptr, GetParam().found);
    if (loader) {
        // The loader keeps the name exactly as given, folder and letter case included, although
        // the lookup ignores case.
        EXPECT_EQ(loader->GetFileName(), GetParam().fileName);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FindLoader, ::testing::ValuesIn(kExtensions),
                         [](const auto &row) { return std::string(row.param.name); });

// FindLoader hands out the registered object itself, so looking up "Two.HEX" also renames the
// loader that first points to. A caller that needs its name to last takes a copy with
// CreateLoader; the copy below still says "Two.HEX" after the lookup of "Three.hex".
TEST(FileLoaderRegistry, LookUpsShareThePrototypeAndOverwriteItsName)
{
    TGetFileLoader registry;
    RegisterFileLoaders(registry);
    const auto first = registry.FindLoader("One.hex");
    const auto second = registry.FindLoader("Two.HEX");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetFileName(), "Two.HEX");

    const auto own = second->CreateLoader();
    EXPECT_NE(own, second);
    EXPECT_EQ(own->GetFileName(), "Two.HEX");
    registry.FindLoader("Three.hex");
    EXPECT_EQ(own->GetFileName(), "Two.HEX");
}

TEST(FileLoaderRegistry, HexLoaderAppendsItsExtensions)
{
    // The list starts with an entry of its own to show that GetExtensions appends and does not
    // clear what other loaders have put there.
    std::vector<std::string> list{".X"};
    THexFileLoader().GetExtensions(list);
    EXPECT_EQ(list, (std::vector<std::string>{".X", ".HEX", ".OBJ"}));
}

// Claims ".HEX" files too.
class OtherHexLoader final : public TFileLoaderBase {
public:
    OtherHexLoader() : TFileLoaderBase({}) {}
    void LoadInto(TVirtualChip &, std::string &Error) override { Error = "other"; }
    void GetExtensions(std::vector<std::string> &List) const override { List.push_back(".HEX"); }
    std::shared_ptr<IFileLoader> CreateLoader() const override
    {
        return std::make_shared<OtherHexLoader>();
    }
};

// Both loaders claim ".HEX" and the one registered earlier is returned. "prog.obj" still finds a
// loader, because OtherHexLoader does not claim that extension and the search goes on to the next.
TEST(FileLoaderRegistry, FirstRegisteredLoaderWins)
{
    TGetFileLoader registry;
    const auto other = std::make_shared<OtherHexLoader>();
    registry.RegisterLoader(other);
    RegisterFileLoaders(registry);
    EXPECT_EQ(registry.FindLoader("prog.hex"), other);
    EXPECT_NE(registry.FindLoader("prog.obj"), nullptr);
}

class DriverFileLoaders : public test::DriverTest {};

TEST_F(DriverFileLoaders, RunningDriverLoadsHexFilesThroughItsRegistry)
{
    const auto path = scratch / "Prog.Hex";
    // One data byte, 55 at address 0, then the end record. The checksum makes the record's bytes
    // sum to zero modulo 256: 01 + 55 + AA = 100 hex.
    test::writeFile(path, ":0100000055AA\n:00000001FF\n");
    const auto loader = GetFileLoaders().FindLoader(path.string());
    ASSERT_NE(loader, nullptr);
    test::RecordingChip chip;
    std::string error = "not set";
    chip.LoadFile(loader.get(), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(chip.Caption, "Prog.Hex");
    EXPECT_EQ(chip.added.size(), 1u);
}

} // namespace
} // namespace qvx
