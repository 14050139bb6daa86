/*
 * Evaluates one watch text against the target's memory and returns the result, or the first error,
 * as text. The recursive descent parser computes while it parses: no tree is built, and each
 * method returns a record that holds a value or names a place, which is read when its value is
 * needed. A method expects the lexer at its first token and, on success, leaves it at the token
 * after its construct. The methods share the error, the suppression count and the nesting depth;
 * after a failure they return early and run prints the error.
 */
#include "watch/expr/evaluator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "common/picfloat.h"
#include "platform/textkit.h"
#include "watch/expr/errortexts.h"
#include "watch/expr/lexer.h"
#include "watch/expr/targetmemory.h"
#include "watch/expr/valueformat.h"

namespace qvx::watch {

namespace {

// One past the last number of the error table (128), so it cannot be mistaken for an error, and it
// still fits the 8 bits of m_error. Zero would not do, since number 0 has a text of its own.
constexpr std::uint8_t kNoError = 0x81;

// Error numbers the evaluator raises.
enum : std::uint8_t {
    // These numbers index the message table behind errorLine, so they are fixed by the order of
    // its entries and cannot be renumbered here alone.
    kErrFloat = 3,
    kErrString = 6,
    kErrSyntax = 22,
    kErrMissingBracket = 30,
    kErrUnknownType = 34,
    kErrQualifier = 38,
    kErrSubscriptRange = 45,
    kErrNotLvalue = 49,
    kErrTooComplex = 50,
    kErrNoOperand = 51,
    kErrNotVariable = 54,
    kErrNotMember = 56,
    kErrNotStructure = 57,
    kErrMissingParen = 58,
    kErrMissingColon = 60,
    kErrLvalueRequired = 61,
    kErrTooManySubscripts = 64,
    kErrDivideByZero = 65,
    kErrNotPointer = 66,
    kErrFunction = 117,
};

// Operation codes of the two-operand operators.
enum Operation : std::uint8_t {
    kOpMul = 1, kOpAdd = 2, kOpDiv = 3, kOpMod = 4, kOpSub = 5, kOpShr = 6, kOpShl = 7,
    kOpLess = 8, kOpGreater = 9, kOpLessEqual = 10, kOpGreaterEqual = 13, kOpEqual = 14,
    kOpNotEqual = 15, kOpAnd = 16, kOpXor = 17, kOpOr = 18, kOpLogicalOr = 19,
    kOpLogicalAnd = 20,
};

struct LevelOperator {
    std::uint8_t token;
    Operation op;
};

// The two-operand levels, lowest precedence first.
const std::vector<std::vector<LevelOperator>> kLevels = {
    {{kTokOrOr, kOpLogicalOr}},
    {{kTokAndAnd, kOpLogicalAnd}},
    {{kTokBar, kOpOr}},
    {{kTokCaret, kOpXor}},
    {{kTokAmp, kOpAnd}},
    {{kTokNotEqual, kOpNotEqual}, {kTokEqual, kOpEqual}},
    {{kTokGreaterEqual, kOpGreaterEqual}, {kTokGreater, kOpGreater},
     {kTokLessEqual, kOpLessEqual}, {kTokLess, kOpLess}},
    {{kTokShr, kOpShr}, {kTokShl, kOpShl}},
    {{kTokMinus, kOpSub}, {kTokPlus, kOpAdd}},
    {{kTokSlash, kOpDiv}, {kTokStar, kOpMul}, {kTokPercent, kOpMod}},
};
// The row of - and + in kLevels. A row inserted before it must raise this number, or level would
// pass the additive flag for the wrong operators.
constexpr std::size_t kAdditiveLevel = 8;

struct LeveledOperator {
    std::size_t level;
    Operation op;
};

// The level and operation of a two-operand operator token.
std::optional<LeveledOperator> twoOperandOperator(std::uint8_t token)
{
    // Each token stands in one row only, so the first match is the answer.
    for (std::size_t level = 0; level < kLevels.size(); ++level) {
        for (const LevelOperator &o : kLevels[level]) {
            if (o.token == token)
                return LeveledOperator{level, o.op};
        }
    }
    // This is no error: level takes it as the end of its chain and leaves the token to its caller.
    return std::nullopt;
}

// By assignment token, /= to %=.
constexpr Operation kCompound[] = {kOpDiv, kOpMul, kOpAnd, kOpSub, kOpAdd,
                                   kOpXor, kOpOr,  kOpShr, kOpShl, kOpMod};

// Separates the operators whose float form gives a truth value of type U8 from those that give a
// float. Because comparisons have a float form, 1.2 < 1.4 is true; rounded to integers the two
// would be equal.
bool isComparison(Operation op)
{
    return op == kOpLess || op == kOpGreater || op == kOpLessEqual || op == kOpGreaterEqual ||
           op == kOpEqual || op == kOpNotEqual;
}

// A real to an integer as a cast converts it: to nearest, halves to even, clamped to 32 bits.
std::int64_t roundedToInteger(double real)
{
    // NaN fails both limit tests below, and converting it to an integer is undefined, so it is
    // settled first.
    if (std::isnan(real))
        return 0;
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The limits are tested on the
    // real before it is converted, so 3e9 ends as 2147483647 without an overflow.
    const double r = std::nearbyint(real);
    if (r <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(r);
}

// An integer counts as signed 32-bit whatever its type, so the pattern 0xFFFFFFFF becomes -1.0.
// Float bits are in the PIC format and need picFloatValue.
double realOf(TypeId type, std::uint32_t v)
{
    return type == kTypeFloat ? picFloatValue(v) : double(static_cast<std::int32_t>(v));
}

// The right shift works on 64 bits after sign extension, so up to a count of 32 the low half looks
// like an arithmetic shift: -8 >> 1 leaves 0xFFFFFFFC, which is -4. Counts below 0 or from 64 on
// would be undefined in C++ and give 0.
std::int64_t shifted(std::int64_t a, std::int64_t count, bool right)
{
    if (count < 0 || count >= 64)
        return 0;
    const auto bits = static_cast<std::uint64_t>(a);
    return static_cast<std::int64_t>(right ? bits >> count : bits << count);
}

// A pointer type is the code of its base plus kPointerType, except that void has a code of its
// own; pointee must undo both cases.
TypeId pointerTo(TypeId base)
{
    return base == kTypeVoid ? kPointerToVoid : static_cast<TypeId>(kPointerType + base);
}

// The type a pointer of type points at.
TypeId pointee(TypeId type)
{
    return type == kPointerToVoid ? kTypeVoid : static_cast<TypeId>(type - kPointerType);
}

ValueRecord valueOf(TypeId type, std::uint32_t value, SymbolId symbol = 0)
{
    return {ValueKind::Value, type, value, 0, symbol};
}

// When pointer is set, type is what the pointer leads to. There is room for one level only, so a
// second * in a cast is left over and fails as a missing parenthesis.
struct TypeName {
    TypeId type = 0;
    bool pointer = false;
};

// One object serves one text. It keeps a reference to the tables, which must outlive it.
class Parser {
public:
    Parser(WatchTables &tables, const MemorySource &memory, PrintStyle style)
        : m_tables(tables), m_symbols(tables.symbols), m_memory(memory, tables.settings),
          m_lex(tables), m_style(style)
    {
    }

    std::string run(std::string_view text);

private:
    // Nesting guard: error 50 beyond the limit. Every path that parses an operand inside another
    // (parentheses, casts, sizeof, conditionals, prefix operators, assignments, subscripts, an
    // operand of a tighter operator) passes one, so the limit bounds the stack a text can take.
    class Nesting {
    public:
        explicit Nesting(Parser &p) : m_p(p)
        {
            // The depth rises even when the limit is passed, because the destructor takes one off
            // in either case. The caller must test ok() and return before it goes deeper.
            m_ok = ++m_p.m_depth <= kMaxNesting;
            if (!m_ok)
                m_p.fail(kErrTooComplex);
        }
        ~Nesting() { --m_p.m_depth; }
        bool ok() const { return m_ok; }
    private:
        Parser &m_p;
        bool m_ok;
    };
    // Reads and writes of the branch not taken, and of a right operand that cannot change the
    // result, are suppressed.
    class Suppressed {
    public:
        // A count and not a flag, so that the end of an inner scope does not lift an outer one: in
        // 0 && (1 || x) it is 2 at x and 1 again after it.
        Suppressed(Parser &p, bool on) : m_p(p), m_on(on) { m_p.m_suppress += m_on; }
        ~Suppressed() { m_p.m_suppress -= m_on; }
    private:
        Parser &m_p;
        unsigned m_on;
    };

    bool failed() const { return m_error != kNoError; }
    // The first error wins; those raised later, while the methods return, are dropped.
    void fail(std::uint32_t number)
    {
        if (!failed())
            m_error = static_cast<std::uint8_t>(number);
    }
    // The error of an expected token that is not there; a lexer error there wins.
    void failAtToken(std::uint8_t number)
    {
        fail(m_lex.token() == kTokError ? m_lex.value() : number);
    }
    // A method may finish its current step after an error; this keeps that step, like a skipped
    // branch, from touching the target.
    bool quiet() const { return failed() || m_suppress > 0; }

    std::uint32_t read(const ValueRecord &r)
    {
        if (r.kind == ValueKind::Value)
            return r.value;
        // Counted before the suppression test: postfix calls an index constant when this count did
        // not move, and that must not depend on which branch is taken.
        ++m_memoryOperands;
        if (quiet())
            return 0;
        // An Array record is read as if it were an Object; the copy leaves the caller's record as
        // it was.
        ValueRecord object = r;
        object.kind = ValueKind::Object;
        return m_memory.ReadValue(object);
    }
    void write(const ValueRecord &r, std::uint32_t v)
    {
        if (!quiet())
            m_memory.WriteValue(r, v);
    }
    std::uint32_t readPointerAt(std::uint32_t address)
    {
        ++m_memoryOperands;
        if (quiet())
            return 0;
        // The low byte comes first, so the bytes 34 12 give 0x1234. The casts wrap the address at
        // 16 bits: the second byte of a pointer at 0xFFFF comes from address 0.
        std::uint32_t v = m_memory.read(static_cast<std::uint16_t>(address));
        if (m_tables.settings.pointerBytes() == 2)
            v |= std::uint32_t(m_memory.read(static_cast<std::uint16_t>(address + 1))) << 8;
        return v;
    }
    unsigned symbolBytes(SymbolId id) const
    {
        // Sizes are kept in bits and rounded up, so 12 bits take 2 bytes. An unknown symbol counts
        // as 0 bytes.
        return m_symbols.has(id) ? (m_symbols.entry(id).size + 7u) / 8u : 0;
    }
    bool isStructure(const ValueRecord &r) const
    {
        if (r.kind == ValueKind::Value || r.symbol == 0)
            return false;
        const TypeDescriptor d = describeSymbol(m_symbols, r.symbol);
        // A pointer to a structure does not count, because store must assign it as a plain number
        // and not copy what it points at.
        return d.structure && !d.pointer;
    }
    SymbolId lookup(NameId name) const { return m_symbols.lookup(name, m_tables.currentScope); }
    bool startsTypeName();

    ValueRecord assignment();
    void store(const ValueRecord &left, const ValueRecord &right);
    ValueRecord conditional();
    ValueRecord level(std::size_t lowest);
    ValueRecord binary(ValueRecord left, ValueRecord right, Operation op, bool additive);
    ValueRecord unary();
    ValueRecord prefixOperator(std::uint8_t token);
    ValueRecord step(ValueRecord operand, bool increment, bool postfix);
    ValueRecord sizeOf();
    TypeName typeName();
    ValueRecord cast();
    ValueRecord primary();
    void postfix(ValueRecord &r, bool fromIdentifier);
    std::string format(const ValueRecord &r, std::string_view spec);

    WatchTables &m_tables;
    const SymbolTable &m_symbols;
    TargetMemory m_memory;
    Lexer m_lex;
    PrintStyle m_style;
    std::uint8_t m_error = kNoError;
    unsigned m_suppress = 0;
    unsigned m_depth = 0;
    unsigned m_memoryOperands = 0; // reads asked for, done or suppressed
};

std::string Parser::run(std::string_view text)
{
    // Parsing and formatting both lie inside the try, so a RangeError from either becomes a line
    // of text with its message in place of a number.
    try {
        m_lex.Start(text);
        const ValueRecord result = assignment();
        std::string_view spec;
        if (!failed()) {
            if (m_lex.token() == kTokComma) {
                // The grammar has no comma operator, so assignment stops at a comma and what
                // follows is the format. The comma itself and the spaces after it are dropped: "x,
                // h" leaves "h".
                spec = m_lex.textAfter();
                spec.remove_prefix(1);
                while (!spec.empty() && spec.front() == ' ')
                    spec.remove_prefix(1);
            } else if (m_lex.token() == kTokError) {
                fail(m_lex.value());
            } else if (m_lex.token() != kTokEnd) {
                // Text is left over after a complete expression, such as the second name in "a b".
                fail(kErrSyntax);
            }
        }
        if (failed())
            return errorLine(m_error);
        return format(result, spec);
    } catch (const RangeError &error) {
        return std::string("ERROR : ") + error.what();
    }
}

std::string Parser::format(const ValueRecord &r, std::string_view spec)
{
    // The upper-case copy without trailing blanks is what gets compared; the messages quote the
    // text as it was typed.
    std::string upper(spec);
    while (!upper.empty() && (upper.back() == ' ' || upper.back() == '\t'))
        upper.pop_back();
    for (char &c : upper)
        c = asciiUpper(c);
    std::uint16_t word = kFormatDefault;
    if (upper.empty()) {
        word = kFormatDefault;
    } else if (upper.front() == '.') {
        const char *first = upper.data() + 1, *last = upper.data() + upper.size();
        long long precision = 0;
        const auto parsed = std::from_chars(first, last, precision);
        // The digits must reach the end of the text, so "." alone and ".2x" are refused.
        if (first == last || parsed.ec != std::errc() || parsed.ptr != last)
            return "Wrong preceision value : ." + std::string(spec);
        // The digit count goes into the high byte beside the format code: .2 adds 0x200.
        word = static_cast<std::uint16_t>(kFormatPrecision | (precision & 0xFF) << 8);
    } else if (upper == "B") {
        word = kFormatBits;
    } else if (upper == "H") {
        word = kFormatHex;
    } else if (upper == "C") {
        word = kFormatChar;
    } else if (upper == "S") {
        word = kFormatString;
    } else {
        return "Unknown format specifier : " + std::string(spec);
    }
    return formatValue(r, word, m_memory, m_tables, m_style);
}

// Handles a chain from the right by calling itself: in a = b = 3, b is stored first, and a then
// gets what b reads back as, because the result of an assignment is the place and not the value.
ValueRecord Parser::assignment()
{
    const Nesting nesting(*this);
    if (!nesting.ok())
        return {};
    ValueRecord left = conditional();
    const std::uint8_t token = m_lex.token();
    if (failed() || token < kTokDivAssign || token > kTokAssign)
        return left;
    m_lex.next();
    // Tested before the right side is parsed, so 5 = x++ fails without changing x.
    if (!left.isObject()) {
        fail(kErrLvalueRequired);
        return left;
    }
    ValueRecord right = assignment();
    if (failed())
        return left;
    // The assignment tokens from kTokDivAssign on must keep the order of kCompound. The left
    // record already holds its address, so the index in a[i++] += 2 is evaluated once although the
    // element is both read and written.
    if (token != kTokAssign)
        right = binary(left, right, kCompound[token - kTokDivAssign], false);
    if (!failed())
        store(left, right);
    return left;
}

void Parser::store(const ValueRecord &left, const ValueRecord &right)
{
    // MoveRam and the byte writes below bypass write and its test, so suppression has to be
    // checked here.
    if (quiet())
        return;
    if (!isStructure(left) && !isStructure(right)) {
        write(left, read(right));
        return;
    }
    const unsigned size = symbolBytes(left.symbol);
    if (right.kind != ValueKind::Value) {
        // The smaller size keeps the copy inside both symbols: with 6 bytes on the left and 4 on
        // the right, 4 are copied and the last 2 stay as they were.
        const unsigned count = std::min(size, symbolBytes(right.symbol));
        m_memory.MoveRam(right.value & kAddressMask, left.value & kAddressMask, count);
        return;
    }
    const std::uint32_t v = right.value;
    // A number assigned to a structure is laid down low byte first and filled up with zeros:
    // 0x1234 into 6 bytes gives 34 12 00 00 00 00. From byte 4 on the shift would reach the width
    // of v, hence the test.
    for (unsigned i = 0; i < size; ++i)
        m_memory.write(static_cast<std::uint16_t>(left.value + i),
                       i < 4 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0);
}

ValueRecord Parser::conditional()
{
    const ValueRecord condition = level(0);
    if (failed() || m_lex.token() != kTokQuestion)
        return condition;
    m_lex.next();
    const Nesting nesting(*this);
    if (!nesting.ok())
        return condition;
    // Only the low 16 bits decide, so 0x10000 ? 1 : 2 gives 2.
    const bool taken = (read(condition) & 0xFFFF) != 0;
    ValueRecord first;
    {
        // The branch not taken is still parsed, which is how its end is found, so a syntax error
        // in it still counts.
        const Suppressed s(*this, !taken);
        // A branch is a conditional and not an assignment: c ? a = 1 : 2 stops at the = and
        // reports the missing colon, while parentheses around a = 1 make it work.
        first = conditional();
    }
    if (failed())
        return first;
    if (m_lex.token() != kTokColon) {
        failAtToken(kErrMissingColon);
        return first;
    }
    m_lex.next();
    ValueRecord second;
    {
        const Suppressed s(*this, taken);
        second = conditional();
    }
    return taken ? first : second;
}

// The two-operand levels from lowest on, by precedence climbing: a frame per operand whose
// operator binds tighter than the one before it, not one per level, so that each nesting costs
// little stack.
ValueRecord Parser::level(std::size_t lowest)
{
    ValueRecord left = unary();
    for (;;) {
        if (failed())
            return left;
        const std::optional<LeveledOperator> found = twoOperandOperator(m_lex.token());
        // An operator of a looser row ends this call and is picked up by the caller's loop, which
        // asked for a lower row.
        if (!found || found->level < lowest)
            return left;
        const auto [index, op] = *found;
        m_lex.next();
        const Nesting nesting(*this);
        if (!nesting.ok())
            return left;
        if (op != kOpLogicalOr && op != kOpLogicalAnd) {
            // Asking for the next row makes equal operators group from the left: in 8 - 3 - 2 this
            // call returns 3, left becomes 5, and the loop goes on to 3. In 2 + 3 * 4 the * stands
            // in the next row, so the call returns 12.
            const ValueRecord right = level(index + 1);
            if (failed())
                return right;
            left = binary(left, right, op, index == kAdditiveLevel);
            continue;
        }
        // The left operand decides when it is non-zero for || or zero for &&.
        std::uint32_t l = read(left);
        if (left.type == kTypeFloat)
            l = static_cast<std::uint32_t>(roundedToInteger(picFloatValue(l)));
        // From here on left is a value, so binary does not read the target a second time.
        left = valueOf(left.type, l, left.symbol);
        // For || with 5 on the left both sides are true, so it is decided; for && with 5 they
        // differ, so the right operand counts; for && with 0 both are false, so it is decided
        // again.
        const bool decided = (op == kOpLogicalOr) == (l != 0);
        ValueRecord right;
        {
            const Suppressed s(*this, decided);
            right = level(index + 1);
        }
        if (failed())
            return right;
        if (decided) {
            MakeValue(right, op == kOpLogicalOr ? 1 : 0, left.type, m_tables.settings);
            left = right;
        } else {
            left = binary(left, right, op, false);
        }
    }
}

ValueRecord Parser::binary(ValueRecord left, ValueRecord right, Operation op, bool additive)
{
    // Both operands are read here, after both have been parsed, so an assignment on the right is
    // seen on the left too: x + (x = 5) gives 10 whatever x held before.
    std::uint32_t lv = read(left), rv = read(right);
    if (failed())
        return right;
    const bool anyFloat = left.type == kTypeFloat || right.type == kTypeFloat;
    // %, the shifts, the bitwise and the logical operators have no float form; they go on to the
    // integer part below.
    const bool floatForm = anyFloat && (op == kOpMul || op == kOpAdd || op == kOpDiv ||
                                        op == kOpSub || isComparison(op));
    if (floatForm) {
        const double a = realOf(left.type, lv), b = realOf(right.type, rv);
        bool truth = false;
        switch (op) {
        case kOpLess: truth = a < b; break;
        case kOpGreater: truth = a > b; break;
        case kOpLessEqual: truth = a <= b; break;
        case kOpGreaterEqual: truth = a >= b; break;
        case kOpEqual: truth = a == b; break;
        case kOpNotEqual: truth = a != b; break;
        default: {
            double r = 0;
            if (op == kOpDiv && b == 0) {
                // A suppressed read gives 0, so in 0 && 1.0 / x the divisor is 0 whatever x holds.
                // Reporting that would fail a valid text; the integer division below makes the
                // same test.
                if (m_suppress == 0)
                    fail(kErrDivideByZero);
            } else {
                r = op == kOpMul ? a * b : op == kOpAdd ? a + b : op == kOpSub ? a - b : a / b;
            }
            MakeValue(right, IeeeToPicFloat(r), kTypeFloat, m_tables.settings);
            return right;
        }
        }
        return valueOf(kTypeU8, truth ? 1 : 0);
    }
    // The other operations take a float operand converted as a cast to an integer would.
    if (left.type == kTypeFloat) {
        lv = static_cast<std::uint32_t>(roundedToInteger(picFloatValue(lv)));
        left.type = kTypeS32;
    }
    if (right.type == kTypeFloat) {
        rv = static_cast<std::uint32_t>(roundedToInteger(picFloatValue(rv)));
        right.type = kTypeS32;
    }
    // The work is done in 64 bits, so neither the product of two 32-bit operands nor -2147483648 /
    // -1 can overflow. The cast after the switch keeps the low 32 bits.
    const std::int64_t a = static_cast<std::int32_t>(lv), b = static_cast<std::int32_t>(rv);
    std::int64_t r = 0;
    switch (op) {
    case kOpMul: r = a * b; break;
    case kOpAdd: r = a + b; break;
    case kOpSub: r = a - b; break;
    case kOpDiv:
    case kOpMod:
        if (b == 0) {
            if (m_suppress == 0)
                fail(kErrDivideByZero);
        } else {
            r = op == kOpDiv ? a / b : a % b;
        }
        break;
    case kOpShr: r = shifted(a, b, true); break;
    case kOpShl: r = shifted(a, b, false); break;
    case kOpLess: r = a < b; break;
    case kOpGreater: r = a > b; break;
    case kOpLessEqual: r = a <= b; break;
    case kOpGreaterEqual: r = a >= b; break;
    case kOpEqual: r = a == b; break;
    case kOpNotEqual: r = a != b; break;
    case kOpAnd: r = a & b; break;
    case kOpXor: r = a ^ b; break;
    case kOpOr: r = a | b; break;
    case kOpLogicalOr: r = a != 0 || b != 0; break;
    case kOpLogicalAnd: r = a != 0 && b != 0; break;
    }
    // The type handed over for the result is that of the left operand, so swapping the operands
    // can change how the result is typed.
    MakeValue(right, static_cast<std::uint32_t>(r), left.type, m_tables.settings);
    // A pointer keeps its symbol through + and -, so that a following * can pass it on. Compound
    // assignment sets additive to false, since store needs only the value there.
    if (additive && left.type >= 0x8009 && left.type <= kPointerToVoid)
        right.symbol = left.symbol;
    return right;
}

ValueRecord Parser::unary()
{
    const std::uint8_t token = m_lex.token();
    switch (token) {
    case kTokSizeof:
        return sizeOf();
    case kTokStar:
    case kTokMinus:
    case kTokAmp:
    case kTokPlus:
    case kTokNot:
    case kTokTilde:
    case kTokInc:
    case kTokDec: {
        const Nesting nesting(*this);
        if (!nesting.ok())
            return {};
        m_lex.next();
        return prefixOperator(token);
    }
    default:
        break;
    }
    ValueRecord r = primary();
    const std::uint8_t after = m_lex.token();
    // The operand takes its ++ or -- before a prefix operator sees it, as prefixOperator gets its
    // operand from unary: -x++ negates the old x.
    if (!failed() && (after == kTokInc || after == kTokDec)) {
        m_lex.next();
        return step(r, after == kTokInc, true);
    }
    return r;
}

ValueRecord Parser::prefixOperator(std::uint8_t token)
{
    ValueRecord operand = unary();
    if (failed())
        return operand;
    if (token == kTokInc || token == kTokDec)
        return step(operand, token == kTokInc, false);
    if (token == kTokAmp) {
        if (!operand.isObject()) {
            fail(kErrLvalueRequired);
            return operand;
        }
        // Nothing is read, because the address is already in the record: & on a U8 variable at
        // 0x20 gives the value 0x20 with the type pointer to U8. Types outside the two cases below
        // keep their code.
        ValueRecord r = valueOf(operand.type, operand.value & kAddressMask, operand.symbol);
        if (operand.type >= kTypeU8 && operand.type <= kTypeFloat) {
            r.type = pointerTo(operand.type);
        } else if (operand.type == kTypeVoid) {
            r.type = kPointerToVoid;
            r.symbol = definingEntry(m_symbols, operand.symbol);
        }
        return r;
    }
    const std::uint32_t v = read(operand);
    const bool isFloat = operand.type == kTypeFloat;
    switch (token) {
    case kTokStar: {
        const unsigned bits = m_tables.settings.pointerBits;
        // Only the width of a pointer counts: with 8 bits, 0x1FF leads to address 0xFF. Shifting a
        // 32-bit one by 32 would be undefined, hence the separate case.
        const std::uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        TypeId type = operand.type;
        // An operand that is no pointer keeps its type, so * on a U8 value of 32 names the U8 at
        // address 32. The result is a place that has not been read yet, so it can stand left of an
        // assignment.
        if (type >= 0x8008 && type <= kPointerToVoid)
            type = pointee(type);
        return {ValueKind::Object, type, v & mask, 0, operand.symbol};
    }
    case kTokMinus: {
        if (isFloat)
            return valueOf(kTypeFloat, IeeeToPicFloat(-picFloatValue(v)));
        // Negation turns an operand of 1, 2 or 4 bytes into the signed type of that width, so a U8
        // of 5 becomes an S8 of -5. Other widths keep their type; the test for 4 comes first to
        // keep the index inside the table.
        static constexpr TypeId kSignedOfWidth[] = {0, kTypeS8, kTypeS16, 0, kTypeS32};
        const unsigned width = typeBytes(operand.type, m_tables.settings);
        const TypeId type = width <= 4 && kSignedOfWidth[width] ? kSignedOfWidth[width] : operand.type;
        return valueOf(type, 0u - v);
    }
    case kTokNot:
        if (isFloat)
            fail(kErrFloat);
        return valueOf(operand.type, v == 0 ? 1 : 0);
    case kTokTilde: {
        if (isFloat)
            fail(kErrFloat);
        const unsigned width = typeBytes(operand.type, m_tables.settings);
        // Only the bits that the type has are inverted: a U8 of 0x0F gives 0xF0 and not
        // 0xFFFFFFF0.
        const std::uint32_t mask = width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
        return valueOf(operand.type, v ^ mask);
    }
    default: // "+"
        return valueOf(operand.type, v);
    }
}

ValueRecord Parser::step(ValueRecord operand, bool increment, bool postfix)
{
    if (!operand.isObject()) {
        fail(kErrNotLvalue);
        return operand;
    }
    // A pointer moves by the size of what it points at, rounded up to bytes: 2 for a 16-bit type.
    std::uint32_t amount = 1;
    if (isPointerType(operand.type))
        amount = (typeBits(pointee(operand.type), m_tables.settings) + 7) / 8;
    const std::uint32_t old = read(operand);
    write(operand, increment ? old + amount : old - amount);
    // The old value is returned as a plain value, so x++ = 1 is refused; the prefix form returns
    // the place itself, which is read again after the write.
    if (postfix)
        return valueOf(operand.type, old);
    return operand;
}

bool Parser::startsTypeName()
{
    const std::uint8_t token = m_lex.token();
    // The range test relies on the codes from kTokAuto to kTokVoid being type words; a token
    // inserted between them would count as one too.
    if (token >= kTokAuto && token <= kTokVoid)
        return true;
    if (token != kTokIdentifier)
        return false;
    const SymbolId id = lookup(static_cast<NameId>(m_lex.value()));
    // Structure and union tags do not count here, so sizeOf has to look for them itself.
    return id != 0 && m_symbols.entry(id).cls == kClassTypedef;
}

TypeName Parser::typeName()
{
    TypeName t;
    while (m_lex.token() == kTokConst)
        m_lex.next();
    bool isSigned = false;
    const std::uint8_t qualifier = m_lex.token();
    if (qualifier == kTokSigned || qualifier == kTokUnsigned) {
        isSigned = qualifier == kTokSigned;
        m_lex.next();
        const std::uint8_t token = m_lex.token();
        // A sign may stand before these only: signed char ends in error 38, and so does signed
        // before the 1-bit width, while unsigned is accepted there.
        const bool fits = token == kTokInt || token == kTokWidth16 || token == kTokWidth32 ||
                          token == kTokIdentifier || (!isSigned && token == kTokWidth1);
        if (!fits) {
            failAtToken(kErrQualifier);
            return t;
        }
    }
    const std::uint8_t token = m_lex.token();
    if (token == kTokWidth1 || token == kTokWidth16 || token == kTokWidth32) {
        t.type = token == kTokWidth1    ? kTypeBit
                 : token == kTokWidth16 ? (isSigned ? kTypeS16 : kTypeU16)
                                        : (isSigned ? kTypeS32 : kTypeU32);
        m_lex.next();
        const std::uint8_t after = m_lex.token();
        // A width word may stand alone or before int, but the next token must be one that can
        // follow it; anything else is reported here as error 38.
        if (after != kTokInt && after != kTokIdentifier && after != kTokStar &&
            after != kTokClose && after != kTokAmp && after != kTokConst) {
            failAtToken(kErrQualifier);
            return t;
        }
        if (after == kTokInt)
            m_lex.next();
    } else if (token == kTokInt || token == kTokChar || token == kTokFloat || token == kTokVoid) {
        // int is 8 bits wide and unsigned unless signed stands before it; char is U8 in either
        // case.
        t.type = token == kTokInt     ? (isSigned ? kTypeS8 : kTypeU8)
                 : token == kTokChar  ? kTypeU8
                 : token == kTokFloat ? kTypeFloat
                                      : kTypeVoid;
        m_lex.next();
    } else if (token == kTokDouble) {
        fail(kErrFloat);
        return t;
    } else if (token == kTokIdentifier) {
        const SymbolId id = lookup(static_cast<NameId>(m_lex.value()));
        const std::optional<TypeId> base =
            id != 0 && m_symbols.entry(id).cls == kClassTypedef ? baseType(m_symbols, id)
                                                                : std::nullopt;
        if (!base) {
            fail(kErrUnknownType);
            return t;
        }
        t.type = *base;
        // A typedef may be a pointer already; a * after it leaves the flag set and adds no second
        // level.
        t.pointer = describeSymbol(m_symbols, id).pointer;
        m_lex.next();
    } else {
        failAtToken(kErrUnknownType);
        return t;
    }
    while (m_lex.token() == kTokConst)
        m_lex.next();
    if (m_lex.token() == kTokStar) {
        t.pointer = true;
        m_lex.next();
    }
    return t;
}

// Called by primary once the opening parenthesis is consumed. The operand is a unary expression,
// so (float) a + b converts a alone.
ValueRecord Parser::cast()
{
    const Nesting nesting(*this);
    if (!nesting.ok())
        return {};
    const TypeName target = typeName();
    if (failed())
        return {};
    if (m_lex.token() != kTokClose) {
        failAtToken(kErrMissingParen);
        return {};
    }
    m_lex.next();
    const ValueRecord operand = unary();
    if (failed())
        return operand;
    const std::uint32_t v = read(operand);
    // A cast to a pointer keeps the bits as they are and changes only the type.
    if (target.pointer)
        return valueOf(pointerTo(target.type), v);
    const TypeId t = target.type;
    if (t == kTypeFloat) {
        if (operand.type == kTypeFloat)
            return valueOf(t, v);
        return valueOf(t, IeeeToPicFloat(double(static_cast<std::int32_t>(v))));
    }
    std::int64_t x = operand.type == kTypeFloat ? roundedToInteger(picFloatValue(v))
                                                : std::int64_t(static_cast<std::int32_t>(v));
    // Masks the magnitude and puts the sign back: with a limit of 255, 300 becomes 44 and -300
    // becomes -44, while values from -255 to 255 pass unchanged.
    auto keepSigned = [&](std::int64_t limit, std::int64_t mask) {
        if (x > limit)
            x &= mask;
        else if (x < -limit)
            x = -((-x) & mask);
    };
    // The code of a bit type is its width, so a type of 3 bits has the mask 7 and turns 13 into 5.
    if (isBitField(t))
        x &= (std::int64_t(1) << t) - 1;
    else if (t == kTypeU8)
        x &= 0xFF;
    else if (t == kTypeU16)
        x &= 0xFFFF;
    else if (t == kTypeS8)
        keepSigned(255, 0xFF);
    else if (t == kTypeS16)
        keepSigned(65535, 0xFFFF);
    return valueOf(t, static_cast<std::uint32_t>(x));
}

ValueRecord Parser::sizeOf()
{
    const Nesting nesting(*this);
    if (!nesting.ok())
        return {};
    m_lex.next();
    std::uint32_t size = 0;
    // A place has the declared size of its symbol, a value the size of its type.
    auto ofOperand = [&](const ValueRecord &r) {
        return r.kind == ValueKind::Value ? typeBytes(r.type, m_tables.settings)
                                          : symbolBytes(r.symbol);
    };
    if (m_lex.token() != kTokOpen) {
        // Without parentheses the operand takes in two-operand operators too: sizeof x + 1
        // measures x + 1.
        const ValueRecord r = level(0);
        if (failed())
            return r;
        return valueOf(kTypeU8, ofOperand(r));
    }
    m_lex.next();
    const SymbolId named = m_lex.token() == kTokIdentifier
                               ? lookup(static_cast<NameId>(m_lex.value()))
                               : SymbolId(0);
    const std::uint8_t cls = named ? m_symbols.entry(named).cls : 0;
    // Tested before startsTypeName, which accepts typedef names as well but knows no tags; the
    // size comes straight from the symbol's entry.
    if (cls == kClassTypedef || cls == kClassStruct || cls == kClassUnion) {
        size = symbolBytes(named);
        m_lex.next();
    } else if (startsTypeName()) {
        const TypeName t = typeName();
        if (failed())
            return {};
        size = t.pointer ? m_tables.settings.pointerBytes()
                         : (typeBits(t.type, m_tables.settings) + 7) / 8;
    } else {
        const ValueRecord r = level(0);
        if (failed())
            return r;
        size = ofOperand(r);
    }
    // Serves a tag or typedef name followed by *; typeName has already consumed a * of its own.
    if (m_lex.token() == kTokStar) {
        size = m_tables.settings.pointerBytes();
        m_lex.next();
    }
    if (m_lex.token() != kTokClose) {
        failAtToken(kErrMissingParen);
        return {};
    }
    m_lex.next();
    return valueOf(kTypeU8, size);
}

ValueRecord Parser::primary()
{
    // Token and value are copied first, because the value of an identifier is still needed after
    // next() has moved the lexer on.
    const std::uint8_t token = m_lex.token();
    const std::uint32_t value = m_lex.value();
    switch (token) {
    case kTokIdentifier: {
        m_lex.next();
        // Tested before the lookup, so a name followed by a parenthesis gives error 117 even if it
        // is unknown.
        if (m_lex.token() == kTokOpen) {
            fail(kErrFunction);
            return {};
        }
        const SymbolId id = lookup(static_cast<NameId>(value));
        if (id == 0) {
            fail(kErrUndefinedIdentifier);
            return {};
        }
        const SymbolEntry &e = m_symbols.entry(id);
        if (e.cls == kClassFunction) {
            fail(kErrFunction);
            return {};
        }
        if (e.cls != kClassVariable && e.cls != kClassMember && e.cls != kClassAuto) {
            fail(kErrNotVariable);
            return {};
        }
        // The record starts without a type; postfix sets it from the symbol, even when no suffix
        // follows.
        ValueRecord r{ValueKind::Object, 0, e.location, 0, id};
        postfix(r, true);
        return r;
    }
    case kTokInteger: {
        const std::uint8_t width = m_lex.width();
        m_lex.next();
        return valueOf(width == 8 ? kTypeU8 : width == 16 ? kTypeU16 : kTypeU32, value);
    }
    case kTokFloatConst:
        m_lex.next();
        return valueOf(kTypeFloat, value);
    case kTokString:
        fail(kErrString);
        return {};
    case kTokOpen: {
        m_lex.next();
        if (startsTypeName())
            return cast();
        ValueRecord r = assignment();
        if (failed())
            return r;
        if (m_lex.token() != kTokClose) {
            failAtToken(kErrMissingParen);
            return r;
        }
        m_lex.next();
        // With false, a record without a suffix keeps the type it got inside the parentheses.
        postfix(r, false);
        return r;
    }
    case kTokError:
        fail(value);
        return {};
    default:
        fail(kErrNoOperand);
        return {};
    }
}

// Subscripts, "." and "->" after an identifier or a parenthesised expression; then the record
// takes the type of what it names.
void Parser::postfix(ValueRecord &r, bool fromIdentifier)
{
    if (r.kind == ValueKind::Value || !m_symbols.has(r.symbol))
        return;
    SymbolId symbol = r.symbol;
    TypeDescriptor d = describeSymbol(m_symbols, symbol);
    // The number of subscripts already taken travels above the address bits of an Array record, so
    // (a[1])[2] goes on with the second dimension.
    std::uint32_t applied = r.kind == ValueKind::Array ? r.value >> kSubscriptShift : 0;
    std::uint32_t address = r.value & kAddressMask;
    std::uint8_t bitOffset = r.bitOffset;
    bool first = fromIdentifier, any = false, bitField = false;
    while (!failed() && !bitField) {
        const std::uint8_t token = m_lex.token();
        if (token == kTokOpenBracket) {
            m_lex.next();
            const unsigned before = m_memoryOperands;
            const ValueRecord index = assignment();
            if (failed())
                return;
            // The index must be read before the counts are compared, because an index that is a
            // plain variable is read only here.
            const std::uint32_t i = read(index);
            const bool constant = m_memoryOperands == before;
            std::uint32_t stride = 1;
            // A symbol without dimensions takes one subscript, which counts single bytes; a second
            // one is error 64.
            if (d.dimensionCount == 0) {
                if (applied >= 1)
                    return fail(kErrTooManySubscripts);
            } else {
                if (applied >= d.dimensionCount)
                    return fail(kErrTooManySubscripts);
                // Only an index computed without memory is checked: for 4 elements a[4] is error
                // 45, while a[i] with i at 4 goes through.
                if (constant && i >= d.dimensions[applied])
                    return fail(kErrSubscriptRange);
                std::uint32_t product = 1;
                for (std::uint32_t k = 0; k <= applied; ++k)
                    product *= d.dimensions[k];
                // A dimension of 0 in the file would divide by zero.
                if (product == 0) {
                    const std::optional<TypeId> base = baseType(m_symbols, symbol);
                    stride = std::max(1u, typeBytes(base.value_or(kTypeVoid), m_tables.settings));
                } else {
                    // The total size is divided by the dimensions up to this one. For 3 by 4
                    // elements of 16 bits, 192 bits in all, the first subscript steps 192 / 3 / 8
                    // = 8 bytes and the second 192 / 12 / 8 = 2, so [1][2] lies 12 bytes in.
                    stride = d.sizeBits / product / 8;
                }
            }
            ++applied;
            address += i * stride;
            if (m_lex.token() != kTokCloseBracket)
                return failAtToken(kErrMissingBracket);
            m_lex.next();
        } else if (token == kTokDot || token == kTokArrow) {
            const bool arrow = token == kTokArrow;
            m_lex.next();
            // -> goes on from the address stored at the current place. A reference variable holds
            // an address too, so a "." directly after its name does the same; first keeps that
            // from happening again further along.
            if (arrow || (first && (m_symbols.entry(symbol).flags & kFlagReference)))
                address = readPointerAt(address);
            // An array must be fully subscripted before a member is chosen: with one dimension s.x
            // fails and s[0].x works.
            if (applied < d.dimensionCount)
                return fail(kErrNotMember);
            if (arrow && !d.pointer)
                return fail(kErrNotPointer);
            if (!arrow && d.pointer)
                return fail(kErrNotMember);
            if (d.defining == 0)
                return fail(kErrUndefinedIdentifier);
            if (!d.structure)
                return fail(kErrNotStructure);
            if (m_lex.token() != kTokIdentifier)
                return failAtToken(kErrNotMember);
            const SymbolId member =
                m_symbols.lookupMember(d.defining, static_cast<NameId>(m_lex.value()));
            if (member == 0)
                return fail(kErrNotMember);
            m_lex.next();
            const SymbolEntry &m = m_symbols.entry(member);
            // A member's location counts bits from the start of its structure: 19 means byte 2,
            // bit 3.
            address += m.location / 8u;
            symbol = member;
            d = describeSymbol(m_symbols, member);
            applied = 0;
            const std::optional<TypeId> base = baseType(m_symbols, member);
            // A bit field ends the loop, since nothing can be subscripted or selected within it; a
            // suffix that follows is left for the caller to refuse.
            if (m.location % 8 != 0 || (base && isBitField(*base))) {
                bitOffset = static_cast<std::uint8_t>(m.location % 8);
                bitField = true;
            }
        } else {
            break;
        }
        first = false;
        any = true;
    }
    // A parenthesised operand without a suffix returns unchanged; the lines below would replace
    // its type with the one its symbol was declared with.
    if (failed() || (!any && !fromIdentifier))
        return;
    const TypeId base = baseType(m_symbols, symbol).value_or(kTypeVoid);
    r.symbol = symbol;
    r.type = d.pointer ? pointerTo(base) : base;
    r.bitOffset = bitOffset;
    // With subscripts still open the result stands for a part of the array, and their count is
    // packed above the address for a later call to unpack.
    if (applied < d.dimensionCount) {
        r.kind = ValueKind::Array;
        r.value = (address & kAddressMask) | applied << kSubscriptShift;
    } else {
        r.kind = ValueKind::Object;
        r.value = address;
    }
    // A 1-bit variable's location is a bit address.
    if (!any && r.type == kTypeBit) {
        r.value = address / 8;
        r.bitOffset = static_cast<std::uint8_t>(address % 8);
    }
}

} // namespace

// A new Parser is made for each text, so no error, count or depth carries over from one watch to
// the next; what an assignment writes to the target is what remains.
std::string evaluateWatch(std::string_view watchText, WatchTables &tables,
                          const MemorySource &memory, PrintStyle style)
{
    return Parser(tables, memory, style).run(watchText);
}

void Evaluate(std::string_view watchText, WatchTables &tables, const MemorySource &memory,
              OutputWriter &out)
{
    // Errors take the same way out as values, as evaluateWatch returns both as text. The style is
    // taken from out before the item is written, so the room it reports is what the formatting is
    // given.
    out.WriteOutputItem(
        evaluateWatch(watchText, tables, memory, {out.lineBreakAfterItem(), out.room()}));
    out.ItemLineBreak();
}

} // namespace qvx::watch
