// The places of the file dialogs and the install locations in the registry store.
#include "common/fileassoc/places.h"

#include <string>

#include <gtest/gtest.h>

#include "common/fileassoc/locations.h"
#include "common/zk_dirs.h"
#include "platform/ioerror.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

class Places : public test::ScratchTest {
protected:
    void SetUp() override
    {
        install = scratch.dir() + "qvx/";
        SetInstallDirForTesting(install);
    }
    void TearDown() override { SetInstallDirForTesting(""); }

    std::optional<PlaceValue> stored(int n, std::string_view key = kPlacesBarSourceKey)
    {
        return ReadPlace(store, key, n);
    }

    std::string install;
    Registry store{(scratch / "registry.ini").string()};
};

// Each of the 18 entries goes in as its number or install folder and comes back as itself.
TEST_F(Places, EveryEntryRoundTrips)
{
    for (const PlaceEntry &entry : PlaceEntries()) {
        SCOPED_TRACE(entry.Text);
        PlaceTexts texts = ZdwDefaultPlaces();
        texts[2] = std::string(entry.Text);
        SavePlaces(store, texts);
        const PlaceValue expected = entry.Kind == PlaceKind::ShellFolder
                                        ? PlaceValue(std::int32_t{entry.Number})
                                        : PlaceValue(InstallPlaceFolder(entry.Number));
        EXPECT_EQ(stored(2), expected);
        const LoadedPlaces loaded = LoadPlaces(store);
        EXPECT_FALSE(loaded.WindowsDefault);
        EXPECT_EQ(loaded.Texts, texts);
    }
    EXPECT_EQ(PlaceEntries().size(), 18u);
    EXPECT_EQ(stored(0), PlaceValue(install + "Projects"));
    EXPECT_EQ(stored(1), PlaceValue(install + "Examples"));
}

// Only an entry's own text is an entry: a typed folder with a marker-like part stays a path.
TEST_F(Places, TypedPathsAreStoredAsTheyAre)
{
    const PlaceTexts texts{"/home/u/Work (Win)", "/data/(C9) odd", "/x/a)b (W5)",
                           "desktop  (w0)", "Desktop  (W0)/sub"};
    SavePlaces(store, texts);
    for (int n = 0; n < kPlaceCount; ++n)
        EXPECT_EQ(stored(n), PlaceValue(texts[n])) << n;
    EXPECT_EQ(LoadPlaces(store).Texts, texts);
}

TEST_F(Places, EntryTextsMatchWithoutTheirTrailingBlanks)
{
    EXPECT_EQ(PlaceValueOfText("QVX Examples  (C1)"), PlaceValue(install + "Examples"));
    EXPECT_EQ(PlaceValueOfText("My Network Places (W18)   "), PlaceValue(std::int32_t{18}));
    EXPECT_EQ(PlaceValueOfText("QVX Examples (C1)"), PlaceValue("QVX Examples (C1)"));
}

TEST_F(Places, StoredValuesShowTheirEntry)
{
    struct Case {
        PlaceValue value;
        std::string text;
    };
    const Case cases[] = {
        {std::int32_t{1}, ""}, // no entry has (W1): not "Recycle Bin  (W10)"
        {std::int32_t{10}, "Recycle Bin  (W10)"},
        {std::int32_t{11}, "Start Menu  (W11)"},
        {std::int32_t{-3}, ""},
        {install + "DEVICES", "QVX Devices  (C3) "},
        {install + "Devices/", install + "Devices/"},
        {std::string("/srv/work"), "/srv/work"},
    };
    for (const Case &row : cases)
        EXPECT_EQ(PlaceTextOfValue(row.value), row.text) << row.text;
}

TEST_F(Places, AMissingOrEmptyPlaceGivesTheWindowsDefault)
{
    EXPECT_TRUE(LoadPlaces(store).WindowsDefault) << "no key";
    EXPECT_EQ(LoadPlaces(store).Texts, WindowsDefaultPlaces());

    SavePlaces(store, ZdwDefaultPlaces());
    store.WriteString(kUser, kPlacesBarSourceKey, "Place3", "");
    EXPECT_TRUE(LoadPlaces(store).WindowsDefault) << "zero-size value";
    store.DeleteValue(kUser, kPlacesBarSourceKey, "Place3");
    EXPECT_EQ(LoadPlaces(store).Texts, WindowsDefaultPlaces()) << "missing value";
}

