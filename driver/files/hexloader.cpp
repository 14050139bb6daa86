/*
 * Turns Intel HEX text into address blocks and back. On the reading side, ReadRecord asks
 * nextRecord for one checked record at a time, which pulls lines through nextLine and hands
 * comments to readComment on the way; the page and the SWITCH_CODE values stay in the loader
 * between calls. The trailer functions open the file on their own and do not disturb a load. On
 * the writing side, all blocks are checked and the whole text is built in memory before the target
 * file is opened.
 */
#include "driver/files/hexloader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string_view>

#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"
#include "platform/textkit.h"
#include "platform/ioerror.h"

namespace qvx {

namespace {

constexpr std::string_view kSwitchCodeStartKey = "SWITCH_CODE_START";
constexpr std::string_view kSwitchCodeLengthKey = "SWITCH_CODE_LENGTH";
// The value of a SWITCH_CODE comment starts this many characters after its '='.
constexpr std::size_t kSwitchValueDistance = 4;
constexpr std::uint32_t kPageSize = 0x10000;
constexpr std::size_t kMaxRecordBytes = 255;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file read-only; null for anything else. A FIFO or device must not block
// the open, hence O_NONBLOCK until the type is known.
std::FILE *openRegularFile(const std::string &fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    // The type is asked of the open descriptor and not of the name, so the answer holds for the
    // very file that will be read.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // The stream owns the descriptor only when fdopen succeeds; on failure it must still be closed
    // here.
    std::FILE *file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

[[noreturn]] void badRecord(const std::string &why)
{
    throw EICDException("Bad HEX record: " + why);
}

// A SWITCH_CODE value: the comment from the fourth character after its '=', read as hex.
std::uint32_t switchCodeValue(std::string_view comment, std::size_t equals)
{
    // In "SWITCH_CODE_START = 0x1F00" the fourth character after the '=' is the '1', so the blank
    // and the "0x" are passed over and the value is 1F00.
    const std::size_t start = equals + kSwitchValueDistance;
    const std::string_view value =
        start < comment.size() ? trimControls(comment.substr(start)) : std::string_view();
    // Eight hex digits fill 32 bits exactly, so the sum below cannot overflow. An '=' too near the
    // end of the comment gives an empty value and is refused here too.
    if (value.empty() || value.size() > 8)
        badRecord("SWITCH_CODE value \"" + std::string(value) + "\" is not a 32-bit hex number");
    std::uint32_t result = 0;
    for (char c : value) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            badRecord("SWITCH_CODE value \"" + std::string(value) + "\" is not hexadecimal");
        result = result * 16 + std::uint32_t(digit);
    }
    return result;
}

// Lines of a text file ended by LF, CR LF or CR; the last line needs no end.
class LineReader {
public:
    explicit LineReader(std::FILE *file) : m_file(file) {}
    bool next(std::string &line)
    {
        line.clear();
        int c = std::getc(m_file);
        // False only when nothing is left at all. A line end at the very end of the file therefore
        // does not give one more, empty line.
        if (c == EOF)
            return false;
        while (c != EOF && c != '\n' && c != '\r') {
            line += static_cast<char>(c);
            c = std::getc(m_file);
        }
        if (c == '\r') {
            // One character is read ahead to take CR LF as a single end; anything but the LF
            // belongs to the next line and is put back.
            const int after = std::getc(m_file);
            if (after != '\n' && after != EOF)
                std::ungetc(after, m_file);
        }
        return true;
    }

private:
    std::FILE *m_file;
};

// The count and the offset have fixed widths of two and four digits, so data must hold at most 255
// bytes and offset must be below 0x10000. checkWritable sees to both for data blocks.
void appendRecord(std::string &text, std::uint32_t offset, std::uint8_t type,
                  std::string_view data)
{
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(data.data()),
                                              data.size());
    text += ':';
    appendHex(text, static_cast<std::uint32_t>(data.size()), 2);
    appendHex(text, offset, 4);
    appendHex(text, type, 2);
    for (const std::uint8_t byte : bytes)
        appendHex(text, byte, 2);
    appendHex(text,
              HexRecordChecksum(static_cast<std::uint8_t>(data.size()),
                                static_cast<std::uint16_t>(offset), type, bytes),
              2);
    text += "\r\n";
}

void appendPageRecord(std::string &text, std::uint32_t page)
{
    // The upper byte goes first: page 1 gives ":020000040001F9".
    const char data[2] = {static_cast<char>(page >> 8), static_cast<char>(page & 0xFF)};
    appendRecord(text, 0, kHexExtendedLinearAddress, std::string_view(data, 2));
}

// A block the writer cannot put into one record without corrupting it.
void checkWritable(const memdata &block)
{
    // A block may end exactly at the page end but not cross it: 16 bytes at 0x1FFF0 fit, 17 do
    // not, as an offset past 0xFFFF has no place in the four digits.
    const std::uint32_t offset = block.Address % kPageSize;
    if (block.Data.size() <= kMaxRecordBytes && offset + block.Data.size() <= kPageSize)
        return;
    std::string message = "HEX writer: the block at ";
    appendHex(message, block.Address, 6);
    message += " (" + std::to_string(block.Data.size()) +
               " bytes) does not fit one record of at most 255 bytes within a 64 KB page";
    throw EICDException(message);
}

} // namespace

