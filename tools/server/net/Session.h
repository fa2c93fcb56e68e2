#pragma once

#include "OutputFlusher.h"
#include "RequestPacer.h"
#include "TlsChannel.h"
#include "protocol/FieldReader.h"
#include "protocol/PacketCutter.h"
#include "storage/CharacterStore.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace tolvar::server {

enum class Stage {
    Connected, // not logged in
    Account,   // logged in, choosing a character
    InGame,
};

struct ServerLimits;
class ConnectionPoller;

// One client connection: it cuts the byte stream into packets and hands
// them on one at a time, gathers its output, and holds what the server
// knows about the client.
class Session : public QObject, public OutputSink {
    Q_OBJECT
public:
    // Takes a connected, non-blocking socket descriptor and watches it
    // through the poller. Without one (-1) the session lives in memory:
    // bytes come from receive() and output is discarded (the fuzz target).
    Session(quint64 id, int descriptor, const ServerLimits& limits, OutputFlusher* flusher,
            ConnectionPoller* poller, QObject* parent = nullptr);
    ~Session() override;

    // Turns a fresh connection into a TLS one: the handshake runs within the
    // log-in deadline, and every byte read or written goes through TLS.
    void startTls(const TlsServerContext& context);
    bool isTls() const { return tls_ != nullptr; }

    quint64 id() const { return id_; }
    QString peer() const { return peer_; }
    QHostAddress address() const { return address_; }

    // Output is gathered and written by the flusher, so a packet relayed to
    // many players costs an append each, not a system call each.
    void send(const QByteArray& packet);
    // Writes the gathered output to the socket in one system call.
    void flush() override;
    // Bytes as they arrive from the peer.
    void receive(const QByteArray& bytes);
    // Sends what is queued, then disconnects; nothing more is read.
    void close();
    bool isClosing() const { return closing_; }

    // A connection that has not logged in by the deadline (the server's)
    // is closed; its log-in stops the deadline.
    void stopLoginDeadline() { loginDeadlineStopped_ = true; }
    bool loginDeadlineStopped() const { return loginDeadlineStopped_; }

    // A malformed or out-of-place packet: logged (the first few; the rest
    // are counted and summarised when the connection closes), and the
    // connection is closed when it keeps happening.
    void fault(const QString& why);

    Stage stage = Stage::Connected;
    qint64 accountId = 0;
    QString accountName;
    int access = 0;
    int failedLogins = 0;
    int playerIndex = 0;
    CharacterRecord character;
    int pendingMapChecks = 0;
    // The feature words this connection took up (docs/protocol-extensions.md).
    std::uint32_t features = 0;
    bool featuresAnswered = false;
    int accessRefusals = 0; // only the first few are logged
    // Every packet, and chat lines on top of that.
    RequestPacer requestPace;
    RequestPacer chatPace;

signals:
    // One packet at a time, read on the shared field reader; handled before
    // the next is cut.
    void packetReceived(tolvar::server::Session* session, tolvar::FieldReader& packet);
    void closed(tolvar::server::Session* session);

private:
    void onReadable();
    void onWritable();
    void processBuffered();
    void writeSome(const QByteArray& bytes);
    void finishClose();
    void lost();
    void dropSocket();
    void onDisconnected();
    // Bytes for the socket as they are (TLS already applied).
    void sendWire(const QByteArray& bytes);

    quint64 id_;
    int fd_;
    std::unique_ptr<TlsChannel> tls_;
    QString peer_;
    QHostAddress address_;
    PacketCutter cutter_;
    QByteArray out_;    // gathered this pass
    QByteArray unsent_; // flushed, but the kernel had no room for it yet
    OutputFlusher* flusher_;
    ConnectionPoller* poller_;
    bool inMemory_;
    int maxFaults_;
    bool loginDeadlineStopped_ = false;
    bool closing_ = false;
    bool closedEmitted_ = false;
    bool processing_ = false;
    int faults_ = 0;
};

} // namespace tolvar::server
