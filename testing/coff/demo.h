// The standard demo debug files: one small PIC16F877A program, main.c and util.c, compiled
// (as far as tests need) into demo.cof, demo.cod, demo.lst and demo.hex. writeDemoFiles puts
// them, with both sources, into a folder. The watch library's, the driver's and the debugger
// front end's tests all read these files, so what they hold is listed here, in one place, and
// the builders in demo.cpp make both debug files from these tables alone.
//
// Code addresses are word addresses (the PIC16 program counter); COFF raw data and the HEX
// file hold each word low byte first at byte address 2 * word. Variables lie in 0x20-0x7F.
//
// demo.cof: sections .code (the program, 16 line numbers, 2 relocations at byte addresses)
// and .udata (0x20-0x4F, no file data); the symbols of kCoffSymbol below; the markers
// (pointer 16 bits, case-sensitive, short 1, int 8, long 16); the extension with one list line
// per code word and the five function entries; the embedded table of kSymbols where the
// reader stops. demo.cod: one directory with the line records of kListing, the long-symbol
// names of kSymbols, the source file names, the code, and the maker's records in this order,
// each in a debug-message block of its own: header, file names 0x0100-0x0101, scopes
// 0x0200-0x0201, symbols 0x0300-0x0302 (13 a record), #defines 0x0400-0x0401, function
// entries 0x0500 (8 bytes: f, main) and 0x0501 (12 bytes: isr, @MUL88, scale).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/coff/watchsymbol.h"

