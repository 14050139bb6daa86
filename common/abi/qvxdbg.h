/* The driver libraries' C exports: both driver builds define them and the IDE's driver proxy
 * binds them by name with these types. Nothing reference-counted crosses this boundary.
 *
 * Conventions shared by every export:
 * - A short string is a length byte followed by up to 255 characters; its buffer is 256 bytes
 *   (QvxShortString). Short strings going into the driver are passed by pointer and only read.
 * - Every export but DBG_NAME, DBG_DLL_VERSION and DBG_SET_MESSAGE_PUMP returns a Boolean byte:
 *   1 true, 0 false.
 * - ErrBuf is a caller-owned short-string buffer for the failure text; the driver takes the low
 *   byte of ErrLen as the largest number of characters to write, so ErrBuf must hold that many
 *   plus the length byte. The IDE passes 256 bytes and 255.
 * - B is uint8_t, W uint16_t, I int32_t, D double; "var" arguments are pointers the driver
 *   writes. Byte and word buffers are sized by the caller from the count it passes.
 * - Callbacks take no context.
 */
#ifndef QVX_COMMON_ABI_QVXDBG_H
#define QVX_COMMON_ABI_QVXDBG_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define QVXDBG_API __attribute__((visibility("default")))
#else
#define QVXDBG_API
#endif

#ifdef __cplusplus
#define QVXDBG_STATIC_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define QVXDBG_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#define QVX_SHORT_STRING_SIZE 256
typedef uint8_t QvxShortString[QVX_SHORT_STRING_SIZE];

/* One attached USB unit, as DBG_GET_DEVICE_INFO lists it. */
typedef struct TUsbDeviceInfo {
    QvxShortString Description;  /* the D2XX listing's description */
    QvxShortString SerialNumber; /* the D2XX listing's serial number */
    int32_t Index;               /* the D2XX list index */
} TUsbDeviceInfo;
QVXDBG_STATIC_ASSERT(offsetof(TUsbDeviceInfo, Description) == 0, "Description at 0");
QVXDBG_STATIC_ASSERT(offsetof(TUsbDeviceInfo, SerialNumber) == 256, "SerialNumber at 256");
QVXDBG_STATIC_ASSERT(offsetof(TUsbDeviceInfo, Index) == 512, "Index at 512");
QVXDBG_STATIC_ASSERT(sizeof(TUsbDeviceInfo) == 516, "TUsbDeviceInfo is 516 bytes");

/* What DBG_LAUNCH_CONFIGURATION reads back from the control program's settings. */
typedef struct TLaunchSettings {
    int32_t Port;
    int32_t Baud;
} TLaunchSettings;

/* Warns before a write; Text and Caption are short strings that the receiver copies at once.
 * The driver reads the low byte of the result: 1 cancels. */
typedef int32_t (*TIcdWarningCallback)(const uint8_t *Text, const uint8_t *Caption);
/* Told Code 255 when the target detection found no chip. */
typedef void (*TTargetErrorCallback)(uint8_t Code);
/* One character the target program sent on the user stream. */
typedef void (*TTargetOutputProc)(uint8_t Ch);
/* Progress of a long operation; Text is a short string. Returning 0 asks to cancel, which is
 * honoured only when CanCancel is 1. May be passed as NULL. */
typedef uint8_t (*TDownloadProgressCallback)(int32_t Percent, int32_t CanCancel,
                                             const uint8_t *Text);
/* The host's message pump, called on every polling step of the driver's waits. */
typedef void (*TMessagePump)(void);

/* The library. */
QVXDBG_API void DBG_NAME(uint8_t *Result);        /* Result: 256 bytes */
QVXDBG_API void DBG_DLL_VERSION(uint8_t *Result); /* Result: 256 bytes */
QVXDBG_API void DBG_SET_MESSAGE_PUMP(TMessagePump Pump); /* NULL: the waits only sleep */
/* Writes up to six option rows, each a short string in its own 256-byte slot of Rows. Rows
 * carries no size: the caller gives room for six. */
