// The find dialog in the running IDE: find in files over a generated tree against GNU grep,
// the status window's close box, the open documents' unsaved text, the search sets' errors,
// the active document's find, and the history across two runs.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "ide/build/core/errorlines.h"
#include "ide/build/findresultslist.h"
#include "ide/build/outputform.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/frmsearchstat.h"
#include "ide/documents/zdwfif.h"
#include "ide/editor/memoview.h"
#include "ide/shell/ribbonfind.h"
#include "tests/ide/documents/core/search/searchtree.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

using Times = std::map<std::string, fs::file_time_type>;

// Maps each regular file under root to its write time, leaving symbolic links out. Comparing two
// such maps also reveals a file that was created or deleted between them, since the keys would
// differ.
Times modificationTimes(const std::string &root)
{
    Times times;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !entry.is_symlink())
            times[entry.path().string()] = entry.last_write_time();
    return times;
}

// Runs each test in a freshly started IDE with scripted answers to its message boxes. The tests
// drive the dialog's own methods and read the outcome from the output window's list, which they
// compare with a map keyed by file and line.
class FindDialogInTheIde : public ::testing::Test {
protected:
    FindDialogInTheIde()
    {
        // The settings have to be on disk before start(), which brings up the IDE that reads them.
        host.world.writeSettings("first-run.ini");
        host.start();
    }

    // Asks the main window's seam for the dialog on each call instead of keeping a pointer, so it
    // also gives the right one after the host was stopped and started again. It throws because a
    // function returning a reference cannot use the ASSERT macros.
    Tfzdwfif &dialog()
    {
        auto *seam = dynamic_cast<RibbonFindSeam *>(host.main().Seams().Find.get());
        if (!seam || !seam->FindDialog())
            throw std::runtime_error("no find dialog");
        return *seam->FindDialog();
    }
    TFindResultsList &found() { return host.main().OutputWindow().FindResults(); }
    // The listed (file, line) pairs with the text after the position.
    test::GrepHits listed()
    {
        // The key is file and line, so two results for the same line would fall together into one
        // entry, just as grep reports a line once however many matches it holds.
        test::GrepHits hits;
        for (int i = 0; i < found().ResultCount(); ++i) {
            const std::string line = found().ResultAt(i);
            const auto range = FindResultRange(line);
            EXPECT_TRUE(range) << line;
            // The range counts lines from 0 and grep from 1, hence the + 1. The text starts three
            // characters after the start of "): ", which skips the bracket, the colon and the
            // blank.
            hits[{found().FileNameAt(i), range->line + 1}] = line.substr(line.find("): ") + 3);
        }
        return hits;
    }
    // grep's answer in the form the list shows (TABs as three blanks, no CR).
    static test::GrepHits asListed(test::GrepHits hits)
    {
        // The CR goes first because grep splits at LF and so leaves the CR of a CRLF line at the
        // end of its text. The map is taken by value, so the caller's copy stays as it was.
        for (auto &hit : hits) {
            std::string &text = hit.second;
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            text = FindResultDisplayText(text);
        }
        return hits;
    }
    // PrepareFindInFiles comes first because it picks a search set and folder of its own, from
    // whether the project has a symbol file. The set, folder and check boxes given after it
    // therefore hold for the search that the click runs. The results are complete when this
    // returns.
    void searchFolder(const std::string &folder, const std::string &text)
    {
        dialog().PrepareFindInFiles(text);
        dialog().SetSearchIn(Tfzdwfif::kGivenDirectory);
        dialog().TheDirectory().setText(QString::fromStdString(folder));
        dialog().IncludeSubdirs().setChecked(true);
        dialog().IgnoreCase().setChecked(true);
        dialog().FindAllBtnClick();
    }

    // The answers and their installation are declared before host, so they exist when the
    // constructor starts the IDE and are still there while host is destroyed. A dialog nobody
    // scripted is reported as a test failure through the callback.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
};

