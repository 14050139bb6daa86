// Every checked-in seed and regression input, and the gputils fixtures made at build time, fed
// once to its fuzz target: the normal test run covers the corpus without clang. An oracle that
// fails aborts the test program; a crash shows the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"
#include "testing/devdb/standarddb.h"
#include "tests/fuzz/targets/fuzztargets.h"
#include "tests/support/buildpaths.h"

namespace qvx::fuzz {
namespace {

namespace fs = std::filesystem;

using Target = int (*)(const std::uint8_t *, std::size_t);


int run(Target target, std::string_view bytes)
{
    return target(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

std::vector<fs::path> inputsOf(const fs::path &folder)
{
    std::vector<fs::path> found;
    if (fs::is_directory(folder)) {
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void replay(Target target, const std::vector<fs::path> &inputs)
{
    for (const auto &input : inputs) {
        SCOPED_TRACE(input.string());
        auto bytes = readFileBytes(input.string());
        ASSERT_TRUE(bytes.ok()) << input;
        const std::vector<std::uint8_t> data(bytes.value().begin(), bytes.value().end());
        EXPECT_EQ(target(data.data(), data.size()), 0);
    }
}

std::vector<fs::path> checkedIn(const std::string &target)
{
    const fs::path here = QVX_TEST_SOURCE_DIR;
    auto inputs = inputsOf(here / "corpus" / target);
    const auto regressions = inputsOf(here / "regressions" / target);
    inputs.insert(inputs.end(), regressions.begin(), regressions.end());
    return inputs;
}

std::vector<fs::path> gputilsFiles(const std::string &extension)
{
    std::vector<fs::path> found;
    for (const auto &path : inputsOf(fs::path(QVX_BUILD_DIR) / "testing/coff/gputils"))
        if (path.extension() == extension)
            found.push_back(path);
    return found;
}

TEST(FuzzReplay, SeedsAndRegressions)
{
    for (const auto &[folder, target] : fuzzTargets()) {
        SCOPED_TRACE(folder);
        const auto inputs = checkedIn(folder);
        EXPECT_FALSE(inputs.empty());
        replay(target, inputs);
    }
}

// tools/fuzz runs a target for each corpus folder: each needs its body here and a dictionary.
TEST(FuzzReplay, EveryCorpusFolderIsATarget)
{
    const fs::path here = QVX_TEST_SOURCE_DIR;
    for (const auto &entry : fs::directory_iterator(here / "corpus")) {
        if (!entry.is_directory())
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const auto targets = fuzzTargets();
        EXPECT_TRUE(std::any_of(targets.begin(), targets.end(),
                                [&](const auto &row) { return row.name == name; }));
        EXPECT_TRUE(fs::is_regular_file(here / "dict" / (name + ".dict")));
    }
}

TEST(FuzzReplay, GputilsFixtures)
{
    const auto cof = gputilsFiles(".cof");
    const auto cod = gputilsFiles(".cod");
    EXPECT_FALSE(cof.empty());
    replay(fuzzCoff, cof);
    replay(fuzzCod, cod);
    const auto hex = gputilsFiles(".hex");
    EXPECT_FALSE(hex.empty());
    replay(fuzzHex, hex);
}

// The standard test database is too large to check in whole: it is replayed as built, and
// cut at a record boundary and inside a record.
TEST(FuzzReplay, StandardDeviceDatabase)
{
    const std::string database = devdb::standardDatabase();
    for (std::size_t size : {database.size(), std::size_t{3 * 4096}, std::size_t{4096 + 1000}})
        EXPECT_EQ(run(fuzzDevdb, std::string_view(database).substr(0, size)), 0);
    EXPECT_EQ(run(fuzzDevdb, devdb::standardSxDatabase()), 0);
}

// Inputs too large to check in: deep nesting and a long macro chain.
TEST(FuzzReplay, ExprGeneratedInputs)
{
    const std::vector<std::string> inputs = {
        std::string(100000, '('),
        std::string(50000, '(') + "1" + std::string(50000, ')'),
        "M(x) M(M(x))" + std::string(1, '\0') + "M(1)",
        std::string(30000, '-') + "1",
        "x" + std::string(1, '\0') + std::string(20000, '*') + "g_ptr",
    };
    for (const auto &input : inputs) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(input.data());
        EXPECT_EQ(fuzzExpr(bytes, input.size()), 0);
    }
}

TEST(FuzzReplay, EmptyInputs)
{
    const std::uint8_t none = 0;
    for (const auto &[folder, target] : fuzzTargets()) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(target(&none, 0), 0);
    }
}

} // namespace
} // namespace qvx::fuzz
