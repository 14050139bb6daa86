// The dsPIC/PIC24 decoder against a table of hand-encoded words: the words follow the published
// dsPIC30F/33F and PIC24 encodings (the assembler form is on each row), the texts follow the
// decoder's text rules. No independent 24-bit disassembler is packaged, so the table is the peer.
#include "common/disasm/disasm.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct DsPicRow {
    const char *key;                  // class/sub-code of the class table the row stands for
    const char *name;
    std::vector<std::uint32_t> words; // decoded in turn at address, address + 1, ...
    std::uint32_t address;
    const char *text;                 // of the last word; the ones before it give ""
};

void PrintTo(const DsPicRow &row, std::ostream *out)
{
    *out << row.name;
}

const DsPicRow kDsPicRows[] = {
    // --- class 0000: branches, calls, returns, repeat; two-word CALL, GOTO and DO
    // nop
    {"0000/0000", "NopWithoutPending", {0x000000}, 0x200, "NOP      0000"},
    // second word alone
    {"0000/0000", "SecondWordWithoutPending", {0x00ABCD}, 0x200, "NOP      ABCD"},
    // call W3
    {"0000/0001", "CallWn", {0x010003}, 0x200, "CALL     W3"},
    // rcall W7
    {"0000/0001", "RcallWn", {0x012007}, 0x200, "RCALL    W7"},
    // goto W11
    {"0000/0001", "GotoWn", {0x01400B}, 0x200, "GOTO     W11"},
    // bra W15
    {"0000/0001", "BraWn", {0x01600F}, 0x200, "BRA      W15"},
    // bits 15-12 = 1
    {"0000/0001", "ComputedOther", {0x011003}, 0x200, "Unknown: 0000 ???? xxxx xxxx xxxx xxxx"},
    // call 0x10100
    {"0000/0010", "CallPair", {0x020100, 0x000001}, 0x200, "CALL     010100"},
    // call 0x7FFFFE, unused bits set
    {"0000/0010", "CallHighest", {0x02FFFF, 0x00FF7F}, 0x200, "CALL     7FFFFE"},
    // goto 0x21234
    {"0000/0100", "GotoPair", {0x041234, 0x000002}, 0x200, "GOTO     021234"},
    // do #0x3FFF, +0x10
    {"0000/1000", "DoLiteral", {0x083FFF, 0x000010}, 0x200, "DO       #3FFF,000424"},
    // do w5, offset -2
    {"0000/1000", "DoRegister", {0x088005, 0x00FFFE}, 0x200, "DO       W5,000400"},
    // retlw #0x3F,w3
    {"0000/0101", "Retlw", {0x0503F3}, 0x200, "RETLW    #3F, W3"},
    // retlw.b #0,w10
    {"0000/0101", "RetlwByte", {0x05400A}, 0x200, "RETLW.B  #0, W10"},
    // return
    {"0000/0110", "Return", {0x060000}, 0x200, "RETURN   "},
    // retfie
    {"0000/0110", "Retfie", {0x064000}, 0x200, "RETFIE   "},
    // bits 15-12 = 2
    {"0000/0110", "ReturnOther", {0x062000}, 0x200, "Unknown: 0000 ???? xxxx xxxx xxxx xxxx"},
    // rcall +0x10
    {"0000/0111", "RcallForward", {0x070010}, 0x200, "RCALL    000422"},
    // rcall -0x10
    {"0000/0111", "RcallBack", {0x07FFF0}, 0x200, "RCALL    0003E2"},
    // repeat #0x3FFF
    {"0000/1001", "RepeatLiteral", {0x093FFF}, 0x200, "REPEAT   #3FFF"},
    // repeat #9
    {"0000/1001", "RepeatSmall", {0x090009}, 0x200, "REPEAT   #9"},
    // repeat w14
    {"0000/1001", "RepeatRegister", {0x09800E}, 0x200, "REPEAT   W14"},
    // bra oa, +1
    {"0000/1100", "BraOA", {0x0C0001}, 0x200, "BRA      OA,000404"},
    // bra ob, +1
    {"0000/1101", "BraOB", {0x0D0001}, 0x200, "BRA      OB,000404"},
    // bra sa, +1
    {"0000/1110", "BraSA", {0x0E0001}, 0x200, "BRA      SA,000404"},
    // bra sb, +1
    {"0000/1111", "BraSB", {0x0F0001}, 0x200, "BRA      SB,000404"},
    // sub-code 0011
    {"0000/other", "Sub3", {0x031234}, 0x200, "Unknown: 0000 ???? xxxx xxxx xxxx xxxx"},
    // sub-code 1010
    {"0000/other", "SubA", {0x0A1234}, 0x200, "Unknown: 0000 ???? xxxx xxxx xxxx xxxx"},
    // sub-code 1011
    {"0000/other", "SubB", {0x0B1234}, 0x200, "Unknown: 0000 ???? xxxx xxxx xxxx xxxx"},
    // --- class 0001: SUBR, SUBBR
    // subr w2,w1,w3
    {"0001/0", "Subr", {0x110181}, 0x200, "SUBR     W2,W1,W3"},
    // subbr.b w15,#0x1F,[w0++]
    {"0001/1", "SubbrByteLiteral", {0x1FD87F}, 0x200, "SUBBR.B  W15,#1F,[W0++]"},
    // --- class 0010: MOV #lit16
    // mov #0xFFFF,w7
    {"0010", "MovLiteral16", {0x2FFFF7}, 0x200, "MOV      #FFFF,W7"},
    // mov #0xA0,w0
    {"0010", "MovLiteralSmall", {0x200A00}, 0x200, "MOV      #0A0,W0"},
    // --- class 0011: BRA on conditions
    // bra ov, -1
    {"0011/0000", "BraOV", {0x30FFFF}, 0x200, "BRA      OV,000400"},
    // bra c, -1
    {"0011/0001", "BraC", {0x31FFFF}, 0x200, "BRA      C,000400"},
    // bra z, -1
    {"0011/0010", "BraZ", {0x32FFFF}, 0x200, "BRA      Z,000400"},
    // bra n, -1
    {"0011/0011", "BraN", {0x33FFFF}, 0x200, "BRA      N,000400"},
    // bra le, -1
    {"0011/0100", "BraLE", {0x34FFFF}, 0x200, "BRA      LE,000400"},
    // bra lt, -1
    {"0011/0101", "BraLT", {0x35FFFF}, 0x200, "BRA      LT,000400"},
    // bra leu, -1
    {"0011/0110", "BraLEU", {0x36FFFF}, 0x200, "BRA      LEU,000400"},
    // bra , -1
    {"0011/0111", "BraAlways", {0x37FFFF}, 0x200, "BRA      000400"},
    // bra nov, -1
    {"0011/1000", "BraNOV", {0x38FFFF}, 0x200, "BRA      NOV,000400"},
    // bra nc, -1
    {"0011/1001", "BraNC", {0x39FFFF}, 0x200, "BRA      NC,000400"},
    // bra nz, -1
    {"0011/1010", "BraNZ", {0x3AFFFF}, 0x200, "BRA      NZ,000400"},
    // bra nn, -1
    {"0011/1011", "BraNN", {0x3BFFFF}, 0x200, "BRA      NN,000400"},
    // bra gt, -1
    {"0011/1100", "BraGT", {0x3CFFFF}, 0x200, "BRA      GT,000400"},
    // bra ge, -1
    {"0011/1101", "BraGE", {0x3DFFFF}, 0x200, "BRA      GE,000400"},
    // bra gtu, -1
    {"0011/1110", "BraGTU", {0x3EFFFF}, 0x200, "BRA      GTU,000400"},
    // condition 1111
    {"0011/1111", "BraReserved", {0x3F0000}, 0x200, "Unknown: 0011 ???? xxxx xxxx xxxx xxxx"},
    // bra -3 at address 0
    {"0011/0111", "BraAtZeroWraps", {0x37FFFD}, 0x0, "BRA      7FFFFC"},
    // --- classes 0100 to 0111: three-operand forms; MOV Ws,Wd
    // add w1,[--w3],[++w2]
    {"0100/0", "Add", {0x40A943}, 0x200, "ADD      W1,[--W3],[++W2]"},
    // addc w4,#5,[w4]
    {"0100/1", "AddcWbLiteral", {0x4A0A65}, 0x200, "ADDC     W4,#5,[W4]"},
    // sub.b w6,[w7--],[w6--]
    {"0101/0", "SubByte", {0x535327}, 0x200, "SUB.B    W6,[W7--],[W6--]"},
    // subb w0,[w0],w0
    {"0101/1", "Subb", {0x580010}, 0x200, "SUBB     W0,[W0],W0"},
    // and w8,w10,w9
    {"0110/0", "And", {0x64048A}, 0x200, "AND      W8,W10,W9"},
    // xor w8,#0x10,w9
    {"0110/1", "XorWbLiteral", {0x6C04F0}, 0x200, "XOR      W8,#10,W9"},
    // ior w12,[w14++],w13
    {"0111/0", "Ior", {0x7606BE}, 0x200, "IOR      W12,[W14++],W13"},
    // mov w1,[--w15]
    {"0111/1", "MovWsWd", {0x782781}, 0x200, "MOV      W1,[--W15]"},
    // mov.b [++w1],w2
    {"0111/1", "MovByte", {0x784151}, 0x200, "MOV.B    [++W1],W2"},
    // modes 6 and 7 of MOV are the register offset, Wb in bits 18-15
    // mov [w1+w0],[w2+w0]
    {"0111/1", "MovWsModeSixAndSeven", {0x783171}, 0x200, "MOV      [W1 + W0],[W2 + W0]"},
    // mov [w1+w2],w3
    {"0111/1", "MovFromRegisterOffset", {0x7901E1}, 0x200, "MOV      [W1 + W2],W3"},
    // mov.b w3,[w4+w5]
    {"0111/1", "MovToRegisterOffsetByte", {0x7AFA03}, 0x200, "MOV.B    W3,[W4 + W5]"},
    // mov [w15+w15],[w14+w15]
    {"0111/1", "MovRegisterOffsetBoth", {0x7FB77F}, 0x200, "MOV      [W15 + W15],[W14 + W15]"},
    // --- class 1000: MOV f,Wn and MOV Wn,f
    // mov 0x800,w3
    {"1000/0", "MovFileToW", {0x804003}, 0x200, "MOV      0800,W3"},
    // mov w15,0xFFFE
    {"1000/1", "MovWToFile", {0x8FFFFF}, 0x200, "MOV      W15,FFFE"},
    // --- class 1001: MOV with an offset, in bytes for .B and in words otherwise
    // mov [w1+0x10],w2
    {"1001/0", "MovFromOffset", {0x900901}, 0x200, "MOV      [W1 + 010],W2"},
    // mov [w1-2],w2
    {"1001/0", "MovFromNegativeOffset", {0x97B971}, 0x200, "MOV      [W1 + -002],W2"},
    // mov [w1-0x400],w2
    {"1001/0", "MovFromLowestOffset", {0x940101}, 0x200, "MOV      [W1 + -400],W2"},
    // mov.b w3,[w14+0x1FF]
    {"1001/1", "MovToOffsetByte", {0x9BFF73}, 0x200, "MOV.B    W3,[W14 + 1FF]"},
    // mov.b w3,[w14-0x1F]
    {"1001/1", "MovToNegativeOffsetByte", {0x9FE713}, 0x200, "MOV.B    W3,[W14 + -01F]"},
    // --- class 1010: bit operations
    // bset w2,#15
    {"1010/0000", "BsetWs", {0xA0F002}, 0x200, "BSET     W2,#F"},
    // bset.b [w2],#7
    {"1010/0000", "BsetWsByte", {0xA07412}, 0x200, "BSET.B   [W2],#7"},
    // bclr [w4++],#3
    {"1010/0001", "BclrWs", {0xA13034}, 0x200, "BCLR     [W4++],#3"},
    // btg w5,#10
    {"1010/0010", "BtgWs", {0xA2A005}, 0x200, "BTG      W5,#A"},
    // btst.c w5,#1
    {"1010/0011", "BtstCarryWs", {0xA31005}, 0x200, "BTST.C   W5,#1"},
    // btst.z w5,#1
    {"1010/0011", "BtstZeroWs", {0xA31805}, 0x200, "BTST.Z   W5,#1"},
    // btsts.c [w6--],#12
    {"1010/0100", "BtstsCarryWs", {0xA4C026}, 0x200, "BTSTS.C  [W6--],#C"},
    // btsts.z [w6--],#12
    {"1010/0100", "BtstsZeroWs", {0xA4C826}, 0x200, "BTSTS.Z  [W6--],#C"},
    // Wb of BTST Ws,Wb and BSW sits in bits 14-11, beside the Z bit (15)
    // btst.c w1,w9
    {"1010/0101", "BtstCarryWsWb", {0xA54801}, 0x200, "BTST.C   W1,W9"},
    // btst.z [w1],w2
    {"1010/0101", "BtstZeroWsWb", {0xA59011}, 0x200, "BTST.Z   [W1],W2"},
    // btss w0,#0
    {"1010/0110", "BtssWs", {0xA60000}, 0x200, "BTSS     W0,#0"},
    // btsc [--w7],#8
    {"1010/0111", "BtscWs", {0xA78047}, 0x200, "BTSC     [--W7],#8"},
    // bset.b 0x801,#5
    {"1010/1000", "BsetFile", {0xA8A801}, 0x200, "BSET.B   0801,#5"},
    // bclr.b 0x1FFF,#0
    {"1010/1001", "BclrFile", {0xA91FFF}, 0x200, "BCLR.B   1FFF,#0"},
    // btg.b 0,#7
    {"1010/1010", "BtgFile", {0xAAE000}, 0x200, "BTG.B    0000,#7"},
    // btst.b 0x42,#1
    {"1010/1011", "BtstFile", {0xAB2042}, 0x200, "BTST.B   0042,#1"},
    // btsts.b 0x43,#2
    {"1010/1100", "BtstsFile", {0xAC4043}, 0x200, "BTSTS.B  0x0043,#2"},
    // bsw.c w4,w3
    {"1010/1101", "BswCarry", {0xAD1804}, 0x200, "BSW.C    W4,W3"},
    // bsw.z [w4++],w3
    {"1010/1101", "BswZero", {0xAD9834}, 0x200, "BSW.Z    [W4++],W3"},
    // btss.b 0x1000,#6
    {"1010/1110", "BtssFile", {0xAED000}, 0x200, "BTSS.B   1000,#6"},
    // btsc.b 0xFFF,#4
    {"1010/1111", "BtscFile", {0xAF8FFF}, 0x200, "BTSC.B   0FFF,#4"},
    // --- class 1011: literal and file forms, multiplies, table access
    // add #0x3FF,w1
    {"1011/0000", "AddLiteral", {0xB03FF1}, 0x200, "ADD      #3FF,W1"},
    // addc.b #0xFF,w2
    {"1011/0000", "AddcLiteralByte", {0xB0CFF2}, 0x200, "ADDC.B   #0FF,W2"},
    // sub #1,w3
    {"1011/0001", "SubLiteral", {0xB10013}, 0x200, "SUB      #1,W3"},
    // subb #0x20,w3
    {"1011/0001", "SubbLiteral", {0xB18203}, 0x200, "SUBB     #20,W3"},
    // and #0xF,w4
    {"1011/0010", "AndLiteral", {0xB200F4}, 0x200, "AND      #0F,W4"},
    // xor #0x100,w4
    {"1011/0010", "XorLiteral", {0xB29004}, 0x200, "XOR      #100,W4"},
    // ior.b #0x80,w5
    {"1011/0011", "IorLiteralByte", {0xB34805}, 0x200, "IOR.B    #80,W5"},
    // mov.b #0xAB,w6
    {"1011/0011", "MovByteLiteral", {0xB3CAB6}, 0x200, "MOV.B    #0AB,W6"},
    // add 0x802,wreg
    {"1011/0100", "AddFileToW0", {0xB40802}, 0x200, "ADD      0802,W0"},
    // addc.b 0x802
    {"1011/0100", "AddcFileByte", {0xB4E802}, 0x200, "ADDC.B   0802"},
    // sub 0x1FFE
    {"1011/0101", "SubFile", {0xB53FFE}, 0x200, "SUB      1FFE"},
    // subb 0x10,wreg
    {"1011/0101", "SubbFileToW0", {0xB58010}, 0x200, "SUBB     0010,W0"},
    // and 0x20
    {"1011/0110", "AndFile", {0xB62020}, 0x200, "AND      0020"},
    // xor 0x20,wreg
    {"1011/0110", "XorFileToW0", {0xB68020}, 0x200, "XOR      0020,W0"},
    // ior 0x30
    {"1011/0111", "IorFile", {0xB72030}, 0x200, "IOR      0030"},
    // ior.b 0x31,wreg
    {"1011/0111", "IorFileByteToW0", {0xB74031}, 0x200, "IOR.B    0031,W0"},
    // mov wreg,0x800
    {"1011/0111", "MovW0ToFile", {0xB7A800}, 0x200, "MOV      W0,0800"},
    // mov.b wreg,0x801
    {"1011/0111", "MovW0ToFileByte", {0xB7E801}, 0x200, "MOV.B    W0,0801"},
    // mul.uu w4,w5,w8
    {"1011/1000", "MulUU", {0xB82405}, 0x200, "MUL.UU   W4,W5,W8"},
    // mul.uu w15,#0x1F,w14
    {"1011/1000", "MulUULiteral", {0xB87F7F}, 0x200, "MUL.UU   W15,#1F,W14"},
    // mul.us w4,w5,w8
    {"1011/1000", "MulUS", {0xB8A405}, 0x200, "MUL.US   W4,W5,W8"},
    // mul.su w6,#3,w0
    {"1011/1001", "MulSULiteral", {0xB93063}, 0x200, "MUL.SU   W6,#3,W0"},
    // mul.su w6,[w7],w0
    {"1011/1001", "MulSU", {0xB93017}, 0x200, "MUL.SU   W6,[W7],W0"},
    // mul.ss w6,w7,w2
    {"1011/1001", "MulSS", {0xB9B107}, 0x200, "MUL.SS   W6,W7,W2"},
    // tblrdl [w0],[w1++]
    {"1011/1010", "Tblrdl", {0xBA1890}, 0x200, "TBLRDL   [W0],[W1++]"},
    // tblrdh.b [w2++],w3
    {"1011/1010", "TblrdhByte", {0xBAC1B2}, 0x200, "TBLRDH.B [W2++],W3"},
    // tblwtl w4,[w0]
    {"1011/1011", "Tblwtl", {0xBB0804}, 0x200, "TBLWTL   W4,[W0]"},
    // tblwth w5,[w0]
    {"1011/1011", "Tblwth", {0xBB8805}, 0x200, "TBLWTH   W5,[W0]"},
    // mul 0x802
    {"1011/1100", "MulFile", {0xBC0802}, 0x200, "MUL      0802"},
    // mul.b 0x803
    {"1011/1100", "MulFileByte", {0xBC4803}, 0x200, "MUL.B    0803"},
    // subr 0x40,wreg
    {"1011/1101", "SubrFileToW0", {0xBD0040}, 0x200, "SUBR     0040,W0"},
    // subbr.b 0x41
    {"1011/1101", "SubbrFileByte", {0xBDE041}, 0x200, "SUBBR.B  0041"},
    // mov.d [w9++],w4
    {"1011/1110", "MovDoubleFromWs", {0xBE0239}, 0x200, "MOV.D    [W9++],W4"},
    // mov.d w2,[--w15]
    {"1011/1110", "MovDoubleToWd", {0xBEA782}, 0x200, "MOV.D    W2,[--W15]"},
    // mov 0x804,wreg
    {"1011/1111", "MovFileToW0", {0xBF8804}, 0x200, "MOV      0804,W0"},
    // mov.b 0x805
    {"1011/1111", "MovFileByte", {0xBFE805}, 0x200, "MOV.B    0805"},
    // --- class 1100: DSP accumulator operations
    // mac w4*w5,a,[w8]+=2,w4,[w10]+=2,w5,w13
    {"1100/0000", "MacW4xW5", {0xC00444}, 0x200, "MAC      W4*W5,A, [W8]+=2,W4, [W10]+=2,W5,W13"},
    // mac w4*w6,a,[w8]+=2,w4,[w10]+=2,w5,w13
    {"1100/0001", "MacW4xW6", {0xC10444}, 0x200, "MAC      W4*W6,A, [W8]+=2,W4, [W10]+=2,W5,W13"},
    // mac w4*w7,a,[w8]+=2,w4,[w10]+=2,w5,w13
    {"1100/0010", "MacW4xW7", {0xC20444}, 0x200, "MAC      W4*W7,A, [W8]+=2,W4, [W10]+=2,W5,W13"},
    // mac w5*w6,a,[w8]+=2,w4,[w10]+=2,w5,w13
    {"1100/0100", "MacW5xW6", {0xC40444}, 0x200, "MAC      W5*W6,A, [W8]+=2,W4, [W10]+=2,W5,W13"},
    // mac w5*w7,a,[w8]+=2,w4,[w10]+=2,w5,w13
    {"1100/0101", "MacW5xW7", {0xC50444}, 0x200, "MAC      W5*W7,A, [W8]+=2,W4, [W10]+=2,W5,W13"},
    // mac w6*w7,a,[w8]+=2,w4,[w10]+=2,w5,w13
    {"1100/0110", "MacW6xW7", {0xC60444}, 0x200, "MAC      W6*W7,A, [W8]+=2,W4, [W10]+=2,W5,W13"},
    // msc w4*w5,b,[w13]+=2
    {"1100/0000", "MscNoPrefetch", {0xC0FD11}, 0x200, "MSC      W4*W5,B,[W13]+=2"},
    // mpy w4*w6,a,[w9],w6,[w11]+w12,w7
    {"1100/0001", "Mpy", {0xC12E33}, 0x200, "MPY      W4*W6,A, [W9],W6, [W11]+[W12],W7"},
    // mpy.n w4*w7,b,[w10],w4
    {"1100/0010", "MpyNegated", {0xC2C103}, 0x200, "MPY.N    W4*W7,B, [W10],W4"},
    // movsac b,[w9]-=2,w5,[w11]-=2,w6,w13
    {"1100/0111", "Movsac", {0xC79BFC}, 0x200, "MOVSAC   B, [W9]-=2,W5, [W11]-=2,W6,W13"},
    // movsac a
    {"1100/0111", "MovsacAlone", {0xC70112}, 0x200, "MOVSAC   A"},
    // --- every X and Y prefetch field value, with destinations and the write-back forms
    // mac w5*w6 prefetch x 0000 y 1111
    {"prefetch", "PrefetchX0YF", {0xC4043C}, 0x200, "MAC      W5*W6,A, [W8],W4, [W11]-=2,W5,W13"},
    // mac w5*w6 prefetch x 0001 y 1110
    {"prefetch", "PrefetchX1YE", {0xC49879}, 0x200,
     "MAC      W5*W6,B, [W8]+=2,W5, [W11]-=4,W6,[W13]+=2"},
    // mac w5*w6 prefetch x 0010 y 1101
    {"prefetch", "PrefetchX2YD", {0xC42CB6}, 0x200, "MAC      W5*W6,A, [W8]+=4,W6, [W11]-=6,W7"},
    // mac w5*w6 prefetch x 0011 y 1100
    {"prefetch", "PrefetchX3YC", {0xC4B0F0}, 0x200,
     "MAC      W5*W6,B, [W8]+=6,W7, [W11]+[W12],W4,W13"},
    // mac w5*w6 prefetch x 0100 y 1011
    {"prefetch", "PrefetchX4YB", {0xC4052D}, 0x200, "MAC      W5*W6,A, [W11]+=6,W5,[W13]+=2"},
    // mac w5*w6 prefetch x 0101 y 1010
    {"prefetch", "PrefetchX5YA", {0xC4996A}, 0x200, "MAC      W5*W6,B, [W8]-=6,W5, [W11]+=4,W6"},
    // mac w5*w6 prefetch x 0110 y 1001
    {"prefetch", "PrefetchX6Y9", {0xC42DA4}, 0x200,
     "MAC      W5*W6,A, [W8]-=4,W6, [W11]+=2,W7,W13"},
    // mac w5*w6 prefetch x 0111 y 1000
    {"prefetch", "PrefetchX7Y8", {0xC4B1E1}, 0x200,
     "MAC      W5*W6,B, [W8]-=2,W7, [W11],W4,[W13]+=2"},
    // mac w5*w6 prefetch x 1000 y 0111
    {"prefetch", "PrefetchX8Y7", {0xC4061E}, 0x200, "MAC      W5*W6,A, [W9],W4, [W10]-=2,W5"},
    // mac w5*w6 prefetch x 1001 y 0110
    {"prefetch", "PrefetchX9Y6", {0xC49A58}, 0x200,
     "MAC      W5*W6,B, [W9]+=2,W5, [W10]-=4,W6,W13"},
    // mac w5*w6 prefetch x 1010 y 0101
    {"prefetch", "PrefetchXAY5", {0xC42E95}, 0x200,
     "MAC      W5*W6,A, [W9]+=4,W6, [W10]-=6,W7,[W13]+=2"},
    // mac w5*w6 prefetch x 1011 y 0100
    {"prefetch", "PrefetchXBY4", {0xC4B2D2}, 0x200, "MAC      W5*W6,B, [W9]+=6,W7"},
    // mac w5*w6 prefetch x 1100 y 0011
    {"prefetch", "PrefetchXCY3", {0xC4070C}, 0x200,
     "MAC      W5*W6,A, [W9]+[W12],W4, [W10]+=6,W5,W13"},
    // mac w5*w6 prefetch x 1101 y 0010
    {"prefetch", "PrefetchXDY2", {0xC49B49}, 0x200,
     "MAC      W5*W6,B, [W9]-=6,W5, [W10]+=4,W6,[W13]+=2"},
    // mac w5*w6 prefetch x 1110 y 0001
    {"prefetch", "PrefetchXEY1", {0xC42F86}, 0x200, "MAC      W5*W6,A, [W9]-=4,W6, [W10]+=2,W7"},
    // mac w5*w6 prefetch x 1111 y 0000
    {"prefetch", "PrefetchXFY0", {0xC4B3C0}, 0x200, "MAC      W5*W6,B, [W9]-=2,W7, [W10],W4,W13"},
    // --- class 1100: DSP accumulator operations
    // clr a
    {"1100/0011", "ClrA", {0xC30112}, 0x200, "CLR      A"},
    // clr b,[w8]+=4,w7,[w10]-=4,w4,w13
    {"1100/0011", "ClrBPrefetch", {0xC3B098}, 0x200, "CLR      B, [W8]+=4,W7, [W10]-=4,W4,W13"},
    // SFTAC's shift is the signed 6-bit literal of bits 5-0: 110000 is -16, 100000 is -32
    // sftac a,#0
    {"1100/1000", "SftacLiteral0", {0xC80040}, 0x200, "SFTAC    A,#0"},
    // sftac a,#1
    {"1100/1000", "SftacLiteral1", {0xC80041}, 0x200, "SFTAC    A,#1"},
    // sftac a,#15
    {"1100/1000", "SftacLiteral15", {0xC8004F}, 0x200, "SFTAC    A,#0F"},
    // sftac a,#16
    {"1100/1000", "SftacLiteral16", {0xC80050}, 0x200, "SFTAC    A,#10"},
    // sftac a,#31
    {"1100/1000", "SftacLiteral31", {0xC8005F}, 0x200, "SFTAC    A,#1F"},
    // sftac a,#-1
    {"1100/1000", "SftacLiteralMinus1", {0xC8007F}, 0x200, "SFTAC    A,#-1"},
    // sftac a,#-16
    {"1100/1000", "SftacLiteralMinus16", {0xC80070}, 0x200, "SFTAC    A,#-10"},
    // sftac a,#-32
    {"1100/1000", "SftacLiteralMinus32", {0xC80060}, 0x200, "SFTAC    A,#-20"},
    // sftac b,w7
    {"1100/1000", "SftacRegister", {0xC88007}, 0x200, "SFTAC    B,W7"},
    // add [w2++],a
    {"1100/1001", "AddWsToAccumulator", {0xC90032}, 0x200, "ADD      [W2++],A"},
    // add w2,#7,b
    {"1100/1001", "AddWsShifted", {0xC98382}, 0x200, "ADD      W2,#7,B"},
    // lac [w3],#-8,a
    {"1100/1010", "Lac", {0xCA0413}, 0x200, "LAC      [W3],#-8,A"},
    // lac w3,#-1,b
    {"1100/1010", "LacNegativeOne", {0xCA8783}, 0x200, "LAC      W3,#-1,B"},
    // the accumulator loads and stores take the register offset with Wb in bits 14-11
    // lac [w3+w5],#2,a
    {"1100/1010", "LacRegisterOffset", {0xCA2963}, 0x200, "LAC      [W3 + W5],#2,A"},
    // add [w2+w9],b
    {"1100/1001", "AddRegisterOffset", {0xC9C872}, 0x200, "ADD      [W2 + W9],B"},
    // add a
    {"1100/1011", "AddAccumulators", {0xCB0000}, 0x200, "ADD      A"},
    // neg b
    {"1100/1011", "NegAccumulator", {0xCB9000}, 0x200, "NEG      B"},
    // sub a
    {"1100/1011", "SubAccumulators", {0xCB3000}, 0x200, "SUB      A"},
    // bits 13-12 = 10
    {"1100/1011", "AccumulatorOther", {0xCB2000}, 0x200, "Unknown: 1100 1011 xx?? xxxx xxxx xxxx."},
    // SAC's Wd is stored in bits 6-0 in the Ws layout; bits 10-7 hold the shift
    // sac a,[++w4]
    {"1100/1100", "Sac", {0xCC0054}, 0x200, "SAC      A,[++W4]"},
    // sac b,#3,w4
    {"1100/1100", "SacShifted", {0xCC8184}, 0x200, "SAC      B,#3,W4"},
    // sac.r a,#-4,[w15++]
    {"1100/1101", "SacRounded", {0xCD063F}, 0x200, "SAC.R    A,#-4,[W15++]"},
    // sac a,[w4+w6]
    {"1100/1100", "SacRegisterOffset", {0xCC3064}, 0x200, "SAC      A,[W4 + W6]"},
    // sac.r b,#-1,[w7+w8]
    {"1100/1101", "SacRoundedRegisterOffset", {0xCDC7F7}, 0x200, "SAC.R    B,#-1,[W7 + W8]"},
    // ff1r w1,w2
    {"1100/1111", "Ff1r", {0xCF0101}, 0x200, "FF1R     W1,W2"},
    // ff1l [w1],w2
    {"1100/1111", "Ff1l", {0xCF8111}, 0x200, "FF1L     [W1],W2"},
    // sub-code 1110
    {"1100/other", "Accumulator1110", {0xCE0000}, 0x200, "Unknown: 1100 ???? xxxx xxxx xxxx xxxx."},
    // --- class 1101: shifts, rotates, divides
    // sl w1,w2
    {"1101/0000", "SlWs", {0xD00101}, 0x200, "SL       W1,W2"},
    // lsr w1,[w2]
    {"1101/0001", "LsrWs", {0xD10901}, 0x200, "LSR      W1,[W2]"},
    // asr.b w1,w2
    {"1101/0001", "AsrWsByte", {0xD1C101}, 0x200, "ASR.B    W1,W2"},
    // rlnc w1,w2
    {"1101/0010", "RlncWs", {0xD20101}, 0x200, "RLNC     W1,W2"},
    // rlc w1,w2
    {"1101/0010", "RlcWs", {0xD28101}, 0x200, "RLC      W1,W2"},
    // rrnc w1,w2
    {"1101/0011", "RrncWs", {0xD30101}, 0x200, "RRNC     W1,W2"},
    // rrc w1,w2
    {"1101/0011", "RrcWs", {0xD38101}, 0x200, "RRC      W1,W2"},
    // sl 0x800
    {"1101/0100", "SlFile", {0xD42800}, 0x200, "SL       0800"},
    // lsr 0x800,wreg
    {"1101/0101", "LsrFileToW0", {0xD50800}, 0x200, "LSR      0800,W0"},
    // asr 0x800
    {"1101/0101", "AsrFile", {0xD5A800}, 0x200, "ASR      0800"},
    // rlnc.b 0x801
    {"1101/0110", "RlncFileByte", {0xD66801}, 0x200, "RLNC.B   0801"},
    // rlc 0x800
    {"1101/0110", "RlcFile", {0xD6A800}, 0x200, "RLC      0800"},
    // rrnc 0x800
    {"1101/0111", "RrncFile", {0xD72800}, 0x200, "RRNC     0800"},
    // rrc 0x800,wreg
    {"1101/0111", "RrcFileToW0", {0xD78800}, 0x200, "RRC      0800,W0"},
    // div.s w2,w3
    {"1101/1000", "DivSigned", {0xD80103}, 0x200, "DIV.S    W2,W3"},
    // div.sd w4,w5
    {"1101/1000", "DivSignedDouble", {0xD80245}, 0x200, "DIV.SD   W4,W5"},
    // div.u w6,w7
    {"1101/1000", "DivUnsigned", {0xD88307}, 0x200, "DIV.U    W6,W7"},
    // div.ud w8,w9
    {"1101/1000", "DivUnsignedDouble", {0xD88449}, 0x200, "DIV.UD   W8,W9"},
    // divf w10,w11
    {"1101/1001", "Divf", {0xD9500B}, 0x200, "DIVF     W10,W11"},
    // sl w1,#15,w2
    {"1101/1101", "SlLiteral", {0xDD094F}, 0x200, "SL       W1,#0F,W2"},
    // sl w1,w3,w2
    {"1101/1101", "SlRegister", {0xDD0903}, 0x200, "SL       W1,W3,W2"},
    // lsr w4,#4,w5
    {"1101/1110", "LsrLiteral", {0xDE22C4}, 0x200, "LSR      W4,#4,W5"},
    // asr w4,w6,w5
    {"1101/1110", "AsrRegister", {0xDEA286}, 0x200, "ASR      W4,W6,W5"},
    // fbcl [w8--],w3
    {"1101/1111", "Fbcl", {0xDF01A8}, 0x200, "FBCL     [W8--],W3"},
    // sub-code 1010
    {"1101/other", "ShiftA", {0xDA0000}, 0x200, "Unknown: 1101 ???? xxxx xxxx xxxx xxxx."},
    // sub-code 1011
    {"1101/other", "ShiftB", {0xDB0000}, 0x200, "Unknown: 1101 ???? xxxx xxxx xxxx xxxx."},
    // sub-code 1100
    {"1101/other", "ShiftC", {0xDC0000}, 0x200, "Unknown: 1101 ???? xxxx xxxx xxxx xxxx."},
    // --- class 1110: compares, INC, DEC, NEG, COM, CLR, SETM
    // cp0 [w3]
    {"1110/0000", "Cp0Ws", {0xE00013}, 0x200, "CP0      [W3]"},
    // cp0.b w3
    {"1110/0000", "Cp0WsByte", {0xE00403}, 0x200, "CP0.B    W3"},
    // Wb of CP, CPB and CPSxx sits in bits 14-11, beside the CP/CPB bit (15)
    // cp w7,w8
    {"1110/0001", "CpWbWs", {0xE13808}, 0x200, "CP       W7,W8"},
    // cpb.b w7,#9
    {"1110/0001", "CpbWbLiteralByte", {0xE1BC69}, 0x200, "CPB.B    W7,#9"},
    // cp0 0x806
    {"1110/0010", "Cp0File", {0xE20806}, 0x200, "CP0      0806"},
    // cp.b 0x807
    {"1110/0011", "CpFileByte", {0xE34807}, 0x200, "CP.B     0807"},
    // cpb 0x806
    {"1110/0011", "CpbFile", {0xE38806}, 0x200, "CPB      0806"},
    // cpsgt w1,w2
    {"1110/0110", "Cpsgt", {0xE60802}, 0x200, "CPSGT    W1,W2"},
    // cpslt.b w1,w2
    {"1110/0110", "CpsltByte", {0xE68C02}, 0x200, "CPSLT.B  W1,W2"},
    // cpsne w13,w14
    {"1110/0111", "Cpsne", {0xE7680E}, 0x200, "CPSNE    W13,W14"},
    // cpseq w13,w14
    {"1110/0111", "Cpseq", {0xE7E80E}, 0x200, "CPSEQ    W13,W14"},
    // inc w1,w1
    {"1110/1000", "IncWs", {0xE80081}, 0x200, "INC      W1,W1"},
    // inc2.b [w1--],[w1++]
    {"1110/1000", "Inc2WsByte", {0xE8D8A1}, 0x200, "INC2.B   [W1--],[W1++]"},
    // dec w1,w0
    {"1110/1001", "DecWs", {0xE90001}, 0x200, "DEC      W1,W0"},
    // dec2 w1,w0
    {"1110/1001", "Dec2Ws", {0xE98001}, 0x200, "DEC2     W1,W0"},
    // neg w4,w5
    {"1110/1010", "NegWs", {0xEA0284}, 0x200, "NEG      W4,W5"},
    // com w4,w5
    {"1110/1010", "ComWs", {0xEA8284}, 0x200, "COM      W4,W5"},
    // clr w6
    {"1110/1011", "ClrWd", {0xEB0300}, 0x200, "CLR      W6"},
    // setm.b [w6++]
    {"1110/1011", "SetmWdByte", {0xEBDB00}, 0x200, "SETM.B   [W6++]"},
    // inc 0x808
    {"1110/1100", "IncFile", {0xEC2808}, 0x200, "INC      0808"},
    // inc2 0x808,wreg
    {"1110/1100", "Inc2FileToW0", {0xEC8808}, 0x200, "INC2     0808,W0"},
    // dec.b 0x809
    {"1110/1101", "DecFileByte", {0xED6809}, 0x200, "DEC.B    0809"},
    // dec2 0x808
    {"1110/1101", "Dec2File", {0xEDA808}, 0x200, "DEC2     0808"},
    // neg 0x808,wreg
    {"1110/1110", "NegFileToW0", {0xEE0808}, 0x200, "NEG      0808,W0"},
    // com 0x808
    {"1110/1110", "ComFile", {0xEEA808}, 0x200, "COM      0808"},
    // clr 0x808
    {"1110/1111", "ClrFile", {0xEF2808}, 0x200, "CLR      0808"},
    // clr wreg
    {"1110/1111", "ClrW0", {0xEF0808}, 0x200, "CLR      W0"},
    // setm.b 0x809
    {"1110/1111", "SetmFileByte", {0xEFE809}, 0x200, "SETM.B   0809"},
    // setm.b wreg
    {"1110/1111", "SetmW0Byte", {0xEFC808}, 0x200, "SETM.B   W0"},
    // sub-code 0100
    {"1110/other", "Compare4", {0xE40000}, 0x200, "Unknown: 1110 ???? xxxx xxxx xxxx xxxx."},
    // sub-code 0101
    {"1110/other", "Compare5", {0xE50000}, 0x200, "Unknown: 1110 ???? xxxx xxxx xxxx xxxx."},
    // --- class 1111: the square group, stack, frame, DISI, SWAP, control
    // MAC and MPY keep each prefetch beside its destination; ED and EDAC end with Wxd
    // mac w4*w4,a,[w8]+=2,w5,[w11]+=2,w6
    {"1111/00xx", "MacSquare", {0xF01864}, 0x200, "MAC      W4*W4,A, [W8]+=2,W5, [W11]+=2,W6"},
    // mpy w5*w5,b
    {"1111/00xx", "MpySquare", {0xF18111}, 0x200, "MPY      W5*W5,B"},
    // edac w6*w6,a,[w9]-=6,[w11]-=4,w7
    {"1111/00xx", "EdacSquare", {0xF2737A}, 0x200, "EDAC     W6*W6,A, [W9]-=6, [W11]-=4,W7"},
    // ed w7*w7,b,[w8],[w10],w6
    {"1111/00xx", "EdSquare", {0xF3E003}, 0x200, "ED       W7*W7,B, [W8], [W10],W6"},
    // push 0x802
    {"1111/1000", "PushFile", {0xF80802}, 0x200, "PUSH     0802"},
    // push 0xFFFE
    {"1111/1000", "PushHighestFile", {0xF8FFFE}, 0x200, "PUSH     FFFE"},
    // pop 0x1000
    {"1111/1001", "PopFile", {0xF91000}, 0x200, "POP      1000"},
    // lnk #0x10
    {"1111/1010", "Lnk", {0xFA0010}, 0x200, "LNK      #10"},
    // lnk #0x3FFE
    {"1111/1010", "LnkLargest", {0xFA3FFE}, 0x200, "LNK      #3FFE"},
    // ulnk
    {"1111/1010", "Ulnk", {0xFA8000}, 0x200, "ULNK     "},
    // se [w2],w3
    {"1111/1011", "Se", {0xFB0192}, 0x200, "SE       [W2],W3"},
    // ze w2,w3
    {"1111/1011", "Ze", {0xFB8182}, 0x200, "ZE       W2,W3"},
    // disi #0x3FFF
    {"1111/1100", "Disi", {0xFC3FFF}, 0x200, "DISI     #3FFF"},
    // disi #5
    {"1111/1100", "DisiSmall", {0xFC0005}, 0x200, "DISI     #5"},
    // swap w4
    {"1111/1101", "Swap", {0xFD8004}, 0x200, "SWAP     W4"},
    // swap.b w4
    {"1111/1101", "SwapByte", {0xFDC004}, 0x200, "SWAP.B   W4"},
    // daw.b w5
    {"1111/1101", "DawByte", {0xFD4005}, 0x200, "DAW.B    W5"},
    // exch w7,w6: Wns in bits 3-0, Wnd in bits 10-7
    {"1111/1101", "Exch", {0xFD0307}, 0x200, "EXCH     W7,W6"},
    // reset
    {"1111/1110", "Reset", {0xFE0000}, 0x200, "RESET    "},
    // pwrsav #0
    {"1111/1110", "PwrsavSleep", {0xFE4000}, 0x200, "PWRSAV   #0"},
    // pwrsav #1
    {"1111/1110", "PwrsavIdle", {0xFE4001}, 0x200, "PWRSAV   #1"},
    // clrwdt
    {"1111/1110", "Clrwdt", {0xFE6000}, 0x200, "CLRWDT   "},
    // pop.s
    {"1111/1110", "PopShadow", {0xFE8000}, 0x200, "POP.S    "},
    // push.s
    {"1111/1110", "PushShadow", {0xFEA000}, 0x200, "PUSH.S   "},
    // bits 15-12 = 0010
    {"1111/1110", "ControlOther", {0xFE2000}, 0x200, "Unknown: 1111 1110 ???? xxxx xxxx xxxx."},
    // nopr
    {"1111/1111", "Nopr", {0xFFFFFF}, 0x200, "NOPR     "},
    // sub-code 0100
    {"1111/other", "Control4", {0xF40000}, 0x200, "Unknown: 1111 ???? xxxx xxxx xxxx xxxx."},
    // sub-code 0101
    {"1111/other", "Control5", {0xF50000}, 0x200, "Unknown: 1111 ???? xxxx xxxx xxxx xxxx."},
    // sub-code 0110
    {"1111/other", "Control6", {0xF60000}, 0x200, "Unknown: 1111 ???? xxxx xxxx xxxx xxxx."},
    // sub-code 0111
    {"1111/other", "Control7", {0xF70000}, 0x200, "Unknown: 1111 ???? xxxx xxxx xxxx xxxx."},
};