THEXLoader::THEXLoader() = default;
THEXLoader::~THEXLoader() = default;

bool THEXLoader::Open(const std::string &FileName)
{
    // Any line left from the file before is dropped along with its stream, or its rest would be
    // read as part of the new file.
    m_file.reset(openRegularFile(FileName));
    m_line.clear();
    m_at = 0;
    return m_file != nullptr;
}

// The next line with its line end, so that a record cut by a line end is told from one cut
// by the end of the file; false at the end of the file.
bool THEXLoader::nextLine()
{
    m_line.clear();
    m_at = 0;
    for (;;) {
        // In a CR LF file the CR ends the line and the LF comes as a line of its own; it holds no
        // mark, so nextRecord passes over it.
        const int c = std::getc(m_file.get());
        if (c == EOF) {
            // getc returns EOF for a read error too; without this test a file cut short by the
            // error would look complete.
            if (std::ferror(m_file.get()))
                badRecord("the file cannot be read");
            return !m_line.empty();
        }
        m_line += static_cast<char>(c);
        if (c == '\n' || c == '\r')
            return true;
    }
}

// The next record after a ":", with the ";" comments before it taken in; none at the end of
// the file. A record must be read whole, each byte as two hex digits: a damaged record must not
// pass on the strength of its checksum alone.
std::optional<HexRecord> THEXLoader::nextRecord(bool ThreeByteWords)
{
    if (!m_file)
        return std::nullopt;
    for (;;) {
        // Text before a ':' or ';' is ignored. The search goes on from m_at, so several records
        // may share a line.
        const std::size_t mark = m_line.find_first_of(":;", m_at);
        if (mark == std::string::npos) {
            if (!nextLine())
                return std::nullopt;
            continue;
        }
        if (m_line[mark] == ';') {
            const std::string_view rest = std::string_view(m_line).substr(mark + 1);
            readComment(rest.substr(0, rest.find_first_of("\r\n")));
            // The comment reaches to the end of the line, so a ':' inside it does not start a
            // record.
            m_at = m_line.size();
            continue;
        }
        HexRecord record = ReadHexRecord(
            m_line, mark + 1, {.checksum = HexChecksum::Tested, .threeByteWords = ThreeByteWords});
        m_at = record.end;
        // badRecord does not return, so no case runs on into the next; the call after the switch
        // catches a fault value without a case.
        switch (record.fault) {
        case HexRecordFault::None:
            return record;
        case HexRecordFault::TextEnds:
            badRecord("the file ends within a record");
        case HexRecordFault::NotHexDigit:
            badRecord("a character that is not a hex digit");
        case HexRecordFault::PartialWords:
            badRecord("a 24-bit data record whose count is not a multiple of 4");
        case HexRecordFault::BadChecksum:
            throw EICDException(std::string(texts::kBadChecksum));
        }
        badRecord("an unknown fault");
    }
}