TEST_F(Places, AValueOfAnotherTypeIsAnError)
{
    store.WriteString(kUser, kPlacesBarSourceKey, "Place0", "odd");
    const std::string file = store.FileName();
    std::string text = test::readFile(file);
    const std::size_t at = text.find("sz:odd");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 2, "hex");
    test::writeFile(file, text);
    try {
        LoadPlaces(store);
        ADD_FAILURE() << "no error";
    } catch (const IoError &error) {
        EXPECT_NE(std::string(error.what()).find("Place0"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(ReadPlacesBar(store).empty());
}

TEST_F(Places, SaveReplacesThePlacesBarWithAnEqualCopy)
{
    store.WriteString(kUser, kPlacesBarKey, "Stale", "x");
    store.WriteString(kUser, kPlacesBarSourceKey, "Other", "kept");
    SavePlaces(store, {"/a", "My Documents  (W5)", "/c", "/d", "/e"});
    EXPECT_FALSE(store.ValueExists(kUser, kPlacesBarKey, "Stale"));
    EXPECT_EQ(store.GetValueNames(kUser, kPlacesBarKey),
              store.GetValueNames(kUser, kPlacesBarSourceKey));
    for (int n = 0; n < kPlaceCount; ++n)
        EXPECT_EQ(stored(n, kPlacesBarKey), stored(n)) << n;
    EXPECT_EQ(store.ReadString(kUser, kPlacesBarKey, "Other", ""), "kept");
}

TEST_F(Places, ThePlacesBarIsCopiedReadAndDeleted)
{
    CopyPlacesBar(store);
    EXPECT_FALSE(store.KeyExists(kUser, kPlacesBarKey)) << "nothing to copy";
    store.WriteInteger(kUser, kPlacesBarSourceKey, "Place0", 5);
    store.WriteString(kUser, kPlacesBarSourceKey, "Place2", "/srv");
    CopyPlacesBar(store);
    EXPECT_EQ(ReadPlacesBar(store),
              (std::vector<PlaceValue>{std::int32_t{5}, std::string("/srv")}));
    DeletePlacesBar(store);
    EXPECT_TRUE(ReadPlacesBar(store).empty());
    EXPECT_TRUE(store.KeyExists(kUser, kPlacesBarSourceKey));
}

TEST(PlaceFolders, OnlyDesktopDocumentsAndTheComputerHaveALinuxFolder)
{
    for (const PlaceEntry &entry : PlaceEntries()) {
        if (entry.Kind != PlaceKind::ShellFolder)
            continue;
        const auto folder = LinuxFolderOfShellPlace(entry.Number);
        switch (entry.Number) {
        case 0:
            EXPECT_EQ(folder, LinuxShellFolder::Desktop);
            break;
        case 5:
            EXPECT_EQ(folder, LinuxShellFolder::Documents);
            break;
        case 17:
            EXPECT_EQ(folder, LinuxShellFolder::Root);
            break;
        default:
            EXPECT_FALSE(folder) << entry.Text;
        }
    }
}

TEST_F(Places, LocationsAreShownAndSynchronized)
{
    const Locations before = ReadLocations(store);
    EXPECT_EQ(before.Actual, install);
    EXPECT_EQ(before.InstallDir, "");
    EXPECT_EQ(before.CommandLine, "");
    EXPECT_EQ(before.Ide, "");
    SynchronizeRegistry(store);
    const Locations after = ReadLocations(store);
    EXPECT_EQ(after.InstallDir, install);
    EXPECT_EQ(after.CommandLine, install + "qvxc");
    EXPECT_EQ(after.Ide, install + "zdw");
    EXPECT_TRUE(store.KeyExists(RegistryRoot::LocalMachine,
                                "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZDW.EXE"));
}

} // namespace
} // namespace qvx
