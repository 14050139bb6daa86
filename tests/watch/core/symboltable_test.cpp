// The symbol table: naming and storing in load order, capacity, and the identifier and member
// lookups by scope.
#include <string>

#include <gtest/gtest.h>

#include "watch/core/watchtables.h"

namespace qvx::watch {
namespace {

// Exercises the symbol table by naming and storing entries and then asking for them by id, by name
// and scope, or by structure. Naming and storing advance separately, both from id 24, and a name
// meets its entry only through the equal position. The add helper does one of each and so keeps
// them in step; tests that call the two steps themselves let them drift apart. Name texts live in
// a separate name table, which has its own reset.
SymbolEntry entry(std::uint8_t cls, SymbolId scope = 0, SymbolId parent = 0,
                  std::uint16_t location = 0x20)
{
    SymbolEntry e;
    e.cls = cls;
    e.scope = scope;
    e.parent = parent;
    e.location = location;
    e.type = 8;
    return e;
}

class Symbols : public ::testing::Test {
protected:
    void SetUp() override { tables.resetSettings(); }
    // Names and stores one symbol, returning its id.
    SymbolId add(const char *name, SymbolEntry e)
    {
        tables.nameNextSymbol(name);
        tables.symbols.storeNext(e);
        return tables.symbols.lastStored();
    }
    NameId nameId(const char *name) { return tables.names.find(name, tables.compare); }

