/*
 * Feeds fuzzed bytes to the COFF dumper and the watch library, and aborts when the library writes
 * outside a caller's buffer or leaves text without its terminating zero. fuzzCoff and fuzzCod load
 * the input itself and then run querySweep whatever the load answered, so the queries also meet a
 * library whose load failed. fuzzExpr goes the other way: it loads the fixed demo COD file and
 * takes a define and a watch text from the input. Output buffers are GuardedBuffer objects, whose
 * check has to follow the call that filled them.
 */
#include "tests/fuzz/targets/fuzztargets.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/coff/bytesource.h"
#include "common/coff/coff_dump.h"
#include "common/coff/coff_error.h"
#include "testing/coff/demo.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "testing/coff/ramimage.h"
#include "watch/library/watchlibrary.h"

namespace qvx::fuzz {
namespace {

using watch::WatchLibrary;
using Ram = test::RamImage;

// A caller's output buffer with guard bytes on both sides: the library must leave the guards
// alone and, for buffers it fills, end the text with a zero within the size.
class GuardedBuffer {
public:
    // The layout is 64 guard bytes, the usable bytes and 64 more guard bytes, all filled with
    // 0xA5. A size of 40 allocates 168 bytes, with the usable part at offsets 64 to 103.
    explicit GuardedBuffer(std::size_t size) : m_size(size), m_bytes(size + 2 * kGuard, kFill) {}
    char *data() { return reinterpret_cast<char *>(m_bytes.data() + kGuard); }
    std::uint16_t size() const { return static_cast<std::uint16_t>(m_size); }

