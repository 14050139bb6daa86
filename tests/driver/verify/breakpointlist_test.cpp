/*
 * Checks that the breakpoint list holds an address once, keeps insertion order and leaves its
 * entries in place as it grows. Add and Remove tell by their result whether they changed the list.
 * Items hands out references that callers may hold and write through while more breakpoints are
 * added.
 */
#include "driver/verify/breakpointlist.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(BreakPointList, AddsEachAddressOnceInInsertionOrder)
{
    TBreakPointList list;
    EXPECT_TRUE(list.Add(0x0200));
    EXPECT_TRUE(list.Add(0x0100));
    EXPECT_FALSE(list.Add(0x0200));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Address, 0x0200u);
    EXPECT_EQ(list.Items(1).Address, 0x0100u);
    EXPECT_EQ(list.Items(1).Mode, 0);
    EXPECT_EQ(list.Items(1).Saved, "");
    EXPECT_THROW(list.Items(2), std::out_of_range);
}

TEST(BreakPointList, RemoveAndClear)
{
    TBreakPointList list;
    list.Add(1);
    list.Add(2);
    EXPECT_FALSE(list.Remove(3));
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(1));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Address, 2u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(BreakPointList, ABreakpointKeepsItsSavedBytesAndPlaceWhileOthersCome)
{
    TBreakPointList list;
    list.Add(0x10);
    TBreakPoint &first = list.Items(0);
    list.SetSaved(first, "\x12\x34");
    first.Mode = 2;
    // Adds 64 entries, 0x20 to 0x5F, enough to make a plain vector move its elements and leave the
    // reference dangling.
    for (std::uint32_t address = 0x20; address < 0x60; ++address)
        list.Add(address);
    EXPECT_EQ(&list.Items(0), &first);
    EXPECT_EQ(first.Saved, "\x12\x34");
    EXPECT_EQ(first.Mode, 2);
}

} // namespace
} // namespace qvx
