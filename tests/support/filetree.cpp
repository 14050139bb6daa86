/*
 * Writes and reads whole files as raw bytes, builds trees from short text entries, and shifts
 * modification times. makeTree goes through writeFile, so missing parent folders appear on the
 * way, and a file that cannot be opened throws.
 */
#include "tests/support/filetree.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/time.h>
#include <ctime>

namespace qvx::test {

namespace fs = std::filesystem;

void writeFile(const fs::path &path, std::string_view bytes)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void makeTree(const fs::path &root, const std::vector<std::string> &entries)
{
    for (const std::string &entry : entries) {
        if (!entry.empty() && entry.back() == '/') {
            fs::create_directories(root / entry);
            continue;
        }
        // Only the first '=' splits, so "a=b=c" makes a file "a" holding "b=c".
        const auto eq = entry.find('=');
        if (eq == std::string::npos)
            writeFile(root / entry, "");
        else
            writeFile(root / entry.substr(0, eq), entry.substr(eq + 1));
    }
}

void setModifiedSecondsFromNow(const fs::path &path, long seconds)
{
    timeval now{};
    ::gettimeofday(&now, nullptr);
    // The first entry is the access time, which stays at now; only the second, the modification
    // time, is shifted. With -60 the file looks a minute old.
    timeval times[2] = {now, now};
    times[1].tv_sec += seconds;
    if (::utimes(path.c_str(), times) != 0)
        throw std::runtime_error("cannot set the time of " + path.string());
}

} // namespace qvx::test
