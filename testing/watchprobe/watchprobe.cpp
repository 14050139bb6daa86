/*
 * Loads a watch library named on the command line, calls its exports command by command and prints
 * one line for each finished call. run() reads the options, loads the library and binds its
 * exports, then steps through the arguments with Probe::command(), which returns the index where
 * the next command starts. The RAM image belongs to run() and is shared by reference; the library
 * gets it either as pointer and size or through the readMemory() callback. Text results land in
 * guarded buffers, so a write past the end shows up in the printed line.
 */
#include "testing/watchprobe/watchprobe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "common/abi/qvxwatch.h"
#include "platform/dynlib.h"
#include "platform/textkit.h"

namespace qvx::watchprobe {

namespace {

// Marks a bad command line, for which run() returns 2 instead of 1. It derives from
// std::runtime_error, so its handler has to stand before the one for std::exception.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The exports, bound by name.
struct Exports {
    // decltype takes the pointer types from the declarations in qvxwatch.h without using the
    // functions, so the probe needs no link-time import of the library, and a call that does not
    // fit the header fails to compile.
    decltype(&QVXWATCH_LOAD_COD) loadCod = nullptr;
    decltype(&QVXWATCH_LOAD_COFF) loadCoff = nullptr;
    decltype(&QVXWATCH_GET_FILENAME) getFileName = nullptr;
    decltype(&QVXWATCH_GET_SYMBOL_LIST) getSymbolList = nullptr;
    decltype(&QVXWATCH_EVALUATE) evaluate = nullptr;
    decltype(&QVXWATCH_EVALUATE2) evaluate2 = nullptr;
    decltype(&QVXWATCH_ADD_DEFINE) addDefine = nullptr;
    decltype(&QVXWATCH_INTERPRET_STACK) interpretStack = nullptr;
    decltype(&QVXWATCH_INTERPRET_STACK2) interpretStack2 = nullptr;
    decltype(&QVXWATCH_FIND_FUNCTION) findFunction = nullptr;
    decltype(&QVXWATCH_DEBUGGER_IO) debuggerIo = nullptr;
    decltype(&QVXWATCH_FIND_LINE) findLine = nullptr;
    decltype(&QVXWATCH_GET_FUNCTION_ADDR) getFunctionAddr = nullptr;
    decltype(&QVXWATCH_GET_FUNCTION_PARAMETERS) getFunctionParameters = nullptr;
    decltype(&QVXWATCH_GET_FUNCTION_RETURNTYPE) getFunctionReturnType = nullptr;
};

// Throws when the export is missing, so bindExports() returns a full table or none, and the
// commands can call through it without null checks.
template <class Function>
void bind(const DynamicLibrary &library, const char *name, Function &into)
{
    into = library.function<Function>(name);
    if (!into)
        throw std::runtime_error(library.path() + " lacks " + name);
}

Exports bindExports(const DynamicLibrary &library)
{
    Exports e;
    bind(library, "QVXWATCH_LOAD_COD", e.loadCod);
    bind(library, "QVXWATCH_LOAD_COFF", e.loadCoff);
    bind(library, "QVXWATCH_GET_FILENAME", e.getFileName);
    bind(library, "QVXWATCH_GET_SYMBOL_LIST", e.getSymbolList);
    bind(library, "QVXWATCH_EVALUATE", e.evaluate);
    bind(library, "QVXWATCH_EVALUATE2", e.evaluate2);
    bind(library, "QVXWATCH_ADD_DEFINE", e.addDefine);
    bind(library, "QVXWATCH_INTERPRET_STACK", e.interpretStack);
    bind(library, "QVXWATCH_INTERPRET_STACK2", e.interpretStack2);
    bind(library, "QVXWATCH_FIND_FUNCTION", e.findFunction);
    bind(library, "QVXWATCH_DEBUGGER_IO", e.debuggerIo);
    bind(library, "QVXWATCH_FIND_LINE", e.findLine);
    bind(library, "QVXWATCH_GET_FUNCTION_ADDR", e.getFunctionAddr);
    bind(library, "QVXWATCH_GET_FUNCTION_PARAMETERS", e.getFunctionParameters);
    bind(library, "QVXWATCH_GET_FUNCTION_RETURNTYPE", e.getFunctionReturnType);
    return e;
}

// The target's RAM as the IDE's reader serves it: the low 16 bits of the address index the
// image; chosen addresses fail.
struct Image {
    std::vector<std::uint8_t> bytes;
    // Full addresses, compared before the cut to 16 bits: with 0x20 in the set, a read of 0x10020
    // still succeeds and yields byte 0x20.
    std::set<std::uint32_t> failAt;
};

// The callback for evaluate2 and interpretStack2; it returns 1 on success and 0 on failure, and
// serves single bytes. It hands out a pointer into the image, not a copy, so whatever is stored
// through that pointer is in the image when writeBack() saves it.
std::uint8_t readMemory(std::intptr_t context, std::uint32_t address, std::uint16_t count,
                        std::uint8_t **data)
{
    // The integer is the address of the Image, made by Probe::context().
    auto *image = reinterpret_cast<Image *>(context);
    const std::uint32_t at = address & 0xFFFF;
    if (!image || !data || count != 1 || image->failAt.count(address) || at >= image->bytes.size())
        return 0;
    *data = &image->bytes[at];
    return 1;
}

// A caller's buffer followed by guard bytes that must survive the call.
class GuardedBuffer {
public:
    // Body and guard share one allocation and one fill value, so a small overrun stays inside the
    // vector and can be detected afterwards. A size of 0 still gives a valid pointer, to the
    // guard.
    explicit GuardedBuffer(std::size_t size) : m_size(size), m_bytes(size + kGuard, kFill) {}
    char *data() { return reinterpret_cast<char *>(m_bytes.data()); }
    // Keeps the low 16 bits: a size of 0x10010 is reported as 0x10, while the buffer has its full
    // length.
    std::uint16_t size16() const { return static_cast<std::uint16_t>(m_size); }
    bool overrun() const
    {
        return std::any_of(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_size), m_bytes.end(),
                           [](std::uint8_t b) { return b != kFill; });
    }
    // Also true for a body of size 0, which is therefore printed as \"-\".
    bool untouched() const
    {
        return std::all_of(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_size),
                           [](std::uint8_t b) { return b == kFill; });
    }
    // The text up to its zero; whether the buffer holds a zero at all.
    std::string text(bool &terminated) const
    {
        // The search for the zero ends at the body. If \"abcd\" and its zero are written to a
        // buffer of 4, the zero falls in the guard, and the result is both UNTERMINATED and
        // OVERRUN.
        const auto body = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_size);
        const auto end = std::find(m_bytes.begin(), body, 0);
        terminated = end != body;
        return std::string(m_bytes.begin(), end);
    }

