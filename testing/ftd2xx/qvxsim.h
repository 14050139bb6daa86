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
/* kind: 0 a version packet with major and minor, 1 nothing, 2 garbage, 3 the production
 * programmer's bootloader (0xE1), 4 the debugger's bootloader (0xE4), 5 "firmware needs
 * reloading" (0xB1). The bootloader kinds answer with their firmware (0xA1, 0x90) carrying
 * major and minor after 0xB0. */
void qvxsim_unit_set_greeting(int device, int kind, uint8_t major, uint8_t minor);
void qvxsim_unit_set_boot_delay(int device, int64_t ms);
void qvxsim_unit_set_cts(int device, int high);
/* Bit 0 DTR, bit 1 RTS, bit 2 CTS (1 = high). */
int qvxsim_unit_lines(int device);
/* How often the unit rebooted. */
int qvxsim_unit_boots(int device);

/* The unit's link layer. Switched off, the unit answers nothing the host sends. */
void qvxsim_unit_set_link(int device, int on);
/* The bootloader's hardware revision (third payload byte of its packet), whether it accepts
 * 0xB0, and its time from 0xB0 to its firmware's first packet. */
void qvxsim_unit_set_bootloader(int device, uint8_t revision, int acksStart, int64_t startMs);
/* on: the firmware's version is the two bytes at offset of the unit's flash; while they are
 * blank the flash holds no firmware and the bootloader ignores 0xB0. */
void qvxsim_unit_set_flash_version(int device, int on, uint32_t offset);
/* The version request 0x10 is answered with code (0x90 or 0xA1), major and minor. */
void qvxsim_unit_set_firmware(int device, uint8_t code, uint8_t major, uint8_t minor);
/* The start byte of the unit's frames: 0x04 or 0x03. */
void qvxsim_unit_set_start_byte(int device, uint8_t start);
/* How the unit answers command: kind 0 a frame with answerCode and the payload, 1 a bare
 * 0x07, 2 nothing. */
void qvxsim_unit_set_answer(int device, uint8_t command, int kind, uint8_t answerCode,
                            const uint8_t *payload, uint32_t count);
/* A fault (testing/unit/simlink.h's Fault numbers) for `times` matching transmissions after
 * the first `skip`; command -1 matches any; param as the fault reads it. */
void qvxsim_unit_inject_fault(int device, int fault, int times, int command, int64_t param,
                              int skip);
void qvxsim_unit_clear_faults(int device);
/* Random faults: each host frame and each transmission of the unit is hit with chance rate
 * by one fault of the kinds in kindMask (bit n: fault n) that can hit it there; delays and
 * stalls up to maxDelayMs. rate 0 switches them off. */
void qvxsim_unit_set_random_faults(int device, uint32_t seed, double rate, uint32_t kindMask,
                                   int64_t maxDelayMs);
/* How many random faults hit since they were switched on. */
int qvxsim_unit_random_faults_fired(int device);
/* An unsolicited packet (0xA0 button report, 0xD0 status), waiting for the host's 0x06. */
void qvxsim_unit_send_packet(int device, uint8_t code, const uint8_t *payload, uint32_t count);
/* Raw bytes from the unit after delayMs of virtual time. */
void qvxsim_unit_send_later(int device, const uint8_t *bytes, uint32_t count, int64_t delayMs);
/* Wire time: each byte costs 10 bit times at the unit's rate; each answer comes turnaroundMs
 * after its command. */
void qvxsim_unit_set_wire_time(int device, int on, int64_t turnaroundMs);
/* How often the unit carried out command; the input bytes the host sent (0x08 v) and its stop
 * bytes (0x02). */
int qvxsim_unit_executed(int device, uint8_t command);
uint32_t qvxsim_unit_input(int device, uint8_t *buffer, uint32_t size);
int qvxsim_unit_stops(int device);

/* The unit's command set (testing/unit/simcommands.h). The supply the unit samples, in
 * millivolts (5000 by default); the supported-family mask (7); the packet size it reports (0,
 * 64 or 255; negative: 0xFF as old firmware answers); its count of the target clock (8). */
void qvxsim_unit_set_supply_mv(int device, int32_t millivolts);
void qvxsim_unit_set_family_mask(int device, uint8_t mask);
void qvxsim_unit_set_packet_size(int device, int size);
void qvxsim_unit_set_target_speed(int device, uint16_t count);
/* The target's run state: 1 running, 0 halted, and its program counter. */
void qvxsim_unit_set_target(int device, int running, uint32_t programCounter);
int qvxsim_unit_target(int device, uint32_t *programCounter);
/* A command-set fault (SimCommands' CommandFault numbers: 0 a read echoes its address plus
 * one, 1 a read gives one data byte fewer, 2 the link test reports status 1, 3 the link
 * test's echo is altered) for `times` commands of code command (-1: any). */