    WatchTables tables;
};

TEST_F(Symbols, TheFirstLoadedSymbolIsTwentyFourWithTheFirstName)
{
    tables.nameNextSymbol("first");
    tables.nameNextSymbol("second");
    tables.symbols.storeNext(entry(kClassVariable));
    EXPECT_EQ(tables.symbols.lastStored(), 24);
    EXPECT_EQ(tables.symbols.nameOf(24, tables.names), "first");
    EXPECT_FALSE(tables.symbols.has(25)); // named only
}

TEST_F(Symbols, AnEntryNoNamingReachedKeepsItsOwnNameField)
{
    tables.nameNextSymbol("only");
    tables.symbols.storeNext(entry(kClassVariable));
    SymbolEntry unnamed = entry(kClassVariable);
    unnamed.name = 17001;
    // No name is waiting for id 25, so the entry's own field counts; 17001 is no valid name id and
    // prints as such.
    tables.symbols.storeNext(unnamed);
    EXPECT_EQ(tables.symbols.nameOf(25, tables.names), "??17001");
}

TEST_F(Symbols, AResetForgetsTheNamesOfTheLastLoad)
{
    tables.nameNextSymbol("old");
    tables.nameNextSymbol("older");
    // The two names were meant for ids 24 and 25, which were never stored. The reset must drop
    // them and rewind the naming position, or the entry stored next would take "old" in place of
    // its own 3.
    tables.symbols.reset();
    tables.resetNames();
    SymbolEntry own = entry(kClassVariable);
    own.name = 3;
    tables.symbols.storeNext(own);
    EXPECT_EQ(tables.symbols.entry(24).name, 3);
}

TEST_F(Symbols, BuiltInIdsAndIdsWithoutEntryAreNamedQuestionZero)
{
    // Three ways to have no entry: 8 lies below the first loaded id, 24 is free but not stored
    // yet, and 0xFFFF is beyond the capacity.
    EXPECT_EQ(tables.symbols.nameOf(8, tables.names), "?0");
    EXPECT_EQ(tables.symbols.nameOf(24, tables.names), "?0");
    EXPECT_EQ(tables.symbols.nameOf(0xFFFF, tables.names), "?0");
}

TEST_F(Symbols, HoldsIdsUpToThirtyTwoThousandAndDropsTheRest)
{
    const SymbolEntry e = entry(kClassVariable);
    // Runs past the capacity on purpose: the surplus calls must leave both positions at 32000
    // instead of moving on.
    for (std::size_t i = 0; i < kSymbolCapacity + 5; ++i) {
        tables.symbols.nameNext(0);
        tables.symbols.storeNext(e);
    }
    EXPECT_EQ(tables.symbols.lastStored(), 32000);
    EXPECT_EQ(tables.symbols.lastNamed(), 32000);
    EXPECT_TRUE(tables.symbols.has(32000));
    EXPECT_FALSE(tables.symbols.has(32001));
}

TEST_F(Symbols, ALocalHidesAGlobalInItsScope)
{
    const SymbolId globalX = add("x", entry(kClassVariable));
    const SymbolId f = add("f", entry(kClassFunction));
    const SymbolId localX = add("x", entry(kClassAuto, f));
    const NameId x = nameId("x");
    // The ids are 24 for the global x, 25 for f and 26 for the local x. Scope 25 gives 26 although
    // the global was stored first; scope 0 gives 24.
    EXPECT_EQ(tables.symbols.lookup(x, f), localX);
    EXPECT_EQ(tables.symbols.lookup(x, 0), globalX);
    EXPECT_EQ(tables.symbols.lookup(x, f + 100), globalX); // another function's scope
}

TEST_F(Symbols, EveryScopeSymbolsAreSeenFromEverywhere)
{
    const SymbolId f = add("f", entry(kClassFunction));
    const SymbolId everywhere = add("w", entry(kClassVariable, kEveryScope));
    const SymbolId fOnly = add("v", entry(kClassVariable, f));
    EXPECT_EQ(tables.symbols.lookup(nameId("w"), 0), everywhere);
    EXPECT_EQ(tables.symbols.lookup(nameId("w"), f), everywhere);
    EXPECT_EQ(tables.symbols.lookup(nameId("v"), f), fOnly);
    // Without a global to fall back on, a local asked for from outside its function gives 0, the
    // answer for not found.
    EXPECT_EQ(tables.symbols.lookup(nameId("v"), 0), 0);
}

TEST_F(Symbols, MembersAreFoundThroughTheirStructureOnly)
{
    const SymbolId s = add("s_t", entry(kClassStruct, 0, 0, kNoAddress));
    // The member has scope 0, just like the variable of the same name stored next, so scope alone
    // cannot tell them apart.
    const SymbolId member = add("count", entry(kClassMember, 0, s, 0));
    const SymbolId plain = add("count", entry(kClassVariable));
    EXPECT_EQ(tables.symbols.lookup(nameId("count"), 0), plain);
    EXPECT_EQ(tables.symbols.lookupMember(s, nameId("count")), member);
    EXPECT_EQ(tables.symbols.lookupMember(plain, nameId("count")), 0);
    EXPECT_EQ(tables.symbols.lookupMember(5, nameId("count")), 0); // a built-in id
}

// Lookups go through an index by name: every change to the entries between two lookups must
// show in the second.
TEST_F(Symbols, ALookupSeesEveryChangeSinceThePreviousOne)
{
    const SymbolId globalX = add("x", entry(kClassVariable));
    const NameId x = nameId("x");
    // An index filled by this lookup knows only the global; the entries stored below must still
    // find their way in.
    ASSERT_EQ(tables.symbols.lookup(x, 0), globalX);

    const SymbolId f = add("f", entry(kClassFunction));
    const SymbolId localX = add("x", entry(kClassAuto, f));
    EXPECT_EQ(tables.symbols.lookup(x, f), localX); // stored after the first lookup

    // COD files name their symbols first and store them later; a name may also come last.
    tables.symbols.storeNext(entry(kClassVariable));
    const SymbolId late = tables.symbols.lastStored();
    // The entry just stored has no name yet and must not disturb the search for x.
    ASSERT_EQ(tables.symbols.lookup(x, 0), globalX);
    // Three names have been given so far and four entries stored, so this one goes to id 27, the
    // entry kept in late.
    tables.nameNextSymbol("late");
    EXPECT_EQ(tables.symbols.lookup(nameId("late"), 0), late);

    tables.symbols.reset();
    // Only the symbols were reset. The name id in x is still valid, so the 0 comes from the
    // emptied symbol table and not from an unknown name.
    EXPECT_EQ(tables.symbols.lookup(x, 0), 0);
    EXPECT_EQ(tables.symbols.lookupMember(24, x), 0);
}

TEST(SymbolEntry, ReadsTheNineteenFileBytes)
{
    // Fields are stored low byte first: seven of two bytes, then one byte for cls and four for
    // flags, 19 in all. The first pair, 0x34 0x92, reads as 0x9234, and nameId gives it without
    // the top bit, 0x1234.
    const std::array<std::uint8_t, kSymbolEntrySize> bytes = {
        0x34, 0x92, 0x18, 0x00, 0x19, 0x00, 0x0A, 0x00, 0x03, 0x00,
        0x21, 0x00, 0x10, 0x00, 0x02, 0x48, 0x40, 0x00, 0x80};
    const SymbolEntry e = SymbolEntry::fromBytes(bytes);
    EXPECT_EQ(e.name, 0x9234);
    EXPECT_EQ(e.nameId(), 0x1234);
    EXPECT_EQ(e.scope, 24);
    EXPECT_EQ(e.parent, 25);
    EXPECT_EQ(e.type, 10);
    EXPECT_EQ(e.dimension, 3);
    EXPECT_EQ(e.location, 0x21);
    EXPECT_EQ(e.size, 16);
    EXPECT_EQ(e.cls, 2);
    EXPECT_EQ(e.flags, 0x80004048u);
}

} // namespace
} // namespace qvx::watch
