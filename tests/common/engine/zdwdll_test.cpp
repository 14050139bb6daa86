/*
 * Loads an engine library through the process-wide binding: a scratch install folder fills the
 * compiler table, the row is found by name, and its index selects the library to load.
 */
#include "common/engine/zdwdll.h"

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "tests/support/enginetree.h"

namespace qvx {
namespace {

class ProcessEngineBinding : public test::EngineTreeTest {
protected:
    void SetUp() override { SetInstallDirForTesting(scratch.dir()); }
    void TearDown() override
    {
        // The binding outlives the test, so the library is unloaded before its install folder is
        // reset.
        engineBinding().unload();
        SetInstallDirForTesting("");
    }
};

TEST_F(ProcessEngineBinding, LoadsFromTheInstallFoldersLibraryFolder)
{
    install("ZKI");
    FillCompilerTable();
    const int index = CompilerIndexOf("zki");
    ASSERT_EQ(index, 2);
    EXPECT_EQ(compilerTable()[index].Status, kEngineUsable);
    // Only ZKI is installed, so the row before it reports its library as missing.
    EXPECT_EQ(compilerTable()[1].Message, "ZKE.dll not found");

    LoadEngineLibrary(index);
    EXPECT_EQ(engineBinding().loadedIndex(), index);
    EXPECT_TRUE(test::libraryIsLoaded(dllPath("ZKI")));
}

} // namespace
} // namespace qvx
