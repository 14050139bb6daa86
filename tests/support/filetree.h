// Making file trees and setting modification times in tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::test {

// Writes bytes to a file, making its folders; the text is written unchanged.
void writeFile(const std::filesystem::path &path, std::string_view bytes);
std::string readFile(const std::filesystem::path &path);

// Makes the entries below root: a name ending in '/' is a folder, any other an empty file
// (or, written as "name=content", a file with that content).
void makeTree(const std::filesystem::path &root, const std::vector<std::string> &entries);

// Sets a file's modification time, in seconds relative to now (negative: in the past).
void setModifiedSecondsFromNow(const std::filesystem::path &path, long seconds);

} // namespace qvx::test
