/* The fake watch library's test controls: extra exports with the prefix FAKE_ that the IDE
 * never binds. Its QVXWATCH_ exports are the real library's answers (the watch core), watched. */
#ifndef QVX_TESTING_FAKEWATCH_FAKEWATCH_H
#define QVX_TESTING_FAKEWATCH_FAKEWATCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FAKEWATCH_API __attribute__((visibility("default")))

/* Log, overlaps and forced results emptied; what was loaded stays. */
FAKEWATCH_API void FAKE_WATCH_RESET(void);
/* The calls so far, one export name a line; valid until the next call into the library. */
FAKEWATCH_API const char *FAKE_WATCH_LOG(void);
/* Every call that started while another was running, "INNER inside OUTER" a line. */
FAKEWATCH_API const char *FAKE_WATCH_OVERLAPS(void);
/* The next call of the named export returns code without doing anything. */
FAKEWATCH_API void FAKE_WATCH_FORCE_RESULT(const char *exportName, uint16_t code);

#ifdef __cplusplus
}
#endif

#endif
