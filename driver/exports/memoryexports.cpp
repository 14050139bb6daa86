// The exports that read and write the target's RAM, program memory, data EEPROM and stacks,
// and stage patches for the next download.
#include "common/abi/qvxdbg.h"
#include "driver/connection/debugging.h"
#include "driver/exports/exportcall.h"
#include "platform/export.h"

using namespace qvx;

namespace {

// Funnels nearly all memory exports into AccessMemory through two helpers, one for reading and one
// for writing. Each export adds only its trace name, the MemoryOp that selects the memory, and
// whether the debugger is used. AccessMemory takes both an input and an output pointer, and the
// helper fills one and passes null for the other. Addresses and counts widen to 64 bits on the
// way, so one signature serves 16-bit and 32-bit exports. Reading the stack entries stands apart,
// as it has its own driver call and returns a depth.
std::uint8_t read(const char *name, MemoryOp op, bool useDebugger, std::int64_t Address,
                  std::int64_t Count, std::uint8_t *Buffer, std::uint8_t *ErrBuf,
                  std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport(name, error, [&] {
        return AccessMemory(op, useDebugger, Address, Count, nullptr, Buffer, error);
    });
}

// Mirror of read: the caller's data goes in the input position and the output pointer is null.
// Swapping the two arguments would still compile for a null literal, so the op and the helper have
// to be matched by hand.
std::uint8_t write(const char *name, MemoryOp op, bool useDebugger, std::int64_t Address,
                   std::int64_t Count, const std::uint8_t *Data, std::uint8_t *ErrBuf,
                   std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport(name, error, [&] {
        return AccessMemory(op, useDebugger, Address, Count, Data, nullptr, error);
    });
}

} // namespace

// RAM access has no UseDebugger argument; the flag is fixed to true. The 16-bit address and count
// widen without sign, so 0xFFFF arrives as 65535 and not as -1.
extern "C" QVX_EXPORT std::uint8_t DBG_READ_RAM(std::uint16_t Address, std::uint16_t Count,
                                               std::uint8_t *Buffer, std::uint8_t *ErrBuf,
                                               std::int32_t ErrLen)
{
    return read("DBG_READ_RAM", MemoryOp::ReadRam, true, Address, Count, Buffer, ErrBuf, ErrLen);
}

extern "C" QVX_EXPORT std::uint8_t DBG_WRITE_RAM(std::uint16_t Address, std::uint16_t Count,
                                                const std::uint8_t *Data, std::uint8_t *ErrBuf,
                                                std::int32_t ErrLen)
{
    return write("DBG_WRITE_RAM", MemoryOp::WriteRam, true, Address, Count, Data, ErrBuf,
                 ErrLen);
}

// Goes through the read helper although it asks about validity, because its result also comes back
// in Buffer.
extern "C" QVX_EXPORT std::uint8_t DBG_VALID_RAM(std::uint16_t Address, std::uint16_t Count,
                                                std::uint8_t *Buffer, std::uint8_t *ErrBuf,
                                                std::int32_t ErrLen)
{
    return read("DBG_VALID_RAM", MemoryOp::ValidRam, true, Address, Count, Buffer, ErrBuf,
                ErrLen);
}

// Address and Count are signed here, so a negative value stays negative after widening to 64 bits
// and reaches AccessMemory that way. Any nonzero UseDebugger counts as true.
extern "C" QVX_EXPORT std::uint8_t DBG_READ_ROM(std::uint8_t UseDebugger, std::int32_t Address,
                                               std::int32_t Count, std::uint8_t *Buffer,
                                               std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return read("DBG_READ_ROM", MemoryOp::ReadRom, UseDebugger != 0, Address, Count, Buffer,
                ErrBuf, ErrLen);
}