private:
    static constexpr std::size_t kGuard = 64;
    // Must not be 0, or unwritten bytes would pass for a terminator.
    static constexpr std::uint8_t kFill = 0xA5;
    std::size_t m_size;
    std::vector<std::uint8_t> m_bytes;
};

// Escapes line ends and other unprintable bytes so that a result stays on one line; a tab becomes
// \\x09.
std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, 0xE9 would be negative and %02X would print it with leading F
        // digits.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else
            out += c;
    }
    return out + "\"";
}

std::string hex(std::uint32_t value, int digits)
{
    return "0x" + hexText(value, digits);
}

// Keeps what the commands share: the bound exports, the RAM image and the arguments being read.
// command() sets m_args and m_name before anything else, because arg(), number() and returns()
// rely on them, also for their error texts. The image is held by reference and must outlive the
// probe.
class Probe {
public:
    Probe(Exports exports, Image &image, std::string imageFile, bool writeBack)
        : m_x(exports), m_image(image), m_imageFile(std::move(imageFile)), m_writeBack(writeBack)
    {
    }

    // Runs the command at args[at], returning the index after its arguments.
    std::size_t command(const std::vector<std::string> &args, std::size_t at, std::FILE *out);

private:
    // Returns a reference into the argument vector, so the c_str() pointers handed to the library
    // stay valid through the call.
    const std::string &arg(std::size_t i) const
    {
        if (i >= m_args->size())
            throw UsageError("missing argument for " + m_name);
        return (*m_args)[i];
    }
    std::uint32_t number(std::size_t i) const
    {
        const std::string &text = arg(i);
        char *end = nullptr;
        // Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, so 010 is 8.
        const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
        // Empty text needs its own test, since strtoull gives 0 for it with nothing left over. A
        // value of -1 wraps to the 64-bit maximum and is refused by the range test.
        if (text.empty() || *end || value > 0xFFFFFFFFull)
            throw UsageError(m_name + ": not a number: " + text);
        return static_cast<std::uint32_t>(value);
    }
    std::vector<std::uint32_t> returns(std::size_t i) const;
    // Makes the pointer null for certain when there is no image; data() of an empty vector need
    // not be.
    std::uint8_t *imageData() { return m_image.bytes.empty() ? nullptr : m_image.bytes.data(); }
    std::uint16_t imageSize() const
    {
        // The exports take a 16-bit size, and a bare cast would turn an image of 65536 bytes into
        // size 0. It is passed as 65535, so its last byte can be reached just through
        // readMemory().
        return static_cast<std::uint16_t>(std::min<std::size_t>(m_image.bytes.size(), 0xFFFF));
    }
    std::intptr_t context() { return reinterpret_cast<std::intptr_t>(&m_image); }
    void writeBack();

