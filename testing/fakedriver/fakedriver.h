/* The fake driver library's test controls: extra exports with the prefix FAKE_ that the IDE
 * never binds. A test reaches them through its own dlopen(path, RTLD_NOLOAD) handle while the
 * IDE's proxy holds the library, and binds them with these types. The fake's DBG_ exports are
 * those of common/abi/qvxdbg.h. */
#ifndef QVX_TESTING_FAKEDRIVER_FAKEDRIVER_H
#define QVX_TESTING_FAKEDRIVER_FAKEDRIVER_H

#include <stdint.h>

#include "common/abi/qvxdbg.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How an export answers while another export holds the busy flag. */
enum FakeNesting {
    FAKE_TAKES_FLAG = 0, /* takes the flag itself: refused with the busy text */
    FAKE_REFUSED = 1,    /* takes no flag, but refused with the busy text */
    FAKE_ALLOWED = 2,    /* takes no flag and runs nested */
    FAKE_OUTSIDE = 3     /* outside the command frame: always runs */
};

/* Memory kinds of FAKE_SET_MEMORY and FAKE_READ_MEMORY. */
enum FakeMemory { FAKE_RAM = 0, FAKE_RAM_VALID = 1, FAKE_EEPROM = 2 };

/* Everything back to a fresh load: log, failures, callbacks, target. The pump stays. */
QVXDBG_API void FAKE_RESET(void);
/* The call log, one export name a line ("DBG_SET_MESSAGE_PUMP NULL" for a null pump); valid
 * until the next call into the library. */
QVXDBG_API const char *FAKE_LOG(void);
QVXDBG_API void FAKE_CLEAR_LOG(void);
/* The export fails with text from now on (NULL: it works again). */
QVXDBG_API void FAKE_FAIL(const char *exportName, const char *text);
/* The export calls the warning callback first (Text "Fake warning", Caption the export's name);
 * a 1 from the callback makes it fail with "Cancelled". */
QVXDBG_API void FAKE_WARN_BEFORE(const char *exportName);
/* Row index of the fake's nesting table: the export's name and FakeNesting; the row count. */
QVXDBG_API int32_t FAKE_EXPORT_ROW(int32_t index, const char **name, int32_t *nesting);
QVXDBG_API TMessagePump FAKE_PUMP(void);
/* The export that holds the busy flag, or "" when it is free. */
QVXDBG_API const char *FAKE_BUSY_HOLDER(void);
/* How many progress reports the last download made. */
QVXDBG_API int32_t FAKE_PROGRESS_REPORTS(void);

/* The simulated target. Family: 1 the 14-bit family, 3 PIC18, 6 the 24-bit family. */
QVXDBG_API void FAKE_SET_TARGET(int32_t family, const char *name, int32_t pc, uint16_t w);
QVXDBG_API void FAKE_GET_TARGET(int32_t *pc, uint16_t *w);
QVXDBG_API void FAKE_SET_MEMORY(int32_t kind, int32_t address, int32_t count,
                                const uint8_t *data);
QVXDBG_API int32_t FAKE_READ_MEMORY(int32_t kind, int32_t address, int32_t count, uint8_t *data);
/* The program word at a word address as DBG_WRITE_ROM left it (24 bits in the 24-bit family). */
QVXDBG_API uint32_t FAKE_ROM_WORD(int32_t address);
QVXDBG_API void FAKE_SET_BREAK_CAPACITY(int32_t capacity);
QVXDBG_API int32_t FAKE_BREAKPOINTS(int32_t *addresses, int32_t max);
/* The PCs that DBG_STEP2 reaches, one a step (then PC + 1). */
QVXDBG_API void FAKE_SET_STEP_SCRIPT(const int32_t *pcs, int32_t count);
/* The PCs a run passes, one each pump call, round again at the end (none: PC + 1). */
QVXDBG_API void FAKE_SET_RUN_PATH(const int32_t *pcs, int32_t count);
/* Characters a run sends to the target-output callback, one each pump call. */
QVXDBG_API void FAKE_SET_USER_STREAM(const char *text);
/* A run that passes this many steps fails (a test must not hang); 100000 at start. */
QVXDBG_API void FAKE_SET_RUN_LIMIT(int32_t steps);
QVXDBG_API void FAKE_SET_OPTIONS(const char *const *rows, int32_t count);
QVXDBG_API void FAKE_SET_REVISION(uint8_t revision);
QVXDBG_API void FAKE_SET_VERIFICATION(const char *text);
QVXDBG_API void FAKE_ADD_UNIT(const char *description, const char *serialNumber, int32_t index);
QVXDBG_API void FAKE_SET_STACK(const uint32_t *words, int32_t count);
/* What DBG_SEND_TARGET_INPUT sent, as a text. */
QVXDBG_API const char *FAKE_TARGET_INPUT(void);

#ifdef __cplusplus
}
#endif

#endif
