/*
 * Checks how the document list finds a file by name, picks the active document and hands on the
 * backup flag, and how a document notices that its file changed on disk. Documents enter the list
 * through AddFile or through a Window stub that reports them as active. Each test declares the
 * list before its documents, so they are destroyed while it still exists. The reload question and
 * the current folder belong to the whole process, so a test that sets either puts it back.
 */
#include "ide/documents/core/base/editorfilelist.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/base/editorfilebase.h"
#include "platform/paths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// Stands in for an IDE window: it reports whichever document and tool bar focus the test has put
// in its fields.
class Window final : public IactiveHelpers {
public:
    TeditorfileBase *GetActiveHelper() override { return document; }
    bool IsFocusOnToolbar() override { return onToolbar; }
    TeditorfileBase *document = nullptr;
    bool onToolbar = false;
};

using EditorFileList = test::ScratchTest;

TEST_F(EditorFileList, FileFoundByAnyFormOfItsName)
{
    TeditorFileList list;
    TeditorfileBase first({});
    TeditorfileBase second({});
    // The names differ only in case and the search ignores case, so both documents match and the
    // lower index wins.
    first.SetFileName(scratch.dir() + "Main.c");
    second.SetFileName(scratch.dir() + "main.c");
    list.AddFile(&first);
    list.AddFile(&second);
    EXPECT_EQ(list.IndexOfFile(scratch.dir() + "MAIN.C"), 0) << "the first of two equal names";
    EXPECT_EQ(list.IndexOfFile(scratch.dir() + "sub/../main.c"), 0);
    // A relative name is resolved against the current folder, so the test moves there for one
    // lookup and then returns.
    const std::string folder = currentFolder();
    ASSERT_TRUE(setCurrentFolder(scratch.dir()));
    EXPECT_EQ(list.IndexOfFile("./main.c"), 0);
    ASSERT_TRUE(setCurrentFolder(folder));
    EXPECT_EQ(list.IndexOfFile(scratch.dir() + "other.c"), -1);
}

TEST_F(EditorFileList, ActiveFileFromCurrentThenActiveWindowThenDefaultHost)
{
    TeditorFileList list;
    TeditorfileBase inMain({});
    TeditorfileBase inFloating({});
    Window main;
    Window floating;
    main.document = &inMain;
    floating.document = &inFloating;
    // Nothing is current and no query is set yet, so the default host is the only source left. The
    // query set next takes precedence over it.
    list.DefaultHost = &main;
    EXPECT_EQ(list.GetActiveFile(), &inMain);
    list.SetActiveFormQuery([&] { return &floating; });
    EXPECT_EQ(list.GetActiveFile(), &inFloating);

    floating.onToolbar = true;
    list.ActiveFormChanged(&floating);
    EXPECT_EQ(list.Current, nullptr) << "the focus on a tool bar leaves it as it was";
    floating.onToolbar = false;
    list.ActiveFormChanged(&floating);
    EXPECT_EQ(list.Current, &inFloating);
    // inFloating was not passed to AddFile; being reported as active is enough to tie it to the
    // list.
    EXPECT_EQ(inFloating.OwnerList, &list);
}

TEST_F(EditorFileList, FreedDocumentIsForgotten)
{
    TeditorFileList list;
    Window window;
    {
        // The inner scope destroys the document while the list lives on. The window keeps the dead
        // address, so it must not be asked for its document afterwards.
        TeditorfileBase document({});
        window.document = &document;
        list.ActiveFormChanged(&window);
        ASSERT_EQ(list.Current, &document);
    }
    EXPECT_EQ(list.Current, nullptr);
}

TEST_F(EditorFileList, BackupFlagReachesEarlierAndLaterDocuments)
{
    TeditorFileList list;
    TeditorfileBase earlier({});
    TeditorfileBase later({});
    // One document is added before the flag changes and one after, so the list must both pass the
    // flag on at once and remember it for newcomers.
    list.AddFile(&earlier);
    list.SetBackupOnSave(false);
    list.AddFile(&later);
    EXPECT_FALSE(earlier.BackupOnSave);
    EXPECT_FALSE(later.BackupOnSave);
}