namespace qvx::test::demo {

inline constexpr const char *kCofName = "demo.cof";
inline constexpr const char *kCodName = "demo.cod";
inline constexpr const char *kLstName = "demo.lst";
inline constexpr const char *kHexName = "demo.hex";
inline constexpr const char *kHexComment = ";PIC16F877A"; // the HEX file's first line
inline constexpr const char *kProcessor = "PIC16F877A";
inline constexpr std::uint32_t kProcType = 0x877A; // COFF proc_type = the device number

// Source files: number 0 main.c, number 1 util.c (COD file numbers and list order).
inline constexpr std::array<const char *, 2> kSourceNames = {"main.c", "util.c"};
inline constexpr auto kMainLines = std::to_array<std::string_view>({
    "#include <16F877A.h>",            // 1
    "#define LIMIT 10",                 // 2
    "#define SQR(x) ((x)*(x))",         // 3
    "",                                 // 4
    "struct flags_t {",                 // 5
    "   int1 ready;",                   // 6
    "   int8 mode : 3;",                // 7
    "   int8 count;",                   // 8
    "};",                               // 9
    "union word_t {",                   // 10
    "   int16 w;",                      // 11
    "   int8 b[2];",                    // 12
    "};",                               // 13
    "enum colour_t { RED, GREEN = 5, BLUE };", // 14
    "",                                 // 15
    "int1 g_bit;",                      // 16
    "int8 g_u8;",                       // 17
    "signed int8 g_s8;",                // 18
    "int16 g_u16;",                     // 19
    "signed int16 g_s16;",              // 20
    "int32 g_u32;",                     // 21
    "signed int32 g_s32;",              // 22
    "float g_float;",                   // 23
    "struct flags_t g_flags;",          // 24
    "union word_t g_word;",             // 25
    "enum colour_t g_colour;",          // 26
    "char g_text[3] = \"hi\";",         // 27
    "int8 g_table[4];",                 // 28
    "int8 g_grid[2][3];",               // 29
    "int8 *g_ptr;",                     // 30
    "",                                 // 31
    "int8 f(int8 a, int8 b)",           // 32
    "{",                                // 33
    "   static int8 calls;",            // 34
    "   int8 sum;",                     // 35
    "   calls++;",                      // 36
    "   sum = a + b;",                  // 37
    "   return sum * b;",               // 38
    "}",                                // 39
    "",                                 // 40
    "#int_timer1",                      // 41
    "void isr(void)",                   // 42
    "{",                                // 43
    "   g_u16++;",                      // 44
    "}",                                // 45
    "",                                 // 46
    "void main(void)",                  // 47
    "{",                                // 48
    "   int8 i;",                       // 49
    "   g_ptr = &g_u8;",                // 50
    "   for (i = 0; i < LIMIT; i++)",   // 51
    "      g_u8 = f(i, SQR(2));",       // 52
    "   g_s16 = scale(g_u8);",          // 53
    "   while (1)",                     // 54
    "      ;",                          // 55
    "}",                                // 56
});
inline constexpr auto kUtilLines = std::to_array<std::string_view>({
    "signed int16 scale(int8 &value)", // 1
    "{",                               // 2
    "   int8 twice;",                  // 3
    "   twice = value * 2;",           // 4
    "   return twice;",                // 5
    "}",                               // 6
});

// #defines: the COD 0x04xx lines and the COFF class-201 symbols (name, string-table body).
struct Define {
    const char *name;
    const char *coffBody; // COFF: n_value points at this text
    const char *codLine;  // COD: the record's text
};
inline constexpr auto kDefines = std::to_array<Define>({
    {"LIMIT", "10", "LIMIT 10"},
    {"SQR", "(x) ((x)*(x))", "SQR(x) ((x)*(x))"},
});

// Type settings: case-sensitive, 16-bit pointers, short 1 bit, int 8 bits, long 16 bits.
// COD header: case flag, pointer bits, the tokens of short, int and long (11, 9, 10).
inline constexpr std::uint8_t kCodTypeSettings[5] = {1, 16, 11, 9, 10};
inline constexpr char kCodVersion = '2';
inline constexpr std::uint32_t kDebuggerIoA = 0x70;
inline constexpr std::uint32_t kDebuggerIoB = 0x71;

// The watch symbol table: the COFF file's embedded table and the COD 0x03xx records hold these
// entries in this order, with ids from 24 (kSymbols[i] is id 24 + i).
enum SymbolId : std::uint16_t {
    kFlagsT = 24, kReady, kMode, kCount, kWordT, kW, kB, kColourT, kRed, kGreen, kBlue,
    kGBit, kGU8, kGS8, kGU16, kGS16, kGU32, kGS32, kGFloat, kGFlags, kGWord, kGColour, kGText,
    kGTable, kGGrid, kGGridDim2, kGPtr, kF, kA, kBArg, kCalls, kSum, kIsr, kMain, kI, kScale,
    kValue, kTwice, kMul88,
};
inline constexpr std::uint16_t kNoAddress = 0xFFFF;
// name, scope, parent, type, dimension, location, size (bits), class, flags
inline constexpr auto kSymbols = std::to_array<WatchSymbol>({
    {"flags_t", 0, 0, 0, 0, kNoAddress, 16, kClassStruct, 0},
    {"ready", 0, kFlagsT, 1, 0, 0, 1, kClassMember, 0},
    {"mode", 0, kFlagsT, 3, 0, 1, 3, kClassMember, 0},
    {"count", 0, kFlagsT, 8, 0, 8, 8, kClassMember, 0},
    {"word_t", 0, 0, 0, 0, kNoAddress, 16, kClassUnion, 0},
    {"w", 0, kWordT, 10, 0, 0, 16, kClassMember, 0},
    {"b", 0, kWordT, 8, 2, 0, 16, kClassMember, kFlagArray},
    {"colour_t", 0, 0, 8, 0, kNoAddress, 8, kClassTypedef, kFlagEnum},
    {"RED", 0, kColourT, 8, 0, 0, 8, kClassMember, 0},
    {"GREEN", 0, kColourT, 8, 0, 5, 8, kClassMember, 0},
    {"BLUE", 0, kColourT, 8, 0, 6, 8, kClassMember, 0},
    {"g_bit", 0, 0, 1, 0, 0x20, 1, kClassVariable, 0},
    {"g_u8", 0, 0, 8, 0, 0x21, 8, kClassVariable, 0},
    {"g_s8", 0, 0, 9, 0, 0x22, 8, kClassVariable, 0},
    {"g_u16", 0, 0, 10, 0, 0x23, 16, kClassVariable, 0},
    {"g_s16", 0, 0, 11, 0, 0x25, 16, kClassVariable, 0},
    {"g_u32", 0, 0, 12, 0, 0x27, 32, kClassVariable, 0},
    {"g_s32", 0, 0, 13, 0, 0x2B, 32, kClassVariable, 0},
    {"g_float", 0, 0, 14, 0, 0x2F, 32, kClassVariable, 0},
    {"g_flags", 0, 0, kFlagsT, 0, 0x33, 16, kClassVariable, 0},
    {"g_word", 0, 0, kWordT, 0, 0x35, 16, kClassVariable, 0},
    {"g_colour", 0, 0, kColourT, 0, 0x37, 8, kClassVariable, 0},
    {"g_text", 0, 0, 8, 3, 0x38, 24, kClassVariable, kFlagArray | kFlagCharacter},
    {"g_table", 0, 0, 8, 4, 0x3B, 32, kClassVariable, kFlagArray},
    {"g_grid", 0, 0, 8, 2, 0x3F, 48, kClassVariable, kFlagArray},
    {"g_grid", 0, 0, 8, 3, kNoAddress, 0, kClassDimension, 0}, // second dimension of g_grid
    {"g_ptr", 0, 0, 8, 0, 0x45, 16, kClassVariable, kFlagPointer},
    {"f", 0, 0, 8, 0, kNoAddress, 0, kClassFunction, 0},
    {"a", kF, 0, 8, 0, 0x47, 8, kClassAuto, 0},
    {"b", kF, 0, 8, 0, 0x48, 8, kClassAuto, 0},
    {"calls", kF, 0, 8, 0, 0x49, 8, kClassVariable, 0}, // static local
    {"sum", kF, 0, 8, 0, 0x4A, 8, kClassAuto, 0},
    {"isr", 0, 0, 23, 0, kNoAddress, 0, kClassFunction, 0},
    {"main", 0, 0, 23, 0, kNoAddress, 0, kClassFunction, 0},
    {"i", kMain, 0, 8, 0, 0x4B, 8, kClassAuto, 0},
    {"scale", 0, 0, 11, 0, kNoAddress, 0, kClassFunction, 0},
    {"value", kScale, 0, 8, 0, 0x4C, 8, kClassAuto, kFlagReference}, // holds &object (2 bytes)
    {"twice", kScale, 0, 8, 0, 0x4E, 8, kClassAuto, 0},
    {"@MUL88", 0, 0, 8, 0, kNoAddress, 0, kClassFunction, 0},
});

// Functions: address ranges (inclusive), their source and their relations. The COD function
// entries carry relation = parent id | 0x2000 (interrupt) | 0x4000 (goto from parent) |
// 0x8000 (nested); the COFF extension's f_type is 3 F_ISR, 2 F_GOTOFROM, 1 F_INLINEDIN.
struct Function {
    const char *name;
    std::uint16_t id;
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t relation; // COD relation word
    std::uint8_t coffType;  // extension f_type
    const char *parent;     // "" none
    std::uint32_t coffSymbol; // COFF symbol index of the function symbol
};
inline constexpr auto kFunctions = std::to_array<Function>({
    {"f", kF, 0x01C, 0x024, 0, 0, "", 52},
    {"isr", kIsr, 0x004, 0x00F, 0x2000, 3, "", 62},
    {"main", kMain, 0x025, 0x045, 0, 0, "", 68},
    {"@MUL88", kMul88, 0x010, 0x01B, 0x4000 | kF, 2, "f", 79},
    {"scale", kScale, 0x03D, 0x042, 0x8000 | kMain, 1, "main", 87},
});

// The program: every code word in address order with its list-file text.
struct CodeWord {
    std::uint16_t word;
    const char *text;
};
inline constexpr auto kCode = std::to_array<CodeWord>({
    {0x3000, "MOVLW  00"},     {0x008A, "MOVWF  0A"},     {0x2825, "GOTO   025"},
    {0x0000, "NOP"},           {0x00FF, "MOVWF  7F"},     {0x0E03, "SWAPF  03,W"},
    {0x00FE, "MOVWF  7E"},     {0x0AA3, "INCF   23,F"},   {0x1903, "BTFSC  03.2"},
    {0x0AA4, "INCF   24,F"},   {0x100C, "BCF    0C.0"},   {0x0E7E, "SWAPF  7E,W"},
    {0x0083, "MOVWF  03"},     {0x0EFF, "SWAPF  7F,F"},   {0x0E7F, "SWAPF  7F,W"},
    {0x0009, "RETFIE"},        {0x01F8, "CLRF   78"},     {0x0877, "MOVF   77,W"},
    {0x1C76, "BTFSS  76.0"},   {0x2815, "GOTO   015"},    {0x07F8, "ADDWF  78,F"},
    {0x0CF6, "RRF    76,F"},   {0x0DF7, "RLF    77,F"},   {0x08F6, "MOVF   76,F"},
    {0x1D03, "BTFSS  03.2"},   {0x2811, "GOTO   011"},    {0x0878, "MOVF   78,W"},
    {0x0008, "RETURN"},        {0x0AC9, "INCF   49,F"},   {0x0848, "MOVF   48,W"},
    {0x0747, "ADDWF  47,W"},   {0x00CA, "MOVWF  4A"},     {0x084A, "MOVF   4A,W"},
    {0x00F6, "MOVWF  76"},     {0x0848, "MOVF   48,W"},   {0x00F7, "MOVWF  77"},
    {0x2810, "GOTO   010"},    {0x3068, "MOVLW  68"},     {0x00B8, "MOVWF  38"},
    {0x3069, "MOVLW  69"},     {0x00B9, "MOVWF  39"},     {0x01BA, "CLRF   3A"},
    {0x3021, "MOVLW  21"},     {0x00C5, "MOVWF  45"},     {0x01C6, "CLRF   46"},
    {0x01CB, "CLRF   4B"},     {0x084B, "MOVF   4B,W"},   {0x3C09, "SUBLW  09"},
    {0x1C03, "BTFSS  03.0"},   {0x283A, "GOTO   03A"},    {0x084B, "MOVF   4B,W"},
    {0x00C7, "MOVWF  47"},     {0x3004, "MOVLW  04"},     {0x00C8, "MOVWF  48"},
    {0x201C, "CALL   01C"},    {0x00A1, "MOVWF  21"},     {0x0ACB, "INCF   4B,F"},
    {0x282E, "GOTO   02E"},    {0x3021, "MOVLW  21"},     {0x00CC, "MOVWF  4C"},
    {0x01CD, "CLRF   4D"},     {0x084C, "MOVF   4C,W"},   {0x0084, "MOVWF  04"},
    {0x1003, "BCF    03.0"},   {0x0D00, "RLF    00,W"},   {0x00CE, "MOVWF  4E"},
    {0x084E, "MOVF   4E,W"},   {0x00A5, "MOVWF  25"},     {0x01A6, "CLRF   26"},
    {0x2845, "GOTO   045"},
});

// The list file, row by row. Text rows open it (they carry no code); a Source row lists source
// lines first..last; a Code row lists the words first..last, one list line each; SourceNoList
// is a source line whose code follows without a list line of its own; Skipped is in the COD
// line table only (flags 0x86). The COD line records, the COFF line numbers and the COFF
// list-line entries all come from these rows.
enum class Row { Text, Source, SourceNoList, Skipped, Code };
struct ListingRow {
    Row kind;
    std::uint8_t file = 0;        // Source rows
    std::uint16_t first = 0;      // first line, or first address
    std::uint16_t last = 0;       // last line, or last address
    const char *text = "";        // Text rows
};
inline constexpr auto kListing = std::to_array<ListingRow>({
    {Row::Text, 0, 0, 0, "QVX C Compiler, list file demo.lst"},
    {Row::Text, 0, 0, 0, "               ROM used: 70 words (1%)"},
    {Row::Text, 0, 0, 0, "               RAM used: 48 bytes (13%)"},
    {Row::Text, 0, 0, 0, ""},
    {Row::Code, 0, 0x000, 0x003}, // reset vector
    {Row::Source, 0, 2, 31},
    {Row::Source, 0, 41, 42},
    {Row::Source, 0, 43, 43}, {Row::Code, 0, 0x004, 0x006},
    {Row::Source, 0, 44, 44}, {Row::Code, 0, 0x007, 0x009},
    {Row::Source, 0, 45, 45}, {Row::Code, 0, 0x00A, 0x00F},
    {Row::Code, 0, 0x010, 0x01B}, // @MUL88
    {Row::Source, 0, 32, 35},
    {Row::Source, 0, 36, 36}, {Row::Code, 0, 0x01C, 0x01C},
    {Row::Source, 0, 37, 37}, {Row::Code, 0, 0x01D, 0x01F},
    {Row::Source, 0, 38, 38}, {Row::Code, 0, 0x020, 0x024},
    {Row::Source, 0, 39, 39},
    {Row::Source, 0, 47, 47}, {Row::Code, 0, 0x025, 0x029},
    {Row::Source, 0, 48, 49},
    {Row::Source, 0, 50, 50}, {Row::Code, 0, 0x02A, 0x02C},
    {Row::Source, 0, 51, 51}, {Row::Code, 0, 0x02D, 0x031},
    {Row::Source, 0, 52, 52}, {Row::Code, 0, 0x032, 0x037},
    {Row::SourceNoList, 0, 51, 51}, {Row::Code, 0, 0x038, 0x039},
    {Row::Source, 0, 53, 53}, {Row::Code, 0, 0x03A, 0x03C},
    {Row::Source, 1, 1, 3},
    {Row::Source, 1, 4, 4}, {Row::Code, 0, 0x03D, 0x041},
    {Row::Source, 1, 5, 5}, {Row::Code, 0, 0x042, 0x042},
    {Row::Source, 1, 6, 6},
    {Row::SourceNoList, 0, 53, 53}, {Row::Code, 0, 0x043, 0x044},
    {Row::Source, 0, 54, 54}, {Row::Code, 0, 0x045, 0x045},
    {Row::Source, 0, 55, 56},
    {Row::Skipped, 0, 1, 1},
});

// A source line with code: (file, line) starts at address. Two entries for main.c line 51
// (0x02D, 0x038) and 53 (0x03A, 0x043): the lower address is the line's.
struct LineAddress {
    std::uint8_t file;
    std::uint16_t line;
    std::uint16_t address;
};
// In address order; derived from kListing (a test checks that).
inline constexpr auto kLineMap = std::to_array<LineAddress>({
    {0, 43, 0x004}, {0, 44, 0x007}, {0, 45, 0x00A}, {0, 36, 0x01C}, {0, 37, 0x01D},
    {0, 38, 0x020}, {0, 47, 0x025}, {0, 50, 0x02A}, {0, 51, 0x02D}, {0, 52, 0x032},
    {0, 51, 0x038}, {0, 53, 0x03A}, {1, 4, 0x03D}, {1, 5, 0x042}, {0, 53, 0x043},
    {0, 54, 0x045},
});

// COD scope pairs (function id, line) per file number.
inline const std::vector<std::pair<std::uint16_t, std::uint16_t>> kMainScopes = {
    {0, 0}, {kF, 31}, {0, 39}, {kIsr, 41}, {0, 45}, {kMain, 46}, {0, 56}};
inline const std::vector<std::pair<std::uint16_t, std::uint16_t>> kUtilScopes = {{kScale, 0}};

// COFF symbol table indexes (auxiliary entries follow each symbol that has them).
enum CoffSymbol : std::uint32_t {
    kCoffFileMain = 0,  // .file main.c, aux File
    kCoffCode = 2,      // .code section symbol, aux Scn
    kCoffUdata = 4,     // .udata, aux Scn
    kCoffFlagsT = 6,    // struct tag, aux Tag; members ready (8, Field), mode (10, Field), count 12
    kCoffFlagsEos = 13, // .eos, aux Eos
    kCoffWordT = 15,    // union tag; w 17, b 18 (aux Arr); .eos 20
    kCoffColourT = 22,  // enum tag; RED 24, GREEN 25, BLUE 26; .eos 27
    kCoffGBit = 29,     // then g_u8 30, g_s8 31 (aux FixedPt), g_u16 33, g_s16 34, g_u32 35,
                        // g_s32 36, g_float 37, g_flags 38 (aux Var), g_word 40, g_colour 42,
                        // g_text 44 (aux Arr), g_table 46 (aux Arr)
    kCoffGGrid = 48,    // aux Arr at 49 and a second auxiliary entry at 50 (stored as 255)
    kCoffGPtr = 51,
    kCoffF = 52,        // aux Fcn 53; .bf 54; a 56, b 57, calls 58, sum 59; .ef 60
    kCoffIsr = 62,      // .bf 64, .ef 66
    kCoffMain = 68,     // .bf 70, i 72, .bb 73, .eb 75, .ef 77
    kCoffMul88 = 79,    // .bf 81, .ef 83
    kCoffFileUtil = 85, // .file util.c
    kCoffScale = 87,    // .bf 89, value 91, twice 92, .ef 93
    kCoffMarkers = 95,  // .qvxptr 16, .qvxcase 1, .qvx_short 1, .qvx_int 8, .qvx_long 16,
                        // .qvxext (100)
    kCoffDefines = 101, // LIMIT 101, SQR 102
    kCoffSymbolCount = 103,
};

// The RAM the tests give the target: every global and local with a known value (g_bit 1,
// g_u8 200, g_s8 -5, g_u16 0x1234, g_s16 -300, g_u32 0x12345678, g_s32 -100000, g_float 1.5,
// g_flags {1, 5, 7}, g_word.w 0xABCD, g_colour GREEN, g_text "hi", g_table {1, 2, 3, 4},
// g_grid {{10, 11, 12}, {20, 21, 22}}, g_ptr &g_u8; a 3, b 4, calls 2, sum 7, i 1,
// value &g_u8, twice 0x90). Index = file register address 0x00-0x7F.
std::array<std::uint8_t, 0x80> demoRam();

// The files' content.
std::vector<std::uint8_t> demoCof();
std::vector<std::uint8_t> demoCod();
std::string demoLst();
std::string demoHex();
std::string sourceText(std::size_t file); // 0 main.c, 1 util.c; LF line ends
// The list-file line number of each code address (0 when the word has none).
std::array<std::uint32_t, kCode.size()> listLineOfAddress();

// Writes demo.cof, demo.cod, demo.lst, demo.hex, main.c and util.c into folder (which must
// exist).
void writeDemoFiles(const std::filesystem::path &folder);

} // namespace qvx::test::demo
