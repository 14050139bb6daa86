/* The control interface of slice 13, the production station (testing/unit/simfixture.h), beside
 * qvxsim.h's. Device numbers as qvxsim_add_device returned them, fixtures by the serial device
 * path they were attached at; an unknown one is ignored. */
#ifndef QVX_TESTING_FTD2XX_QVXSIMFIXTURE_H
#define QVX_TESTING_FTD2XX_QVXSIMFIXTURE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A fixture that the serial layer opens at path, on the board of device's unit. */
void qvxsim_fixture_attach(const char *path, int device);
/* The answer to the n-th revision byte (from 0) in place of the table's: may be short, or
 * empty for silence. */
void qvxsim_fixture_script_pin_answer(const char *path, int n, const char *answer);
/* The whole answer to "C"; empty: silent. */
void qvxsim_fixture_set_current_answer(const char *path, const char *answer);
void qvxsim_fixture_set_echo(const char *path, int on);
/* "T" and letter answers "T", the letter and code; an empty code: silent. */
void qvxsim_fixture_fail_group(const char *path, char letter, const char *code);
/* What the host sent the fixture; copies up to size bytes, returns the whole length. */
uint32_t qvxsim_fixture_received(const char *path, uint8_t *buffer, uint32_t size);
int qvxsim_fixture_groups_asked(const char *path);
uint32_t qvxsim_fixture_baud(const char *path);

/* The unit's wiring on the fixture's board: port B bit 4 reads the inverse of RTS, CTS follows
 * the inverse of port B data bit 5. */
void qvxsim_unit_set_fixture_wiring(int device, int on);
/* Analogue input 1 of the signal-state report. */
void qvxsim_unit_set_analog1(int device, uint8_t value);
/* A baud change to baud is refused with 0xFF. */
void qvxsim_unit_fail_baud(int device, uint32_t baud);

#ifdef __cplusplus
}
#endif

#endif /* QVX_TESTING_FTD2XX_QVXSIMFIXTURE_H */