TEST_F(EditorFileList, ChangedFileAsksAndDeletedFileDoesNot)
{
    test::writeFile(scratch / "a.c", "one");
    TeditorfileBase document({});
    document.LoadFromFile(scratch.dir() + "a.c");
    int asked = 0;
    // CheckFileChanged returns true when the file is unchanged or the user agrees to reload, and
    // false when the user declines or the file is gone.
    TeditorfileBase::SetReloadQuestion([&](const std::string &) {
        ++asked;
        return false;
    });
    EXPECT_TRUE(document.CheckFileChanged());
    test::writeFile(scratch / "a.c", "longer");
    EXPECT_FALSE(document.CheckFileChanged());
    EXPECT_TRUE(document.CheckFileChanged()) << "No took the new stamp";
    std::filesystem::remove(scratch / "a.c");
    EXPECT_FALSE(document.CheckFileChanged());
    // Only the one real change asked; the unchanged checks and the deletion did not.
    EXPECT_EQ(asked, 1);
    // The question is static and its lambda refers to a local counter, so it must be cleared
    // before the test returns.
    TeditorfileBase::SetReloadQuestion({});
}

// The IDE changes its current folder when a project opens; a document opened by a relative name
// still checks and reloads the file it was opened from, not the same name in the new folder.
TEST_F(EditorFileList, ChecksAndReloadsTheFileItWasOpenedFromAfterTheFolderChanges)
{
    // Records where each load came from. The base class runs first because it sets FullName, and a
    // reload is seen here because LoadFromFile is virtual.
    class Reloading final : public TeditorfileBase {
    public:
        Reloading() : TeditorfileBase({}) {}
        void LoadFromFile(const std::string &fileName) override
        {
            TeditorfileBase::LoadFromFile(fileName);
            loadedFrom.push_back(FullName);
        }
        std::vector<std::string> loadedFrom;
    };
    test::makeTree(scratch.path(), {"one/a.c=first", "two/a.c=another file"});
    const std::string start = currentFolder();
    ASSERT_TRUE(setCurrentFolder(scratch.dir() + "one"));
    Reloading document;
    document.LoadFromFile("a.c");
    ASSERT_TRUE(setCurrentFolder(scratch.dir() + "two"));
    std::vector<std::string> asked;
    TeditorfileBase::SetReloadQuestion([&](const std::string &fileName) {
        asked.push_back(fileName);
        return true;
    });

    EXPECT_TRUE(document.CheckFileChanged()) << "unchanged, whatever lies in the new folder";
    test::writeFile(scratch / "one/a.c", "first, longer");
    EXPECT_TRUE(document.CheckFileChanged());
    EXPECT_EQ(asked, std::vector<std::string>{"a.c"}) << "the question names it as opened";
    // This is the reload, made while "two" was the current folder, so the path was fixed at the
    // first load.
    EXPECT_EQ(document.loadedFrom.back(), scratch.dir() + "one/a.c");
    EXPECT_EQ(document.FullName, scratch.dir() + "one/a.c");
    std::filesystem::remove(scratch / "one/a.c");
    EXPECT_FALSE(document.CheckFileChanged()) << "gone, though two/a.c exists";

    TeditorfileBase::SetReloadQuestion({});
    ASSERT_TRUE(setCurrentFolder(start));
}

TEST_F(EditorFileList, BackupReplacesTheExtension)
{
    test::writeFile(scratch / "a.c", "text");
    TeditorfileBase document({});
    // Only the name is set and nothing is loaded, so the backup's text must come from the file on
    // disk.
    document.SetFileName(scratch.dir() + "a.c");
    document.MakeBackup();
    EXPECT_EQ(test::readFile(scratch / "a.bak"), "text");
}

} // namespace
} // namespace qvx