TEST_F(FindDialogInTheIde, FindsInFilesWhatGrepFindsAndLeavesEveryFileAlone)
{
    const std::string root = host.world.project + "tree";
    test::makeSearchTree(root, 2000);
    // grep reads the generated tree before any document is opened, so this is the state on disk.
    // The size check after it keeps the test from passing by comparing two empty lists.
    test::GrepHits expected = asListed(test::grepHits(root, "portb", true));
    ASSERT_GT(expected.size(), 1000u) << "grep ran";

    // An open document is searched in the text the user sees, saved or not.
    const std::string openName = root + "/d1/file1.c";
    TeditorFileMemo &open = host.openText("tree/d1/file1.c");
    // The text lives in the document alone; the file on disk keeps its generated content. The mark
    // set next is what the test later expects the search to leave in place.
    open.SetText("first\r\nunsaved PortB here\r\n");
    open.SetModified(true);
    // Drops what grep found in the open file's disk copy. erase() returns the following entry, so
    // the loop must not advance a second time after it.
    for (auto hit = expected.begin(); hit != expected.end();)
        hit = hit->first.first == openName ? expected.erase(hit) : std::next(hit);
    expected[{openName, 2}] = "unsaved PortB here";

    // Taken after the tree was made and the document opened, so that any difference found later
    // comes from the search. It covers the whole project folder, not just the tree.
    const Times before = modificationTimes(host.world.project);
    searchFolder(root + "/", "portb");
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(modificationTimes(host.world.project), before) << "a search writes nothing";
    EXPECT_TRUE(open.IsModified());
    EXPECT_EQ(host.main().OutputWindow().Page(), TOutputForm::kFindPage);
    EXPECT_EQ(found().SelectedIndex(), 0);

    // A listed line leads to its match (in C files: what a binary file opens as is another
    // matter).
    std::vector<int> rows;
    // Looks at every seventh row (0, 7, 14 and so on) until two fit, so that the two rows are
    // apart in the list. The unsaved document is left out, which makes both rows lead to files
    // that have to be opened from disk.
    for (int row = 0; row < found().ResultCount() && rows.size() < 2; row += 7)
        if (found().FileNameAt(row).ends_with(".c") && found().FileNameAt(row) != openName)
            rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    for (const int row : rows) {
        found().setCurrentRow(row);
        found().OpenSelected();
        std::string selected = host.main().MainEditor().Memo().GetSelText();
        // The search ignored case, so the selection may read PORTB or PortB; it is lowered before
        // the comparison.
        std::transform(selected.begin(), selected.end(), selected.begin(), ::tolower);
        EXPECT_EQ(selected, "portb") << found().ResultAt(row);
    }
}

TEST_F(FindDialogInTheIde, ClosingTheStatusWindowKeepsTheFilesSearchedSoFar)
{
    const std::string root = host.world.project + "tree";
    test::makeSearchTree(root, 400);
    const test::GrepHits all = asListed(test::grepHits(root, "portb", true));
    // The handlers must be connected before searchFolder, because the whole search runs inside
    // that call. The outer one gets the status window when it appears, the inner one closes it
    // from within the search's own progress signal.
    QObject::connect(&dialog(), &Tfzdwfif::searchStatusShown, [&](TFrmSearchStatus *status) {
        QObject::connect(status, &TFrmSearchStatus::updated, [&all, status](int count) {
            // Closes at half of grep's hits, rounded down: with 301 hits the window closes at the
            // first update that reports 150 or more. A later update may arrive with a higher
            // count, which is why the test checks a range.
            if (count >= static_cast<int>(all.size()) / 2)
                status->close();
        });
    });
    searchFolder(root, "portb");

    const test::GrepHits partial = listed();
    EXPECT_GE(partial.size(), all.size() / 2);
    // Fewer hits than grep's show that the close really stopped the search; without this a search
    // that ignored the close would pass.
    EXPECT_LT(partial.size(), all.size());
    std::set<std::string> files;
    for (const auto &hit : partial)
        files.insert(hit.first.first);
    // Takes all of grep's hits for the files that appear in the partial list. Equality then means
    // that no file was cut off in the middle, wherever the search stopped.
    test::GrepHits ofThoseFiles;
    for (const auto &hit : all)
        if (files.count(hit.first.first))
            ofThoseFiles.insert(hit);
    EXPECT_EQ(partial, ofThoseFiles) << "each file searched is listed whole";
}

