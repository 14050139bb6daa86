// Every checked-in seed and regression input, and the gputils fixtures made at build time, fed
// once to its fuzz target: the normal test run covers the corpus without clang. An oracle that
// fails aborts the test program; a crash shows the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {
namespace {

namespace fs = std::filesystem;

using Target = int (*)(const std::uint8_t *, std::size_t);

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
    const struct {
        const char *folder;
        Target target;
    } targets[] = {{"coff", fuzzCoff}, {"cod", fuzzCod}, {"expr", fuzzExpr}, {"ani", fuzzAni}};
    for (const auto &[folder, target] : targets) {
        SCOPED_TRACE(folder);
        const auto inputs = checkedIn(folder);
        EXPECT_FALSE(inputs.empty());
        replay(target, inputs);
    }
}

TEST(FuzzReplay, GputilsFixtures)
{
    const auto cof = gputilsFiles(".cof");
    const auto cod = gputilsFiles(".cod");
    EXPECT_FALSE(cof.empty());
    replay(fuzzCoff, cof);
    replay(fuzzCod, cod);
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
    EXPECT_EQ(fuzzCoff(&none, 0), 0);
    EXPECT_EQ(fuzzCod(&none, 0), 0);
    EXPECT_EQ(fuzzExpr(&none, 0), 0);
    EXPECT_EQ(fuzzAni(&none, 0), 0);
}

} // namespace
} // namespace qvx::fuzz
