// The line that marks a compile as failed, and the compiler a "- Try" answer names.
#include "ide/build/core/errorselection.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(FirstErrorLine, IsTheFirstStarOrErrorLine)
{
    EXPECT_EQ(FirstErrorLine({}), std::nullopt);
    EXPECT_EQ(FirstErrorLine({"", ">>> Warning 3 \"/p/a.c\" Line 2: x", "- Try ZKI"}),
              std::nullopt);
    EXPECT_EQ(FirstErrorLine({"", ">>> Warning 3 \"/p/a.c\" Line 2: x",
                              "*** Error 12 \"/p/a.c\" Line 5: y", "Error: z"}),
              2u);
    EXPECT_EQ(FirstErrorLine({"Compiling", "Error: The selected compiler: \"ZKY\" is not "
                                           "installed on this PC"}),
              1u);
    // Only the exact spelling counts: form-A lines in capitals do not fail a compile.
    EXPECT_EQ(FirstErrorLine({"ERROR[113] /p/a.c 5 : x", " *** Error 1"}), std::nullopt);
}

TEST(TryCompilerId, IsTheTrimmedTextAfterTheAnswer)
{
    EXPECT_EQ(TryCompilerId("- Try ZKI"), "ZKI");
    EXPECT_EQ(TryCompilerId("- Try  ZKI \r"), "ZKI");
    EXPECT_EQ(TryCompilerId("Engine says - Try ZKO"), "ZKO");
    EXPECT_EQ(TryCompilerId("- Try"), "");
    EXPECT_EQ(TryCompilerId("- TryZKI"), "KI"); // one character after "- Try" is always skipped
    EXPECT_EQ(TryCompilerId("*** Error 12 \"/p/a.c\" Line 5: y"), std::nullopt);
}

} // namespace
} // namespace qvx
