// The "Registry Entries" dialog over a seeded registry store: the rows it offers, what Apply
// writes and leaves alone, the places it saves and the file dialogs then show, the locations,
// and the main window's action that opens it.
#include "ide/shell/zdwfileass.h"

#include <filesystem>
#include <functional>
#include <map>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/fileassoc/locations.h"
#include "common/zk_dirs.h"
#include "ide/shell/programblock.h"
#include "platform/files.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/core/helphandler.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
// Runs the modal dialog for registry entries against a registry kept in a file, and checks what
// Apply leaves behind. A test seeds the store, hands onModal() the steps to take, and then calls
// ShowFileAssociations(), which blocks until those steps or onModal() close the dialog. The
// registry file, the install folder and the sidebar folders outlive a single dialog, so the
// fixture resets them around each test. The last test goes through the whole IDE, from the menu
// action to the sidebar of the next file dialog.
constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

// Runs act on the dialog as soon as it shows; a dialog act leaves open is closed unchanged.
void onModal(std::function<void(TFzdwfileass &)> act)
{
    // The zero timer fires only once an event loop runs, which here is the dialog's own. So
    // onModal() must come before the call that opens the dialog; act is copied because onModal()
    // has returned by then.
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<TFzdwfileass *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(*form);
        // A dialog left open would keep its event loop running and the test would hang. After
        // Apply it is normally closed already.
        if (form->isVisible())
            form->reject();
    });
}

std::vector<std::string> offered(QButtonGroup &group)
{
    std::vector<std::string> items;
    for (QAbstractButton *button : group.buttons())
        items.push_back(button->text().toStdString());
    return items;
}

std::string selected(QButtonGroup &group)
{
    return group.checkedButton() ? group.checkedButton()->text().toStdString() : "<none>";
}

// Clicks the item of the extension's row that reads text.
void choose(TFzdwfileass &form, const char *extension, const std::string &text)
{
    QButtonGroup *group = form.choices(extension);
    ASSERT_NE(group, nullptr) << extension;
    for (QAbstractButton *button : group->buttons()) {
        if (button->text().toStdString() == text) {
            // click() takes the path of a user's click, with its signals, which setChecked() would
            // not do in full.
            button->click();
            return;
        }
    }
    // Reached only when no item matched. The compare is exact, so the blanks at the end of a label
    // count.
    ADD_FAILURE() << extension << " offers no " << text;
}

class RegistryEntries : public test::ScratchTest {
protected:
    void SetUp() override
    {
        test::testApplication();
        // Entries from an earlier test would change the rows offered. It is no error when the file
        // doesn't exist.
        fs::remove(Registry::DefaultFileName());
        // Program paths are built from the install folder, so they lead to the staged programs.
        SetInstallDirForTesting(QVX_STAGE_DIR);
        // The "Documents" place is expected to lead to this folder.
        fs::create_directories(home + "Documents");
    }
    // Both settings belong to the process and not to the fixture, so they would carry over into
    // the next test.
    void TearDown() override
    {
        setSidebarFolders({});
        SetInstallDirForTesting("");
    }

    // ".c" a foreign program's, ".hex" the debugger's, ".h" an old IDE ProgID, ".lst" only a
    // former association with a quoted program path; ".cod" has no key.
    void seed()
    {
        store.WriteString(kClasses, ".c", "", "txtfile");
        store.WriteString(kClasses, ".hex", "", "QVX.OFile");
        store.WriteString(kClasses, ".h", "", "QVX.ZDW.X");
        // The quotes keep the blank in "my tools" inside the path. The row is expected to show
        // only the program's name, "lister".
        store.WriteString(kClasses, ".lst", "OldAssociation", "\"/opt/my tools/lister\" \"%1\"");
    }

    // The default tells a missing value from an empty one: after "none" is applied, ".hex" gives
    // "" because the value is there but blank, while its "OldAssociation" gives "<missing>".
    std::string value(const char *key, const char *name = "")
    {
        return store.ReadString(kClasses, key, name, "<missing>");
    }

