// The single-instance channel between running copies of the IDE: every copy listens on a socket
// of its own in the user's private instance folder (core/instancefolder.h), named by its start
// time and process id. A copy started without "+FORCE_NEW" first looks, under the folder's
// lock, for live copies: it removes the sockets of dead ones, hands its parameters to every
// live copy (asking the oldest to come to the front) and is done; otherwise it starts to listen.
// The message is core/instancemessage.h's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "ide/shell/core/instancemessage.h"

class QLocalServer;
class QLocalSocket;

namespace qvx {

class InstanceChannel final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Listening,  // this copy runs and receives hand-overs
        HandedOver, // another copy runs and has the parameters; this copy ends
        Unchecked,  // no usable instance folder: this copy runs alone, as with "+FORCE_NEW"
    };

    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The start-up check (skipped with forceNew, which only starts listening).
    Outcome Start(const std::vector<std::string> &parameters, bool forceNew);

    // Where received hand-overs go.
    void SetReceiver(std::function<void(const HandOver &handOver)> receiver);
    // The socket this copy listens on; empty when it does not listen.
    std::string SocketPath() const;
    const std::string &Folder() const { return m_folder; }

private:
    bool sendTo(const std::string &socketPath, const HandOver &handOver);
    bool listen();
    void acceptConnections();
    friend class HandOverConnection;
    void deliver(const HandOver &handOver);

    std::string m_folder;
    QLocalServer *m_server = nullptr;
    std::function<void(const HandOver &handOver)> m_receiver;
};

} // namespace qvx
