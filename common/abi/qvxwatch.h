/* qvxwatch.dll: the C interface of the symbol and watch library, shared by the library and its
 * callers (the IDE's watch proxy, test programs). The library is loaded by file name and its 15
 * functions are bound by name; nothing else is exported.
 *
 * Every function returns a 16-bit result code; texts in are zero-terminated 8-bit texts; texts
 * out go into caller-owned buffers. A buffer with a Size argument never receives more than Size
 * bytes (Size 0 receives nothing). The calls must not overlap: the library has one set of tables
 * and no locks. */
#ifndef QVX_COMMON_ABI_QVXWATCH_H
#define QVX_COMMON_ABI_QVXWATCH_H

#include <stdint.h>

#ifndef QVXWATCH_API
#define QVXWATCH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. An input/output failure gives the system's error number shifted left by 8
 * (a missing file, ENOENT 2, gives 0x0200). */
#define QVXWATCH_NOTHING_LOADED 0
#define QVXWATCH_DONE 1
#define QVXWATCH_BAD_SIGNATURE 2   /* QVXWATCH_LOAD_COD: not the maker's COD file */
#define QVXWATCH_OLD_VERSION 3     /* QVXWATCH_LOAD_COD: the file's version is below Version */
#define QVXWATCH_NO_VERSION 4      /* QVXWATCH_LOAD_COD: Version is 0 */
#define QVXWATCH_NOT_FOUND 4
#define QVXWATCH_TRUNCATED 5
#define QVXWATCH_NO_EXTENSION 6    /* a COFF file without the maker's extension */
#define QVXWATCH_COD_FORMAT 0x8000 /* no complete COD directory; a COFF query's format error */
#define QVXWATCH_COFF_FORMAT 0x9000

/* Sizes of the two buffers that have no size argument: Dest of QVXWATCH_GET_FILENAME and Name
 * of QVXWATCH_FIND_FUNCTION receive at most 255 characters and their zero; ReturnWatch of
 * QVXWATCH_FIND_FUNCTION at most 39 and its zero. */
#define QVXWATCH_NAME_SIZE 256
#define QVXWATCH_RETURN_WATCH_SIZE 40

/* The caller's reader of target memory. The library calls it with Count 1, once per target
 * byte; the reader points *Data at that byte's value and returns non-zero, or returns 0 when the
 * byte cannot be read. An assignment writes the new value through the same pointer. The pointer
 * is used at once and not kept; the reader must not call back into the library. */
typedef uint8_t (*TReadMemoryCallback)(intptr_t context, uint32_t address, uint16_t count,
                                       uint8_t **data);

/* Symbols of a COD file made by the compiler (Version: the lowest version digit accepted; the
 * IDE passes 2) or of a COFF file. */
QVXWATCH_API uint16_t QVXWATCH_LOAD_COD(uint16_t version, const char *fileName);
QVXWATCH_API uint16_t QVXWATCH_LOAD_COFF(const char *fileName);

/* Dest: QVXWATCH_NAME_SIZE bytes. */
QVXWATCH_API uint16_t QVXWATCH_GET_FILENAME(uint16_t index, char *dest);

/* Flags: 1 globals, 2 or 4 locals (2: only those of the function at FileIndex/Line), 8 the
 * #define macros. */
QVXWATCH_API uint16_t QVXWATCH_GET_SYMBOL_LIST(uint16_t fileIndex, uint16_t line, uint8_t flags,
                                               char *buffer, uint16_t size);

QVXWATCH_API uint16_t QVXWATCH_EVALUATE(uint16_t fileIndex, uint16_t line, const char *expression,
                                        char *buffer, uint16_t size, uint32_t flags,
                                        uint8_t *ramImage, uint16_t ramSize);
QVXWATCH_API uint16_t QVXWATCH_EVALUATE2(uint16_t fileIndex, uint16_t line,
                                         const char *expression, char *buffer, uint16_t size,
                                         uint32_t flags, TReadMemoryCallback readMemory,
                                         intptr_t context);

/* Result: a byte the library sets to 0. */
QVXWATCH_API uint16_t QVXWATCH_ADD_DEFINE(const char *name, const char *body, uint8_t *result);

/* Stack: Count return addresses, the most recent last. */
QVXWATCH_API uint16_t QVXWATCH_INTERPRET_STACK(uint32_t pc, uint8_t count, const uint32_t *stack,
                                               char *buffer, uint16_t size, uint8_t *ramImage,
                                               uint16_t ramSize);
QVXWATCH_API uint16_t QVXWATCH_INTERPRET_STACK2(uint32_t pc, uint8_t count,
                                                const uint32_t *stack, char *buffer,
                                                uint16_t size, TReadMemoryCallback readMemory,
                                                intptr_t context);

/* Name: QVXWATCH_NAME_SIZE bytes; ReturnWatch: QVXWATCH_RETURN_WATCH_SIZE bytes. */
QVXWATCH_API uint16_t QVXWATCH_FIND_FUNCTION(uint32_t address, uint32_t *endAddress, char *name,
                                             char *returnWatch);

QVXWATCH_API uint16_t QVXWATCH_DEBUGGER_IO(uint32_t *a, uint32_t *b);

/* Kind 1 reads FileIndex and Line, kind 2 ListLine, kind 3 Address; the others are written. */
QVXWATCH_API uint16_t QVXWATCH_FIND_LINE(uint8_t kind, uint32_t *fileIndex, uint32_t *line,
                                         uint32_t *listLine, uint32_t *address, uint8_t *exact);

QVXWATCH_API uint16_t QVXWATCH_GET_FUNCTION_ADDR(const char *name, uint32_t *address);
QVXWATCH_API uint16_t QVXWATCH_GET_FUNCTION_PARAMETERS(const char *name, char *buffer,
                                                       uint16_t size);
/* The second argument is neither read nor written. */
QVXWATCH_API uint16_t QVXWATCH_GET_FUNCTION_RETURNTYPE(uint32_t address, uint32_t unused);

#ifdef __cplusplus
}
#endif

#endif
