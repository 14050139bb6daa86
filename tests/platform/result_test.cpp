/*
 * Sends one even and one odd number through a function returning Result, to cover both value and
 * error text.
 */
#include "platform/result.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

Result<int> half(int n)
{
    if (n % 2)
        return Error(std::to_string(n) + " is odd");
    return n / 2;
}

TEST(Result, HoldsValueOrError)
{
    EXPECT_EQ(*half(8), 4);
    const auto odd = half(7);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().text(), "7 is odd");
}

} // namespace
} // namespace qvx
