/*
 * Runs EngineBinding against small test engines installed in a scratch directory. The binding
 * writes the outcome of a load into the table it was constructed with, so a test reads Status,
 * Code, Message, Version and Date from its own table. What is loaded shows in loadedIndex and
 * compile, and the engines' log tells which of their functions were called. Engine files have to
 * be in place before the load that should find them.
 */
#include "common/engine/enginebinding.h"

#include <clocale>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/enginetree.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class EngineBindingTest : public test::EngineTreeTest {
protected:
    // Declared before the binding, which takes the table in its constructor; members are
    // initialised in the order of their declaration.
    CompilerTable table = makeCompilerTable();
    EngineBinding binding{table, dllDir()};
};

// The tree of the start-up case: three good engines (one with its own version), one library
// without COMPILE, one file that is no library, and one engine missing.
TEST_F(EngineBindingTest, FillCompilerTableRecordsEveryEnginesState)
{
    install("ZKA");
    install("ZKE");
    install("ZKI");
    test::writeFile(scratch / "dll" / "ZKE.version", "5.012;03/15/09\n");
    install("ZKO", test::engineWithoutCompile());
    install("ZKR", test::fileThatIsNoLibrary());
    test::ScopedEnv locale("LC_ALL", "C.utf8");
    std::setlocale(LC_ALL, "");

    binding.FillCompilerTable();
    // The locale belongs to the whole process, so it goes back to C before the checks and the
    // tests that follow.
    std::setlocale(LC_ALL, "C");

    for (int index : {0, 1, 2}) {
        EXPECT_EQ(table[index].Status, kEngineUsable) << table[index].Id;
        EXPECT_EQ(table[index].Listed, 1) << table[index].Id;
    }
    // ZKA has no .version file, so this is the test engine's built-in version and date.
    EXPECT_EQ(table[0].Version, "1.000");
    EXPECT_EQ(test::dateText(table[0].Date), "2024-01-02 00:00:00");
    EXPECT_EQ(table[1].Version, "5.012");
    // The date is read as month/day/year with a two-digit year: 03/15/09 becomes 2009-03-15.
    EXPECT_EQ(test::dateText(table[1].Date), "2009-03-15 00:00:00");

    EXPECT_EQ(table[3].Status, kEngineNotUsable);
    EXPECT_EQ(table[3].Code, kEngineFileMissing);
    EXPECT_EQ(table[3].Message, "ZKY.dll not found");
    // A file that is no library (4, ZKR) and a library without COMPILE (5, ZKO) end with the same
    // code and message; only a missing file, as for ZKY above, has a code of its own.
    for (int index : {4, 5}) {
        EXPECT_EQ(table[index].Status, kEngineNotUsable) << table[index].Id;
        EXPECT_EQ(table[index].Code, kEngineNotLoaded) << table[index].Id;
        EXPECT_EQ(table[index].Message, "Can not open " + dllPath(table[index].Id).string());
        EXPECT_EQ(table[index].Listed, 1) << table[index].Id;
    }
    // ZKO's library lacks COMPILE: it was freed, and nothing of it was called.
    EXPECT_FALSE(binding.engineLoaded());
    EXPECT_EQ(binding.compile(), nullptr);
    EXPECT_FALSE(test::libraryIsLoaded(dllPath("ZKO")));
    EXPECT_TRUE(table[5].Version.empty());

    const auto log = logLines();
    for (const char *id : {"ZKA", "ZKE", "ZKI"})
        EXPECT_THAT(log, Contains(std::string(id) + " GET_VERSION32 mark=\"a\""));
    // One line for each good engine: filling the table asks for the version once and calls nothing
    // else.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EngineBindingTest, LoadingAnotherEngineFreesTheFirst)
{
    install("ZKE");
    install("ZKR");
    binding.LoadCompilerDll(1);
    ASSERT_EQ(binding.loadedIndex(), 1);
    EXPECT_TRUE(test::libraryIsLoaded(dllPath("ZKE")));

    binding.LoadCompilerDll(4);
    EXPECT_EQ(binding.loadedIndex(), 4);
    EXPECT_EQ(table[4].Status, kEngineUsable);
    // One engine is held at a time, so the request for ZKR has to release ZKE.
    EXPECT_FALSE(test::libraryIsLoaded(dllPath("ZKE")));
    EXPECT_TRUE(test::libraryIsLoaded(dllPath("ZKR")));

    binding.unload();
    EXPECT_FALSE(test::libraryIsLoaded(dllPath("ZKR")));
    EXPECT_EQ(binding.loadedIndex(), kNoEngineIndex);
}

TEST_F(EngineBindingTest, AskingAgainForTheLoadedEngineBindsWithoutLoading)
{
    install("ZKE");
    binding.LoadCompilerDll(1);
    ASSERT_EQ(table[1].Status, kEngineUsable);
    const COMPILE_PROC first = binding.compile();

    // Were the library loaded again, the missing file would make the entry unusable.
    std::filesystem::remove(dllPath("ZKE"));
    binding.LoadCompilerDll(1);
    EXPECT_EQ(binding.loadedIndex(), 1);
    EXPECT_EQ(table[1].Status, kEngineUsable);
    // The same address shows that the library stayed loaded in between.
    EXPECT_EQ(binding.compile(), first);
    // Bound again: the version is read again.
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(EngineBindingTest, MissingLibraryLeavesNoEngineSoTheNextRequestLoadsAfresh)
{
    install("ZKE");
    binding.LoadCompilerDll(1);
    binding.LoadCompilerDll(3); // ZKY is not installed
    EXPECT_EQ(table[3].Status, kEngineNotUsable);
    // A failed load does not fall back to the engine before it: ZKE is released although ZKY could
    // not take its place.
    EXPECT_EQ(binding.loadedIndex(), kNoEngineIndex);
    EXPECT_FALSE(test::libraryIsLoaded(dllPath("ZKE")));

    test::writeFile(scratch / "dll" / "ZKE.version", "6.1;07/04/11");
    binding.LoadCompilerDll(1);
    EXPECT_EQ(binding.loadedIndex(), 1);
    // The changed version file shows up only because index 1 is loaded anew here.
    EXPECT_EQ(table[1].Version, "6.1");
}

TEST_F(EngineBindingTest, UsableAgainAfterAFailureDropsTheOldMessage)
{
    binding.LoadCompilerDll(1);
    ASSERT_EQ(table[1].Code, kEngineFileMissing);
    install("ZKE");
    binding.LoadCompilerDll(1);
    EXPECT_EQ(table[1].Status, kEngineUsable);
    // Code and Message are cleared along with the new Status, or a usable entry would still carry
    // "not found".
    EXPECT_EQ(table[1].Code, 0);
    EXPECT_EQ(table[1].Message, "");
}

TEST_F(EngineBindingTest, EntriesWithoutAnEngineAreNeverLoaded)
{
    install("ZKE");
    // An entry with an empty id would lead to the file name ".dll". With that file present,
    // kEngineFileMissing below shows that the entry is refused for having no id, not for want of a
    // file.
    test::writeFile(scratch / "dll" / ".dll", "");
    binding.LoadCompilerDll(1);
    binding.LoadCompilerDll(kNoEngineIndex); // what CompilerIndexOf("") gives
    EXPECT_EQ(table[kNoEngineIndex].Status, kEngineNotUsable);
    EXPECT_EQ(table[kNoEngineIndex].Code, kEngineFileMissing);
    EXPECT_EQ(binding.loadedIndex(), kNoEngineIndex);
    binding.LoadCompilerDll(kUnknownCompiler);
    EXPECT_EQ(table[kUnknownCompiler].Status, kEngineNotUsable);

    binding.LoadCompilerDll(1);
    // Indexes outside the table, here one below the first and one past the last, are ignored and
    // leave ZKE loaded, whereas the empty entry above released it.
    binding.LoadCompilerDll(-1);
    binding.LoadCompilerDll(kCompilerTableSize);
    EXPECT_EQ(binding.loadedIndex(), 1);
}

TEST_F(EngineBindingTest, VersionWithoutTerminatingZeroIsReadToOneHundredCharacters)
{
    install("ZKE");
    test::writeFile(scratch / "dll" / "ZKE.version", std::string(150, '7'));
    binding.LoadCompilerDll(1);
    EXPECT_EQ(table[1].Status, kEngineUsable);
    EXPECT_EQ(table[1].Version, std::string(100, '7'));
}

TEST_F(EngineBindingTest, UnreadableDateTakesTheLibraryFilesDate)
{
    install("ZKE");
    // There is no month 15, so the date part cannot be read; the version before the semicolon is
    // still used.
    test::writeFile(scratch / "dll" / "ZKE.version", "5.012;15/03/09");
    const std::time_t stamp = 1600000000;
    // The stamp has to be set after install, which writes the file, and before the load, which
    // reads the date.
    test::setModificationTime(dllPath("ZKE"), stamp);
    binding.LoadCompilerDll(1);
    EXPECT_EQ(table[1].Status, kEngineUsable);
    EXPECT_EQ(table[1].Version, "5.012");
    EXPECT_EQ(test::dateText(table[1].Date), test::localDateText(stamp));
}

TEST_F(EngineBindingTest, CancelRequestReachesTheLoadedEngineOnly)
{
    binding.sendCancelRequest(); // nothing loaded: nothing to call
    install("ZKI");
    binding.LoadCompilerDll(2);
    // The request arrives as a call of GET_DLL_VERSION with both arguments zero, which the log
    // line shows.
    binding.sendCancelRequest();
    EXPECT_THAT(logLines(), Contains("ZKI GET_DLL_VERSION a=0x0000 b=0x0000"));
}

} // namespace
} // namespace qvx
