// The worker driven directly, as the folding document's timers drive it: text handed over,
// result published, stop requests honoured in the middle of a long computation, and a
// worker destroyed while it computes. The CI runs these under the thread sanitizer too.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/folding/foldworker.h"

namespace qvx {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: only a worker that ignores the request or hangs misses it.
constexpr auto kDeadline = 20s;

bool waitForState(const TupdateCFThread &worker, TupdateCFThread::State state)
{
    const auto deadline = Clock::now() + kDeadline;
    while (worker.GetState() != state) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::vector<std::string> smallText()
{
    return {"#if A", "void f(void)", "{", "  a;", "}", "#endif", "/* one", "two", "*/"};
}

// Every "} else {" line scans to the end of the text for its close: the computation takes
// minutes, far longer than any deadline here.
std::vector<std::string> endlessText()
{
    return std::vector<std::string>(200000, "} else {");
}

TEST(FoldWorker, ComputesTheHandedOverTextAndAgainOnTheTextItHolds)
{
    TupdateCFThread worker;
    EXPECT_EQ(worker.GetState(), TupdateCFThread::ResultReady);
    EXPECT_FALSE(worker.PublishedFolds().has_value());

    worker.Compute(smallText());
    ASSERT_TRUE(waitForState(worker, TupdateCFThread::ResultReady));
    const std::vector<FoldRange> expected = {{1, 4}, {0, 5}, {6, 8}};
    ASSERT_TRUE(worker.PublishedFolds().has_value());
    EXPECT_EQ(*worker.PublishedFolds(), expected);

    worker.RequestStop();
    ASSERT_TRUE(waitForState(worker, TupdateCFThread::Stopped));
    worker.ComputeAgain();
    ASSERT_TRUE(waitForState(worker, TupdateCFThread::ResultReady));
    EXPECT_EQ(worker.PublishedFolds().value_or(std::vector<FoldRange>{}), expected);
}

TEST(FoldWorker, AStopDuringALongComputationEndsItWithoutPublishing)
{
    TupdateCFThread worker;
    worker.Compute(smallText());
    ASSERT_TRUE(waitForState(worker, TupdateCFThread::ResultReady));
    const auto before = worker.PublishedFolds();

    worker.Compute(endlessText());
    ASSERT_TRUE(waitForState(worker, TupdateCFThread::Computing));
    std::this_thread::sleep_for(20ms); // well inside the scans by now
    worker.RequestStop();
    ASSERT_TRUE(waitForState(worker, TupdateCFThread::Stopped));
    EXPECT_EQ(worker.PublishedFolds(), before) << "the stopped computation published";

    // The next hand-over computes as usual.
    worker.Compute({"{", "}"});
    ASSERT_TRUE(waitForState(worker, TupdateCFThread::ResultReady));
    EXPECT_EQ(worker.PublishedFolds().value_or(std::vector<FoldRange>{}),
              (std::vector<FoldRange>{{0, 1}}));
}

TEST(FoldWorker, DestroyingItMidComputationReturnsPromptly)
{
    auto worker = std::make_unique<TupdateCFThread>();
    worker->Compute(endlessText());
    ASSERT_TRUE(waitForState(*worker, TupdateCFThread::Computing));
    std::this_thread::sleep_for(20ms);
    const auto started = Clock::now();
    worker.reset();
    EXPECT_LT(Clock::now() - started, kDeadline);
}

TEST(FoldWorker, DestroyingItRightAfterAHandOverOrIdleReturns)
{
    for (int round = 0; round < 20; ++round) {
        TupdateCFThread idle;
        TupdateCFThread busy;
        busy.Compute(endlessText());
        if (round % 2)
            busy.RequestStop();
    }
}

} // namespace
} // namespace qvx
