/*
 * Checks which document class a file name is given. The registry is shared by the whole process,
 * so the fixture empties it before and after each test and fills it in between. Each check then
 * passes a name to FindEditorHelper through className and compares the name of the class found.
 */
#include "ide/documents/core/base/editorregistry.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// One factory serves all the classes, since the tests compare class names and create no document.
std::unique_ptr<TeditorfileBase> makeBase(TCompilerIdEvent event)
{
    return std::make_unique<TeditorfileBase>(std::move(event));
}

const TEditorClass kCompare{"TeditorFilememoFileCompare", makeBase};
const TEditorClass kSource{"TeditorFileSrc", makeBase};
const TEditorClass kList{"TBreakpointEditor", makeBase};
const TEditorClass kText{"TEditorFileMemoText", makeBase};
const TEditorClass kHex{"TEditorFileHex", makeBase};

// The start-up registrations, in their order.
class EditorRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearEditorHelpersForTesting();
        RegisterEditorHelper(kCompare, "compare.$$$", TViewerKind::FileName);
        RegisterEditorHelper(kSource, ".C", TViewerKind::Extension);
        RegisterEditorHelper(kSource, ".H", TViewerKind::Extension);
        RegisterEditorHelper(kList, ".lst", TViewerKind::Extension);
        // A default entry applies only when no other entry matches, wherever it stands in the
        // order; ".HEX" follows it to prove that.
        RegisterEditorHelper(kText, "*.*", TViewerKind::Default);
        RegisterEditorHelper(kHex, ".HEX", TViewerKind::Extension);
    }
    void TearDown() override { ClearEditorHelpersForTesting(); }

    // No match is a null pointer, turned into "none" so that it shows up as an ordinary mismatch.
    static std::string className(const char *fileName)
    {
        const TEditorClass *found = FindEditorHelper(fileName);
        return found ? found->Name : "none";
    }
};

TEST_F(EditorRegistry, ChoosesByExtensionOrNameElseTheDefault)
{
    EXPECT_EQ(className("/p/main.c"), "TeditorFileSrc");
    EXPECT_EQ(className("MAIN.C"), "TeditorFileSrc");
    EXPECT_EQ(className("x.H"), "TeditorFileSrc");
    EXPECT_EQ(className("PROG.LST"), "TBreakpointEditor");
    EXPECT_EQ(className("a.hex"), "TEditorFileHex") << "registered after the default";
    // A FileName entry must match the whole name without its folder, in any case. "other.$$$"
    // shares only the extension and falls to the default.
    EXPECT_EQ(className("/any/Compare.$$$"), "TeditorFilememoFileCompare");
    EXPECT_EQ(className("other.$$$"), "TEditorFileMemoText");
    EXPECT_EQ(className("makefile"), "TEditorFileMemoText");
    EXPECT_EQ(className("a.cpp"), "TEditorFileMemoText");
    EXPECT_EQ(className("dir.c/readme"), "TEditorFileMemoText") << "the folder's dot is no extension";
}

TEST_F(EditorRegistry, NoDefaultGivesNone)
{
    // Drops the fixture's entries, the default among them.
    ClearEditorHelpersForTesting();
    RegisterEditorHelper(kSource, ".C", TViewerKind::Extension);
    EXPECT_EQ(className("a.txt"), "none");
}

} // namespace
} // namespace qvx
