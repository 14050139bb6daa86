/*
 * Runs unzip and returns what it prints, with its error text discarded. The exit status is not
 * looked at, so a failure shows only in the output, which is empty if unzip did not start.
 */
#include "tests/support/ziplisting.h"

#include <cstdio>

#include "platform/process.h"

namespace qvx::test {

namespace {

std::string unzipOutput(const std::vector<std::string> &arguments)
{
    StartOptions options;
    options.captureOutput = true;
    options.discardErrors = true;
    Process unzip = Process::start("unzip", arguments, options);
    if (!unzip.started())
        return {};
    unzip.wait();
    return unzip.output();
}

} // namespace

std::vector<std::string> unzipNames(const std::string &zipFile)
{
    const std::string listing = unzipOutput({"-Z1", zipFile});
    std::vector<std::string> names;
    std::size_t start = 0;
    // Each name ends at a newline: "a\nb\n" gives "a" and "b". Text after the last newline is not
    // taken.
    for (std::size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(listing.substr(start, end - start));
    return names;
}

std::string unzipContent(const std::string &zipFile, const std::string &entry)
{
    return unzipOutput({"-p", zipFile, entry});
}

} // namespace qvx::test
