// The places of the file dialogs and the install locations in the registry store.
#include "common/fileassoc/places.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/fileassoc/locations.h"
#include "common/zk_dirs.h"
#include "platform/ioerror.h"
#include "tests/support/env.h"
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
        // Documents is the one desktop folder made here besides home itself; a folder that does
        // not exist is not offered as an entry.
        std::filesystem::create_directories(home + "Documents");
    }
    void TearDown() override { SetInstallDirForTesting(""); }

    // Reads place n from the source key unless another is named; the places bar key holds a copy
    // of it.
    std::optional<PlaceValue> stored(int n, std::string_view key = kPlacesBarSourceKey)
    {
        return ReadPlace(store, key, n);
    }

    std::string install;
    // A desktop of our own: home with a Documents folder, no user-dirs.dirs.
    std::string home = scratch.dir() + "home/";
    // Declared after home because it takes its text; members are initialized in the order of their
    // declaration.
    test::ScopedEnv homeEnv{"HOME", home.c_str()};
    // Keeps the XDG_CONFIG_HOME of whoever runs the tests from deciding which folders are offered.
    test::ScopedEnv configEnv{"XDG_CONFIG_HOME", nullptr};
    Registry store{(scratch / "registry.ini").string()};
};

// Each of the 18 entries goes in as its number or install folder and comes back as itself.
TEST_F(Places, EveryEntryRoundTrips)
{
    for (const PlaceEntry &entry : PlaceEntries()) {
        SCOPED_TRACE(entry.Text);
        // The other four places keep their defaults, so only place 2 varies from round to round.
        PlaceTexts texts = ZdwDefaultPlaces();
        texts[2] = std::string(entry.Text);
        SavePlaces(store, texts);
        // A desktop folder is stored as the entry's own folder, an install entry as the folder its
        // number leads to.
        const PlaceValue expected = entry.Kind == PlaceKind::DesktopFolder
                                        ? PlaceValue(entry.Folder)
                                        : PlaceValue(InstallPlaceFolder(entry.Number));
        EXPECT_EQ(stored(2), expected);
        const LoadedPlaces loaded = LoadPlaces(store);
        EXPECT_FALSE(loaded.DesktopDefault);
        EXPECT_EQ(loaded.Texts, texts);
    }
    EXPECT_EQ(PlaceEntries().size(), 7u) << "4 install folders, Home, Documents, Computer";
    // Install folders are stored without a closing slash, while desktop folders such as Documents
    // keep theirs.
    EXPECT_EQ(stored(0), PlaceValue(install + "Projects"));
    EXPECT_EQ(stored(1), PlaceValue(install + "Examples"));
}

// Only an entry's own text is an entry: a typed folder with a marker-like part stays a path.
TEST_F(Places, TypedPathsAreStoredAsTheyAre)
{
    // Near misses of entry texts: a marker in the middle or of an unknown number, a text in the
    // wrong case, and one with a subfolder added. Each must come back unchanged.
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
    EXPECT_EQ(PlaceValueOfText("Documents   "), PlaceValue(home + "Documents/"));
    // Only blanks at the end are ignored. The entry has two blanks before "(C1)", so this text
    // with one is taken as a path.
    EXPECT_EQ(PlaceValueOfText("QVX Examples (C1)"), PlaceValue("QVX Examples (C1)"));
}

TEST_F(Places, StoredValuesShowTheirEntry)
{
    struct Case {
        PlaceValue value;
        std::string text;
    };
    // A number is a shell folder and shows as nothing when no entry here matches it. A desktop
    // folder is recognized without its closing slash, but an install folder written with one stays
    // a plain path.
    const Case cases[] = {
        // Shell folders of an older store: those with a folder here show as it.
        {std::int32_t{5}, "Documents"},
        {std::int32_t{0}, ""}, // this desktop has no Desktop folder
        {std::int32_t{17}, "Computer"},
        {std::int32_t{3}, ""}, // Control Panel
        {std::int32_t{-3}, ""},
        {home, "Home"},
        {home + "Documents", "Documents"},
        {install + "DEVICES", "QVX Devices  (C3) "},
        {install + "Devices/", install + "Devices/"},
        {std::string("/srv/work"), "/srv/work"},
    };
    for (const Case &row : cases)
        EXPECT_EQ(PlaceTextOfValue(row.value), row.text) << row.text;
}

