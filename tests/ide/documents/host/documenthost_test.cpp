// Documents in the running IDE: files open through the main window in the class the table gives
// them, are found by any form of their name, cycle through the tabs, become current with the
// window the user works in, and are checked against the disk by their full names whatever the
// current folder.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/documentclasses.h"
#include "ui/ribbonbar.h"
#include "platform/paths.h"
#include "tests/ide/support/idehost.h"
#include "tests/ide/support/standins.h"
#include "tests/support/filetree.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// A second window that shows documents, as a floating editor window does.
class FloatingWindow final : public QWidget, public IactiveHelpers {
public:
    // The editor is a member that also has this window as its Qt parent. Members are destroyed
    // before the QWidget base, and the editor leaves its parent then, so it is not deleted twice.
    FloatingWindow() { editor.setParent(this); }
    TeditorfileBase *GetActiveHelper() override { return document; }
    bool IsFocusOnToolbar() override { return false; }
    QLineEdit editor;
    // Not owned: the test keeps the document and has to outlive the window with it.
    TeditorfileBase *document = nullptr;
};

class DocumentHost : public ::testing::Test {
protected:
    DocumentHost()
    {
        host.world.writeSettings("first-run.ini");
        test::makeTree(host.world.project,
                       {"src/Main.C=void main(void) {}\n", "prog.LST=listing\n",
                        "x/compare.$$$=Comparing\r\n", "readme=notes\n"});
        // Where a lookup by the relative name would wrongly land once the folder changes.
        test::makeTree(host.world.folderB, {"src/Main.C=elsewhere\n"});
        host.start();
        test::RegisterStandInDocumentClasses();
        // Names relative to the project folder, as after opening its project.
        host.main().SetProject(host.world.project + "main.pjt");
    }
    ~DocumentHost() override
    {
        // Runs while host still exists, since members are destroyed after this body. The class
        // table is shared by the whole process, so the real classes are put back for the tests
        // that follow.
        ClearEditorHelpersForTesting();
        RegisterDocumentClasses();
    }

    TeditorfileBase &open(const std::string &fileName)
    {
        // A negative index means the file was not opened. The helper throws then, because it has
        // no document to refer to.
        const int index = host.main().doopenfile(fileName);
        if (index < 0)
            throw std::runtime_error("not opened: " + fileName);
        return *host.files().GetFile(index);
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
};

TEST_F(DocumentHost, FilesOpenInTheirClassesAndAreFoundByAnyFormOfTheName)
{
    // The names below are relative, so they lead to the right files only while the project folder
    // is the current one.
    ASSERT_EQ(currentFolder(), host.world.project);
    const struct {
        const char *fileName;
        const char *className;
    } kOpened[] = {
        {"src/Main.C", "TeditorFileSrc"},
        {"prog.LST", "TBreakpointEditor"},
        {"x/compare.$$$", "TeditorFilememoFileCompare"},
        {"readme", "TEditorFileMemoText"},
    };
    for (const auto &file : kOpened) {
        TeditorfileBase &document = open(file.fileName);
        EXPECT_EQ(test::ClassNameOf(&document), file.className) << file.fileName;
        EXPECT_EQ(document.FullName, host.world.project + file.fileName);
    }
    ASSERT_EQ(host.files().Count(), 4);
    ASSERT_EQ(host.fileTabs().count(), 4);
    // The first file opened has index 0. It must be found through a detour with "..", and in
    // another case, without a second entry appearing.
    EXPECT_EQ(host.files().IndexOfFile("./src/../src/main.c"), 0);
    EXPECT_EQ(host.files().IndexOfFile(host.world.project + "SRC/MAIN.C"), 0);
    EXPECT_EQ(host.main().doopenfile("./x/../src/Main.C"), 0) << "the open document, not a second";
    EXPECT_EQ(host.files().Count(), 4);
}

TEST_F(DocumentHost, NextTabCyclesAndWraps)
{
    for (const char *name : {"src/Main.C", "prog.LST", "readme"})
        open(name);
    QTabBar &tabs = host.fileTabs();
    const int start = tabs.currentIndex();
    // Three steps over three tabs end where they began, so the wrap from the last tab to the first
    // is passed wherever the cycle starts.
    for (int step = 1; step <= 3; ++step) {
        host.files().SelectNextTab();
        EXPECT_EQ(tabs.currentIndex(), (start + step) % 3) << "step " << step;
    }
}

TEST_F(DocumentHost, ActivatedWindowMakesItsDocumentCurrentAndTheToolBarKeepsIt)
{
    open("src/Main.C");
    // Made outside the main window's list, so its OwnerList can be set only by the activation that
    // the test looks at.
    TeditorfileBase floating({});
    floating.SetFileName(host.world.project + "readme");
    FloatingWindow window;
    window.document = &floating;
    window.show();
    window.activateWindow();
    // Activation is up to the window system and comes later, so the test waits for it before it
    // moves the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.editor.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.files().Current, &floating);
    EXPECT_EQ(floating.OwnerList, &host.files());
    EXPECT_EQ(host.files().GetActiveFile(), &floating);

    // The main window comes back with the focus on its ribbon.
    Tfzdwmain &main = host.main();
    // The focus is placed on the ribbon before the window is activated, so that the main window
    // never comes back with the focus on its document.
    main.Ribbon().tabRow().setFocus();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QCoreApplication::processEvents();
    ASSERT_TRUE(main.IsFocusOnToolbar());
    EXPECT_EQ(host.files().Current, &floating) << "the tool bar keeps the current document";

    // The tabs do not belong to the tool bar, so this move makes the main window's own document
    // current again.
    host.fileTabs().setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.files().Current, host.files().GetFile(0)) << "the main window's document";
}

