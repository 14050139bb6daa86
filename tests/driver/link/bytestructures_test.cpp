/*
 * Checks the order in which the byte stores hand back what was pushed, and how the user stream
 * treats input and output. Stack and queue both pop the newest byte first; they differ in which
 * end index 0 means and in what a clone holds. The user stream keeps typed input oldest first,
 * while bytes pushed to it go to an output routine. Popping and indexing are tested on empty
 * stores as well.
 */
#include "driver/link/bytestructures.h"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "driver/link/userstream.h"
#include "driver/runtime/icdexceptions.h"

namespace qvx {
namespace {

std::vector<int> items(const TByteStructure &store)
{
    std::vector<int> all;
    for (std::int32_t i = 0; i < store.Count(); ++i)
        all.push_back(store.GetItem(i));
    return all;
}

// Empties the store, since the loop ends when Pop has brought Count to 0; callers therefore do it
// after their other checks.
std::vector<int> popAll(TByteStructure &store)
{
    std::vector<int> popped;
    while (store.Count() > 0)
        popped.push_back(store.Pop());
    return popped;
}

template <class Store>
Store pushed(std::initializer_list<std::uint8_t> values)
{
    Store store;
    for (const std::uint8_t value : values)
        store.Push(value);
    return store;
}

TEST(ByteStack, PopsTheLastPushedAndCountsFromTheFirst)
{
    auto stack = pushed<TByteStack>({1, 2, 3});
    EXPECT_EQ(items(stack), (std::vector<int>{1, 2, 3}));
    const auto clone = stack.Clone();
    EXPECT_NE(dynamic_cast<TByteStack *>(clone.get()), nullptr);
    EXPECT_EQ(items(*clone), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(popAll(stack), (std::vector<int>{3, 2, 1}));
}

TEST(ByteQueue, PopsTheLastPushedAndAClonesHoldsThemReversed)
{
    auto queue = pushed<TByteQueue>({1, 2, 3});
    // Index 0 is the next byte to pop here, whereas in the stack above that is index Count() - 1.
    EXPECT_EQ(items(queue), (std::vector<int>{3, 2, 1}));
    const auto clone = queue.Clone();
    EXPECT_NE(dynamic_cast<TByteQueue *>(clone.get()), nullptr);
    // Cloning turns the order round: 3, 2, 1 by index becomes 1, 2, 3, so a clone cannot stand in
    // for the queue where order matters.
    EXPECT_EQ(items(*clone), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(popAll(queue), (std::vector<int>{3, 2, 1}));
}

TEST(ByteStores, AnEmptyPopNamesItsStoreAndABadIndexIsRefused)
{
    TByteStack stack;
    TByteQueue queue;
    TUserStream stream;
    struct Case {
        TByteStructure &store;
        const char *message;
    };
    for (const Case &each : {Case{stack, "The TByteStack was empty"},
                             Case{queue, "The TByteQueue was empty"},
                             Case{stream, "The TByteQueue was empty"}}) {
        try {
            each.store.Pop();
            ADD_FAILURE() << "no exception";
        } catch (const EBSStructEmpty &error) {
            EXPECT_EQ(error.Message(), each.message);
        }
        EXPECT_THROW(each.store.GetItem(0), std::out_of_range);
        EXPECT_THROW(each.store.GetItem(-1), std::out_of_range);
    }
}

std::vector<int> g_output;

void recordOutput(std::uint8_t value)
{
    g_output.push_back(value);
}

TEST(UserStream, InputReachesTheTargetInTheOrderItWasTyped)
{
    TUserStream stream;
    stream.AddInput('a');
    stream.AddInput('b');
    stream.AddInput('c');
    EXPECT_EQ(items(stream), (std::vector<int>{'a', 'b', 'c'}));
    const auto clone = stream.Clone();
    EXPECT_EQ(items(*clone), (std::vector<int>{'a', 'b', 'c'}));
    EXPECT_EQ(clone->Pop(), 'a');
    EXPECT_EQ(popAll(stream), (std::vector<int>{'a', 'b', 'c'}));
}

TEST(UserStream, OutputGoesToTheRoutineOrIsDropped)
{
    TUserStream stream;
    // The routine is a plain function, so its results sit in a namespace variable that outlives
    // the test and must be emptied first.
    g_output.clear();
    stream.Push('x'); // no routine yet
    stream.SetCallback(recordOutput);
    stream.Push('y');
    stream.Push('z');
    EXPECT_EQ(g_output, (std::vector<int>{'y', 'z'}));
    EXPECT_EQ(stream.Count(), 0) << "output is not input";
}

} // namespace
} // namespace qvx
