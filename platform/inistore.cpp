#include "platform/inistore.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filehandle.h"
#include "platform/fileio.h"
#include "platform/ioerror.h"

namespace qvx {

namespace {

// What tells us a file changed: a replaced file has another inode, a rewritten one another
// size or time stamp.
struct Signature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};

bool operator==(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const Signature &a, const Signature &b)
{
    if (!a.exists || !b.exists)
        return a.exists == b.exists;
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified && a.changed == b.changed;
}

Signature signatureOf(const struct stat &st)
{
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

Signature statSignature(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return signatureOf(st);
}

timespec realNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// File systems stamp times coarsely (a clock tick; whole seconds on some): a file stamped
// less than this before we read it may change again without its stamp changing. Each read of
// such a file reads it whole again, so the window is kept as short as the stamps allow: a
// stamp with a fraction of a second comes from a file system that stamps to the clock tick
// (a few milliseconds); one without may come from one that stamps whole seconds.
constexpr std::int64_t kRacyNanoseconds = 2'000'000'000;
constexpr std::int64_t kRacyNanosecondsFine = 50'000'000;

bool isRacy(const Signature &signature, const timespec &readStarted)
{
    const auto nanos = [](const timespec &t) {
        return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    const std::int64_t window =
        signature.modified.tv_nsec != 0 ? kRacyNanosecondsFine : kRacyNanoseconds;
    return nanos(readStarted) - nanos(signature.modified) < window;
}

bool readAll(int fd, std::string &bytes)
{
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The bytes and the signature they were read under; false when the file cannot be read. A
// file that changes during the read is read again.
bool readStable(const std::string &path, std::string &bytes, Signature &signature)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat before, after;
        if (fd.get() < 0 || ::fstat(fd.get(), &before) != 0 || !S_ISREG(before.st_mode))
            return false;
        if (!readAll(fd.get(), bytes) || ::fstat(fd.get(), &after) != 0)
            return false;
        signature = signatureOf(after);
        if (signatureOf(before) == signature)
            return true;
    }
    return true; // a file rewritten all the time: take the last read
}

// The INI store's own rules before the shared replacement: a read-only mark holds for every
// user, also for one the system lets write anyway.
void writeFileSafely(const std::string &path, std::string_view bytes, unsigned newFileMode)
{
    struct stat old;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && (old.st_mode & 0222) == 0)
        throw IoError(path, "the file is read-only");
    replaceFileContent(path, bytes, newFileMode, FileSync::No);
}

struct Snapshot {
    Signature signature;
    bool racy = true;
    std::shared_ptr<const IniText> text;
};

class Store {
public:
    // The current content; forWriting makes an existing file that cannot be read an error, so
    // that a write never replaces content it could not see.
    std::shared_ptr<const IniText> current(const std::string &path, bool forWriting)
    {
        const timespec started = realNow();
        const Signature signature = statSignature(path);
        const auto known = m_files.find(path);
        if (known != m_files.end() && known->second.signature == signature &&
            !known->second.racy)
            return known->second.text;
        if (!signature.exists)
            return remember(path, {signature, false, empty()});

        std::string bytes;
        Signature read;
        if (!readStable(path, bytes, read)) {
            if (forWriting)
                throw IoError::fromErrno(path);
            return empty();
        }
        std::shared_ptr<const IniText> text;
        if (known != m_files.end() && known->second.text->bytes() == bytes)
            text = known->second.text;
        else
            text = std::make_shared<const IniText>(std::move(bytes));
        return remember(path, {read, isRacy(read, started), std::move(text)});
    }

    void wrote(const std::string &path, std::string bytes)
    {
        // Marked racy: another writer may have come in before the stat.
        remember(path, {statSignature(path), true, std::make_shared<const IniText>(std::move(bytes))});
    }

    std::mutex mutex;

private:
    static const std::shared_ptr<const IniText> &empty()
    {
        static const auto text = std::make_shared<const IniText>(std::string());
        return text;
    }

    std::shared_ptr<const IniText> remember(const std::string &path, Snapshot snapshot)
    {
        if (m_files.size() >= kMaxFiles && !m_files.contains(path))
            m_files.clear(); // a process touches few INI files; this only bounds the rare case
        auto &slot = m_files[path];
        slot = std::move(snapshot);
        return slot.text;
    }

    static constexpr std::size_t kMaxFiles = 256;
    std::unordered_map<std::string, Snapshot> m_files;
};

Store &store()
{
    static Store instance;
    return instance;
}

} // namespace

std::shared_ptr<const IniText> readIniText(const std::string &fileName)
{
    Store &files = store();
    std::lock_guard lock(files.mutex);
    return files.current(fileName, false);
}

void editIniText(const std::string &fileName,
                 const std::function<std::string(const IniText &)> &edit, unsigned newFileMode)
{
    Store &files = store();
    std::lock_guard lock(files.mutex);
    const std::shared_ptr<const IniText> text = files.current(fileName, true);
    std::string bytes = edit(*text);
    if (bytes == text->bytes())
        return;
    writeFileSafely(fileName, bytes, newFileMode);
    files.wrote(fileName, std::move(bytes));
}

} // namespace qvx
