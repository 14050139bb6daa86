/*
 * Finds a text in lines of bytes, passes each hit to a sink as a finished result line, and
 * supplies the folders, file lists and text history that go with such a search. SearchFile reads a
 * file in blocks, gives ScanLines the part that ends in a settled line end, and carries the rest
 * and the running line number into the next round. An open document's text goes through the same
 * ScanLines in one call, so both sources are numbered alike. When case is ignored, matching runs
 * on an upper-cased copy, while the reported line is cut from the original bytes.
 */
#include "ide/documents/core/search/findinfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/symfile.h"
#include "common/utility.h"
#include "common/zk_dirs.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ide/documents/core/memo/memotextwork.h"
#include "platform/filehandle.h"
#include "platform/inifile.h"
#include "platform/textkit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvx {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlockSize = 1 << 20;
constexpr const char *kHistorySection = "findhistory";

// Eight bytes at a time: the searches spend their time in these two loops.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// The copy is needed because the address may have any alignment, which a direct 64-bit read
// through a cast pointer does not allow.
std::uint64_t loadWord(const char *at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

long countByte(const char *from, const char *to, char wanted)
{
    long count = 0;
    // The product repeats the wanted byte in all eight lanes. The cast to unsigned char keeps a
    // negative char from spreading its sign over the word.
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(wanted);
    constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ffull;
    while (to - from >= 8) {
        // Each byte lane counts up to 255 matches, then the lanes are summed.
        std::uint64_t lanes = 0;
        for (int round = 0; round < 255 && to - from >= 8; ++round, from += 8) {
            const std::uint64_t word = loadWord(from) ^ pattern; // zero where it matched
            // Adding 0x7f to the low seven bits of a byte sets its top bit unless they are all
            // zero, and the OR brings in the top bit itself, so only a zero byte leaves it clear.
            // No sum exceeds 0xfe, so nothing carries into the next lane.
            const std::uint64_t nonZero = ((word & ~kHigh) + ~kHigh) | word;
            lanes += (~nonZero & kHigh) >> 7;
        }
        // Two full lanes make 510, too much for a byte, so neighbours are first added into 16-bit
        // fields. The multiplication then gathers the four fields in the top one, at most 2040.
        const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
        count += static_cast<long>((pairs * 0x0001000100010001ull) >> 48);
    }
    for (; from < to; ++from)
        count += *from == wanted ? 1 : 0;
    return count;
}

// Writes one byte for each byte read, so out needs room for bytes.size(), and an offset in the
// copy is the same offset in the source. ScanLines depends on that.
void upperAsciiInto(std::string_view bytes, char *out)
{
    std::size_t i = 0;
    for (; bytes.size() - i >= 8; i += 8) {
        const std::uint64_t word = loadWord(bytes.data() + i);
        const std::uint64_t low7 = word & ~kHigh;
        // The addends make the top bit a comparison: 'a' gives 0x61 + 0x1f = 0x80, while in the
        // next line 'z' gives 0x7a + 0x05 = 0x7f and only the byte after it reaches 0x80.
        const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');
        const std::uint64_t beyondZ = low7 + kOnes * (0x80 - 'z' - 1);
        // Without ~word, bytes from 0x80 up would be judged by their low seven bits, and 0xe1
        // would be changed as if it were 'a'.
        const std::uint64_t lower = atLeastA & ~beyondZ & ~word & kHigh;
        const std::uint64_t upper = word ^ (lower >> 2); // clears 0x20 of 'a'..'z'
        std::memcpy(out + i, &upper, sizeof upper);
    }
    for (; i < bytes.size(); ++i)
        out[i] = asciiUpper(bytes[i]);
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

bool isLineEnd(char ch)
{
    return ch == '\n' || ch == '\r';
}

// Line ends of bytes between from and to; a CR counts unless an LF follows it (anywhere in
// bytes, so a CRLF that straddles `to` is counted once, at its LF).
struct LineCount {
    long ends = 0;
    std::size_t lastLineStart = 0; // just after the last end, or from when there is none
};

LineCount countLineEnds(std::string_view bytes, std::size_t from, std::size_t to, bool anyCr)
{
    LineCount count{0, from};
    const char *base = bytes.data();
    // anyCr may be false only when bytes hold no CR at all, as this quick path looks for LF alone.
    if (!anyCr) {
        count.ends = countByte(base + from, base + to, '\n');
        if (count.ends > 0) {
            const auto *last = static_cast<const char *>(::memrchr(base + from, '\n', to - from));
            count.lastLineStart = static_cast<std::size_t>(last - base) + 1;
        }
        return count;
    }
    for (std::size_t i = from; i < to; ++i) {
        const char ch = base[i];
        // In "a\r\nb" the CR at 1 is passed over and the LF at 2 counts, so the next line starts
        // at 3.
        if (ch == '\n' || (ch == '\r' && (i + 1 >= bytes.size() || base[i + 1] != '\n'))) {
            ++count.ends;
            count.lastLineStart = i + 1;
        }
    }
    return count;
}

// Gives the position of the line end itself, or bytes.size() for a last line without one. For a
// CRLF that is the CR, so neither byte gets into the reported text.
std::size_t lineEndFrom(std::string_view bytes, std::size_t from, bool anyCr)
{
    if (!anyCr) {
        const void *end = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
        return end ? static_cast<std::size_t>(static_cast<const char *>(end) - bytes.data())
                   : bytes.size();
    }
    const auto end = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                  isLineEnd);
    return static_cast<std::size_t>(end - bytes.begin());
}

// The length of the part of buffer that ends with a line end that the next block cannot
// change: a CR at the very end may be the first half of a CRLF. Only the bytes from `from`
// on are looked at: the part before holds no line end but perhaps that final CR.
std::size_t completeLength(std::string_view buffer, std::size_t from)
{
    // "a\nb\r" gives 2 and leaves "b\r" waiting. If the next block brings "c", the buffer "b\rc"
    // gives 2 again, as the CR is now known to stand alone.
    for (std::size_t i = buffer.size(); i > from; --i) {
        const char ch = buffer[i - 1];
        if (ch == '\n' || (ch == '\r' && i < buffer.size()))
            return i;
    }
    return 0;
}

std::string readFailure(const std::string &fileName, int code)
{
    return "Cannot read " + fileName + ": " + std::strerror(code);
}

} // namespace

