#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QTcpSocket>

#include <memory>
#include <optional>

// A test client that writes raw wire text and reads back whole packets, so
// tests can check exactly what the server sends.
class ScriptedClient {
public:
    explicit ScriptedClient(quint16 port);

    bool isConnected() const;
    void send(const QByteArray& raw);

    // The next packet, without its terminator; nothing after the timeout.
    std::optional<QByteArray> next(int timeoutMs = 5000);
    // Reads until a packet with this number arrives; the packets before it
    // are appended to skipped.
    std::optional<QByteArray> nextOf(int number, QByteArrayList* skipped = nullptr,
                                     int timeoutMs = 5000);
    // Reads until this exact packet arrives; false when it does not.
    bool waitFor(const QByteArray& packet, int timeoutMs = 5000);
    // True when no packet arrives within the time.
    bool quietFor(int ms);
    // Reads and forgets everything until the link has been quiet a while.
    void drain(int quietMs = 50);
    bool waitClosed(int timeoutMs = 5000);

private:
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray buffer_;
};

// Splits a packet at the field separator.
QByteArrayList fieldsOf(const QByteArray& packet);
int packetNumber(const QByteArray& packet);