TEST_F(FindDialogInTheIde, SearchSetsReportWhatTheyCannotSearch)
{
    dialog().PrepareFindInFiles("portb");
    dialog().SetSearchIn(Tfzdwfif::kProjectFiles);
    // The dialogs are scripted before the click because they come up during it. The missing symbol
    // file gives the error, and the empty result then gives the warning as well.
    answers.expectError("Project must be compiled first.").expectWarning("String not found.");
    dialog().FindAllBtnClick();
    EXPECT_EQ(found().ResultCount(), 0);

    answers.expectError("Directory not found: /no/such/folder")
        .expectWarning("String not found.");
    // The folder is given with a trailing backslash, while the expected message names it without
    // one.
    searchFolder("/no/such/folder\\", "portb");
    answers.verify();
}

TEST_F(FindDialogInTheIde, EachSearchSetSearchesItsFiles)
{
    const std::string &project = host.world.project;
    // Each file holds the word exactly once and each set has files of its own, so a set that
    // searched the wrong place would show up as a missing or an extra entry.
    test::writeFile(project + "inc/a/x.h", "#define PORTB_X 1\n");
    test::writeFile(project + "inc/b/deep/y.h", "int y;\nint portb_y;\n");
    test::writeFile(project + "two.c", "PORTB on disk\n");
    test::writeFile(GetExamplesDir() + "ex/e.c", "// portb example\n");
    test::writeFile(GetDriversDir() + "d.c", "\n\nportb driver\n");
    // The path has an empty entry between the two semicolons, one folder without a closing slash
    // and one with it. The y.h hit lies a level below its entry, so include folders are searched
    // with their subfolders.
    host.main().Project().IncludePath = project + "inc/a;;" + project + "inc/b/";
    const auto run = [&](int set) {
        dialog().PrepareFindInFiles("portb");
        dialog().SetSearchIn(set);
        dialog().FindAllBtnClick();
        return listed();
    };

    // This error belongs to the empty entry, which has no name to show. Both other folders are
    // still expected in the result, so a bad entry does not end the search.
    answers.expectError("Directory not found: ");
    EXPECT_EQ(run(Tfzdwfif::kIncludeDirectories),
              (test::GrepHits{{{project + "inc/a/x.h", 1}, "#define PORTB_X 1"},
                              {{project + "inc/b/deep/y.h", 2}, "int portb_y;"}}));
    answers.verify();
    // The examples set takes in the drivers folder too, so one run lists hits from both.
    EXPECT_EQ(run(Tfzdwfif::kExamples),
              (test::GrepHits{{{GetExamplesDir() + "ex/e.c", 1}, "// portb example"},
                              {{GetDriversDir() + "d.c", 3}, "portb driver"}}));

    // The open files in the text their documents hold; the active one alone.
    TeditorFileMemo &one = host.openText("main.c");
    one.SetText("x\r\ny\r\nportb unsaved\r\n");
    TeditorFileMemo &two = host.openText("two.c");
    // The last search below relies on two.c being the active document, so this is checked before
    // it is used.
    ASSERT_EQ(host.files().GetActiveFile(), &two);
    EXPECT_EQ(run(Tfzdwfif::kOpenFiles),
              (test::GrepHits{{{project + "main.c", 3}, "portb unsaved"},
                              {{project + "two.c", 1}, "PORTB on disk"}}));
    EXPECT_EQ(run(Tfzdwfif::kActiveFile),
              (test::GrepHits{{{project + "two.c", 1}, "PORTB on disk"}}));
}