// Takes the same signed range and the same reading of UseDebugger as DBG_READ_ROM, with the bytes
// flowing the other way.
extern "C" QVX_EXPORT std::uint8_t DBG_WRITE_ROM(std::uint8_t UseDebugger, std::int32_t Address,
                                                std::int32_t Count, const std::uint8_t *Data,
                                                std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return write("DBG_WRITE_ROM", MemoryOp::WriteRom, UseDebugger != 0, Address, Count, Data,
                 ErrBuf, ErrLen);
}

extern "C" QVX_EXPORT std::uint8_t DBG_READ_EEPROM(std::uint8_t UseDebugger,
                                                  std::uint16_t Address, std::uint16_t Count,
                                                  std::uint8_t *Buffer, std::uint8_t *ErrBuf,
                                                  std::int32_t ErrLen)
{
    return read("DBG_READ_EEPROM", MemoryOp::ReadEeprom, UseDebugger != 0, Address, Count,
                Buffer, ErrBuf, ErrLen);
}

extern "C" QVX_EXPORT std::uint8_t DBG_WRITE_EEPROM(std::uint8_t UseDebugger,
                                                   std::uint16_t Address, std::uint16_t Count,
                                                   const std::uint8_t *Data,
                                                   std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return write("DBG_WRITE_EEPROM", MemoryOp::WriteEeprom, UseDebugger != 0, Address, Count,
                 Data, ErrBuf, ErrLen);
}

// Unlike DBG_WRITE_ROM it offers no debugger choice: the flag is fixed to false and the separate
// ModifyRom op marks the data as a patch to be staged.
extern "C" QVX_EXPORT std::uint8_t DBG_MODIFY_ROM(std::int32_t Address, std::int32_t Count,
                                                 const std::uint8_t *Data, std::uint8_t *ErrBuf,
                                                 std::int32_t ErrLen)
{
    return write("DBG_MODIFY_ROM", MemoryOp::ModifyRom, false, Address, Count, Data, ErrBuf,
                 ErrLen);
}

// The EEPROM counterpart of DBG_MODIFY_ROM, with an unsigned 16-bit address and count, so neither
// can arrive negative.
extern "C" QVX_EXPORT std::uint8_t DBG_MODIFY_EEPROM(std::uint16_t Address, std::uint16_t Count,
                                                    const std::uint8_t *Data,
                                                    std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return write("DBG_MODIFY_EEPROM", MemoryOp::ModifyEeprom, false, Address, Count, Data,
                 ErrBuf, ErrLen);
}

// The hardware stack is reached with the debugger flag fixed to false, and with signed 32-bit
// positions like program memory.
extern "C" QVX_EXPORT std::uint8_t DBG_READ_HSTACK(std::int32_t Address, std::int32_t Count,
                                                  std::uint8_t *Buffer, std::uint8_t *ErrBuf,
                                                  std::int32_t ErrLen)
{
    return read("DBG_READ_HSTACK", MemoryOp::ReadHardwareStack, false, Address, Count, Buffer,
                ErrBuf, ErrLen);
}

extern "C" QVX_EXPORT std::uint8_t DBG_WRITE_HSTACK(std::int32_t Address, std::int32_t Count,
                                                   const std::uint8_t *Data,
                                                   std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return write("DBG_WRITE_HSTACK", MemoryOp::WriteHardwareStack, false, Address, Count, Data,
                 ErrBuf, ErrLen);
}

// Does not use the read helper, because the caller gives no address or count and gets a depth back
// beside the entries. No buffer length is passed, so the caller must provide enough room for the
// entries.
extern "C" QVX_EXPORT std::uint8_t DBG_READ_STACK(std::uint16_t *Depth, std::uint8_t *Buffer,
                                                 std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_READ_STACK", error, [&] {
        std::uint16_t depth = 0;
        // Buffer is handed straight to the driver call, so it may already be partly written when
        // this fails; Depth is left alone in that case.
        if (!ReadTargetStackEntries(depth, Buffer, error))
            return false;
        // Depth is optional: a caller that passes null still gets the entries and a 1.
        if (Depth)
            *Depth = depth;
        return true;
    });
}
