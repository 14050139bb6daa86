/* The compiler engine interface: the three C functions every engine library ("ZKE.dll" ...)
 * exports, bound by name by the IDE and by qvxc. Plain C so that an engine written in any
 * language can implement it. Texts are zero-terminated bytes in the caller's fixed buffers;
 * words are 16-bit. No function of an engine may let an exception or a longjmp cross it, and
 * the progress callback must not either. */
#ifndef QVX_COMMON_ENGINE_ENGINE_ABI_H
#define QVX_COMMON_ENGINE_ENGINE_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Buffer sizes, in bytes including the terminating zero. */
enum {
    ENGINE_TEXT_SIZE = 256,     /* every text argument of COMPILE but the defines */
    ENGINE_DEFINES_SIZE = 2052, /* argument 5 */
    ENGINE_VERSION_SIZE = 101,  /* the buffer of GET_VERSION32 */
    /* The caller reads at most this many characters of the version text, terminated or not. */
    ENGINE_VERSION_TEXT_MAX = ENGINE_VERSION_SIZE - 1
};

/* The second character of the version buffer, set by the caller before GET_VERSION32. */
#define ENGINE_VERSION_MARK 'a'

/* COMPILE argument 18 holds this value when COMPILE is called (the interface revision);
 * the engine may leave its status word there. */
#define ENGINE_INTERFACE_WORD ((uint16_t)0x0001)

/* COMPILE argument 10: always 9. */
#define ENGINE_LEVEL ((uint16_t)9)

/* The last-message word (argument 21) when there is no message. */
#define ENGINE_NO_MESSAGE ((uint16_t)0xFFFF)

/* Option bits, COMPILE argument 11. */
enum {
    ENGINE_OPTION_CALL_TREE = 0x01,
    ENGINE_OPTION_STATISTICS = 0x02,
    ENGINE_OPTION_UNIT_OR_LINK = 0x04,
    ENGINE_OPTION_KEEP_SCRATCH = 0x08,
    ENGINE_OPTION_DEBUGGER = 0x40,
    ENGINE_OPTION_ECHO_ERRORS = 0x80
};

/* Progress codes (the callback's third argument). */
enum {
    ENGINE_PROGRESS_STATUS3 = 20,      /* status text, third line */
    ENGINE_PROGRESS_NOTHING = 21,
    ENGINE_PROGRESS_STATUS2 = 70,      /* status text, second line; 75 likewise */
    ENGINE_PROGRESS_STATUS2B = 75,
    ENGINE_PROGRESS_OUTPUT = 80,       /* the output file of the output kind was written */
    ENGINE_PROGRESS_OUTPUT_OTHER = 81, /* 81-89: another output file was written */
    ENGINE_PROGRESS_SYM = 90,          /* 90-99: SYM TRE STA LST O $$$ PJT MAP COD COF */
    ENGINE_PROGRESS_TRE = 91,
    ENGINE_PROGRESS_STA = 92,
    ENGINE_PROGRESS_LST = 93,
    ENGINE_PROGRESS_O = 94,
    ENGINE_PROGRESS_SCRATCH = 95,
    ENGINE_PROGRESS_PJT = 96,
    ENGINE_PROGRESS_MAP = 97,
    ENGINE_PROGRESS_COD = 98,
    ENGINE_PROGRESS_COF = 99,
    ENGINE_PROGRESS_STATUS1 = 100,     /* status text, first line */
    ENGINE_PROGRESS_ROM = 101,         /* value: ROM use in percent */
    ENGINE_PROGRESS_RAM = 102,         /* value: RAM use in percent */
    ENGINE_PROGRESS_LINES = 150        /* 151-255: code - 150 more lines compiled */
};

/* The progress callback: value, a text the receiver copies at once, and the code. */
typedef void (*ENGINE_PROGRESS_PROC)(uint8_t value, const char *text, uint8_t code);

/* GET_VERSION32: leaves a zero-terminated version in the ENGINE_VERSION_SIZE buffer, optionally
 * followed by ";" and a date "mm/dd/yy". */
typedef void (*GET_VERSION32_PROC)(char *buffer);

/* GET_DLL_VERSION: (0, 0) asks a running COMPILE to end early; the result is not used. */
typedef uint16_t (*GET_DLL_VERSION_PROC)(uint16_t a, uint16_t b);

/* COMPILE: one compile. Returns nothing; the out arguments are read after the call. */
typedef void (*COMPILE_PROC)(
    char *sourceFile,        /*  1 source file name with extension */
    char *installDir,        /*  2 install folder */
    char *includePath,       /*  3 include folders separated by ";" */
    char *emptyText,         /*  4 an empty text */
    char *defines,           /*  5 name "=" value TAB ... (ENGINE_DEFINES_SIZE) */
    uint16_t debugFormat,    /*  6 */
    uint16_t objectFormat,   /*  7 */
    uint16_t listFormat,     /*  8 */
    uint16_t errorFileWord,  /*  9 */
    uint16_t level,          /* 10 ENGINE_LEVEL */
    uint16_t optionBits,     /* 11 ENGINE_OPTION_... */
    char *outputKind,        /* 12 "hex", "E", or "L" output "=" objects joined by "," */
    char *errorFile,         /* 13 error file (">>" in front: append) "^" engine suffix */
    char *secondLine,        /* 14 out: second message line */
    char *errorText,         /* 15 out: first error message, empty on success */
    uint16_t *errorLine,     /* 16 out: line of that error */
    uint16_t *furtherWord,   /* 17 out */
    uint16_t *interfaceWord, /* 18 in: ENGINE_INTERFACE_WORD; out: the engine's status word */
    uint16_t *resultWord,    /* 19 out */
    ENGINE_PROGRESS_PROC progress, /* 20 */
    uint16_t *lastMessage);  /* 21 the caller's last-message word, ENGINE_NO_MESSAGE = none */

/* What an engine library exports, by these names. */
void GET_VERSION32(char *buffer);
uint16_t GET_DLL_VERSION(uint16_t a, uint16_t b);
void COMPILE(char *sourceFile, char *installDir, char *includePath, char *emptyText,
             char *defines, uint16_t debugFormat, uint16_t objectFormat, uint16_t listFormat,
             uint16_t errorFileWord, uint16_t level, uint16_t optionBits, char *outputKind,
             char *errorFile, char *secondLine, char *errorText, uint16_t *errorLine,
             uint16_t *furtherWord, uint16_t *interfaceWord, uint16_t *resultWord,
             ENGINE_PROGRESS_PROC progress, uint16_t *lastMessage);

#ifdef __cplusplus
}
#endif

#endif