    // A desktop of our own: home with a Documents folder.
    std::string home = scratch.dir() + "home/";
    // Must follow home, whose characters it is given while the members are being built.
    test::ScopedEnv homeEnv{"HOME", home.c_str()};
    Registry store;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
};

// Three rounds follow ".c" from "txtfile" to the IDE, then to "none", and back to "txtfile". The
// last step works only because the former program is kept under "OldAssociation" the whole time.
TEST_F(RegistryEntries, ChoicesAppliedOnlyWhereChangedAndTheFormerOneComesBack)
{
    seed();
    const std::string fileBefore = test::readFile(store.FileName());
    onModal([](TFzdwfileass &form) {
        EXPECT_EQ(form.grid().rowCount(), 13);
        EXPECT_EQ(form.grid().item(0, 0)->text().toStdString(), ".C");
        EXPECT_EQ(form.grid().rowHeight(0), 25);
        EXPECT_EQ(offered(*form.choices("C")),
                  (std::vector<std::string>{"ZDW   ", "txtfile   ", "none"}));
        // The three blanks are part of the label, while "none" has no padding.
        EXPECT_EQ(selected(*form.choices("C")), "txtfile   ");
        EXPECT_EQ(selected(*form.choices("HEX")), "ICD   ");
        // The seeded "QVX.ZDW.X" counts as none of the offered programs. The row is not touched,
        // so the old value must still be there after Apply.
        EXPECT_EQ(selected(*form.choices("H")), "none");
        EXPECT_EQ(offered(*form.choices("LST")),
                  (std::vector<std::string>{"ZDW   ", "lister   ", "none"}));
        choose(form, "C", "ZDW   ");
        choose(form, "HEX", "none");
        form.applyButton().click();
        EXPECT_FALSE(form.isVisible()) << "Apply closes the dialog";
    });
    ShowFileAssociations();
    EXPECT_EQ(value(".c"), "QVX.CSource");
    EXPECT_EQ(value(".c", "OldAssociation"), "txtfile");
    EXPECT_EQ(value(".hex"), "");
    // The replaced value was one of the IDE's own, and no former association is recorded for it,
    // unlike "txtfile" above.
    EXPECT_EQ(value(".hex", "OldAssociation"), "<missing>");
    EXPECT_EQ(value(".h"), "QVX.ZDW.X");
    // Only the former association was seeded here. Showing it in the row must not turn it into the
    // current one.
    EXPECT_EQ(value(".lst"), "<missing>");
    // The remaining extensions had no key and no changed choice, so Apply must not create keys for
    // them.
    for (const ExtensionEntry &entry : ExtensionTable()) {
        if (entry.Extension != "C" && entry.Extension != "HEX" && entry.Extension != "H" &&
            entry.Extension != "LST") {
            EXPECT_FALSE(store.KeyExists(kClasses, "." + entry.Extension)) << entry.Extension;
        }
    }
    EXPECT_EQ(value("QVX.CSource"), "C Source File");
    EXPECT_EQ(value("QVX.COutput"), "C Output File");
    EXPECT_EQ(value("QVX.OFile"), "C Object File");
    // The usual Windows form: the file that holds the icon, a comma and the icon's index.
    EXPECT_EQ(value("QVX.CSource\\DefaultIcon"), GetIdeDir() + "zdw,0");
    // The association names the staged IDE itself.
    const std::string program = CommandProgram(value("QVX.CSource\\Shell\\Open\\Command"));
    // Both sides are brought to one form, so a doubled slash or a symbolic link doesn't count as a
    // difference.
    EXPECT_EQ(fs::weakly_canonical(program), fs::weakly_canonical(
        std::string(QVX_STAGE_DIR) + "/zdw"));
    EXPECT_TRUE(fileExists(program)) << program;
    EXPECT_NE(test::readFile(store.FileName()), fileBefore);

    onModal([](TFzdwfileass &form) {
        // ".c" now belongs to the IDE, so "txtfile" can only be offered from the stored former
        // association.
        EXPECT_EQ(offered(*form.choices("C")),
                  (std::vector<std::string>{"ZDW   ", "txtfile   ", "none"}));
        EXPECT_EQ(selected(*form.choices("C")), "ZDW   ");
        choose(form, "C", "none");
        form.applyButton().click();
    });
    ShowFileAssociations();
    EXPECT_EQ(value(".c"), "");
    // Choosing "none" blanks the association but must keep the former one, which the next round
    // picks.
    EXPECT_EQ(value(".c", "OldAssociation"), "txtfile");

    onModal([](TFzdwfileass &form) {
        EXPECT_EQ(selected(*form.choices("C")), "none");
        choose(form, "C", "txtfile   ");
        form.applyButton().click();
    });
    ShowFileAssociations();
    EXPECT_EQ(value(".c"), "txtfile");
}