    Exports m_x;
    Image &m_image;
    std::string m_imageFile;
    bool m_writeBack;
    const std::vector<std::string> *m_args = nullptr;
    std::string m_name;
};

// Parses a comma-separated list such as 0x100,0x200. A lone \"-\" stands for an empty stack.
std::vector<std::uint32_t> Probe::returns(std::size_t i) const
{
    std::vector<std::uint32_t> words;
    const std::string &text = arg(i);
    if (text == "-")
        return words;
    // The comparison is <= so that a trailing comma is noticed: for \"1,\" the second pass starts
    // at 2, the length of the text, finds an empty item and throws. A list without one ends with
    // from one past the length.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, comma - from);
        char *end = nullptr;
        const unsigned long long value = std::strtoull(item.c_str(), &end, 0);
        if (item.empty() || *end || value > 0xFFFFFFFFull)
            throw UsageError(m_name + ": not a return address list: " + text);
        words.push_back(static_cast<std::uint32_t>(value));
        from = comma + 1;
    }
    // The count is passed on as one byte, where 256 would become 0.
    if (words.size() > 255)
        throw UsageError(m_name + ": at most 255 return addresses");
    return words;
}

// Saves the whole image after an evaluate or stack command, so that changes made by the library
// can be seen in the file. It does nothing unless both --write-back and --ram were given.
void Probe::writeBack()
{
    if (!m_writeBack || m_imageFile.empty())
        return;
    std::ofstream file(m_imageFile, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(m_image.bytes.data()),
               static_cast<std::streamsize>(m_image.bytes.size()));
}

