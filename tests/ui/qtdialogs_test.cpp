// The Qt boxes offscreen: a timer plays the person, so these check what the box offers and
// that its answer comes back.
#include "ui/qtdialogs.h"


#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "tests/ui/modal.h"

namespace qvx {
namespace {

using test::whenShown;

class QtDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }
    // Built with the fixture, before SetUp runs, so constructing it must not rely on the
    // application that SetUp provides.
    QtDialogs qt;
};

TEST_F(QtDialogsTest, QuestionOffersItsButtonsWithTheDefaultAndReturnsTheClick)
{
    // The answer has to be queued before the question is asked: the call blocks until the box
    // closes, and the timer fires inside the event loop of that box.
    whenShown<QMessageBox>([](QMessageBox &box) {
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Both sides are pointers, so this checks that the default is the very No button of this
        // box.
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
        EXPECT_EQ(box.windowTitle().toStdString(), "Warning") << "the kind names it";
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        // Cancel is not the default, so the result below can only come from the click.
        box.button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(qt.question({.text = "Save changes to a.c?",
                           .buttons = MessageButton::Yes | MessageButton::No |
                                      MessageButton::Cancel,
                           .defaultButton = MessageButton::No,
                           .kind = MessageKind::Warning}),
              MessageButton::Cancel);
}

TEST_F(QtDialogsTest, ErrorBoxHasItsCaptionAndOk)
{
    whenShown<QMessageBox>([](QMessageBox &box) {
        // The caller passes no caption; the title comes from the kind of box.
        EXPECT_EQ(box.windowTitle().toStdString(), "Error");
        EXPECT_EQ(box.text().toStdString(), "Cannot start");
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        box.button(QMessageBox::Ok)->click();
    });
    qt.error("Cannot start");
}

TEST_F(QtDialogsTest, PromptReturnsTheTextOrNothingWhenCancelled)
{
    whenShown<QInputDialog>([](QInputDialog &dialog) {
        EXPECT_EQ(dialog.labelText().toStdString(), "Name:");
        EXPECT_EQ(dialog.textValue().toStdString(), "Default");
        // Differs from the offered Default, so the result shows that the edited text is returned
        // and not the starting value.
        dialog.setTextValue("Debugging");
        dialog.accept();
    });
    EXPECT_EQ(qt.prompt("Save Desktop", "Name:", "Default"), "Debugging");

    // Each whenShown answers one dialog, so the second prompt needs its own.
    whenShown<QInputDialog>([](QInputDialog &dialog) { dialog.reject(); });
    EXPECT_EQ(qt.prompt("Save Desktop", "Name:", "Default"), std::nullopt);
}

TEST_F(QtDialogsTest, SaveDialogStartsOnTheRequestAndConfirmsOverwrite)
{
    test::ScratchDir folder;
    whenShown<QFileDialog>([&](QFileDialog &dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Source files (*.c *.h)", "All (*)"}));
        // The filter index counts from 1, so the requested 2 selects the second entry.
        EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "All (*)");
        EXPECT_EQ(dialog.defaultSuffix().toStdString(), "c");
        // The name is given without an extension; the default suffix c turns b into the b.c
        // expected below.
        dialog.selectFile(QString::fromStdString((folder / "b").string()));
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    const auto saved = qt.saveFile({.caption = "Save As",
                                    .folder = folder.dir(),
                                    .filter = "Source files|*.c;*.h|All|*.*",
                                    .filterIndex = 2,
                                    .defaultExt = "c"});
    // Stops here when no file came back, since the next lines read through the optional.
    ASSERT_TRUE(saved);
    EXPECT_THAT(saved->files, ::testing::ElementsAre((folder / "b.c").string()));
    EXPECT_EQ(saved->filterIndex, 2);
}

TEST_F(QtDialogsTest, OpenDialogListsTheSidebarFolders)
{
    test::ScratchDir first, second;
    // One folder is passed as dir() and the other as path(), yet both are expected back in the
    // path() form.
    setSidebarFolders({first.dir(), second.path().string()});
    whenShown<QFileDialog>([&](QFileDialog &dialog) {
        // The sidebar belongs to Qt's own file dialog, so the native one has to be off for the
        // folders to appear.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        std::vector<std::string> shown;
        for (const QUrl &url : dialog.sidebarUrls())
            shown.push_back(url.toLocalFile().toStdString());
        EXPECT_EQ(shown, (std::vector<std::string>{first.path().string(), second.path().string()}))
            << "Qt keeps each folder without its trailing slash";
        // The answer must close the dialog, or openFile() would not return.
        dialog.reject();
    });
    EXPECT_FALSE(qt.openFile({.caption = "Open", .folder = first.dir()}));
    // The folder list is not part of the fixture and would carry over into later tests, naming
    // scratch folders that are gone by then.
    setSidebarFolders({});
}

} // namespace
} // namespace qvx