// Choices and places are only held in the dialog until Apply. One of each is changed here, and
// after reject() the registry file must be the same byte for byte.
TEST_F(RegistryEntries, TheCloseBoxChangesNothing)
{
    seed();
    const std::string before = test::readFile(store.FileName());
    onModal([](TFzdwfileass &form) {
        choose(form, "C", "ZDW   ");
        form.SelectPage(2);
        form.zdwDefaultButton().click();
        form.reject();
    });
    ShowFileAssociations();
    EXPECT_EQ(test::readFile(store.FileName()), before);
}

TEST_F(RegistryEntries, PageButtonsShowOnePageAndHelpOpensItsNumber)
{
    std::vector<int> help;
    ScopedHelpHandler handler([&help](int number) { help.push_back(number); });
    onModal([](TFzdwfileass &form) {
        EXPECT_EQ(form.CurrentPage(), 1);
        EXPECT_TRUE(form.pageButton(1).isChecked());
        form.pageButton(3).click();
        EXPECT_EQ(form.CurrentPage(), 3);
        // The page buttons exclude each other: with page 3 open, only the third may be down.
        for (int page = 1; page <= 4; ++page)
            EXPECT_EQ(form.pageButton(page).isChecked(), page == 3) << page;
        form.pageButton(3).click();
        EXPECT_TRUE(form.pageButton(3).isChecked()) << "a page button stays down";
        form.pageButton(4).click();
        EXPECT_EQ(form.CurrentPage(), 4);
        // The button is found by its tool tip, so a change to that text leaves it unclicked and
        // the list of help numbers empty.
        for (QToolButton *button : form.findChildren<QToolButton *>()) {
            if (button->toolTip() == "Help for this dialog")
                button->click();
        }
    });
    ShowFileAssociations();
    // Exactly one number: paging through the dialog must not open help by itself.
    EXPECT_EQ(help, std::vector<int>{kFileAssociationsHelp});
}

TEST_F(RegistryEntries, WithoutPlacesTheDesktopSetShowsAndApplyWritesNone)
{
    onModal([](TFzdwfileass &form) {
        // The blanks inside and at the end of these labels count, as in "QVX Examples  (C1) ".
        const PlaceTexts shown{"Home", "Documents", "Computer", "QVX Projects  (C0)",
                               "QVX Examples  (C1) "};
        for (int place = 0; place < kPlaceCount; ++place)
            EXPECT_EQ(form.placeCombo(place).currentText().toStdString(), shown[place]) << place;
        // The desktop's own places, not Windows' ("Control Panel", "Printers").
        QComboBox &combo = form.placeCombo(0);
        QStringList offered;
        for (int item = 0; item < combo.count(); ++item)
            offered << combo.itemText(item);
        EXPECT_EQ(offered.join('|').toStdString(),
                  "QVX Projects  (C0)|QVX Examples  (C1) |QVX Drivers  (C2) |QVX Devices  (C3) |"
                  "Home|Documents|Computer");
        EXPECT_EQ(form.desktopDefaultButton().text().toStdString(), "Desktop Default");
        // Showing the defaults is not a change, and Apply goes by this: neither of the two places
        // keys may appear in the store.
        EXPECT_FALSE(form.PlacesChanged());
        form.applyButton().click();
    });
    ShowFileAssociations();
    EXPECT_FALSE(store.KeyExists(kUser, kPlacesBarSourceKey));
    EXPECT_FALSE(store.KeyExists(kUser, kPlacesBarKey));
}