// Picks a branch by name, reads the arguments at fixed offsets from a, makes one library call and
// prints its return value followed by the extra fields. The arguments are converted before the
// call, so a bad one throws without the library being entered for that command; lines of earlier
// commands are already out.
std::size_t Probe::command(const std::vector<std::string> &args, std::size_t at, std::FILE *out)
{
    m_args = &args;
    m_name = args[at];
    const std::size_t a = at + 1;
    std::uint16_t result = 0;
    std::string fields;
    std::vector<const GuardedBuffer *> buffers;
    // getFileName and findFunction are told no buffer size, so their buffers take the sizes the
    // header defines. Commands with a size argument replace first by a buffer of that size.
    GuardedBuffer first(QVXWATCH_NAME_SIZE), second(QVXWATCH_RETURN_WATCH_SIZE);
    // Stays at a for debugger-io, which has no arguments; the branches with arguments move it past
    // them.
    std::size_t next = a;

    // A buffer the library did not write shows as "-".
    auto textOut = [&](GuardedBuffer &buffer) {
        buffers.push_back(&buffer);
        if (buffer.untouched()) {
            fields += " -";
            return;
        }
        bool terminated = false;
        fields += " " + quoted(buffer.text(terminated));
        if (!terminated)
            fields += " UNTERMINATED";
    };

    if (m_name == "load-cod") {
        result = m_x.loadCod(static_cast<std::uint16_t>(number(a)), arg(a + 1).c_str());
        next = a + 2;
    } else if (m_name == "load-coff") {
        result = m_x.loadCoff(arg(a).c_str());
        next = a + 1;
    } else if (m_name == "filename") {
        result = m_x.getFileName(static_cast<std::uint16_t>(number(a)), first.data());
        textOut(first);
        next = a + 1;
    } else if (m_name == "debugger-io") {
        // Starting values that show whether the library wrote anything: an output it left alone
        // prints as 0xFFFFFFFF. The other commands prepare their outputs in the same way, with
        // 0xFF for bytes.
        std::uint32_t ioA = 0xFFFFFFFF, ioB = 0xFFFFFFFF;
        result = m_x.debuggerIo(&ioA, &ioB);
        fields = " A=" + hex(ioA, 8) + " B=" + hex(ioB, 8);
    } else if (m_name == "symbols") {
        // Has to happen before textOut(), which records the buffer's address for the overrun test
        // and reads its contents.
        first = GuardedBuffer(number(a + 3));
        result = m_x.getSymbolList(static_cast<std::uint16_t>(number(a)),
                                   static_cast<std::uint16_t>(number(a + 1)),
                                   static_cast<std::uint8_t>(number(a + 2)), first.data(),
                                   first.size16());
        textOut(first);
        next = a + 4;
    } else if (m_name == "evaluate" || m_name == "evaluate-image") {
        // The order on the command line is file, line, flags, size, expression, which differs from
        // the order of the call. The size is needed first, to make the buffer.
        first = GuardedBuffer(number(a + 3));
        const auto file = static_cast<std::uint16_t>(number(a));
        const auto line = static_cast<std::uint16_t>(number(a + 1));
        const std::uint32_t flags = number(a + 2);
        const char *expression = arg(a + 4).c_str();
        // Both forms take the same arguments and differ in how the library reaches RAM: evaluate
        // uses the callback, where the --fail addresses take effect, and evaluate-image passes the
        // bytes directly, where they do not.
        result = m_name == "evaluate"
                     ? m_x.evaluate2(file, line, expression, first.data(), first.size16(), flags,
                                     &readMemory, context())
                     : m_x.evaluate(file, line, expression, first.data(), first.size16(), flags,
                                    imageData(), imageSize());
        textOut(first);
        writeBack();
        next = a + 5;
    } else if (m_name == "define") {
        std::uint8_t byte = 0xFF;
        result = m_x.addDefine(arg(a).c_str(), arg(a + 1).c_str(), &byte);
        fields = " result=" + std::to_string(byte);
        next = a + 2;
    } else if (m_name == "stack" || m_name == "stack-image") {
        const std::uint32_t pc = number(a);
        const std::vector<std::uint32_t> stack = returns(a + 1);
        first = GuardedBuffer(number(a + 2));
        // Fits, as returns() refuses more than 255 entries. For an empty list the count is 0 and
        // the pointer may be null.
        const auto count = static_cast<std::uint8_t>(stack.size());
        result = m_name == "stack"
                     ? m_x.interpretStack2(pc, count, stack.data(), first.data(), first.size16(),
                                           &readMemory, context())
                     : m_x.interpretStack(pc, count, stack.data(), first.data(), first.size16(),
                                          imageData(), imageSize());
        textOut(first);
        writeBack();
        next = a + 3;
    } else if (m_name == "find-function") {
        std::uint32_t end = 0xFFFFFFFF;
        result = m_x.findFunction(number(a), &end, first.data(), second.data());
        fields = " end=" + hex(end, 8);
        textOut(first);
        textOut(second);
        next = a + 1;
    } else if (m_name == "find-line") {
        // These four are both input and output: the library gets their addresses, and they are
        // printed after the call, so a value it did not change appears as it was given.
        std::uint32_t file = number(a + 1), line = number(a + 2), list = number(a + 3),
                      address = number(a + 4);
        std::uint8_t exact = 0xFF;
        result = m_x.findLine(static_cast<std::uint8_t>(number(a)), &file, &line, &list, &address,
                              &exact);
        fields = " file=" + std::to_string(file) + " line=" + std::to_string(line) +
                 " list=" + std::to_string(list) + " address=" + hex(address, 4) +
                 " exact=" + std::to_string(exact);
        next = a + 5;
    } else if (m_name == "function-addr") {
        std::uint32_t address = 0xFFFFFFFF;
        result = m_x.getFunctionAddr(arg(a).c_str(), &address);
        fields = " address=" + hex(address, 4);
        next = a + 1;
    } else if (m_name == "function-params") {
        first = GuardedBuffer(number(a + 1));
        result = m_x.getFunctionParameters(arg(a).c_str(), first.data(), first.size16());
        textOut(first);
        next = a + 2;
    } else if (m_name == "function-returntype") {
        result = m_x.getFunctionReturnType(number(a), 0);
        next = a + 1;
    } else {
        throw UsageError("unknown command: " + m_name);
    }

    // Runs over the buffers that textOut() recorded. The word does not say which buffer it was,
    // and find-function, with two buffers, can print it twice.
    for (const GuardedBuffer *buffer : buffers)
        if (buffer->overrun())
            fields += " OVERRUN";
    std::fprintf(out, "%s%s\n", hex(result, 4).c_str(), fields.c_str());
    // Flushed for each command, so the finished lines are not lost if a later call into the
    // library crashes the process.
    std::fflush(out);
    return next;
}

