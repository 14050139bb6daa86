// The evaluator through WatchLibrary::evaluate over a RAM image: numbers, operators, casts,
// identifiers, subscripts and members, assignments, formats, every error it raises, and the
// bounds that keep hostile texts and files from hanging or crashing it.
#include <gtest/gtest.h>

#include "tests/watch/expr/exprfixture.h"
#include "watch/expr/errortexts.h"
#include "watch/expr/evaluator.h"

namespace qvx::test {
namespace {

// Feeds watch texts to the evaluator and checks the printed text and, for assignments, the bytes
// of the RAM image behind it. Tables of rows drive the plain cases: values, error numbers and
// compound assignments; single tests cover macros, nesting limits, settings and the RAM callback.
// Every test gets a fresh fixture, so a row starts from the same memory, but within one test
// writes and defines stay and later checks build on them. Expected error lines are made from the
// library's own table by number, so these rows pin which error is raised, not its wording.
std::string error(unsigned number)
{
    return watch::errorLine(number);
}

class Prints : public ExprTest, public ::testing::WithParamInterface<EvalRow> {};

// The row's text is streamed into the message because the generated test name alone does not show
// what was evaluated.
TEST_P(Prints, WhatTheRowSays)
{
    EXPECT_EQ(eval(GetParam().text), GetParam().expected) << GetParam().text;
}

// Some results follow from widths and rounding. ~0 is 255 because a small constant is one byte
// wide. The huge decimal keeps its low 32 bits. -300 ends in the byte 0xD4, which is -44 as a
// signed byte. Casts to integers round halves to even, so 2.5 becomes 2, and % rounds its operands
// before dividing: 2 % 2 is 0. ++pi adds 2, the size of what it points to, and so goes from 112 to
// 114. Bad formats print a message of their own without an error number.
const EvalRow kValues[] = {
    // Numbers
    {"Hex", "0x1F", "31"},
    {"Decimal16", "300", "300"},
    {"Decimal32", "70000", "70000"},
    {"WidthOfHex", "sizeof(0x1F)", "1"},
    {"WidthOf300", "sizeof(300)", "2"},
    {"WidthOf70000", "sizeof(70000)", "4"},
    {"LongSuffix", "sizeof(5L)", "2"},
    {"Binary", "0b101", "5"},
    {"Octal", "017", "15"},
    {"Fraction", "1.5", "1.5"},
    {"Exponent", "2e3", "2000"},
    {"LeadingPoint", ".5", "0.5"},
    {"LowBitsOfHugeDecimal", "99999999999999999999", "1661992959"},
    {"HugeExponent", "1e999999999999", "inf"},
    {"CharHexEscape", "'\\x41'", "65"},
    {"CharOctalEscape", "'\\101'", "65"},
    {"CharNewline", "'\\n'", "10"},
    {"Comment", "1 /* two */ + 2", "3"},
    {"LineComment", "1 // rest", "1"},
    {"LineContinuation", "1 \\\n + 2", "3"},
    // Operators, precedence and associativity
    {"Precedence", "1+2*3", "7"},
    {"ShiftLeftToRight", "8>>1>>1", "2"},
    {"ShiftBelowAdd", "1<<2+1", "8"},
    {"SubtractLeftToRight", "7-2-1", "4"},
    {"NegativeAndTrue", "-1 && 1", "1"},
    {"NotTwo", "!2", "0"},
    {"Complement", "~0", "255"},
    {"Compare", "3 >= 2", "1"},
    {"ShiftOf64", "1 << 64", "0"},
    {"NegativeShift", "1 << -1", "0"},
    {"ShiftRightBeyond", "256 >> 70", "0"},
    {"FloatSum", "1.5 + 1", "2.5"},
    {"FloatQuotient", "3 / 2.0", "1.5"},
    {"FloatCompare", "1.5 < 2", "1"},
    {"FloatRemainderRoundsFirst", "2.5 % 2", "0"},
    {"Conditional", "0 ? 1 : 2", "2"},
    {"ConditionalSkipsDivision", "1 ? 2 : 1/0", "2"},
    // Casts
    {"CastToInt8", "(int8)300", "44"},
    {"CastSignedNegative", "(signed int8)-300", "-44"},
    {"CastFloatToLong", "(long)1.5", "2"},
    {"CastHalfToEven", "(long)2.5", "2"},
    {"SignedInt8Keeps200", "(signed int8)200", "200"},
    {"CastClampsHigh", "(int32)1e20", "2147483647"},
    {"CastClampsLow", "(signed int32)-1e20", "-2147483648"},
    {"CastIntegerToFloat", "(float)3", "3"},
    {"CastToTypedef", "(t8)200", "200"},
    {"PointerCast", "*(int8 *)0x14", "12"},
    // Identifiers, subscripts, members
    {"Variable", "x", "12"},
    {"SignedByte", "c", "-1"},
    {"SignedByteHex", "c,H", "0xFFFFFFFF"},
    {"SignedByteBits", "c,B", "11111111"},
    {"SignedWord", "i16", "-300"},
    {"FloatPrecision", "fl,.2", "2.50"},
    {"FloatGeneral", "fl", "2.5"},
    {"WrongPrecision", "fl,.x", "Wrong preceision value : ..x"},
    {"UnknownFormat", "x,Q", "Unknown format specifier : Q"},
    {"CharacterFormat", "65,C", "'A'"},
    {"StringFormat", "0x1C,S", "\"hi\""},
    {"Subscript", "arr[1]", "105"},
    {"VariableSubscriptNotChecked", "arr[y+2]", "0"},
    {"Member", "s.a", "17"},
    {"BitField", "s.b", "7"},
    {"Arrow", "p->a", "119"},
    {"AddressOf", "&x", "20"},
    {"Dereference", "*&x", "12"},
    {"SizeofVariable", "sizeof x", "1"},
    {"SizeofStructure", "sizeof(s_t)", "2"},
    {"SizeofPointerType", "sizeof(int8 *)", "2"},
    {"PostIncrementGivesOld", "x++", "12"},
    {"PreIncrement", "++x", "13"},
    {"PointerStepIsPointeeSize", "++pi", "114"},
    // A zero dimension from the file steps by the element's width instead of dividing by 0.
    {"ZeroDimensionStride", "zero[y+1]", "8"},
    // Type chains that loop or leave the table count as void; a cast cannot use them.
    {"LoopingTypeChain", "cv", "0"},
    {"TypePastTable", "bad", "0"},
    {"FiveOfSixDimensions", "six[1][1][1][1][1]", "0"},
    // Memory
    {"OutsideImage", "*(int8 *)0x100", "ERROR : The address 0x100 is not within the valid range"},
};
// GoogleTest builds the test name from the row's name, so names must be unique within a table and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, Prints, ::testing::ValuesIn(kValues),
                         [](const auto &row) { return std::string(row.param.name); });

struct ErrorRow {
    const char *name;
    const char *text;
    unsigned number;
};

class RaisesError : public ExprTest, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(RaisesError, WithItsLine)
{
    EXPECT_EQ(eval(GetParam().text), error(GetParam().number)) << GetParam().text;
}

// Near misses get different numbers. On a structure an unknown member is 56, the dot on a plain
// variable is 57 and the arrow on one is 66. Five subscripts on six are accepted in kValues, while
// the sixth is error 64 here. 08 starts an octal number that cannot contain 8.
const ErrorRow kErrors[] = {
    {"IllegalCharacter", "x\r", 1},
    {"IllegalBackslash", "1 \\ 2", 1},
    {"FloatNot", "!1.5", 3},
    {"FloatComplement", "~1.5", 3},
    {"DoubleCast", "(double)1", 3},
    {"BadCharConstant", "'ab'", 5},
    {"StringOperand", "\"abc\"", 6},
    {"Undefined", "nosuch", 12},
    {"TextLeft", "1 2", 22},
    {"OpenComment", "1 /* never", 25},
    {"MissingBracket", "arr[1", 30},
    {"StructCast", "(struct s_t)1", 34},
    {"UnknownTypeName", "(cyc_t)1", 34},
    {"UnsignedFloat", "(unsigned float)1", 38},
    {"SubscriptRange", "arr[3]", 45},
    {"IncrementValue", "5++", 49},
    {"NoOperand", ")", 51},
    {"OctalEight", "08", 51},
    {"HexNoDigit", "0x", 51},
    {"TypedefAsOperand", "t8", 54},
    {"NotAMember", "s.zz", 56},
    {"DotOnPointer", "p.a", 56},
    {"NotAStructure", "x.a", 57},
    {"MissingParen", "(1", 58},
    {"MissingColon", "1 ? 2", 60},
    {"AssignToValue", "3 = x", 61},
    {"AddressOfValue", "&5", 61},
    {"TooManySubscripts", "x[0][0]", 64},
    {"SixthSubscript", "six[0][0][0][0][0][0]", 64},
    {"DivideByZero", "1/0", 65},
    {"RemainderByZero", "5%0", 65},
    {"FloatDivideByZero", "1.0/0", 65},
    {"ArrowOnNonPointer", "x->a", 66},
    {"FunctionName", "f", 117},
    {"FunctionCall", "x(1)", 117},
};
INSTANTIATE_TEST_SUITE_P(Errors, RaisesError, ::testing::ValuesIn(kErrors),
                         [](const auto &row) { return std::string(row.param.name); });

struct CompoundRow {
    const char *name;
    const char *text;
    std::uint8_t x; // x afterwards, from 12
};

class Compound : public ExprTest, public ::testing::WithParamInterface<CompoundRow> {};

// The printed value and the byte at 0x14, where x lives, are checked separately, so a result that
// is printed but not stored fails.
TEST_P(Compound, WritesAndPrintsTheNewValue)
{
    EXPECT_EQ(eval(GetParam().text), std::to_string(GetParam().x));
    EXPECT_EQ(ram[0x14], GetParam().x);
}

// Each row starts again from 12, and the results stay below 256, so one byte holds them. x ^= 5 is
// 1100 with 0101, giving 1001, or 9; x <<= 2 gives 48.
const CompoundRow kCompound[] = {
    {"Assign", "x = 5", 5},      {"Add", "x += 3", 15},     {"Subtract", "x -= 3", 9},
    {"Multiply", "x *= 3", 36},  {"Divide", "x /= 5", 2},   {"Remainder", "x %= 5", 2},
    {"And", "x &= 10", 8},       {"Or", "x |= 3", 15},      {"Xor", "x ^= 5", 9},
    {"ShiftLeft", "x <<= 2", 48}, {"ShiftRight", "x >>= 2", 3},
    {"PreDecrement", "--x", 11},
};
INSTANTIATE_TEST_SUITE_P(Rows, Compound, ::testing::ValuesIn(kCompound),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ExprTest, AssignmentKeepsTheLowBytesOfAnUnsignedByte)
{
    // 300 is 0x12C; the byte takes 0x2C. The expression's value is what was stored, 44, not the
    // 300 assigned.
    EXPECT_EQ(eval("u = 300"), "44");
    EXPECT_EQ(ram[0x16], 0x2C);
}

TEST_F(ExprTest, BitFieldAssignmentChangesOnlyItsBits)
{
    EXPECT_EQ(eval("s.b = 5"), "5");
    // 0xFB is 1111 1011: the new value 101 sits in bits 1 to 3 and the bits around it are still
    // set. The next check makes sure the neighbouring byte, s.a, was not rewritten.
    EXPECT_EQ(ram[0x11], 0xFB);
    EXPECT_EQ(ram[0x10], 0x11);
}

TEST_F(ExprTest, StructureAssignmentCopiesItsBytes)
{
    eval("s = ss");
    // s_t is two bytes long, so checking 0x10 and 0x11 covers the whole structure.
    EXPECT_EQ(ram[0x10], 0x77);
    EXPECT_EQ(ram[0x11], 0x00);
}

TEST_F(ExprTest, OnlyTheTakenBranchAndNeededOperandsWrite)
{
    // Memory carries over from one evaluation to the next. After the two conditionals x is 1 and y
    // is 2, and the two logical expressions must leave them so: a 9 in either byte would mean that
    // the skipped operand was evaluated.
    EXPECT_EQ(eval("1 ? (x = 1) : (y = 2)"), "1");
    EXPECT_EQ(ram[0x14], 1);
    EXPECT_EQ(ram[0x15], 0);
    EXPECT_EQ(eval("0 ? (x = 7) : (y = 2)"), "2");
    EXPECT_EQ(ram[0x14], 1);
    EXPECT_EQ(ram[0x15], 2);
    EXPECT_EQ(eval("0 && (x = 9)"), "0");
    EXPECT_EQ(eval("1 || (y = 9)"), "1");
    EXPECT_EQ(ram[0x14], 1);
    EXPECT_EQ(ram[0x15], 2);
}

TEST_F(ExprTest, PostfixIncrementWritesTheNextValue)
{
    // The old value is printed while the new one is already in memory.
    EXPECT_EQ(eval("x++"), "12");
    EXPECT_EQ(ram[0x14], 13);
}

TEST_F(ExprTest, DeepNestingIsTooComplexNotAStackOverflow)
{
    const std::string parens = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(eval(parens), error(50));
    EXPECT_EQ(eval(std::string(100000, '-') + "1"), error(50));
    // The whole text is one level, each parenthesis one more.
    const std::size_t deepest = watch::kMaxNesting - 1;
    // Both sides of the limit are tested: the deepest text allowed still gives its value, and one
    // more parenthesis gives the error.
    EXPECT_EQ(eval(std::string(deepest, '(') + "1" + std::string(deepest, ')')), "1");
    EXPECT_EQ(eval(std::string(deepest + 1, '(') + "1" + std::string(deepest + 1, ')')), error(50));
    // Every expansion of P opens another parenthesis and names P again. The nesting limit ends
    // this with error 50, before the error 11 that a macro naming itself otherwise gets.
    define("P", " (P"); // a leading blank: no parameter list
    EXPECT_EQ(eval("P"), error(50));
}

// Finding a macro's arguments reads on to the end of the text when a quote in them is never
// closed; calls nested in their own arguments would read the whole text again at each of up to
// a thousand expansions. That reading is held to a few times the text that can exist, with the
// expansion error past it, while ordinary deep nesting keeps working.
TEST_F(ExprTest, MacroArgumentsAreReadAtABoundedCost)
{
    // The body opens a quote that is never closed, so the search for the end of the inner call's
    // arguments runs on through whatever text follows.
    define("T(x)", "T(\"x) + 1");
    std::string tail;
    // 6000 times four characters gives 24,000 to read at each such search. Adding zeros leaves the
    // value of the well-formed text below unchanged.
    for (int i = 0; i < 6000; ++i)
        tail += " + 0";
    EXPECT_EQ(eval("T(0)" + tail), error(11));

    define("MAX(a,b)", "((a) > (b) ? (a) : (b))");
    std::string nested = "1";
    // The constants are 2, 3, 4, 5, 6 and 0, so the largest is 6. The body uses each argument
    // twice, and six levels repeat the innermost 1 in 64 places: ordinary growth that the limit
    // has to allow.
    for (int i = 2; i <= 7; ++i)
        nested = "MAX(" + nested + ", " + std::to_string(i % 7) + ")";
    EXPECT_EQ(eval(nested + tail), "6");
}

TEST_F(ExprTest, MacrosExpandWithTheirArguments)
{
    // The argument goes in as text: 2+1*2+1 is 5, not 9.
    define("SQR(x)", "x*x");
    EXPECT_EQ(eval("SQR(2+1)"), "5");
    // ## joins the two arguments into one number, 12.
    define("CAT(a,b)", "a ## b");
    EXPECT_EQ(eval("CAT(1,2)"), "12");
    define("TWO", "1");
    // Defining a name again replaces its body.
    define("TWO", "2");
    EXPECT_EQ(eval("TWO"), "2");
    // The three misuses have errors of their own: no argument list, a list that is not closed, and
    // three arguments for two parameters.
    EXPECT_EQ(eval("SQR 3"), error(9));
    EXPECT_EQ(eval("SQR(2"), error(10));
    EXPECT_EQ(eval("CAT(1,2,3)"), error(8));
}

TEST_F(ExprTest, AMacroThatNamesItselfStopsAtOnce)
{
    define("A", "A");
    EXPECT_EQ(eval("A"), error(11));
    // Unlike A, this body grows the text at each expansion; it has to end in the same error.
    define("B", "B+1");
    EXPECT_EQ(eval("B"), error(11));
}

TEST_F(ExprTest, MoreThanTwentyParametersAreRefusedSayingWhy)
{
    std::string parameters;
    std::string arguments;
    // Builds the lists a1,a2,...,a21 and 1,2,...,21, with no comma in front of the first entry.
    for (int i = 1; i <= 21; ++i) {
        parameters += (i > 1 ? "," : "") + std::string("a") + std::to_string(i);
        arguments += (i > 1 ? "," : "") + std::to_string(i);
    }
    const std::string twenty = arguments.substr(0, arguments.rfind(','));
    // Expanding with the first 20 names would leave a21 in the body as a plain name.
    define("M(" + parameters + ")", "a21");
    // Whatever number of arguments is passed, 21, 20 or 1, the error is about the parameters and
    // not the argument count.
    EXPECT_EQ(eval("M(" + arguments + ")"), error(55));
    EXPECT_EQ(eval("M(" + twenty + ")"), error(55));
    EXPECT_EQ(eval("M(1)"), error(55));
    // The expected lines above come from the same table as the output, so the wording needs a
    // check of its own.
    EXPECT_NE(error(55).find("Too many parameters"), std::string::npos) << error(55);
    // Twenty is the largest number accepted, and the last parameter must really be replaced: a20
    // gives 20.
    define("N(" + parameters.substr(0, parameters.rfind(',')) + ")", "a20");
    EXPECT_EQ(eval("N(" + twenty + ")"), "20");
}

TEST_F(ExprTest, TheLastOfFiveThousandDefinesGivesWayToTheNext)
{
    // The loop runs 5001 times, one more than the table holds. D5000 takes the place of D4999,
    // whose name is then undefined, while the first entry is kept. D0 and D5000 both have the
    // value 0, since 5000 % 200 is 0.
    for (int i = 0; i <= 5000; ++i)
        define("D" + std::to_string(i), std::to_string(i % 200));
    EXPECT_EQ(eval("D0"), "0");
    EXPECT_EQ(eval("D5000"), "0");
    EXPECT_EQ(eval("D4999"), error(12)); // its entry was replaced
}

TEST_F(ExprTest, KeywordsAndNamesFollowTheCaseFlag)
{
    EXPECT_EQ(eval("sizeof(int16)"), "2");
    EXPECT_EQ(eval("X"), error(12));
    EXPECT_EQ(eval("(INT8)300"), error(12));
    // The first setting is the case flag: 0 here, 1 in the table with case kept. Loading again
    // applies it, and then both keywords and variable names match in either case.
    static constexpr std::uint8_t kNoCase[5] = {0, 16, 11, 9, 10};
    load(kNoCase);
    EXPECT_EQ(eval("X"), "12");
    EXPECT_EQ(eval("(INT8)300"), "44");
    EXPECT_EQ(eval("SizeOf(Int)"), "1");
}

TEST_F(ExprTest, WidthSettingsChooseTheKeywordTypes)
{
    // int 32 bits, long 16, short 8: the setting tokens 15, 14 and 13.
    static constexpr std::uint8_t kWide[5] = {1, 16, 13, 15, 14};
    load(kWide);
    EXPECT_EQ(eval("sizeof(int)"), "4");
    EXPECT_EQ(eval("sizeof(long)"), "2");
    EXPECT_EQ(eval("sizeof(short)"), "1");
}

TEST_F(ExprTest, ReaderFailureAndMissingSourceAreRangeErrors)
{
    char buffer[128];
    // The callback reports failure by returning 0, whatever address it is asked for.
    auto failing = [](std::intptr_t, std::uint32_t, std::uint16_t, std::uint8_t **) -> std::uint8_t {
        return 0;
    };
    library.evaluate2(0, 0, "x", buffer, sizeof buffer, 0, failing, 0);
    EXPECT_STREQ(buffer, "ERROR : Error reading RAM from the Target Device.");
    // Having no image at all is told apart from a failed read by a different message.
    library.evaluate(0, 0, "x", buffer, sizeof buffer, 0, nullptr, 0);
    EXPECT_STREQ(buffer, "ERROR : AccessRAM Internal Error.");
    // A constant touches no memory, so it evaluates without any image.
    library.evaluate(0, 0, "1", buffer, sizeof buffer, 0, nullptr, 0);
    EXPECT_STREQ(buffer, "1");
}

TEST_F(ExprTest, TheCallbackIsAskedForOneByteAtATime)
{
    // The reader has to convert to a plain function pointer and so cannot capture anything; what
    // it needs travels through the integer context as a pointer to this object, which must outlive
    // the calls.
    struct Served {
        std::vector<std::uint8_t> *ram;
        std::vector<std::pair<std::uint32_t, std::uint16_t>> calls;
    } served{&ram, {}};
    // The pointer handed back leads straight into ram, not into a copy. That is how assignments
    // arrive there, as there is no separate callback for writing. The mask keeps any address
    // inside the 256 bytes.
    auto reader = [](std::intptr_t context, std::uint32_t address, std::uint16_t count,
                     std::uint8_t **data) -> std::uint8_t {
        auto *s = reinterpret_cast<Served *>(context);
        s->calls.emplace_back(address, count);
        *data = &s->ram->at(address & 0xFF);
        return 1;
    };
    char buffer[64];
    // i16 is two bytes, low byte first, so 5 is written as 5 at 0x70 and 0 at 0x71.
    library.evaluate2(0, 0, "i16 = 5", buffer, sizeof buffer, 0, reader,
                      reinterpret_cast<std::intptr_t>(&served));
    EXPECT_STREQ(buffer, "5");
    EXPECT_EQ(ram[0x70], 5);
    EXPECT_EQ(ram[0x71], 0);
    library.evaluate2(0, 0, "s = ss", buffer, sizeof buffer, 0, reader,
                      reinterpret_cast<std::intptr_t>(&served));
    EXPECT_EQ(ram[0x10], 0x77); // the structure copied byte by byte through the reader
    for (const auto &[address, count] : served.calls)
        EXPECT_EQ(count, 1) << address;
}

TEST_F(ExprTest, OutputFollowsTheEvaluateFlags)
{
    char buffer[64];
    // Flag 0x100 adds a line end after the value.
    library.evaluate(0, 0, "x", buffer, sizeof buffer, 0x100, ram.data(), 256);
    EXPECT_STREQ(buffer, "12\r\n");
    char small[2];
    // Two bytes hold one character and the terminator, so 300 is cut to "3"; evaluate still
    // returns 1.
    EXPECT_EQ(library.evaluate(0, 0, "300", small, sizeof small, 0, ram.data(), 256), 1);
    EXPECT_STREQ(small, "3");
}

TEST(ErrorTable, HasEveryNumberButTheTwoUnused)
{
    // 120 and 121 have no text, and 129 is past the table; each must give a null pointer instead
    // of a neighbouring entry.
    for (unsigned n = 0; n <= 128; ++n)
        EXPECT_EQ(watch::errorText(n) == nullptr, n == 120 || n == 121) << n;
    EXPECT_EQ(watch::errorText(129), nullptr);
    // One line is spelled out in full, which pins the format that the expected values in the error
    // rows share with the library.
    EXPECT_EQ(watch::errorLine(65), "ERROR #65 : Divide by zero");
}

} // namespace
} // namespace qvx::test
