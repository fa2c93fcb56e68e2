#include "Link.h"

#include "LinkSocketModule.h"

#include "data/Clock.h"
#include "data/GameState.h"

#include <QCoreApplication>

namespace tolvar {

Link::Link(Clock& clock, LinkEvents& events, PacketDispatch& dispatch, QObject* parent)
    : QObject(parent), clock_(clock), socketModule_(DefaultLinkSocketModule()), events_(events),
      dispatch_(dispatch) {}

Link::~Link() = default;

bool Link::IsSocketIn(LinkSocket::State state) const {
    return socket_ ? socket_->CurrentState() == state : state == LinkSocket::State::Unconnected;
}

bool Link::InitLink(const QString& host, quint16 port, bool secure) {
    if (!IsServerHost(host))
        return false;
    host_ = host;
    port_ = port;
    secure_ = secure;
    return true;
}

namespace {

// A part of a dotted address read the lenient way: blanks anywhere are
// ignored, then an optional sign and the leading digits count; no leading
// number at all counts as 0. Saturates well above 255, which is all the
// check needs.
int LenientPartValue(const QString& part) {
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < part.size() &&
               (part.at(i) == QLatin1Char(' ') || part.at(i) == QLatin1Char('\t')))
            ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < part.size() && (part.at(i) == QLatin1Char('-') || part.at(i) == QLatin1Char('+'))) {
        negative = part.at(i) == QLatin1Char('-');
        ++i;
    }
    int value = 0;
    for (;;) {
        skipBlanks();
        if (i >= part.size() || part.at(i) < QLatin1Char('0') || part.at(i) > QLatin1Char('9'))
            break;
        value = std::min(value * 10 + (part.at(i).unicode() - '0'), 100000);
        ++i;
    }
    return negative ? -value : value;
}

} // namespace

bool Link::IsValidServerAddress(const QString& address) {
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        address == QLatin1String("localhost"))
        return true;
    if (!address.contains(QLatin1Char('.')))
        return false;
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        const int value = LenientPartValue(part);
        if (value < 0 || value > 255)
            return false;
    }
    return true;
}

bool Link::IsServerHost(const QString& host) {
    if (IsValidServerAddress(host))
        return true;
    if (host.size() > 253)
        return false;
    const QStringList labels = host.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
                return false;
    }
    // A last label of digits is a mistyped address, not a name.
    bool digits = true;
    for (const QChar c : labels.last())
        digits = digits && c.isDigit();
    return !digits;
}

bool Link::ConnectLink() {
    if (IsLinkConnected())
        return true;
    if (!socket_) {
        socket_ = CreateLinkSocket(socketModule_, *this, fault_);
        if (!socket_) {
            qWarning("%s", qPrintable(fault_));
            return false;
        }
    }
    const Tick start = clock_.Now();
    socket_->Abort();
    // A leftover piece of a packet from the last connection would otherwise
    // be glued to the first bytes of this one.
    cutter_.Clear();
    events_.ConnectionStarting();
    socket_->ConnectToHost(host_, port_, secure_);
    events_.ShowStatus(QStringLiteral("Connecting to server..."));
    for (;;) {
        // A refused connection drops back to unconnected at once; there is
        // nothing left to wait for then.
        if (IsLinkConnected() || IsSocketIn(LinkSocket::State::Unconnected) ||
            IsSocketIn(LinkSocket::State::Unverified) ||
            TicksBetween(start, clock_.Now()) > CONNECT_WAIT_MS)
            break;
        QCoreApplication::processEvents();
        clock_.Sleep(20);
    }
    QString failure;
    if (IsSocketIn(LinkSocket::State::Unverified)) {
        // Nothing has been sent yet: the question comes first.
        if (trust_ && trust_->TrustCertificate(host_, port_, socket_->PeerCertificateDigest()))
            socket_->TrustPeer();
        else
            failure = QStringLiteral("the server's certificate is not trusted (%1)")
                          .arg(socket_->ErrorText());
    } else if (secure_ && !IsLinkConnected()) {
        failure = socket_->ErrorText().isEmpty()
                      ? QStringLiteral("no TLS connection within %1 ms").arg(CONNECT_WAIT_MS)
                      : socket_->ErrorText();
    }
    if (!IsLinkConnected()) {
        socket_->Abort();
        if (secure_ && trust_)
            trust_->SecureLinkFailed(QStringLiteral("TLS connection to %1:%2 failed: %3")
                                         .arg(host_)
                                         .arg(port_)
                                         .arg(failure.isEmpty() ? socket_->ErrorText() : failure));
    }
    return IsLinkConnected();
}

bool Link::IsLinkConnected() const {
    return IsSocketIn(LinkSocket::State::Connected);
}

void Link::CloseLink() {
    if (IsSocketIn(LinkSocket::State::Unconnected))
        return;
    if (IsLinkConnected()) {
        // Whatever was sent just before (the quit packet) still goes out.
        socket_->Flush();
        socket_->DisconnectFromHost();
    } else {
        socket_->Abort();
    }
}

void Link::SendPacket(const QByteArray& packet) {
    if (!IsLinkConnected())
        return;
    socket_->Write(packet);
    socket_->Flush();
    const ReceiveHold hold(*this);
    QCoreApplication::processEvents();
}

void Link::SocketReadyRead() {
    // Data that arrives while not connected stays unread.
    if (!IsLinkConnected())
        return;
    cutter_.Append(socket_->ReadAll());
    if (!dispatchPosted_)
        postReceive();
}

void Link::postReceive() {
    dispatchPosted_ = true;
    QMetaObject::invokeMethod(this, &Link::ReceiveLinkData, Qt::QueuedConnection);
}

void Link::ReceiveLinkData() {
    // Cleared first: bytes that arrive while a packet is being handled post
    // a new call, which then runs nested inside that handler's event loop.
    dispatchPosted_ = false;
    if (holds_ > 0) {
        // Inside a yield of the packet being handled: after it. Qt leaves
        // events posted now for the next turn, so this does not spin.
        postReceive();
        return;
    }
    // `keep` holds the bytes of the packet being handled while a loop
    // inside its handler receives and cuts more (PacketCutter::Next).
    QByteArray keep;
    QByteArrayView packet;
    while (cutter_.Next(packet, keep)) {
        beforePacket();
        dispatch_.DispatchServerPacket(packet);
    }
}

bool IsPlayerPresent(const GameState& state, int index) {
    return state.Player.inRange(index) && !state.Player[index].Name.isBlank();
}

} // namespace tolvar
