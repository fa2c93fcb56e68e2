#pragma once

#include "character_store.h"
#include "wire_codec.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpSocket>

namespace tolvar::server {

enum class Stage {
    Connected, // not logged in
    Account,   // logged in, choosing a character
    InGame,
};

// One client connection: it cuts the byte stream into packets and hands
// them on one at a time, and holds what the server knows about the client.
class Session : public QObject {
    Q_OBJECT
public:
    Session(quint64 id, QTcpSocket* socket, QObject* parent = nullptr);

    quint64 id() const { return id_; }
    QString peer() const { return peer_; }

    void send(const QByteArray& packet);
    // Sends what is queued, then disconnects; nothing more is read.
    void close();
    bool isClosing() const { return closing_; }

    // While busy (a password check runs elsewhere) received packets wait.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    // A malformed or out-of-place packet: logged, and the connection is
    // closed when it keeps happening.
    void fault(const QString& why);

    Stage stage = Stage::Connected;
    qint64 accountId = 0;
    QString accountName;
    int access = 0;
    int failedLogins = 0;
    int playerIndex = 0;
    CharacterRecord character;
    int pendingMapChecks = 0;
    QSet<int> noticesShown;

signals:
    void packetReceived(tolvar::server::Session* session, const QStringList& fields);
    void closed(tolvar::server::Session* session);

private:
    void onReadyRead();
    void processBuffered();
    void scheduleProcessing();
    void onDisconnected();

    quint64 id_;
    QPointer<QTcpSocket> socket_;
    QString peer_;
    PacketFramer framer_;
    bool busy_ = false;
    bool closing_ = false;
    bool closedEmitted_ = false;
    bool processingPosted_ = false;
    int faults_ = 0;
};

} // namespace tolvar::server
