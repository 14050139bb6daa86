/*
 * Names each folder from the process id and a running counter, so folders of parallel test
 * processes stay apart. setProcessScratch must run first, or the system's temporary folder is the
 * base.
 */
#include "tests/support/scratch.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace qvx::test {

namespace fs = std::filesystem;

namespace {
fs::path g_scratch;
}

void setProcessScratch(const fs::path &path)
{
    g_scratch = path;
}

const fs::path &processScratch()
{
    return g_scratch;
}

ScratchDir::ScratchDir()
{
    static std::atomic<int> counter{0};
    fs::path base = g_scratch.empty() ? fs::temp_directory_path() : g_scratch;
    m_path = base / ("t" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

ScratchDir::~ScratchDir()
{
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

} // namespace qvx::test
