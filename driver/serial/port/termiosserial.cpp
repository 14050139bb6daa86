// The driver's own serial layer over a tty device: termios through the kernel's termios2
// requests, so that any baud rate (250000 has no standard constant) can be set.
#include <algorithm>
#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "driver/serial/port/seriallayer.h"

namespace qvx {

namespace {

// A write that makes no progress for this long gives up with what it wrote, so that a device
// nobody reads cannot hang the host.
constexpr int kWriteStallMs = 2000;

int fdOf(QvxSerialHandle handle)
{
    return static_cast<int>(handle);
}

int closeWith(int fd, int error)
{
    ::close(fd);
    return error;
}

int rawMode(int fd)
{
    termios2 state{};
    if (::ioctl(fd, TCGETS2, &state) != 0)
        return errno;
    state.c_iflag = 0;
    state.c_oflag = 0;
    state.c_lflag = 0;
    // Keep the rate; 8N1, receiver on, no modem control, and no hang-up on close so that
    // closing does not drop DTR.
    state.c_cflag &= CBAUD | (CBAUD << IBSHIFT);
    state.c_cflag |= CS8 | CREAD | CLOCAL;
    state.c_cc[VMIN] = 0;
    state.c_cc[VTIME] = 0;
    return ::ioctl(fd, TCSETS2, &state) == 0 ? 0 : errno;
}

int serialOpen(const char *path, QvxSerialHandle *handle)
{
    if (!path || !handle)
        return EINVAL;
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The advisory lock keeps a second driver off the port even when it runs as root, which
    // the exclusive mode of the tty does not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return closeWith(fd, errno == EWOULDBLOCK ? EBUSY : errno);
    if (::ioctl(fd, TIOCEXCL) != 0)
        return closeWith(fd, errno);
    if (const int error = rawMode(fd)) {
        ::ioctl(fd, TIOCNXCL);
        return closeWith(fd, error);
    }
    *handle = fd;
    return 0;
}

int serialClose(QvxSerialHandle handle)
{
    const int fd = fdOf(handle);
    // The exclusive mode belongs to the tty, not to this open: a pty keeps it while its master
    // stays open.
    ::ioctl(fd, TIOCNXCL);
    return ::close(fd) == 0 ? 0 : errno;
}

// A hung-up tty reads as empty; its poll tells it apart from one that has nothing yet.
bool hungUp(int fd)
{
    pollfd poll{fd, POLLIN, 0};
    return ::poll(&poll, 1, 0) == 1 && (poll.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int serialRead(QvxSerialHandle handle, std::uint8_t *buffer, std::uint32_t size,
               std::uint32_t *count)
{
    if (!count || (!buffer && size != 0))
        return EINVAL;
    *count = 0;
    const int fd = fdOf(handle);
    const ssize_t got = ::read(fd, buffer, size);
    if (got > 0) {
        *count = static_cast<std::uint32_t>(got);
        return 0;
    }
    if (got < 0 && errno != EAGAIN && errno != EINTR)
        return errno;
    return hungUp(fd) ? EIO : 0;
}

int serialWrite(QvxSerialHandle handle, const std::uint8_t *bytes, std::uint32_t count,
                std::uint32_t *written)
{
    if (!written || (!bytes && count != 0))
        return EINVAL;
    *written = 0;
    const int fd = fdOf(handle);
    while (*written < count) {
        const ssize_t put = ::write(fd, bytes + *written, count - *written);
        if (put > 0) {
            *written += static_cast<std::uint32_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return errno;
        pollfd poll{fd, POLLOUT, 0};
        if (::poll(&poll, 1, kWriteStallMs) != 1 || (poll.revents & POLLOUT) == 0)
            return 0; // stalled: the caller sees the short count
    }
    return 0;
}

int serialSetBaud(QvxSerialHandle handle, std::uint32_t baud)
{
    if (baud == 0) // B0 would hang the line up
        return EINVAL;
    termios2 state{};
    const int fd = fdOf(handle);
    if (::ioctl(fd, TCGETS2, &state) != 0)
        return errno;
    state.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    state.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    state.c_ispeed = baud;
    state.c_ospeed = baud;
    return ::ioctl(fd, TCSETS2, &state) == 0 ? 0 : errno;
}

int setModemLine(QvxSerialHandle handle, int line, int high)
{
    if (::ioctl(fdOf(handle), high ? TIOCMBIS : TIOCMBIC, &line) == 0)
        return 0;
    // A device without modem lines (a pseudo-terminal) takes the change as done.
    return errno == ENOTTY ? 0 : errno;
}

int serialSetDtr(QvxSerialHandle handle, int high)
{
    return setModemLine(handle, TIOCM_DTR, high);
}

int serialSetRts(QvxSerialHandle handle, int high)
{
    return setModemLine(handle, TIOCM_RTS, high);
}

int serialGetCts(QvxSerialHandle handle, int *high)
{
    if (!high)
        return EINVAL;
    *high = 0;
    int lines = 0;
    if (::ioctl(fdOf(handle), TIOCMGET, &lines) != 0)
        return errno == ENOTTY ? 0 : errno;
    *high = (lines & TIOCM_CTS) != 0;
    return 0;
}

int flush(QvxSerialHandle handle, int queue)
{
    return ::ioctl(fdOf(handle), TCFLSH, queue) == 0 ? 0 : errno;
}

int serialPurgeInput(QvxSerialHandle handle)
{
    return flush(handle, TCIFLUSH);
}

int serialPurgeOutput(QvxSerialHandle handle)
{
    return flush(handle, TCOFLUSH);
}

int serialWaiting(QvxSerialHandle handle, std::uint32_t *count)
{
    if (!count)
        return EINVAL;
    *count = 0;
    int queued = 0;
    if (::ioctl(fdOf(handle), FIONREAD, &queued) != 0)
        return errno;
    *count = static_cast<std::uint32_t>(std::max(queued, 0));
    return 0;
}

} // namespace

const SerialEntries &TermiosSerialEntries()
{
    static constexpr SerialEntries entries{
        serialOpen,    serialClose,  serialRead,   serialWrite,      serialSetBaud,
        serialSetDtr,  serialSetRts, serialGetCts, serialPurgeInput, serialPurgeOutput,
        serialWaiting};
    return entries;
}

} // namespace qvx
