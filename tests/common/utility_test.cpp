/*
 * Checks that a file name is joined to a folder with its "." and ".." segments resolved in the
 * text itself, and that two integers are exchanged in place.
 */
#include "common/utility.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace qvx {
namespace {

struct ExpandCase {
    const char *folder;
    const char *name;
    const char *expected;
};

TEST(ExpandFileNameFrom, ResolvesSegmentsFromTheLeft)
{
    // A folder gives the same result with or without its closing slash, while a closing slash on
    // the name is kept, as in "inc/".
    const ExpandCase cases[] = {
        {"/p/q/", "../../r.c", "/r.c"},
        {"/p/q", "../../r.c", "/r.c"},
        {"/p/", "sub/../x.c", "/p/x.c"},  // the ".." undoes "sub", not a folder of /p/
        {"/p/q/", "../../../../r.c", "/r.c"}, // clamped at the root
        {"/p/q/", "a/./b/../c.c", "/p/q/a/c.c"},
        {"/p/", "x.c", "/p/x.c"},
        {"/p/", "inc/", "/p/inc/"},
        {"/p/", "", "/p/"},
        {"/", "x.c", "/x.c"},
        {"/", "..", "/"},
        {"/p/", "/abs/x.c", "/abs/x.c"},
    };
    for (const ExpandCase &c : cases)
        EXPECT_EQ(ExpandFileNameFrom(c.folder, c.name), c.expected) << c.folder << " " << c.name;
}

TEST(ExpandFileNameFrom, EmptyFolderIsTheCurrentFolder)
{
    // The expected texts are appended straight to this, so it has to end with a slash.
    const std::string here = currentFolder();
    EXPECT_EQ(ExpandFileNameFrom("", "x.c"), here + "x.c");
    EXPECT_EQ(ExpandFileNameFrom("sub/", "x.c"), here + "sub/x.c");
}

TEST(SwapIntegers, Exchanges)
{
    std::int32_t a = -1, b = 0x7fffffff;
    SwapIntegers(a, b);
    EXPECT_EQ(a, 0x7fffffff);
    EXPECT_EQ(b, -1);
}

} // namespace
} // namespace qvx