LineSearcher::LineSearcher(std::string_view text, bool ignoreCase)
    : m_text(text), m_ignoreCase(ignoreCase)
{
    if (m_ignoreCase)
        std::transform(m_text.begin(), m_text.end(), m_text.begin(), asciiUpper);
    // An empty text must be kept out of the search loop in ScanLines: it would match at the line
    // end where the last round stopped, and the loop would never move on.
    m_canMatch = !m_text.empty() && std::none_of(m_text.begin(), m_text.end(), isLineEnd);
}

long LineSearcher::ScanLines(std::string_view bytes, long firstLine, const std::string &fileName,
                             const FindResultSink &sink) const
{
    if (bytes.empty())
        return firstLine;
    const bool anyCr = std::memchr(bytes.data(), '\r', bytes.size()) != nullptr;
    long line = firstLine;   // the line that holds bytes[counted]
    std::size_t counted = 0;
    if (m_canMatch && bytes.size() >= m_text.size()) {
        std::string folded;
        std::string_view haystack = bytes;
        if (m_ignoreCase) {
            folded.resize(bytes.size());
            upperAsciiInto(bytes, folded.data());
            haystack = folded;
        }
        while (counted < bytes.size()) {
            const void *hit = ::memmem(haystack.data() + counted, haystack.size() - counted,
                                       m_text.data(), m_text.size());
            if (!hit)
                break;
            const auto at =
                static_cast<std::size_t>(static_cast<const char *>(hit) - haystack.data());
            // Only the stretch since the last counted position is looked at, so the line number
            // catches up with the hit without counting earlier lines again.
            const LineCount before = countLineEnds(bytes, counted, at, anyCr);
            line += before.ends;
            const std::size_t start = before.lastLineStart;
            const std::size_t end = lineEndFrom(bytes, at + m_text.size(), anyCr);
            const int column = static_cast<int>(at - start) + 1;
            // The line number is passed counted from 0, the columns from 1, the second one just
            // past the match: "foo" in "x foo" gives columns 3 and 6.
            sink(FindResultLine(fileName, static_cast<int>(line - 1), column,
                                column + static_cast<int>(m_text.size()),
                                bytes.substr(start, end - start)),
                 fileName);
            // The position is that of the line end, not the byte after it, so the next count still
            // includes this line's own end.
            counted = end; // the rest of the line is not searched again
        }
    }
    line += countLineEnds(bytes, counted, bytes.size(), anyCr).ends;
    return isLineEnd(bytes.back()) ? line : line + 1;
}

