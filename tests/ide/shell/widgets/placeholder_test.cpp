// The placeholder document: the file's bytes kept and saved back unchanged, shown read-only.
#include "ide/shell/placeholder/placeholderdocument.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include "ide/shell/editorarea.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// The application comes before the area for the same reason as in any Qt fixture: widgets cannot
// be made without it.
class Placeholder : public test::ScratchTest {
protected:
    QApplication &application = test::testApplication();
    EditorArea area;
};

TEST_F(Placeholder, KeepsTheBytesAndSavesThemBackUnchanged)
{
    // CR LF pairs and the bytes ff 80, which are not valid UTF-8, would not survive a newline
    // conversion or a decode and re-encode. The length is given as sizeof minus one, which leaves
    // out the terminating zero.
    constexpr char kBytes[] = "line\r\n\xff\x80 not UTF-8\r\n";
    const std::string bytes(kBytes, sizeof kBytes - 1);
    test::writeFile(scratch / "a.c", bytes);
    TPlaceholderDocument document({});
    document.AttachControls({}, &area);
    document.LoadFromFile(scratch.dir() + "a.c");
    EXPECT_EQ(document.GetText(), bytes);
    ASSERT_NE(document.View(), nullptr);
    EXPECT_TRUE(document.View()->isReadOnly());
    EXPECT_EQ(area.indexOf(document.View()), 0);

    // With other contents on disk, a Save that wrote nothing would leave "changed outside" there
    // and fail the next check.
    test::writeFile(scratch / "a.c", "changed outside");
    document.Save();
    EXPECT_EQ(test::readFile(scratch / "a.c"), bytes);
    EXPECT_EQ(Supports<IEditorSave>(&document), &document);
    EXPECT_EQ(Supports<IEditorFind>(&document), nullptr);
}

TEST_F(Placeholder, IsTheDefaultAndTheBinaryTextClass)
{
    // The registry is reached through free functions and outlives a fixture, so it is emptied
    // before the test, to drop earlier registrations, and again at the end.
    ClearEditorHelpersForTesting();
    RegisterPlaceholderDocument();
    EXPECT_EQ(FindEditorHelper("/p/anything.xyz"), &PlaceholderDocumentClass());
    EXPECT_EQ(BinaryTextClass(), &PlaceholderDocumentClass());
    ClearEditorHelpersForTesting();
    EXPECT_EQ(BinaryTextClass(), nullptr);
}

TEST_F(Placeholder, ShowsATextItIsGiven)
{
    TPlaceholderDocument document({});
    document.AttachControls({}, &area);
    document.SetText("00 41 ");
    EXPECT_EQ(document.GetText(), "00 41 ");
    EXPECT_EQ(document.View()->toPlainText().toStdString(), "00 41 ");
}

TEST_F(Placeholder, ViewLeavesTheAreaWithTheDocument)
{
    // The inner block ends the document's life while the area still exists, so the count going
    // from 1 to 0 shows that destroying the document takes its view out.
    test::writeFile(scratch / "b.txt", "b");
    {
        TPlaceholderDocument document({});
        document.AttachControls({}, &area);
        document.LoadFromFile(scratch.dir() + "b.txt");
        EXPECT_EQ(area.count(), 1);
    }
    EXPECT_EQ(area.count(), 0);
}

} // namespace
} // namespace qvx
