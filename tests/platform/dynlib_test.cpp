/*
 * Loads a small sample library from disk, binds its exports and checks what a failed load reports.
 * The tests then move the owning object about and unload it, to show that ownership follows the
 * move and that an object without a library answers lookups with null.
 */
#include "platform/dynlib.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::ScratchTest;
using DynamicLibraryTest = ScratchTest;
using Answer = int (*)();

TEST_F(DynamicLibraryTest, LoadsByPathWhateverTheNameAndBindsByName)
{
    // The name a Part gives an engine, though the file is an ELF object.
    const auto path = scratch / "ZKE.dll";
    // Copying under a foreign name shows that loading goes by the given path and not by the file's
    // extension.
    std::filesystem::copy_file(QVX_SAMPLE_DLL, path);
    auto library = DynamicLibrary::load(path.string());
    ASSERT_TRUE(library) << library.error().text();
    // The caller supplies the function type and must match the export's real signature, because a
    // looked-up symbol carries no type.
    const auto answer = library->function<Answer>("sample_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(*static_cast<int *>(library->symbol("sample_number")), 7);
    EXPECT_EQ(library->symbol("NO_SUCH_EXPORT"), nullptr);
    EXPECT_EQ(library->path(), path.string());
}

TEST_F(DynamicLibraryTest, LoaderErrorTextNamesTheFile)
{
    const auto missing = (scratch / "missing.dll").string();
    const auto absent = DynamicLibrary::load(missing);
    ASSERT_FALSE(absent);
    EXPECT_NE(absent.error().text().find(missing), std::string::npos) << absent.error().text();

    const auto bogus = scratch / "bogus.dll";
    // This file exists but has no library format, so the load fails later than for a missing file
    // and must still name it.
    test::writeFile(bogus, "not a library");
    const auto broken = DynamicLibrary::load(bogus.string());
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().text().find("bogus.dll"), std::string::npos) << broken.error().text();
}

TEST_F(DynamicLibraryTest, OwnerMovesAndUnloads)
{
    auto loaded = DynamicLibrary::load(QVX_SAMPLE_DLL);
    ASSERT_TRUE(loaded) << loaded.error().text();
    DynamicLibrary first = std::move(*loaded);
    DynamicLibrary second;
    // Move assignment into an object that holds nothing; the source must give up its library, or
    // two owners would unload it.
    second = std::move(first);
    EXPECT_FALSE(first.loaded());
    EXPECT_EQ(first.symbol("sample_answer"), nullptr);
    ASSERT_TRUE(second.loaded());
    EXPECT_EQ(second.function<Answer>("sample_answer")(), 42);
    second.unload();
    EXPECT_FALSE(second.loaded());
    EXPECT_EQ(second.symbol("sample_answer"), nullptr);
}

} // namespace
} // namespace qvx
