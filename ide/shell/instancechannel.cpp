/*
 * Hands the start parameters to copies already running, or makes this copy the one that listens.
 * Start does the sending with blocking waits and needs no event loop; receiving is driven by the
 * event loop, where each accepted connection becomes a HandOverConnection that gathers bytes until
 * the frame is whole and then calls the channel's receiver. The receiver has to be set before
 * hand-overs arrive, since one that comes without it is dropped silently.
 */
#include "ide/shell/instancechannel.h"

#include <chrono>

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <unistd.h>

#include "common/zdwdbg.h"
#include "ide/shell/core/instancefolder.h"

namespace qvx {

namespace {

constexpr int kConnectMs = 500;
// Limits each wait for progress, not the whole message, so a long message may take longer as long
// as bytes keep moving.
constexpr int kWriteMs = 1000;
// Leaves room for a lock holder that is probing sockets: ten connection attempts that each wait
// the full 500 ms would use it up.
constexpr int kLockMs = 5000;
// A connection that has not delivered a whole message by then is dropped.
constexpr int kReceiveMs = 10000;

QString fromPath(const std::string &path)
{
    return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}

std::uint64_t startTimeMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

// One connection of a sending copy: its bytes until the message is whole, the connection ends or
// the time runs out.
class HandOverConnection final : public QObject {
public:
    HandOverConnection(QLocalSocket *socket, InstanceChannel *channel);

private:
    void take();
    void finish();

    QLocalSocket *m_socket;
    InstanceChannel *m_channel;
    QByteArray m_received;
    // Set once by finish(); from then on late signals and the timeout do nothing.
    bool m_done = false;
};

InstanceChannel::InstanceChannel(QObject *parent) : QObject(parent)
{
}

InstanceChannel::~InstanceChannel() = default;

void InstanceChannel::SetReceiver(std::function<void(const HandOver &handOver)> receiver)
{
    m_receiver = std::move(receiver);
}

// Empty before Start and also after a failed listen(), which resets the server pointer to null.
std::string InstanceChannel::SocketPath() const
{
    return m_server && m_server->isListening() ? m_server->fullServerName().toStdString()
                                              : std::string();
}

InstanceChannel::Outcome InstanceChannel::Start(const std::vector<std::string> &parameters,
                                                bool forceNew)
{
    auto folder = PrepareInstanceFolder();
    if (!folder) {
        DebugTrace("single instance: " + folder.error().text() + "; running as +FORCE_NEW");
        return Outcome::Unchecked;
    }
    m_folder = *folder;
    // Two copies started together must not both find no other copy.
    QLockFile lock(fromPath(m_folder + "zdw.lock"));
    if (!lock.tryLock(kLockMs))
        DebugTrace("single instance: the instance folder's lock is held; checking without it");
    if (!forceNew) {
        bool handedOver = false;
        for (const InstanceSocket &socket : ListInstanceSockets(m_folder)) {
            // The first field stays true until one send succeeds. With three sockets of which the
            // first is dead, the values are true, true, false, so no two live copies are asked to
            // come to the front.
            const HandOver handOver{!handedOver, parameters};
            if (sendTo(m_folder + socket.Name, handOver))
                handedOver = true;
        }
        if (handedOver)
            return Outcome::HandedOver;
    }
    // Still under the lock, which is released when Start returns. A second copy waiting for it
    // will then find this copy's socket in its listing.
    if (!listen())
        return Outcome::Unchecked;
    return Outcome::Listening;
}

// True means that a copy answered the connection, not that the message arrived: a write that times
// out also ends in true. Only a failed connection gives false and lets the caller go on as if that
// copy did not exist.
bool InstanceChannel::sendTo(const std::string &socketPath, const HandOver &handOver)
{
    QLocalSocket socket;
    socket.connectToServer(fromPath(socketPath));
    if (!socket.waitForConnected(kConnectMs)) {
        // Nobody answers: a copy that ended without taking its socket along.
        ::unlink(socketPath.c_str());
        return false;
    }
    const auto message = EncodeHandOver(handOver);
    if (!message) {
        DebugTrace("single instance: " + message.error().text());
        return true; // the copy lives; this one still ends
    }
    socket.write(message->data(), static_cast<qint64>(message->size()));
    // write() only queues the bytes, and no event loop is needed here because the waiting itself
    // sends them. The loop ends when the queue is empty or one wait fails.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kWriteMs)) {
    }
    socket.disconnectFromServer();
    return true;
}

bool InstanceChannel::listen()
{
    m_server = new QLocalServer(this);
    // Has to precede listen(), which applies the option when it creates the socket; it limits
    // access to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The process id keeps names apart when two copies start in the same millisecond.
    const std::string path = m_folder + InstanceSocketName(startTimeMs(), ::getpid());
    if (!m_server->listen(fromPath(path))) {
        DebugTrace("single instance: cannot listen on " + path + ": " +
                   m_server->errorString().toStdString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnections);
    return true;
}

void InstanceChannel::acceptConnections()
{
    // One signal can stand for several pending connections, so the queue is drained. Each new
    // object is a child of the channel and deletes itself when done.
    while (QLocalSocket *socket = m_server->nextPendingConnection())
        new HandOverConnection(socket, this);
}

void InstanceChannel::deliver(const HandOver &handOver)
{
    if (m_receiver)
        m_receiver(handOver);
}

HandOverConnection::HandOverConnection(QLocalSocket *socket, InstanceChannel *channel)
    : QObject(channel), m_socket(socket), m_channel(channel)
{
    // The socket belonged to the server until now; as a child it lives exactly as long as this
    // object.
    socket->setParent(this);
    connect(socket, &QLocalSocket::readyRead, this, &HandOverConnection::take);
    connect(socket, &QLocalSocket::disconnected, this, &HandOverConnection::take);
    QTimer::singleShot(kReceiveMs, this, [this] { finish(); });
}

// Runs for new bytes and for the disconnect alike, because the last bytes may still be unread when
// the sender hangs up. If 100 bytes arrive as 60 and 40, the first call returns early while
// connected and the second completes the frame. A frame still incomplete after the disconnect is
// dropped.
void HandOverConnection::take()
{
    if (m_done)
        return;
    // The receiver runs inside this slot, and an exception must not escape into Qt's event loop.
    try {
        m_received.append(m_socket->readAll());
        const std::string_view bytes(m_received.constData(),
                                     static_cast<std::size_t>(m_received.size()));
        const FrameCheck frame = CheckHandOverFrame(bytes);
        if (frame.State == FrameState::Incomplete && m_socket->state() == QLocalSocket::ConnectedState)
            return;
        if (frame.State == FrameState::Complete) {
            const auto handOver = DecodeHandOver(bytes);
            if (handOver)
                m_channel->deliver(*handOver);
            else
                DebugTrace("single instance: " + handOver.error().text());
        } else {
            DebugTrace("single instance: a broken hand-over message was dropped");
        }
    } catch (const std::exception &error) {
        DebugTrace(std::string("single instance: ") + error.what());
    } catch (...) {
        DebugTrace("single instance: receiving failed");
    }
    finish();
}

void HandOverConnection::finish()
{
    if (m_done)
        return;
    // Set before abort(), which can emit disconnected and so re-enter take(). Deletion is deferred
    // because this may be running inside a signal of the child socket.
    m_done = true;
    m_socket->abort();
    deleteLater();
}

} // namespace qvx