    // Calls that answer with a code alone (nothing loaded, no extension, a format error) may
    // leave the buffer as it was; done and truncated answers are text.
    void check(const char *call, std::uint16_t result) const
    {
        check(call, result == QVXWATCH_DONE || result == QVXWATCH_TRUNCATED);
    }
    // For size 40, offsets 0 to 63 and 104 to 167 must still hold the fill byte. A size of zero
    // has no room for a terminator and skips that test. A plain bool argument selects this
    // overload, a 16-bit answer code the one above.
    void check(const char *call, bool terminated) const
    {
        for (std::size_t k = 0; k < kGuard; ++k) {
            if (m_bytes[k] != kFill || m_bytes[kGuard + m_size + k] != kFill) {
                std::fprintf(stderr, "fuzz oracle: %s wrote outside its buffer\n", call);
                std::abort();
            }
        }
        if (terminated && m_size > 0 &&
            std::memchr(m_bytes.data() + kGuard, 0, m_size) == nullptr) {
            std::fprintf(stderr, "fuzz oracle: %s left no zero within the size\n", call);
            std::abort();
        }
    }

private:
    static constexpr std::size_t kGuard = 64;
    static constexpr std::uint8_t kFill = 0xA5;
    std::size_t m_size;
    std::vector<std::uint8_t> m_bytes;
};

constexpr std::size_t kRamSize = 256;

Ram demoRam()
{
    Ram ram{std::vector<std::uint8_t>(kRamSize, 0)};
    const auto demo = test::demo::demoRam();
    // The copy has no bound of its own, so the demo image must fit in kRamSize bytes; the bytes
    // behind it stay zero.
    std::copy(demo.begin(), demo.end(), ram.bytes.begin());
    return ram;
}

constexpr std::array<const char *, 6> kSweepTexts = {
    "main", "g_u8 + 1", "s.arr[3].b + x*2", "*(int8 *)0x20", "f", "LIMIT",
};
constexpr std::array<const char *, 3> kFunctionNames = {"main", "f", ""};

// Evaluates one text twice, with the memory as a flat block and through a read callback over the
// same RAM. The second call gets a new buffer, so a zero left by the first cannot satisfy its
// terminator test. The two answers are not compared.
void evaluateBoth(WatchLibrary &library, Ram &ram, std::uint16_t file, std::uint16_t line,
                  const char *text, std::size_t size, std::uint32_t flags)
{
    GuardedBuffer out(size);
    std::uint16_t result = library.evaluate(file, line, text, out.data(), out.size(), flags, ram.bytes.data(),
                     static_cast<std::uint16_t>(ram.bytes.size()));
    out.check("EVALUATE", result);
    GuardedBuffer out2(size);
    result = library.evaluate2(file, line, text, out2.data(), out2.size(), flags, Ram::read,
                               ram.context());
    out2.check("EVALUATE2", result);
}

// The queries over a small grid, whatever the load left behind.
void querySweep(WatchLibrary &library)
{
    Ram ram = demoRam();
    std::uint16_t result = 0;
    for (std::uint16_t file = 0; file < 4; ++file) {
        GuardedBuffer name(QVXWATCH_NAME_SIZE);
        result = library.getFileName(file, name.data());
        name.check("GET_FILENAME", result);
        for (std::uint16_t line = 0; line <= 100; line += 25) {
            for (std::uint8_t flags : {1, 2, 4, 8, 15}) {
                GuardedBuffer list(line % 2 ? 40 : 4096);
                result = library.getSymbolList(file, line, flags, list.data(), list.size());
                list.check("GET_SYMBOL_LIST", result);
            }
        }
    }
    for (std::uint8_t kind = 0; kind <= 4; ++kind) {
        for (std::uint32_t value = 0; value <= 100; value += 5) {
            for (std::uint32_t file = 0; file < 4; ++file) {
                // The call takes these by address, so it gets fresh copies and cannot disturb the
                // loop counters.
                std::uint32_t fileIndex = file, line = value, listLine = value;
                std::uint32_t address = value * 0x333; // 0-0x10000 in 21 steps
                std::uint8_t exact = 0;
                library.findLine(kind, &fileIndex, &line, &listLine, &address, &exact);
                if (kind != 1)
                    break; // the file index only matters to kind 1
            }
        }
    }
    for (std::uint32_t address = 0; address <= 0x10000; address += 0x400) {
        std::uint32_t end = 0;
        GuardedBuffer name(QVXWATCH_NAME_SIZE), watchText(QVXWATCH_RETURN_WATCH_SIZE);
        library.findFunction(address, &end, name.data(), watchText.data());
        // The answer code is not used here, so the guards alone are tested and a buffer without
        // text is accepted.
        name.check("FIND_FUNCTION name", false);
        watchText.check("FIND_FUNCTION return watch", false);
        library.getFunctionReturnType(address);
    }
    for (const char *function : kFunctionNames) {
        std::uint32_t address = 0;
        library.getFunctionAddr(function, &address);
        GuardedBuffer parameters(40);
        result =
            library.getFunctionParameters(function, parameters.data(), parameters.size());
        parameters.check("GET_FUNCTION_PARAMETERS", result);
    }
    std::uint32_t a = 0, b = 0;
    library.debuggerIo(&a, &b);
    const std::array<std::uint32_t, 4> stack = {0x10, 0x2A, 0x3E, 0xFFFF};
    for (std::uint32_t pc : {0x0u, 0x1Cu, 0x3Fu, 0x12345u}) {
        // The counts 0, 2 and 4 stay within the four entries of the stack array.
        for (std::uint8_t count = 0; count <= stack.size(); count += 2) {
            GuardedBuffer out(200);
            result = library.interpretStack(pc, count, stack.data(), out.data(), out.size(),
                                            ram.bytes.data(), static_cast<std::uint16_t>(kRamSize));
            out.check("INTERPRET_STACK", result);
            GuardedBuffer out2(40);
            result = library.interpretStack2(pc, count, stack.data(), out2.data(), out2.size(),
                                             Ram::read, ram.context());
            out2.check("INTERPRET_STACK2", result);
        }
    }
    for (const char *text : kSweepTexts)
        evaluateBoth(library, ram, 0, 52, text, 200, 0x300);
}

const std::vector<std::uint8_t> &demoCodBytes()
{
    static const std::vector<std::uint8_t> bytes = test::demo::demoCod();
    return bytes;
}

} // namespace

int fuzzCoff(const std::uint8_t *data, std::size_t size)
{
    auto source = std::make_shared<MemoryByteSource>(std::vector<std::uint8_t>(data, data + size));
    try {
        TCoff coff;
        coff.OpenSource("fuzz.cof", source);
        test::NullStreamBuffer sink;
        std::ostream out(&sink);
        coff.Dump(out);
    } catch (const TCoffError &) {
        // a malformed file: the error text is the answer
    }
    // The library gets the same bytes even when the dumper refused them. TCoffError is the one
    // exception accepted above; another type would leave the function.
    WatchLibrary library;
    library.loadCoff("fuzz.cof", source);
    querySweep(library);
    return 0;
}

int fuzzCod(const std::uint8_t *data, std::size_t size)
{
    const MemoryByteSource source(std::vector<std::uint8_t>(data, data + size));
    WatchLibrary library;
    library.loadCod(2, source);
    querySweep(library);
    return 0;
}

int fuzzExpr(const std::uint8_t *data, std::size_t size)
{
    const auto *text = reinterpret_cast<const char *>(data);
    const auto *zero = static_cast<const char *>(std::memchr(text, 0, size));
    WatchLibrary library;
    // The watch texts are meant to run against the demo symbols, so a failed load stops the run at
    // once.
    if (library.loadCod(2, MemoryByteSource(demoCodBytes())) != QVXWATCH_DONE)
        oracleFailed("the demo COD file did not load");
    std::string watchText(text, size);
    if (zero) {
        // "NAME body" or "NAME(x) body": the name ends at the first blank or parenthesis.
        const std::string define(text, zero);
        // "K 5" gives the name K and the body 5, without the blank. "ADD(x) x+1" gives the name
        // ADD and the body "(x) x+1", because the parenthesis is kept. With neither separator the
        // whole text is the name and the body is empty.
        std::size_t end = define.find_first_of(" (");
        if (end == std::string::npos)
            end = define.size();
        const std::string name = define.substr(0, end);
        const std::string body = end < define.size() && define[end] == ' '
                                     ? define.substr(end + 1)
                                     : define.substr(end);
        std::uint8_t result = 0xFF;
        library.addDefine(name.c_str(), body.c_str(), &result);
        watchText.assign(zero + 1, text + size);
    }
    watchText = watchText.c_str(); // the library sees a C string
    Ram ram = demoRam();
    // One byte holds just the terminator, and 65535 is the largest size the 16-bit argument can
    // carry. The one-byte buffer is tried with flags 0 alone, so these loops make nine
    // evaluateBoth calls.
    for (std::size_t outSize : {1, 40, 65535}) {
        for (std::uint32_t flags : {0x0u, 0x100u, 0x200u, 0x300u}) {
            evaluateBoth(library, ram, 0, 52, watchText.c_str(), outSize, flags);
            if (outSize == 1)
                break;
        }
    }
    evaluateBoth(library, ram, 0, 0, watchText.c_str(), 40, 0);
    return 0;
}

} // namespace qvx::fuzz