TEST_F(RegistryEntries, DefaultsAndBrowsingChangeThePlaces)
{
    // Saved before the dialog opens, as a mix of plain folders and labels. Folders and labels must
    // both come back as they were given, without counting as a change.
    SavePlaces(store, {"/srv/a", "/srv/b", "Documents", "/srv/d", "QVX Drivers  (C2) "});
    answers.expectChooseFolder("", std::string("/srv/picked"));
    onModal([](TFzdwfileass &form) {
        EXPECT_EQ(form.placeCombo(2).currentText().toStdString(), "Documents");
        EXPECT_EQ(form.placeCombo(4).currentText().toStdString(), "QVX Drivers  (C2) ");
        EXPECT_FALSE(form.PlacesChanged());
        form.zdwDefaultButton().click();
        EXPECT_TRUE(form.PlacesChanged());
        // The default button has set all the places by now, and browsing replaces just place 3.
        // The scripted "/srv/picked" comes back with a slash at its end.
        form.browseButton(3).click();
        EXPECT_EQ(form.placeCombo(3).currentText().toStdString(), "/srv/picked/");
        form.applyButton().click();
    });
    ShowFileAssociations();
    answers.verify();
    EXPECT_EQ(ReadPlace(store, kPlacesBarSourceKey, 0), PlaceValue(GetInstallDir() + "Projects"));
    // Labels are stored as the folders they stand for: "Home" becomes the home folder, and
    // "Computer" in place 4 becomes "/".
    EXPECT_EQ(ReadPlace(store, kPlacesBarSourceKey, 2), PlaceValue(home));
    EXPECT_EQ(ReadPlace(store, kPlacesBarSourceKey, 3), PlaceValue("/srv/picked/"));
    EXPECT_EQ(ReadPlace(store, kPlacesBarSourceKey, 4), PlaceValue("/"));
    // The file dialogs' sidebar must take over the same five folders at once, in the same order.
    EXPECT_EQ(sidebarFolders(),
              (std::vector<std::string>{GetInstallDir() + "Projects/",
                                        GetInstallDir() + "Examples/", home, "/srv/picked/",
                                        "/"}));
}

TEST_F(RegistryEntries, LocationsShownAndSynchronized)
{
    onModal([](TFzdwfileass &form) {
        form.SelectPage(3);
        EXPECT_EQ(form.locationValue(0).text().toStdString(), "   " + GetInstallDir());
        EXPECT_EQ(form.locationValue(1).text().toStdString(), "   ");
        // Synchronizing writes straight away: no Apply follows and onModal() rejects the dialog,
        // yet the IDE's path is found in the store afterwards.
        form.synchronizeButton().click();
        EXPECT_EQ(form.locationValue(1).text().toStdString(), "   " + GetInstallDir());
        EXPECT_EQ(form.locationValue(2).text().toStdString(), "   " + GetInstallDir() + "qvxc");
        EXPECT_EQ(form.locationValue(3).text().toStdString(), "   " + GetInstallDir() + "zdw");
    });
    ShowFileAssociations();
    EXPECT_EQ(ReadLocations(store).Ide, GetInstallDir() + "zdw");
}