std::vector<std::uint8_t> readImage(const std::string &fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read the RAM image " + fileName);
    // Stream buffer iterators copy every byte, white space included. The braces still choose the
    // range constructor, because an iterator does not convert to a byte.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

int run(const std::vector<std::string> &args, std::FILE *out, std::FILE *err)
{
    try {
        Image image;
        std::string imageFile;
        bool writeBack = false;
        std::size_t at = 0;
        // Options end at the first argument without the two dashes, which is taken as the library
        // path.
        for (; at < args.size() && args[at].starts_with("--"); ++at) {
            if (args[at] == "--write-back") {
                // An option that needs a value but is the last argument fails the next test and is
                // reported as unknown.
                writeBack = true;
            } else if ((args[at] == "--ram" || args[at] == "--fail") && at + 1 < args.size()) {
                // at now stands on the value, so the option's name is at at - 1. A second --ram
                // replaces the image, while --fail may be repeated and adds an address each time.
                const std::string &value = args[++at];
                if (args[at - 1] == "--ram") {
                    imageFile = value;
                    image.bytes = readImage(value);
                } else {
                    image.failAt.insert(static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 0)));
                }
            } else {
                throw UsageError("unknown option " + args[at]);
            }
        }
        if (at >= args.size())
            throw UsageError("no library given");
        // Stays in scope for the whole run, since the probe's function pointers lead into this
        // library.
        Result<DynamicLibrary> library = DynamicLibrary::load(args[at]);
        if (!library)
            throw std::runtime_error(library.error().text());
        Probe probe(bindExports(*library), image, imageFile, writeBack);
        // The commands run in the order given against the same loaded library, so a load command
        // can come before the queries that need it. With no commands nothing is printed and the
        // result is 0.
        for (++at; at < args.size();)
            at = probe.command(args, at, out);
        return 0;
    } catch (const UsageError &error) {
        std::fprintf(err, "watchprobe: %s\n", error.what());
        return 2;
    } catch (const std::exception &error) {
        // Reached for an unreadable image, a library that does not load or a missing export; the
        // commands after the failure are not run.
        std::fprintf(err, "watchprobe: %s\n", error.what());
        return 1;
    }
}

} // namespace qvx::watchprobe