// The parameter tells whether another project is opened first, which moves the current folder away
// from the document's.
class ExternalChange : public DocumentHost, public ::testing::WithParamInterface<bool> {};

TEST_P(ExternalChange, AsksOnceForAChangeAndNothingForADeletion)
{
    TeditorfileBase &document = open("src/Main.C");
    const fs::path file = host.world.project + "src/Main.C";
    if (GetParam()) {
        // Another project: the current folder moves where "src/Main.C" is another file.
        host.main().SetProject(host.world.folderB + "other.pjt");
        ASSERT_EQ(currentFolder(), host.world.folderB);
    }
    // With the other project open, a check by the relative name would meet folderB's src/Main.C
    // and take it for a change.
    EXPECT_TRUE(document.CheckFileChanged()) << "unchanged";

    test::writeFile(file, "void main(void) { /* longer */ }\n");
    answers.expectQuestion("Main.C has been modified. Reload the file?", MessageButton::No);
    // Answering No gives false, and the document keeps its old text; the Yes below gives true.
    EXPECT_FALSE(document.CheckFileChanged());
    answers.verify();
    EXPECT_TRUE(document.CheckFileChanged()) << "No took the new stamp: asked once";

    test::writeFile(file, "shorter\n");
    answers.expectQuestion("Main.C has been modified. Reload the file?", MessageButton::Yes);
    EXPECT_TRUE(document.CheckFileChanged());
    answers.verify();
    EXPECT_EQ(document.FullName, file.string()) << "reloaded the file it was opened from";
    EXPECT_TRUE(document.CheckFileChanged()) << "the reload took the new stamp";

    // No answer is scripted from here on, so a question about the deleted file would be reported
    // as a failure.
    fs::remove(file);
    EXPECT_FALSE(document.CheckFileChanged()) << "deleted: nothing asked";
}

INSTANTIATE_TEST_SUITE_P(Folders, ExternalChange, ::testing::Bool(),
                         [](const auto &info) {
                             return std::string(info.param ? "AfterAnotherProjectOpened"
                                                           : "InTheProjectFolder");
                         });

} // namespace
} // namespace qvx
