// The document class table as the program registers it: which class each file name gets, with
// stand-ins under the real names for the classes not yet built.
#include "ide/documents/documentclasses.h"

#include <string>

#include <gtest/gtest.h>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/editorfilesrc.h"
#include "tests/support/qtapp.h"
#include "tests/ide/support/standins.h"

namespace qvx {
namespace {

std::string classFor(const char *fileName)
{
    const TEditorClass *found = FindEditorHelper(fileName);
    return found ? found->Name : "none";
}

struct Choice {
    const char *fileName;
    const char *className;
};

const Choice kChoices[] = {
    {"/p/main.c", "TeditorFileSrc"},
    {"MAIN.C", "TeditorFileSrc"},
    {"x.H", "TeditorFileSrc"},
    {"prog.lst", "TBreakpointEditor"},
    {"PROG.LST", "TBreakpointEditor"},
    {"a.hex", "TEditorFileHex"}, // registered after the default: a specific pattern still wins
    {"a.sta", "TSTAfileHelper"},
    {"a.tre", "TTreFileHelper"},
    {"compare.$$$", "TeditorFilememoFileCompare"},
    {"/any/folder/COMPARE.$$$", "TeditorFilememoFileCompare"},
    {"other.$$$", "TEditorFileMemoText"},
    {"makefile", "TEditorFileMemoText"},
    {"a.cpp", "TEditorFileMemoText"}, // ".CPP" is not ".C"
    {"dir.c/readme", "TEditorFileMemoText"},
    {"a.c.bak", "TEditorFileMemoText"},
};

class DocumentClasses : public ::testing::Test {
protected:
    void TearDown() override { ClearEditorHelpersForTesting(); }
};

TEST_F(DocumentClasses, EachFileGetsTheClassOfTheTable)
{
    test::RegisterStandInDocumentClasses();
    for (const Choice &choice : kChoices)
        EXPECT_EQ(classFor(choice.fileName), choice.className) << choice.fileName;
}

// Once the text document is in the program, every other name opens in it.
TEST_F(DocumentClasses, TheTextDocumentIsTheDefaultAndTheBinaryViewTheBinaryTextClass)
{
    ClearEditorHelpersForTesting();
    RegisterDocumentClasses();
    EXPECT_EQ(FindEditorHelper("/p/anything.xyz"), EditorFileMemoTextClass());
    EXPECT_EQ(FindEditorHelper("main.c"), EditorFileSrcClass());
    EXPECT_EQ(FindEditorHelper("DEFS.H"), EditorFileSrcClass());
    EXPECT_EQ(BinaryTextClass(), EditorFileMemoBinaryClass());
    ClearEditorHelpersForTesting();
    EXPECT_EQ(BinaryTextClass(), nullptr);
}

TEST_F(DocumentClasses, StandInsMakeDocumentsOfTheirClass)
{
    test::testApplication(); // the C document's timers and queued calls are Qt's
    test::RegisterStandInDocumentClasses();
    const TEditorClass *source = FindEditorHelper("a.h");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source, FindEditorHelper("a.c")) << "one class for both patterns";
    const auto document = source->Create({});
    EXPECT_EQ(test::ClassNameOf(document.get()), "TeditorFileSrc");
}

} // namespace
} // namespace qvx