std::string LineSearcher::SearchFile(const std::string &fileName, const FindResultSink &sink,
                                     const std::function<void()> &poll) const
{
    // Not blocking on open: a pipe would wait for a writer. Only regular files are read.
    const Fd file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::string() : readFailure(fileName, errno);
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0)
        return readFailure(fileName, errno);
    if (!S_ISREG(facts.st_mode))
        return {};
    // Most files are small: a block of the file's size (the byte more sees the end at once)
    // spares clearing a whole block for each of them.
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(facts.st_size, 0));
    const auto block = static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, kBlockSize));
    std::string buffer;
    long line = 1;
    for (;;) {
        const std::size_t kept = buffer.size();
        buffer.resize(kept + block);
        const ssize_t got = ::read(file.get(), buffer.data() + kept, block);
        if (got < 0) {
            if (errno == EINTR) {
                // The buffer must shrink back to what was kept, or the zero bytes added for the
                // interrupted read would be taken for file text.
                buffer.resize(kept);
                continue;
            }
            return readFailure(fileName, errno);
        }
        buffer.resize(kept + static_cast<std::size_t>(got));
        if (got == 0) {
            // What is left here is a last line without a line end, or one whose final CR can no
            // longer be half of a CRLF.
            ScanLines(buffer, line, fileName, sink);
            return {};
        }
        // The look back by one byte takes in a CR held over from the last round, which the new
        // bytes may have settled.
        const std::size_t complete = completeLength(buffer, kept > 0 ? kept - 1 : 0);
        line = ScanLines(std::string_view(buffer).substr(0, complete), line, fileName, sink);
        // When a line is longer than a block, complete is 0: nothing is scanned or erased, and the
        // buffer grows until the line end arrives. A match is therefore never split between
        // blocks.
        buffer.erase(0, complete);
        if (poll)
            poll();
    }
}

std::string SearchFileOrDocument(const LineSearcher &searcher, const std::string &fileName,
                                 const TeditorFileList *documents, const FindResultSink &sink,
                                 const std::function<void()> &poll)
{
    if (TeditorfileBase *document = OpenTextDocument(documents, fileName)) {
        searcher.ScanLines(document->GetText(), 1, fileName, sink);
        return {};
    }
    return searcher.SearchFile(fileName, sink, poll);
}

TeditorfileBase *OpenTextDocument(const TeditorFileList *documents, const std::string &fileName)
{
    if (!documents)
        return nullptr;
    const int index = documents->IndexOfFile(fileName);
    TeditorfileBase *document = index >= 0 ? documents->GetFile(index) : nullptr;
    if (!document || !Supports<IEditorFind>(document))
        return nullptr;
    // The list matches names without regard to case; on this file system two names that
    // differ in case are two files.
    std::error_code error;
    // The comparison works on the path text alone: "a/../b" equals "b", but symbolic links are not
    // resolved, so a file opened under a link's name is not matched by its real name.
    const fs::path wanted = fs::absolute(fileName, error).lexically_normal();
    if (error || fs::path(document->FullName).lexically_normal() != wanted)
        return nullptr;
    return document;
}

bool FindInActiveDocument(const TeditorFileList &documents, const std::string &text,
                          bool matchCase, int direction)
{
    auto *find = Supports<IEditorFind>(documents.GetActiveFile());
    if (!find)
        return false;
    // A forward search that matches case gives 3 | 0x20 = 0x23. A search of the entire file also
    // passes false as the last argument.
    const int options = (direction < 0 ? 2 : direction == 0 ? 1 : 3) | (matchCase ? 0x20 : 0);
    return find->FindText(text, options, direction != 0);
}