TEST_F(FindDialogInTheIde, ProjectFilesComeFromTheSymbolFile)
{
    test::writeFile(host.world.project + "main.c", "void main() { PORTB = 1; }\n");
    test::writeFile(host.world.project + "src/a.c", "int a;\nportb_init();\n");
    // The list names files relative to the project, one of them with a backslash that must come
    // out as src/a.c, and ends at the blank line before "Units:".
    test::writeFile(host.world.project + "main.sym",
                    "Project Files:\n    main.c\n    src\\a.c\n\nUnits:\n");
    host.main().SetProject(host.world.project + "main.pjt");
    ASSERT_EQ(host.main().Project().ProjectName, "main");

    // Preparing with an empty text still chooses the search set, and FindAllInFiles then brings
    // its own text.
    dialog().PrepareFindInFiles("");
    EXPECT_EQ(dialog().SearchIn(), Tfzdwfif::kProjectFiles) << "the symbol file exists";
    dialog().FindAllInFiles("PORTB");
    EXPECT_EQ(listed(), (test::GrepHits{
                            {{host.world.project + "main.c", 1}, "void main() { PORTB = 1; }"},
                            {{host.world.project + "src/a.c", 2}, "portb_init();"},
                        }));
}

TEST_F(FindDialogInTheIde, AFileThatCannotBeReadEndsTheSearchKeepingWhatWasFound)
{
    test::writeFile(host.world.project + "main.c", "PORTB = 1;\n");
    test::writeFile(host.world.project + "src/a.c", "PORTB = 2;\n");
    // On Linux /proc/self/mem can be opened, but reading it from the start fails, which gives a
    // read error even for a privileged user. It stands between two good files: main.c must be kept
    // and src/a.c must not be reached.
    test::writeFile(host.world.project + "main.sym",
                    "Project Files:\n    main.c\n    /proc/self/mem\n    src/a.c\n");
    host.main().SetProject(host.world.project + "main.pjt");
    answers.expectError("Cannot read /proc/self/mem");
    dialog().FindAllInFiles("portb");
    answers.verify();
    EXPECT_EQ(listed(), (test::GrepHits{{{host.world.project + "main.c", 1}, "PORTB = 1;"}}));
    EXPECT_EQ(host.main().OutputWindow().Page(), TOutputForm::kFindPage);
}

TEST_F(FindDialogInTheIde, TheModesShowTheirControls)
{
    host.main().SetProject(host.world.project + "main.pjt");
    ASSERT_FALSE(fs::exists(host.world.project + "main.sym"));
    Tfzdwfif &find = dialog();
    find.PrepareFind("word");
    EXPECT_EQ(find.windowTitle(), "Find");
    EXPECT_EQ(find.Key().currentText(), "word");
    // isHidden() is used because the dialog has not been shown yet. isVisible() would be false for
    // all its controls, whatever the mode.
    EXPECT_TRUE(find.SearchInGroup().isHidden());
    EXPECT_FALSE(find.FindButton().isHidden());
    EXPECT_FALSE(find.InFilesMode());

    find.fifbutClick();
    EXPECT_EQ(find.windowTitle(), "Find in files");
    EXPECT_EQ(find.Key().currentText(), "word") << "no text given keeps the typed one";
    EXPECT_TRUE(find.FindButton().isHidden());
    EXPECT_TRUE(find.SearchDirGroup().isHidden());
    EXPECT_TRUE(find.FindAllButton().isDefault());
    // Without a symbol file the given folder is the project's.
    EXPECT_EQ(find.SearchIn(), Tfzdwfif::kGivenDirectory);
    EXPECT_EQ(find.TheDirectory().text().toStdString(), host.main().Project().ProjectDir);
    EXPECT_TRUE(find.DirectoryGroup().isEnabled());
    find.SetSearchIn(Tfzdwfif::kOpenFiles);
    EXPECT_FALSE(find.DirectoryGroup().isEnabled());
    // Qt disables the children of a disabled group, so the edit field follows its group box
    // without a call of its own.
    EXPECT_FALSE(find.TheDirectory().isEnabled());

    find.SetSearchIn(Tfzdwfif::kGivenDirectory);
    answers.expectChooseFolder("Select a Folder", std::string("/chosen/"));
    find.dirbutClick();
    EXPECT_EQ(find.TheDirectory().text(), "/chosen/");

    find.show();
    ASSERT_TRUE(find.isVisible());
    host.main().Seams().Find->CloseFindDialog();
    EXPECT_FALSE(find.isVisible());
}

