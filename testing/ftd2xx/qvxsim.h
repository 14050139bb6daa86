/* The control interface of the simulated D2XX library: tests script its device table, its
 * units and its faults, and read its call log and trace. A test loads the same library file
 * the driver loads, so both see one simulated world. Device numbers are those
 * qvxsim_add_device returned; an unknown number is ignored (results 0).
 */
#ifndef QVX_TESTING_FTD2XX_QVXSIM_H
#define QVX_TESTING_FTD2XX_QVXSIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Empties the device table, the call log, the trace and the injected statuses. Time goes on. */
void qvxsim_reset(void);

/* Adds an attached device at the end of the D2XX list: the ids and description its EEPROM
 * carries, and the serial number and description the listing gives. Returns its number. */
int qvxsim_add_device(uint16_t vendorId, uint16_t productId, const char *eepromDescription,
                      const char *serialNumber, const char *listDescription);
void qvxsim_remove_device(int device);
/* Another program holds the device open: it lists, but does not open. */
void qvxsim_set_held_open(int device, int held);
/* Off the bus and back: the device leaves the list, its handles die and its unit loses
 * power; a replugged device takes its place in the list again. */
void qvxsim_unplug(int device);
void qvxsim_replug(int device);
/* Every FT_Write takes at most this many bytes (0: all). */
void qvxsim_set_write_limit(int device, uint32_t bytesPerCall);

/* The next `times` calls of the named entry point answer status and do nothing else. */
void qvxsim_inject_status(const char *entry, uint32_t status, int times);

/* The unit of a device. */
void qvxsim_unit_send(int device, const uint8_t *bytes, uint32_t count);
/* Copies up to size bytes of what the unit received from the host; returns how many it
 * holds. qvxsim_unit_clear_received forgets them. */
uint32_t qvxsim_unit_received(int device, uint8_t *buffer, uint32_t size);
void qvxsim_unit_clear_received(int device);
void qvxsim_unit_set_baud(int device, uint32_t baud);
uint32_t qvxsim_unit_baud(int device);
/* The rate the host last gave the device's interface chip. */
uint32_t qvxsim_host_baud(int device);
/* kind: 0 a version packet with major and minor, 1 nothing, 2 garbage. */
void qvxsim_unit_set_greeting(int device, int kind, uint8_t major, uint8_t minor);
void qvxsim_unit_set_boot_delay(int device, int64_t ms);
void qvxsim_unit_set_cts(int device, int high);
/* Bit 0 DTR, bit 1 RTS, bit 2 CTS (1 = high). */
int qvxsim_unit_lines(int device);
/* How often the unit rebooted. */
int qvxsim_unit_boots(int device);

/* Texts, one line per call or trace entry, each ended by '\n'. Copies up to size - 1
 * characters and a zero byte; returns the whole length. */
uint32_t qvxsim_call_log(char *buffer, uint32_t size);
void qvxsim_clear_call_log(void);
uint32_t qvxsim_trace(char *buffer, uint32_t size);
void qvxsim_clear_trace(void);

/* Virtual time. */
int64_t qvxsim_now_ms(void);
void qvxsim_advance_ms(int64_t ms);

/* The clock of QVX_CLOCK: the driver waits on the simulated world's time. */
int64_t qvx_clock_now_ms(void);
void qvx_clock_sleep_ms(int64_t ms);

#ifdef __cplusplus
}
#endif

#endif /* QVX_TESTING_FTD2XX_QVXSIM_H */