TEST_F(Places, AMissingOrEmptyPlaceGivesTheDesktopDefault)
{
    // Nothing has been saved yet, so the key itself is missing.
    EXPECT_TRUE(LoadPlaces(store).DesktopDefault) << "no key";
    EXPECT_EQ(LoadPlaces(store).Texts, DesktopDefaultPlaces());

    SavePlaces(store, ZdwDefaultPlaces());
    // One empty place out of five is enough: the whole set falls back to the defaults, not just
    // this place.
    store.WriteString(kUser, kPlacesBarSourceKey, "Place3", "");
    EXPECT_TRUE(LoadPlaces(store).DesktopDefault) << "zero-size value";
    store.DeleteValue(kUser, kPlacesBarSourceKey, "Place3");
    EXPECT_EQ(LoadPlaces(store).Texts, DesktopDefaultPlaces()) << "missing value";
}

TEST_F(Places, AValueOfAnotherTypeIsAnError)
{
    // The store is given a text first, whose type tag is then changed in the file itself, so that
    // the value no longer has a type a place can have.
    store.WriteString(kUser, kPlacesBarSourceKey, "Place0", "odd");
    const std::string file = store.FileName();
    std::string text = test::readFile(file);
    const std::size_t at = text.find("sz:odd");
    ASSERT_NE(at, std::string::npos) << text;
    // Replaces just the two letters "sz", turning "sz:odd" into "hex:odd".
    text.replace(at, 2, "hex");
    test::writeFile(file, text);
    try {
        LoadPlaces(store);
        ADD_FAILURE() << "no error";
    } catch (const IoError &error) {
        // The error has to name the value, so that the user can find it in the store.
        EXPECT_NE(std::string(error.what()).find("Place0"), std::string::npos) << error.what();
    }
    // The places bar has a key of its own, which was not written here, so the odd value does not
    // disturb it.
    EXPECT_TRUE(ReadPlacesBar(store).empty());
}

TEST_F(Places, SaveReplacesThePlacesBarWithAnEqualCopy)
{
    // Present only in the places bar, so it must be gone after the save: the bar is replaced, not
    // merged.
    store.WriteString(kUser, kPlacesBarKey, "Stale", "x");
    store.WriteString(kUser, kPlacesBarSourceKey, "Other", "kept");
    SavePlaces(store, {"/a", "Documents", "/c", "/d", "/e"});
    EXPECT_FALSE(store.ValueExists(kUser, kPlacesBarKey, "Stale"));
    EXPECT_EQ(store.GetValueNames(kUser, kPlacesBarKey),
              store.GetValueNames(kUser, kPlacesBarSourceKey));
    for (int n = 0; n < kPlaceCount; ++n)
        EXPECT_EQ(stored(n, kPlacesBarKey), stored(n)) << n;
    // The copy takes every value of the source key, not just the places.
    EXPECT_EQ(store.ReadString(kUser, kPlacesBarKey, "Other", ""), "kept");
}

TEST_F(Places, ThePlacesBarIsCopiedReadAndDeleted)
{
    CopyPlacesBar(store);
    // Without a source key the copy does nothing and leaves no empty key.
    EXPECT_FALSE(store.KeyExists(kUser, kPlacesBarKey)) << "nothing to copy";
    store.WriteInteger(kUser, kPlacesBarSourceKey, "Place0", 5);
    store.WriteString(kUser, kPlacesBarSourceKey, "Place2", "/srv");
    CopyPlacesBar(store);
    // Place1 is missing and simply skipped: the result has two elements, not a gap.
    EXPECT_EQ(ReadPlacesBar(store),
              (std::vector<PlaceValue>{std::int32_t{5}, std::string("/srv")}));
    DeletePlacesBar(store);
    EXPECT_TRUE(ReadPlacesBar(store).empty());
    // Only the copy is deleted; the saved places stay.
    EXPECT_TRUE(store.KeyExists(kUser, kPlacesBarSourceKey));
}

