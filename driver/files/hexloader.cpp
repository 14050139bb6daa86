#include "driver/files/hexloader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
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
    const std::size_t start = equals + kSwitchValueDistance;
    const std::string_view value =
        start < comment.size() ? trimControls(comment.substr(start)) : std::string_view();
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

std::uint8_t checksumOf(const hexrecord &record)
{
    unsigned sum = record.Count + (record.Offset >> 8) + (record.Offset & 0xFF) + record.RecType;
    for (char byte : record.Data)
        sum += static_cast<unsigned char>(byte);
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

// Lines of a text file ended by LF, CR LF or CR; the last line needs no end.
class LineReader {
public:
    explicit LineReader(std::FILE *file) : m_file(file) {}
    bool next(std::string &line)
    {
        line.clear();
        int c = std::getc(m_file);
        if (c == EOF)
            return false;
        while (c != EOF && c != '\n' && c != '\r') {
            line += static_cast<char>(c);
            c = std::getc(m_file);
        }
        if (c == '\r') {
            const int after = std::getc(m_file);
            if (after != '\n' && after != EOF)
                std::ungetc(after, m_file);
        }
        return true;
    }

private:
    std::FILE *m_file;
};

void appendRecord(std::string &text, std::uint32_t offset, std::uint8_t type,
                  std::string_view data)
{
    hexrecord record;
    record.Count = static_cast<std::uint32_t>(data.size());
    record.Offset = offset;
    record.RecType = type;
    record.Data = data;
    text += ':';
    appendHex(text, record.Count, 2);
    appendHex(text, offset, 4);
    appendHex(text, type, 2);
    for (char byte : data)
        appendHex(text, static_cast<unsigned char>(byte), 2);
    appendHex(text, checksumOf(record), 2);
    text += "\r\n";
}

void appendPageRecord(std::string &text, std::uint32_t page)
{
    const char data[2] = {static_cast<char>(page >> 8), static_cast<char>(page & 0xFF)};
    appendRecord(text, 0, kHexExtendedLinearAddress, std::string_view(data, 2));
}

// A block the writer cannot put into one record without corrupting it.
void checkWritable(const memdata &block)
{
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
    m_file.reset(openRegularFile(FileName));
    return m_file != nullptr;
}

int THEXLoader::nextChar()
{
    const int c = std::getc(m_file.get());
    if (c == EOF && std::ferror(m_file.get()))
        badRecord("the file cannot be read");
    return c;
}

bool THEXLoader::findRecordStart()
{
    if (!m_file)
        return false;
    for (;;) {
        const int c = nextChar();
        if (c == EOF)
            return false;
        if (c == ':')
            return true;
        if (c == ';')
            readComment();
    }
}

void THEXLoader::readComment()
{
    std::string comment;
    for (int c = nextChar(); c != EOF && c != '\r' && c != '\n'; c = nextChar())
        comment += static_cast<char>(c);
    const std::size_t equals = comment.find('=');
    if (equals == std::string::npos)
        return;
    if (comment.find(kSwitchCodeStartKey) != std::string::npos)
        m_switchCodeStart = switchCodeValue(comment, equals);
    else if (comment.find(kSwitchCodeLengthKey) != std::string::npos)
        m_switchCodeLength = switchCodeValue(comment, equals);
}

// Two hex digits. Anything else, the end of the file included, makes the record unreadable:
// a damaged record must not pass on the strength of its checksum alone.
std::uint8_t THEXLoader::readByte()
{
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        const int c = nextChar();
        const int digit = c == EOF ? -1 : hexDigitValue(static_cast<char>(c));
        if (digit < 0)
            badRecord(c == EOF ? "the file ends within a record"
                               : "a character that is not a hex digit");
        value = value * 16 + digit;
    }
    return static_cast<std::uint8_t>(value);
}

hexrecord THEXLoader::readFields(bool ThreeByteWords)
{
    hexrecord record;
    record.Count = readByte();
    record.Offset = std::uint32_t(readByte()) << 8;
    record.Offset |= readByte();
    record.RecType = readByte();
    if (ThreeByteWords && record.RecType == kHexData) {
        // Each 24-bit word is four file bytes; the fourth is 0 and not kept.
        if (record.Count % 4 != 0)
            badRecord("a 24-bit data record whose count is not a multiple of 4");
        for (std::uint32_t group = 0; group < record.Count / 4; ++group) {
            for (int i = 0; i < 3; ++i)
                record.Data += static_cast<char>(readByte());
            readByte();
        }
    } else {
        for (std::uint32_t i = 0; i < record.Count; ++i)
            record.Data += static_cast<char>(readByte());
    }
    record.Checksum = readByte();
    return record;
}

bool THEXLoader::ReadRecord(bool ThreeByteWords, memdata &Block)
{
    for (;;) {
        Block = memdata{};
        if (!findRecordStart()) {
            Block.Kind = kHexEndOfFile;
            return false;
        }
        hexrecord record = readFields(ThreeByteWords);
        if (checksumOf(record) != record.Checksum)
            throw EICDException(std::string(texts::kBadChecksum));
        Block.Address = (m_extendedAddress << 16) + record.Offset;
        Block.Kind = record.RecType;
        if (record.RecType == kHexEndOfFile)
            return false;
        if (record.RecType != kHexExtendedLinearAddress) {
            Block.Data = std::move(record.Data);
            return true;
        }
        if (record.Data.size() < 2)
            badRecord("a type 4 record with fewer than two data bytes");
        m_extendedAddress = std::uint32_t(byteAt(record.Data, 0)) << 8 | byteAt(record.Data, 1);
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
    for (std::string after; lines.next(after);)
        line.swap(after);
    const std::string_view last = trimControls(line);
    if (!last.starts_with(';'))
        return {};
    std::string trailer;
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
    const std::vector<memdata> blocks = std::move(m_blocks);
    m_blocks.clear();
    for (const memdata &block : blocks)
        checkWritable(block);

    std::string text;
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
    if (std::fclose(file.release()) != 0)
        throw IoError::fromErrno(FileName);
    return true;
}

} // namespace qvx
