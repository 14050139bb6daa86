/*
 * Runs bodies that throw or finish inside failureFrame and watches its return value and the calls
 * to the handler. A throw must become a false result plus one call with a text, and an exception
 * from the handler itself must not reach the caller.
 */
#include "platform/failureframe.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct Failing {
    const char *name;
    void (*body)();
    const char *expected; // the text onFailure is given
};
// The lambdas capture nothing, so they convert to plain function pointers. An int carries no
// message and gets the fallback text, while an empty message is passed on empty.
const Failing kFailing[] = {
    {"StandardException", [] { throw std::runtime_error("disk full"); }, "disk full"},
    {"OtherThrow", [] { throw 42; }, "unknown failure"},
    {"EmptyMessage", [] { throw std::runtime_error(""); }, ""},
};

class FailureFrameCatches : public ::testing::TestWithParam<Failing> {};

TEST_P(FailureFrameCatches, HandingTheTextToOnFailureOnce)
{
    // Collecting the texts in a list also reveals a second call, which a single string would hide.
    std::vector<std::string> seen;
    const bool ran = failureFrame(GetParam().body, [&](const std::string &what) {
        seen.push_back(what);
    });
    EXPECT_FALSE(ran);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, FailureFrameCatches, ::testing::ValuesIn(kFailing),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(FailureFrame, ABodyThatRunsThroughNeverCallsOnFailure)
{
    int runs = 0;
    bool failed = false;
    EXPECT_TRUE(failureFrame([&] { ++runs; }, [&](const std::string &) { failed = true; }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(failed);
}

TEST(FailureFrame, AFailingOnFailureStaysInside)
{
    // The flag turns an escaping exception into an ordinary failed check.
    bool escaped = false;
    try {
        EXPECT_FALSE(failureFrame([] { throw std::logic_error("first"); },
                                  [](const std::string &) { throw std::runtime_error("second"); }));
    } catch (...) {
        escaped = true;
    }
    EXPECT_FALSE(escaped);
}

} // namespace
} // namespace qvx