bool FindAllInActiveDocument(const TeditorFileList &documents, const std::string &text,
                             bool matchCase, int direction, TSearchAllCallback callback,
                             void *data)
{
    auto *find = Supports<IEditorFindAll>(documents.GetActiveFile());
    if (!find)
        return false;
    // Directions 0 and 1 give the same option word here, and only the third argument of SearchAll
    // tells them apart.
    const int options = (matchCase ? 0x20 : 0) | (direction != -1 ? 1 : 0);
    return find->SearchAll(text, options, direction != 0, callback, data);
}

bool WalkFolder(const std::string &folder, bool subfolders,
                const std::function<bool(const std::string &fileName)> &visit)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return true;
    for (const fs::directory_entry &entry : entries) {
        const std::string name = folder + "/" + entry.path().filename().string();
        // The entry itself is examined, not what it points to, so a link to a folder does not
        // count as a directory below and the recursion cannot enter it.
        const fs::file_status own = entry.symlink_status(error);
        if (error)
            continue;
        if (fs::is_directory(own)) {
            // False comes back only when visit ended the walk, and it is passed up through every
            // level. A subfolder that cannot be listed answers true, and the walk goes on.
            if (subfolders && !WalkFolder(name, true, visit))
                return false;
            continue;
        }
        // A link to a file is searched; a link to a folder is not followed.
        const fs::file_status target = fs::is_symlink(own) ? entry.status(error) : own;
        // A link to a folder, or one whose target is gone, ends here, as its target is not a
        // regular file.
        if (error || !fs::is_regular_file(target))
            continue;
        if (!visit(name))
            return false;
    }
    return true;
}

std::string SearchFolderName(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::vector<std::string> SplitIncludePath(const std::string &includePath)
{
    std::vector<std::string> folders;
    std::size_t from = 0;
    for (;;) {
        const std::size_t semicolon = includePath.find(';', from);
        // For the last part semicolon is npos, and the oversized length is cut at the end of the
        // string. "a;;b" gives "a", "" and "b", and an empty path gives one empty part.
        folders.push_back(includePath.substr(from, semicolon - from));
        if (semicolon == std::string::npos)
            return folders;
        from = semicolon + 1;
    }
}

std::vector<std::string> ProjectSearchFiles(const std::string &symbolFile,
                                            const std::string &projectDir)
{
    std::vector<std::string> files = GetProjectFileList(symbolFile, true);
    for (std::string &name : files) {
        // The separators are changed first, so that the expansion sees folders in names written
        // with '\'.
        std::replace(name.begin(), name.end(), '\\', '/');
        name = ExpandFileNameFrom(projectDir, name);
    }
    return files;
}

std::vector<std::string> ExampleSearchFolders()
{
    std::vector<std::string> folders{GetExamplesDir()};
    const std::string drivers = GetDriversDir();
    if (drivers != folders.front())
        folders.push_back(drivers);
    return folders;
}

void FindHistory::Load(const IniFile &settings)
{
    m_texts.clear();
    for (std::size_t i = 0; i < kMaxTexts; ++i) {
        // Gaps close up: with only "0" and "2" filled, the texts land at 0 and 1, and the next
        // Save writes them under those keys.
        std::string text = settings.ReadString(kHistorySection, std::to_string(i), "");
        if (!text.empty())
            m_texts.push_back(std::move(text));
    }
}

void FindHistory::Save(IniFile &settings) const
{
    for (std::size_t i = 0; i < kMaxTexts; ++i) {
        if (i < m_texts.size())
            settings.WriteString(kHistorySection, std::to_string(i), m_texts[i]);
        else if (settings.ValueExists(kHistorySection, std::to_string(i)))
            settings.DeleteKey(kHistorySection, std::to_string(i));
    }
}

bool FindHistory::Add(const std::string &text)
{
    if (text.empty())
        return false;
    const bool listed = std::any_of(m_texts.begin(), m_texts.end(), [&](const std::string &item) {
        return sameIgnoringCase(item, text);
    });
    if (listed)
        return false;
    m_texts.insert(m_texts.begin(), text);
    if (m_texts.size() > kMaxTexts)
        m_texts.resize(kMaxTexts);
    return true;
}

} // namespace qvx