TEST_F(FindDialogInTheIde, TheShownDialogSelectsTheTextAndClosesOnEscape)
{
    Tfzdwfif &find = dialog();
    bool shown = false;
    // ShowFindInFiles does not return until the dialog is closed, so the checks are queued
    // beforehand and run in the dialog's event loop. The Escape at their end is what lets the call
    // return.
    QTimer::singleShot(0, &find, [&] {
        shown = find.isVisible();
        EXPECT_EQ(find.Key().lineEdit()->selectedText(), "abc");
        EXPECT_TRUE(find.FindAllButton().isDefault());
        EXPECT_FALSE(find.FindButton().isDefault());
        QTest::keyClick(&find, Qt::Key_Escape);
    });
    find.ShowFindInFiles("abc");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(find.isVisible());

    QTimer::singleShot(0, &find, [&] {
        EXPECT_TRUE(find.FindButton().isDefault()) << "Find mode: the first visible button";
        find.reject();
    });
    // The empty text leaves the field as it was, so "abc" from the first showing must still be
    // there.
    find.ShowFindTextDialog("");
    EXPECT_EQ(find.Key().currentText(), "abc");
}

TEST_F(FindDialogInTheIde, FindUsesTheActiveDocument)
{
    test::writeFile(host.world.project + "io.c", "a\r\nPORTB = 1;\r\n");
    host.openText("io.c");
    Tfzdwfif &find = dialog();
    find.PrepareFind("portb");
    // The same text is searched twice: with case respected "portb" misses PORTB and gives the
    // scripted warning, with case ignored it selects it.
    find.IgnoreCase().setChecked(false);
    answers.expectWarning("String not found.");
    find.FindBtnClick();
    find.IgnoreCase().setChecked(true);
    find.FindBtnClick();
    EXPECT_EQ(host.main().MainEditor().Memo().GetSelText(), "PORTB");

    // Still in Find mode, so listing all hits covers the active document.
    find.FindAllBtnClick();
    EXPECT_EQ(listed(), (test::GrepHits{{{host.world.project + "io.c", 2}, "PORTB = 1;"}}));
    answers.verify();
}

TEST_F(FindDialogInTheIde, TheHistoryComesBackInTheNextRun)
{
    Tfzdwfif &find = dialog();
    find.PrepareFind("");
    // ALPHA equals alpha when case is ignored, so three searches leave two entries: the older
    // spelling stays, and so does its place behind beta. No search finds anything, hence a warning
    // for each.
    for (const char *text : {"alpha", "beta", "ALPHA"}) {
        find.Key().setEditText(text);
        answers.expectWarning("String not found.");
        find.FindAllBtnClick();
    }
    host.main().close();
    host.stop();
    host.start();
    // The first dialog went away with the stopped IDE and find must not be used any more. The new
    // one can know the texts only from what the first run stored.
    Tfzdwfif &again = dialog();
    ASSERT_EQ(again.Key().count(), 2);
    EXPECT_EQ(again.Key().itemText(0), "beta");
    EXPECT_EQ(again.Key().itemText(1), "alpha");
}

} // namespace
} // namespace qvx