// A store that cannot be written: the store's message, and the dialog stays to try again.
TEST_F(RegistryEntries, AFailedWriteIsShownAndTheDialogStays)
{
    // A plain file stands where the registry path needs a folder, so creating "registry.ini" below
    // it has to fail whatever rights the test runs with.
    test::writeFile(scratch / "file", "not a folder");
    const std::string blocked = (scratch / "file" / "registry.ini").string();
    test::ScopedEnv env("QVX_REGISTRY", blocked.c_str());
    answers.expectError("registry.ini");
    onModal([](TFzdwfileass &form) {
        form.applyButton().click();
        // The dialog must still be open after the error; onModal() closes it once the steps are
        // done.
        EXPECT_TRUE(form.isVisible());
    });
    ShowFileAssociations();
    answers.verify();
}

// Adds a shell world to the registry fixture, so that the dialog can be opened from a running IDE.
class PlacesInTheIde : public RegistryEntries {
protected:
    void SetUp() override
    {
        // The base must run first: it points the install folder at the stage, and the next line
        // replaces that with the world's own.
        RegistryEntries::SetUp();
        SetInstallDirForTesting(world.install);
        world.writeSettings("first-run.ini");
    }

    test::ShellWorld world;
};

TEST_F(PlacesInTheIde, AppliedPlacesShowInTheNextFileDialog)
{
    ProgramOptions options;
    options.StartFolder = world.folderA;
    options.HeadlessRule = false;
    // Captures the fixture, which outlives the program declared in the test body.
    options.Parts = [this] { return world.parts(); };
    ZdwProgram program({}, std::move(options));
    ASSERT_TRUE(program.Start());
    Tfzdwmain &main = *program.MainWindow();
    TAction &action = main.Actions().Get("FileAssoAct");
    // The action's enabled state is worked out by the update, so it is read only after it.
    main.Actions().UpdateAll();
    ASSERT_TRUE(action.Enabled());

    onModal([](TFzdwfileass &form) {
        form.pageButton(2).click();
        QLineEdit *edit = form.placeCombo(0).lineEdit();
        edit->clear();
        // Typed key by key, as a user would. The parentheses look like those of the built-in
        // labels, but the text must still be taken as a plain folder.
        QTest::keyClicks(edit, "/home/u/Work (Win)");
        QComboBox &second = form.placeCombo(1);
        second.setCurrentIndex(second.findText("Documents"));
        form.applyButton().click();
    });
    // Returns only when the steps above have closed the dialog, so the store can be read right
    // after it.
    action.Execute();
    EXPECT_EQ(ReadPlace(store, kPlacesBarSourceKey, 0), PlaceValue("/home/u/Work (Win)"));
    EXPECT_EQ(ReadPlace(store, kPlacesBarSourceKey, 1), PlaceValue(home + "Documents/"));
    // Apply fills both places keys, and they must agree for every place.
    for (int n = 0; n < kPlaceCount; ++n)
        EXPECT_EQ(ReadPlace(store, kPlacesBarKey, n), ReadPlace(store, kPlacesBarSourceKey, n)) << n;

    // The file dialog is answered with no file, as if cancelled; only the sidebar it was given
    // matters here.
    answers.expectOpenFile("", std::nullopt);
    main.Actions().Get("ActionFileOpen").Execute();
    answers.verify();
    // Ends the test before back() is called on an empty list, which would be undefined behaviour.
    // The size check below guards the two indexes in the same way.
    ASSERT_FALSE(answers.shown().empty());
    const std::vector<std::string> sidebar = answers.shown().back().sidebar;
    ASSERT_GE(sidebar.size(), 2u);
    // The stored folder had no slash at the end, while the sidebar shows it with one.
    EXPECT_EQ(sidebar[0], "/home/u/Work (Win)/");
    EXPECT_EQ(sidebar[1], home + "Documents/");
    // The sidebar list belongs to the process, so closing the window has to empty it.
    main.close();
    EXPECT_TRUE(sidebarFolders().empty()) << "the places leave with the IDE";
}

} // namespace
} // namespace qvx