void qvxsim_unit_inject_command_fault(int device, int fault, int times, int command);
/* Memories by SimMemory number: 0 target program memory (24-bit device addresses), 1 target
 * data EEPROM, 2 target RAM, 3 target stack, 4 the unit's EEPROM, 5 the unit's flash. */
void qvxsim_unit_memory_read(int device, int memory, uint32_t address, uint8_t *buffer,
                             uint32_t count);
void qvxsim_unit_memory_write(int device, int memory, uint32_t address, const uint8_t *bytes,
                              uint32_t count);
/* What the host chose, in order: kind 0 algorithm codes, 1 erase kinds, 2 voltage levels.
 * Copies up to size; returns how many the unit holds. */
uint32_t qvxsim_unit_history(int device, int kind, uint8_t *buffer, uint32_t size);

/* The debug executive and run model (testing/unit/simdebug.h). The 14-bit executive of
 * count bytes at word address wordAddress: a reset into the debugger (0x52) then finds the
 * image at byte address 2 x wordAddress, the entry jump at 0x4008 and the DEBUG bit of the
 * configuration word at 0x400E clear, or reports the target running. The program counter the
 * reset reports (0 by default). */
void qvxsim_unit_set_executive(int device, uint32_t wordAddress, const uint8_t *image,
                               uint32_t count);
void qvxsim_unit_set_reset_counter(int device, uint32_t counter);
/* The RAM map as an 'I' record holds it, four bytes an entry (address low byte first, count,
 * kind); count 0 makes RAM flat again. Commands then reach target RAM through it and count
 * the reads of each real cell (qvxsim_unit_ram_reads). */
void qvxsim_unit_set_ram_map(int device, const uint8_t *entries, uint32_t count);
int qvxsim_unit_ram_reads(int device, uint32_t realAddress);
/* After 0x54 the program counter takes the path's values in turn, one every msPerStep of
 * virtual time, round and round, and halts at the break address with a 0xD0 status packet.
 * An empty path: the target runs at the break address until halted. 0x54 without the user
 * stream at the free-run address answers 0xD0, status 1, counter 0xFFFFFF at once. */
void qvxsim_unit_set_run_path(int device, const uint32_t *path, uint32_t count,
                              int64_t msPerStep);
void qvxsim_unit_set_free_run_address(int device, uint32_t address);
/* The user-stream script of the next runs with the user stream on: events fire in order, each
 * once its key is reached (key 0: ms after the run began; 1: the program counter). Actions: 0
 * show the character value, 1 push value, 2 pop, 3 ask for input and wait for the host's byte. */
typedef struct {
    int32_t key;
    uint32_t at;
    int32_t action;
    uint8_t value;
} qvxsim_stream_event;
void qvxsim_unit_set_stream_script(int device, const qvxsim_stream_event *events, uint32_t count);

/* Execution (testing/unit/simcore.h): runs and steps execute the program in program memory on a
 * core of the part ("PIC16F877A" or "PIC18F4520"), reset now and at every reset of the target;
 * its registers are target RAM between runs, W shown at wRegister, where the debugger reads it.
 * instructionsPerMs of virtual time (0: 1000). Returns 0, execution off, for another part or
 * null. The 24-bit family keeps the scripted walk. */
int qvxsim_unit_set_execution(int device, const char *part, uint16_t wRegister,
                              uint32_t instructionsPerMs);
/* Instructions executed since the core's last reset. */
uint64_t qvxsim_unit_instructions(int device);

/* Slice 6 (testing/unit/simwordtarget.h): a 12-bit or 14-bit target in place of the flat one,
 * freshly erased with its device id at 0x2006 and factory calibration words. Program memory
 * commands and memory 0 then address device words, two bytes a word. Code protection: any bit
 * of protectMask clear in the configuration word. RAM and clock commands are answered only
 * while the debug executive or, after 0x51, a calibration program runs. */
typedef struct {
    int32_t bits;
    uint32_t programWords;
    uint32_t configWord;
    uint16_t deviceId;
    uint16_t protectMask;
    int32_t bandGap;
    uint16_t oscCal;
    uint32_t oscCalBackup;
} qvxsim_word_target;
void qvxsim_unit_set_word_target(int device, const qvxsim_word_target *shape);
/* The target clock follows the RAM cell ramAddress: 4.0 MHz at crossing, mhzPerStep more per
 * step above; 0x66 answers the count of that clock. */
void qvxsim_unit_set_clock_model(int device, uint16_t ramAddress, uint8_t crossing,
                                 double mhzPerStep);
/* A calibration program the unit recognises by these bytes at a file address. */
void qvxsim_unit_add_calibration_program(int device, uint32_t fileAddress, const uint8_t *image,
                                         uint32_t count);

