/* The control interface of the simulated unit's MC firmware (testing/unit/simmc.h), beside
 * qvxsim.h's. Device numbers as qvxsim_add_device returned them; an unknown one is ignored. */
#ifndef QVX_TESTING_FTD2XX_QVXSIMMC_H
#define QVX_TESTING_FTD2XX_QVXSIMMC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Switches the unit to its MC firmware (on) or back to the packet protocol; strictRts makes
 * it hand out answer bytes only as the host's RTS handshake lets it; version answers 0x7F00. */
void qvxsim_unit_set_mc(int device, int on, int strictRts, uint16_t version);
/* on: once its own memory was written over MC, the unit boots as the debugger's bootloader. */
void qvxsim_unit_mc_set_bootloader_after_flash(int device, int on);
/* The byte a garbled sync byte is answered with; -1: no answer. */
void qvxsim_unit_mc_set_garbled_answer(int device, int byte);
/* memory 0 target program words, 1 target data bytes, 2 the unit's own flash words: count
 * values from address into values, 0xFFFF... (-1) for a place never written. */
void qvxsim_unit_mc_read(int device, int memory, uint32_t address, int32_t *values,
                         uint32_t count);
/* Random faults: each "$" acknowledging an answer is lost, and each answer dropped, with
 * chance rate; rate 0 switches them off. The second returns how many hit. */
void qvxsim_unit_mc_set_random_faults(int device, uint32_t seed, double rate);
int qvxsim_unit_mc_random_faults_fired(int device);
/* what 0: the acknowledgement ("$" after an answer), 1: the answer, that comes after the next
 * skip ones is lost. */
void qvxsim_unit_mc_lose(int device, int what, int skip);
/* The command words carried out, in order: copies up to size; returns how many there are. */
uint32_t qvxsim_unit_mc_commands(int device, uint16_t *buffer, uint32_t size);
/* The protocol errors, one line each ended by '\n'; as qvxsim_trace copies text. */
uint32_t qvxsim_unit_mc_errors(int device, char *buffer, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif /* QVX_TESTING_FTD2XX_QVXSIMMC_H */
