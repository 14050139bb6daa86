// Scratch folders for tests: every test process gets a fresh one (see testmain.cpp) and each
// test may make its own below it.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace qvx::test {

// The scratch folder this test process was given (also $HOME and $TMPDIR's parent).
const std::filesystem::path &processScratch();

// A fresh, empty folder below the process scratch folder, removed when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // The folder as the product writes folder texts: ending in '/'.
    std::string dir() const { return m_path.string() + "/"; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A fixture holding one ScratchDir per test.
class ScratchTest : public ::testing::Test {
protected:
    ScratchDir scratch;
};

} // namespace qvx::test