QVXDBG_API uint8_t DBG_GET_OPTIONS(uint8_t *Rows, int32_t *Count);
QVXDBG_API uint8_t DBG_SET_DIRECTORY(const uint8_t *Path);
QVXDBG_API uint8_t DBG_LOCK(void);
QVXDBG_API uint8_t DBG_SET_WARNING_CALLBACK(TIcdWarningCallback Callback, uint8_t *ErrBuf,
                                            int32_t ErrLen);
QVXDBG_API uint8_t DBG_SET_TARGET_ERROR_CALLBACK(TTargetErrorCallback Callback, uint8_t *ErrBuf,
                                                 int32_t ErrLen);
QVXDBG_API uint8_t DBG_IS_PORT_AVALIBLE(int32_t Port);

/* Identification and connection. */
QVXDBG_API uint8_t DBG_ESTABLISH_COMMUNICATION(const uint8_t *SettingsFile, uint8_t *ErrBuf,
                                               int32_t ErrLen);
QVXDBG_API uint8_t DBG_ESTABLISH_COMMUNICATION1(const uint8_t *SettingsFile, uint8_t *ErrBuf,
                                                int32_t ErrLen);
QVXDBG_API uint8_t DBG_ICD_RESET(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_FORCE_CHIP(const uint8_t *ChipName, uint8_t *ErrBuf, int32_t ErrLen);
/* Name: a short-string buffer of NameLen + 1 bytes. */
QVXDBG_API uint8_t DBG_GET_TARGET_NAME(uint8_t *Name, int32_t NameLen, uint8_t KeepPower,
                                       uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_GET_SUPPORTED_TARGETS(uint8_t *Targets, uint8_t *Families,
                                             uint8_t *ErrBuf, int32_t ErrLen);

/* Programming. */
QVXDBG_API uint8_t DBG_DOWNLOAD_TO_TARGET(const uint8_t *FileName, uint8_t *DebugMode,
                                          TDownloadProgressCallback Progress, uint8_t *ErrBuf,
                                          int32_t ErrLen);
QVXDBG_API uint8_t DBG_DOWNLOAD_TO_TARGET1(const uint8_t *FileName, uint8_t *DebugMode,
                                           TDownloadProgressCallback Progress, uint8_t *ErrBuf,
                                           int32_t ErrLen, uint8_t EraseFirst);
QVXDBG_API uint8_t DBG_VERIFY_HEX_FILE(const uint8_t *FileName,
                                       TDownloadProgressCallback Progress, uint8_t *ErrBuf,
                                       int32_t ErrLen);
QVXDBG_API uint8_t DBG_UPLOAD_FROM_TARGET(const uint8_t *FileName,
                                          TDownloadProgressCallback Progress, uint8_t *ErrBuf,
                                          int32_t ErrLen);
QVXDBG_API uint8_t DBG_ERASE_CHIP(uint8_t Mode, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_VERIFY_BLANK(int32_t Memory, uint8_t CanCancel,
                                    TDownloadProgressCallback Progress, uint8_t *ErrBuf,
                                    int32_t ErrLen);
QVXDBG_API uint8_t DBG_READ_CONFIGURATION(uint8_t *Words, int32_t WordsLen, uint8_t *Fuses,
                                          int32_t FusesLen, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_CALC_CHECKSUM(uint16_t *Checksum, TDownloadProgressCallback Progress,
                                     uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_CALIBRATE_TARGET(uint16_t *CalValue, double *Frequency, uint8_t *ErrBuf,
                                        int32_t ErrLen, uint8_t Option);
QVXDBG_API uint8_t DBG_SET_ERASE_MODE(uint8_t EraseMode, uint8_t ProgramMode, uint8_t *ErrBuf,
                                      int32_t ErrLen);
QVXDBG_API uint8_t DBG_SET_BURN_MODE(uint8_t Mode, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_SET_PROGRAMMING_VOLTAGE(uint8_t On, uint8_t *ErrBuf, int32_t ErrLen);
/* Two calls: Buffer NULL gives Needed; then a Buffer of BufferSize >= Needed takes the text.
 * ErrText: a 256-byte short-string buffer. */
QVXDBG_API uint8_t DBG_GET_VERIFICATION_RESULTS(uint8_t *Buffer, int32_t BufferSize,
                                                int32_t *Needed, uint8_t *ErrText);

/* Debugging. */
QVXDBG_API uint8_t DBG_RESET(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_HALT(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_RUN(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_MCLR_VDD(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_GO(int32_t *PC, uint8_t *W, uint8_t *Halted, uint8_t *ErrBuf,
                          int32_t ErrLen);
QVXDBG_API uint8_t DBG_GO1(int32_t *PC, uint8_t *W, uint8_t *Halted, uint8_t *ErrBuf,
                           int32_t ErrLen, uint8_t UserStream);
QVXDBG_API uint8_t DBG_GO2(int32_t *PC, uint16_t *W, uint8_t *Halted, uint8_t *ErrBuf,
                           int32_t ErrLen, uint8_t UserStream);
QVXDBG_API uint8_t DBG_STEP(int32_t *PC, uint8_t *W, uint8_t Spare, uint8_t *ErrBuf,
                            int32_t ErrLen);
QVXDBG_API uint8_t DBG_STEP2(int32_t *PC, uint16_t *W, uint8_t Spare, uint8_t *ErrBuf,
                             int32_t ErrLen);
QVXDBG_API uint8_t DBG_STOP(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_SET_BREAK(int32_t Address, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_SET_BREAK1(int32_t Address, uint8_t *ErrBuf, int32_t ErrLen, uint8_t Kind,
                                  uint8_t Mode);
QVXDBG_API uint8_t DBG_CLEAR_BREAK(int32_t Address, uint8_t *ErrBuf, int32_t ErrLen);
/* Address -1 clears every program breakpoint. */
QVXDBG_API uint8_t DBG_CLEAR_BREAK1(int32_t Address, uint8_t *ErrBuf, int32_t ErrLen,
                                    uint8_t Mode);
QVXDBG_API uint8_t DBG_SET_RAM_BREAK(uint16_t Address, uint8_t Access, uint8_t Value,
                                     uint8_t *ErrBuf, int32_t ErrLen, uint8_t Slot,
                                     uint8_t PassCount);
QVXDBG_API uint8_t DBG_CLEAR_RAM_BREAK(uint16_t Address, uint8_t *ErrBuf, int32_t ErrLen,
                                       uint8_t Mode);
QVXDBG_API uint8_t DBG_SET_BREAK_MODE(uint8_t Mode, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_READ_RAM(uint16_t Address, uint16_t Count, uint8_t *Buffer,
                                uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_WRITE_RAM(uint16_t Address, uint16_t Count, const uint8_t *Data,
                                 uint8_t *ErrBuf, int32_t ErrLen);
/* Buffer is indexed by RAM address: it must hold Address + Count bytes. */
QVXDBG_API uint8_t DBG_VALID_RAM(uint16_t Address, uint16_t Count, uint8_t *Buffer,
                                 uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_READ_ROM(uint8_t UseDebugger, int32_t Address, int32_t Count,
                                uint8_t *Buffer, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_WRITE_ROM(uint8_t UseDebugger, int32_t Address, int32_t Count,
                                 const uint8_t *Data, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_READ_EEPROM(uint8_t UseDebugger, uint16_t Address, uint16_t Count,
                                   uint8_t *Buffer, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_WRITE_EEPROM(uint8_t UseDebugger, uint16_t Address, uint16_t Count,
                                    const uint8_t *Data, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_MODIFY_ROM(int32_t Address, int32_t Count, const uint8_t *Data,
                                  uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_MODIFY_EEPROM(uint16_t Address, uint16_t Count, const uint8_t *Data,
                                     uint8_t *ErrBuf, int32_t ErrLen);
/* Two calls: Buffer NULL gives Depth; then Buffer takes Depth entries, one 32-bit
 * little-endian entry per stacked byte (4 * Depth bytes), the first pushed first. */
QVXDBG_API uint8_t DBG_READ_STACK(uint16_t *Depth, uint8_t *Buffer, uint8_t *ErrBuf,
                                  int32_t ErrLen);
QVXDBG_API uint8_t DBG_READ_HSTACK(int32_t Address, int32_t Count, uint8_t *Buffer,
                                   uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_WRITE_HSTACK(int32_t Address, int32_t Count, const uint8_t *Data,
                                    uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_SET_TARGET_OUTPUT(TTargetOutputProc Callback);
QVXDBG_API uint8_t DBG_SEND_TARGET_INPUT(uint8_t Ch, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_GET_CLOCK_SPEED(uint8_t Measure, double *MHz, uint8_t *ErrBuf,
                                       int32_t ErrLen);
QVXDBG_API uint8_t DBG_READ_VDD(uint8_t Selector, double *Volts, uint8_t *ErrBuf,
                                int32_t ErrLen);
/* Text: a short-string buffer of TextLen + 1 bytes. */
QVXDBG_API uint8_t DBG_GET_DEVICE_ID(uint8_t Families, uint8_t *Text, int32_t TextLen,
                                     uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_SET18FJCHIP(uint8_t IsJSeries, uint8_t *ErrBuf, int32_t ErrLen);

/* The unit itself and the production programmer. */
QVXDBG_API uint8_t DBG_UPDATE_FIRMWARE(const uint8_t *FileName,
                                       TDownloadProgressCallback Progress, uint8_t *ErrBuf,
                                       int32_t ErrLen);
QVXDBG_API uint8_t DBG_START_BOOTLOADER(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_READ_REVISION(uint8_t *Revision, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_WRITE_REVISION(uint8_t Revision, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_DISCONNECT(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_LAUNCH_CONFIGURATION(const uint8_t *Folder, TLaunchSettings *Settings,
                                            uint8_t *ErrBuf, int32_t ErrLen);
/* Kind: a letter. */
QVXDBG_API uint8_t DBG_TAVRO_SET_TARGET(uint8_t Kind, uint16_t Vdd, uint8_t *ErrBuf,
                                        int32_t ErrLen);
QVXDBG_API uint8_t DBG_TAVRO_DEACTIVATE(uint8_t Mode, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_TAVRO_BUTTON_PRESSED(uint8_t *Pressed, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_TAVRO_SET_STATUS(uint8_t Status, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_TAVRO_BUTTON_CONTROL(uint8_t Mode, uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_TAVRO_PRODUCTION(uint8_t *ErrBuf, int32_t ErrLen);

/* Diagnostics and production tests. */
QVXDBG_API uint8_t DBG_TAVRO_PRODUCTION_TEST(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_TEST_ICD(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_TEST_ICD1(uint8_t *Identity, int32_t IdentityLen, uint8_t *ErrBuf,
                                 int32_t ErrLen);
QVXDBG_API uint8_t DBG_TEST_TARGET(uint8_t *Name, int32_t NameLen, uint8_t *ErrBuf,
                                   int32_t ErrLen);
/* Report also takes the frame's failure texts. */
QVXDBG_API uint8_t DBG_TEST_COMM(int32_t Port, uint8_t *Report, int32_t ReportLen);
QVXDBG_API uint8_t DBG_TEST_PRODUCTION(uint8_t Test, uint8_t Option, uint8_t *Result,
                                       int32_t ResultLen, uint8_t *Current, uint8_t *Analog0,
                                       uint8_t *Analog1, uint8_t *ErrBuf, int32_t ErrLen);
/* Reply: a short-string buffer of ReplyLen + 1 bytes. */
QVXDBG_API uint8_t DBG_SEND_LL_COMMAND(uint8_t Command, const uint8_t *Params, uint8_t *Reply,
                                       int32_t ReplyLen, uint8_t *ErrBuf, int32_t ErrLen);

/* USB units, without a connection. Devices: the IDE passes 129 records; the driver never
 * writes more than 129. */
QVXDBG_API uint8_t DBG_GET_DEVICE_INFO(uint32_t *Count, TUsbDeviceInfo *Devices);
QVXDBG_API uint8_t DBG_ICDV_CHECK(void);
QVXDBG_API uint8_t DBG_TAVRO_CHECK(void);

/* The communication log. */
QVXDBG_API uint8_t DBG_STARTLOG(uint8_t *ErrBuf, int32_t ErrLen);
QVXDBG_API uint8_t DBG_FINISHLOG(uint8_t *ErrBuf, int32_t ErrLen);

#ifdef __cplusplus
}
#endif

#endif /* QVX_COMMON_ABI_QVXDBG_H */
