/*
 * Turns an error number into the text shown in place of a value. The table is indexed directly by
 * the number, so the position of an entry is the only thing that ties a text to its number.
 * errorText checks the range and hands out a pointer into the table, or nullptr for a number
 * without a text; errorLine builds the complete line on top of it and puts nothing where the text
 * is missing. Both only read constant data, so they can be called in any order.
 */
#include "watch/expr/errortexts.h"

#include <iterator>

namespace qvx::watch {

namespace {

// The compiler's message table, by number; 120 and 121 have no text.
constexpr const char *kErrorTexts[] = {
    "Error text not in file", // 0
    "Illegal C character in input file", // 1
    "Too many identifiers in program", // 2
    "Floating point numbers not supported", // 3
    "Constant too large, must be < 65536", // 4
    "Character constant constructed incorrectly", // 5
    "String too long", // 6
    "Invalid Pre-Processor directive", // 7
    "Define syntax error", // 8
    "Macro identifier requires parameters", // 9
    "End of file while within define definition", // 10
    "Define expansion is too large", // 11
    "Undefined identifier", // 12
    "ELSE with no corresponding IF", // 13
    "Missing #ENDIF", // 14
    "Error in define syntax", // 15
    "Too many #DEFINE statements", // 16
    "Too many nested #INCLUDEs", // 17
    "File in #INCLUDE can not be opened", // 18
    "Filename must terminate with \" or '", // 19
    "Filename must start with \" or <", // 20
    "#ENDIF with no corresponding #IF", // 21
    "Bad expression syntax", // 22
    "Can't change device type this far into the code", // 23
    "Unknown device type", // 24
    "End of source file reached without closing comment */ symbol", // 25
    "Too many identifiers have been defined", // 26
    "Expression must evaluate to a constant", // 27
    "Expecting an identifier", // 28
    "Function definition different from previous definition", // 29
    "Expecting a ]", // 30
    "Identifier is already used in this scope", // 31
    "Expecting a , or )", // 32
    "Expecting a {", // 33
    "Unknown type", // 34
    "Number of bits is out of range", // 35
    "Expecting a ; or ,", // 36
    "Signed types are not supported", // 37
    "This type can not be qualified with this qualifier", // 38
    "Type is not defined", // 39
    "Type specification not valid for a function", // 40
    "Pointers to functions are not valid", // 41
    "Expecting a ; or {", // 42
    "Expecting a declaration", // 43
    "Internal Error - Contact QVX", // 44
    "Subscript out of range", // 45
    "Expecting an =", // 46
    "Expecting a , or }", // 47
    "Expecting a (", // 48
    "Expecting LVALUE such as a variable name  or  * expression", // 49
    "Expression too complex", // 50
    "A numeric expression must appear here", // 51
    "Unused", // 52
    "Expecting function name", // 53
    "Expecting a variable", // 54
    "Too many parameters", // 55
    "Element is not a member", // 56
    "Expecting a structure/union", // 57
    "Expecting a close paren", // 58
    "This expression can not evaluate to a number", // 59
    "Expecting :", // 60
    "LVALUE required", // 61
    "BIT variable not permitted here", // 62
    "Expecting an array", // 63
    "Too many subscripts", // 64
    "Divide by zero", // 65
    "Previous identifier must be a pointer", // 66
    "Attributes used may only be applied to a function  (INLINE or SEPARATE)", // 67
    "Duplicate function", // 68
    "Recursion not permitted", // 69
    "No MAIN() function found", // 70
    "Out of ROM, A segment or the program is too large.", // 71
    "Incorrectly constructed label", // 72
    "Internal error (L)", // 73
    "Not enough RAM for all variables", // 74
    "Expect WHILE", // 75
    "Expect ;", // 76
    "Duplicate DEFAULT statements", // 77
    "Too many constant structures to fit into available space", // 78
    "Expect }", // 79
    "Initialization of unions is not permitted", // 80
    "Expecting a basic type", // 81
    "This version does not support LONG INTs", // 82
    "Arrays of bits are not permitted", // 83
    "Pointers to bits are not permitted", // 84
    "Recursively defined structures not permitted", // 85
    "Expecting =", // 86
    "Too many array subscripts", // 87
    "Undefined label that was used in a GOTO", // 88
    "Expecting an expression", // 89
    "Attempt to create a pointer to a constant", // 90
    "Expression must be a constant or simple variable", // 91
    "Duplicate Interrupt function", // 92
    "Parameters not permitted", // 93
    "An interrupt function is attempting to make a SEPARATE call", // 94
    "Expecting an opcode mnemonic", // 95
    "Baud rate out of range", // 96
    "Must have a #USE DELAY before a #USE RS232", // 97
    "Duplicate USE", // 98
    "USE parameter invalid", // 99
    "USE parameter value is out of range", // 100
    "Library in USE not found", // 101
    "Expect comma", // 102
    "Constant out of the valid range", // 103
    "Extra characters on preprocessor command line", // 104
    "Different levels of indirection", // 105
    "Reference arrays are not permitted", // 106
    "Structures and Unions can not be parameters (use * or &)", // 107
    "Invalid parameters to built in function", // 108
    "Array dimensions must be specified", // 109
    "Expecting a .", // 110
    "Unknown keyword in #FUSES", // 111
    "Function used but not defined:", // 112
    "Internal compiler limit reached", // 113
    "Printf format type is invalid", // 114
    "Printf format (%) invalid", // 115
    "Printf variable count (%) does not match actual count", // 116
    "Improper use of a function identifier", // 117
    "Invalid conversion from LONG INT to INT", // 118
    "#ERROR", // 119
    nullptr, // 120
    nullptr, // 121
    "Unused", // 122
    "Duplicate case value", // 123
    "Structure field name required", // 124
    "Duplicate #define", // 125
    "Invalid ORG range", // 126
    "Return not allowed in void function", // 127
    "A #DEVICE required before this line", // 128
};
// Catches an entry added or dropped by accident, which would shift each later text: without entry
// 52, number 65 would read "Previous identifier must be a pointer" instead of "Divide by zero". It
// only counts, so two swapped texts pass. The evaluator uses 129 as its mark for "no error"; a
// table that grows to include that number needs another mark there.
static_assert(std::size(kErrorTexts) == 129);

} // namespace

// The pointer leads to a string literal, which lives as long as the module that holds it, so the
// caller must not free it. A caller has to test for nullptr before making a string of it, as
// errorLine does.
const char *errorText(unsigned number)
{
    // number is unsigned, so one comparison covers both ends: a -1 converted to it becomes the
    // largest unsigned value and gives nullptr. The last index let through is 128; 120 and 121
    // pass as well, but their entries are null themselves.
    return number < std::size(kErrorTexts) ? kErrorTexts[number] : nullptr;
}

// The line has no line break at its end; the caller adds one where it needs it. Number 65 gives
// "ERROR #65 : Divide by zero".
std::string errorLine(unsigned number)
{
    const char *text = errorText(number);
    // Appending a null pointer to a std::string is undefined, hence the empty text for a number
    // without an entry: 120 gives "ERROR #120 : ", with the space kept at the end.
    return "ERROR #" + std::to_string(number) + " : " + (text ? text : "");
}

} // namespace qvx::watch