/* Slice 7 (testing/unit/simbytetarget.h): a PIC18 target on the flat program space, freshly
 * erased with its device id at 0x3FFFFE; the free-run address becomes programBytes. The debug
 * executive's break slots, decoded from RAM 0xFAD-0xFB9, halt a run where they say: a program
 * break at its address, a RAM break at a scripted access that matches it (read or write, the
 * address, the value when the access word asks for one), each at the hit its pass count
 * names. The break word 0xE0 0x00 at the program counter halts too. */
void qvxsim_unit_set_byte_target(int device, uint32_t programBytes, uint16_t deviceId);
/* Slice 8 (testing/unit/simcommands.h): a 24-bit target, freshly erased with its three-byte
 * device id at 0xFF0000. Program memory reads and writes run three bytes per 24-bit cell, a cell
 * at each even address; only the bulk erase clears it. */
void qvxsim_unit_set_wide_target(int device, uint32_t deviceId);
/* Slice 9 (testing/unit/simcommands.h): the unit's own flash as flash behaves: 64-byte erase
 * blocks, writes that only clear bits, writes only in a bootloader or a firmware reload;
 * wordAddressed: the commands carry word addresses. History kind 3 lists the address width of
 * each write. A stuck byte always reads value. */
void qvxsim_unit_set_strict_flash(int device, int wordAddressed);
void qvxsim_unit_stick_flash_byte(int device, uint32_t byteAddress, uint8_t value);
typedef struct {
    uint32_t counter;
    uint16_t address;
    int32_t write;
    uint8_t value;
} qvxsim_ram_access;
/* The RAM accesses the running program makes as the walk reaches each counter. */
void qvxsim_unit_set_ram_accesses(int device, const qvxsim_ram_access *accesses,
                                  uint32_t count);
/* The next count writes of program memory through the executive (0x64) are acknowledged and
 * lost. */
void qvxsim_unit_lose_row_writes(int device, int count);

/* Slice 12, the serial front end: the library also exports the driver's serial layer
 * (qvx_serial_..., QVX_SERIAL names this library), over device paths a test attaches to the
 * units of the table. The host side of the unit is the serial port: its rate, DTR, RTS and
 * CTS. A device held open (qvxsim_set_held_open) or already open refuses to open with EBUSY;
 * an unplugged one does not open (ENOENT), and its open handle fails every call with EIO. */
void qvxsim_serial_attach(const char *path, int device);
/* A pseudo-terminal bridge: the unit of device behind a new pty master, run on a thread of its
 * own in real time (the world's clock follows the real clock), paced at the slave's baud rate,
 * which is also the unit's host rate. Each open of the slave is the reset a DTR pulse would be.
 * Writes the slave's path (size bytes at most); returns 0 or an errno value. qvxsim_reset
 * stops every bridge. */
int qvxsim_pty_bridge_start(int device, char *slavePath, uint32_t size);
void qvxsim_pty_bridge_stop(int device);

/* Slice 14. Triggers: at the count-th host frame of code command (point 1; command -1: of
 * any code), once the unit has taken count bytes from the host since the trigger was set
 * (point 0), or count ms of virtual time from now (point 2), the unit does action: 0 unplug, 1 unplug and replug param ms later, 2 a silent
 * reset (a reboot at 19200 baud the host did not ask for), 3 a flood of param garbage bytes
 * (0: 300). A frame that unplugs the unit is lost. */
void qvxsim_unit_add_trigger(int device, int point, int command, int64_t count, int action,
                             int64_t param);
void qvxsim_unit_clear_triggers(int device);
void qvxsim_unit_silent_reset(int device);
/* The faults the unit actually applied, by kind: the link's fault numbers (0-13), 32 + a
 * command-set fault number, 48 unplug, 49 unplug and replug, 50 silent reset; -1: all. */
int qvxsim_unit_faults_applied(int device, int kind);
void qvxsim_unit_clear_fault_counts(int device);
/* The write audit (testing/unit/simwriteaudit.h): the program image as count addresses (HEX
 * file byte addresses) with their bytes, the data EEPROM image likewise by offset, the bytes of
 * an erased program cell (blankCount of them), and the algorithm and voltage level the writes
 * must use (0: any). Arming it forgets earlier findings. */
void qvxsim_unit_set_write_audit(int device, const uint32_t *programAddresses,
                                 const uint8_t *programBytes, uint32_t programCount,
                                 const uint32_t *eepromAddresses, const uint8_t *eepromBytes,
                                 uint32_t eepromCount, const uint8_t *blank, uint32_t blankCount,
                                 uint8_t algorithm, uint8_t voltage);
void qvxsim_unit_clear_write_audit(int device);
/* The bytes written wrongly (all three counts together); each count may be null. */
int qvxsim_unit_write_audit(int device, int *differing, int *misplaced, int *unexpected,
                            int *writes);
/* The audit's findings, one line each, as the text functions below copy. */
uint32_t qvxsim_unit_write_audit_findings(int device, char *buffer, uint32_t size);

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