void THEXLoader::readComment(std::string_view comment)
{
    // A comment without '=' is ignored even when it holds a key. The value is parsed only once a
    // key is found, so other comments may hold any text after their '='.
    const std::size_t equals = comment.find('=');
    if (equals == std::string::npos)
        return;
    if (comment.find(kSwitchCodeStartKey) != std::string::npos)
        m_switchCodeStart = switchCodeValue(comment, equals);
    else if (comment.find(kSwitchCodeLengthKey) != std::string::npos)
        m_switchCodeLength = switchCodeValue(comment, equals);
}

bool THEXLoader::ReadRecord(bool ThreeByteWords, memdata &Block)
{
    for (;;) {
        Block = memdata{};
        const std::optional<HexRecord> record = nextRecord(ThreeByteWords);
        if (!record) {
            Block.Kind = kHexEndOfFile;
            return false;
        }
        // The stored page is the upper half: after a type 4 record with the data 00 01, a record
        // at 0x2000 gives 0x12000.
        Block.Address = (m_extendedAddress << 16) + record->address;
        Block.Kind = record->type;
        if (record->type == kHexEndOfFile)
            return false;
        if (record->type != kHexExtendedLinearAddress) {
            Block.Data.assign(record->data.begin(), record->data.end());
            return true;
        }
        if (record->data.size() < 2)
            badRecord("a type 4 record with fewer than two data bytes");
        m_extendedAddress = std::uint32_t{record->data[0]} << 8 | record->data[1];
    }
}

std::string THEXLoader::ReadTrailerComment(const std::string &FileName)
{
    const FilePtr file(openRegularFile(FileName));
    if (!file)
        return {};
    LineReader lines(file.get());
    std::string line;
    // Past the leading comment lines to the first other line.
    do {
        if (!lines.next(line))
            return {};
    } while (trimControls(line).starts_with(';'));
    // Each line read replaces the one before, so line ends up as the last line of the file, or
    // stays the first line that is no comment when nothing follows it.
    for (std::string after; lines.next(after);)
        line.swap(after);
    const std::string_view last = trimControls(line);
    if (!last.starts_with(';'))
        return {};
    std::string trailer;
    // Every ';' goes, not just the leading one: "; PIC18;" gives "PIC18".
    for (char c : last)
        if (c != ';')
            trailer += c;
    return std::string(trimControls(trailer));
}

bool THEXLoader::HasTrailerComment(const std::string &FileName)
{
    return !ReadTrailerComment(FileName).empty();
}

bool THEXWriter::WriteFile(const std::string &FileName, const std::string &Trailer,
                           bool PageRecordFirst)
{
    // The blocks move into a local list first, so they are freed on a raised error as well and the
    // writer can be filled again.
    const std::vector<memdata> blocks = std::move(m_blocks);
    m_blocks.clear();
    for (const memdata &block : blocks)
        checkWritable(block);

    std::string text;
    // Addresses start in page 0 by the format, so blocks below 0x10000 need no page record until
    // another page has been used.
    std::uint32_t page = 0;
    if (PageRecordFirst)
        appendPageRecord(text, page);
    for (const memdata &block : blocks) {
        if (block.Address / kPageSize != page) {
            page = block.Address / kPageSize;
            appendPageRecord(text, page);
        }
        appendRecord(text, block.Address % kPageSize, kHexData, block.Data);
    }
    text += ":00000001FF";
    if (!Trailer.empty())
        text += "\r\n" + Trailer;

    FilePtr file(std::fopen(FileName.c_str(), "wb"));
    if (!file)
        throw IoError::fromErrno(FileName);
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
        throw IoError::fromErrno(FileName);
    // release() gives up ownership so that the stream is not closed twice. The result of fclose
    // counts, because buffered bytes may reach the disk only now.
    if (std::fclose(file.release()) != 0)
        throw IoError::fromErrno(FileName);
    return true;
}

} // namespace qvx