// The combos offer the desktop's own folders, as user-dirs.dirs names them and only those that
// exist, never a Windows place; the defaults take another entry for a folder that is missing.
TEST_F(Places, TheDesktopsOwnFoldersAreOffered)
{
    const std::string config = scratch.dir() + "config/";
    // Takes the place of the fixture's setting, so that the user-dirs.dirs written below is the
    // one read.
    test::ScopedEnv configHere("XDG_CONFIG_HOME", config.c_str());
    const std::string music = scratch.dir() + "elsewhere/Tunes/";
    std::filesystem::create_directories(music);
    std::filesystem::create_directories(home + "Desktop");
    std::filesystem::create_directories(home + "Pictures"); // turned off below: it points at home
    test::writeFile(config + "user-dirs.dirs",
                    "# written by xdg-user-dirs-update\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                    "XDG_MUSIC_DIR=\"" + music + "\"\n"
                    "XDG_PICTURES_DIR=\"$HOME/\"\n"
                    "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n"); // missing folder
    std::vector<std::string> texts;
    std::vector<std::string> folders;
    for (const PlaceEntry &entry : PlaceEntries()) {
        texts.push_back(entry.Text);
        folders.push_back(entry.Kind == PlaceKind::DesktopFolder ? entry.Folder
                                                                 : InstallPlaceFolder(entry.Number));
        EXPECT_EQ(entry.Text.find("(W"), std::string::npos) << entry.Text;
    }
    // Desktop is offered although the file does not name it, because its folder exists. Pictures
    // is left out since it points at home, and Videos since its folder is missing.
    EXPECT_EQ(texts, (std::vector<std::string>{"QVX Projects  (C0)", "QVX Examples  (C1) ",
                                               "QVX Drivers  (C2) ", "QVX Devices  (C3) ", "Home",
                                               "Desktop", "Documents", "Music", "Computer"}));
    // Positions 0 to 3 are the install folders and 4 is Home, so the desktop's other folders start
    // at 5.
    EXPECT_EQ(folders[5], home + "Desktop/");
    EXPECT_EQ(folders[7], music);
    EXPECT_EQ(folders[8], "/");
    // With no Downloads folder to offer, QVX Projects fills the fifth place.
    EXPECT_EQ(DesktopDefaultPlaces(),
              (PlaceTexts{"Home", "Desktop", "Documents", "Computer", "QVX Projects  (C0)"}))
        << "no Downloads here";
    EXPECT_EQ(ZdwDefaultPlaces(), (PlaceTexts{"QVX Projects  (C0)", "QVX Examples  (C1) ", "Home",
                                              "Documents", "Computer"}));
    SavePlaces(store, DesktopDefaultPlaces());
    // Computer is stored as the root folder, and the values follow the order of the places.
    EXPECT_EQ(ReadPlacesBar(store),
              (std::vector<PlaceValue>{home, home + "Desktop/", home + "Documents/",
                                       std::string("/"), install + "Projects"}));
    EXPECT_EQ(PlaceFolder(std::int32_t{0}), home + "Desktop/") << "an older store's Desktop";
}

TEST_F(Places, LocationsAreShownAndSynchronized)
{
    const Locations before = ReadLocations(store);
    // The actual folder comes from the install folder rules, the other three from the store, which
    // is still empty.
    EXPECT_EQ(before.Actual, install);
    EXPECT_EQ(before.InstallDir, "");
    EXPECT_EQ(before.CommandLine, "");
    EXPECT_EQ(before.Ide, "");
    // Writes the actual folder and the two program paths below it to the store, so the second
    // reading finds them.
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