class DsPicTable : public ::testing::TestWithParam<DsPicRow> {};

TEST_P(DsPicTable, DecodesToTheTableText)
{
    const DsPicRow &row = GetParam();
    DsPicPendingWord pending;
    std::uint32_t address = row.address;
    for (std::size_t i = 0; i + 1 < row.words.size(); ++i)
        ASSERT_EQ(DisassembleDsPic(row.words[i], address++, DecoderFlags::None, pending), "");
    EXPECT_EQ(DisassembleDsPic(row.words.back(), address, DecoderFlags::None, pending), row.text);
    EXPECT_EQ(pending.firstWord, 0u) << "a row leaves nothing pending";
}

INSTANTIATE_TEST_SUITE_P(Rows, DsPicTable, ::testing::ValuesIn(kDsPicRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The class table's classes with the sub-codes it names; "other" is a class's "Unknown" branch.
const char *const kClassTableKeys[] = {
    "0000/0000", "0000/0001", "0000/0010", "0000/0100", "0000/1000", "0000/0101", "0000/0110",
    "0000/0111", "0000/1001", "0000/1100", "0000/1101", "0000/1110", "0000/1111", "0000/other",
    "0001/0", "0001/1", "0010",
    "0011/0000", "0011/0001", "0011/0010", "0011/0011", "0011/0100", "0011/0101", "0011/0110",
    "0011/0111", "0011/1000", "0011/1001", "0011/1010", "0011/1011", "0011/1100", "0011/1101",
    "0011/1110", "0011/1111",
    "0100/0", "0100/1", "0101/0", "0101/1", "0110/0", "0110/1", "0111/0", "0111/1",
    "1000/0", "1000/1", "1001/0", "1001/1",
    "1010/0000", "1010/0001", "1010/0010", "1010/0011", "1010/0100", "1010/0101", "1010/0110",
    "1010/0111", "1010/1000", "1010/1001", "1010/1010", "1010/1011", "1010/1100", "1010/1101",
    "1010/1110", "1010/1111",
    "1011/0000", "1011/0001", "1011/0010", "1011/0011", "1011/0100", "1011/0101", "1011/0110",
    "1011/0111", "1011/1000", "1011/1001", "1011/1010", "1011/1011", "1011/1100", "1011/1101",
    "1011/1110", "1011/1111",
    "1100/0000", "1100/0001", "1100/0010", "1100/0011", "1100/0100", "1100/0101", "1100/0110",
    "1100/0111", "1100/1000", "1100/1001", "1100/1010", "1100/1011", "1100/1100", "1100/1101",
    "1100/1111", "1100/other",
    "1101/0000", "1101/0001", "1101/0010", "1101/0011", "1101/0100", "1101/0101", "1101/0110",
    "1101/0111", "1101/1000", "1101/1001", "1101/1101", "1101/1110", "1101/1111", "1101/other",
    "1110/0000", "1110/0001", "1110/0010", "1110/0011", "1110/0110", "1110/0111", "1110/1000",
    "1110/1001", "1110/1010", "1110/1011", "1110/1100", "1110/1101", "1110/1110", "1110/1111",
    "1110/other",
    "1111/00xx", "1111/1000", "1111/1001", "1111/1010", "1111/1011", "1111/1100", "1111/1101",
    "1111/1110", "1111/1111", "1111/other",
};

TEST(DsPicTableCoverage, EveryClassAndSubCodeHasARow)
{
    std::set<std::string> covered;
    for (const DsPicRow &row : kDsPicRows)
        covered.insert(row.key);
    for (const char *key : kClassTableKeys)
        EXPECT_TRUE(covered.count(key)) << "no row for " << key;
}

TEST(DsPicTableCoverage, EveryPrefetchFieldValueHasARow)
{
    std::set<std::uint32_t> x, y;
    for (const DsPicRow &row : kDsPicRows) {
        const std::uint32_t word = row.words.back();
        if ((word >> 20) == 0xC && ((word >> 16) & 0xF) < 8) {
            x.insert((word >> 6) & 0xF);
            y.insert((word >> 2) & 0xF);
        }
    }
    EXPECT_EQ(x.size(), 16u);
    EXPECT_EQ(y.size(), 16u);
}

} // namespace
} // namespace qvx
