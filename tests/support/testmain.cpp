// The main of every test program: a fresh scratch folder per process, never the developer's
// own home or settings, then GoogleTest.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qvx::test {
void setProcessScratch(const std::filesystem::path &path);
}

namespace {

std::filesystem::path makeProcessScratch()
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "qvxtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    fs::path root(pattern);
    for (const char *sub : {"home", "config", "cache", "data", "tmp", "runtime"})
        fs::create_directories(root / sub);
    // Single-instance sockets live here: never meet a copy that another run started.
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    ::setenv("QVX_REGISTRY", (root / "config" / "registry.ini").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return root;
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path root = makeProcessScratch();
    qvx::test::setProcessScratch(root / "tmp");
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}
