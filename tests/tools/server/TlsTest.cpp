// The TLS port: which handshakes it takes, play over it beside plain
// players, the guards it shares with the plain port, and its certificate.

#include "ServerFixture.h"
#include "app/ServerConfig.h"
#include "net/PemCertificate.h"
#include "net/TlsContext.h"
#include "support/ServerProcess.h"

#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSslCipher>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <csignal>

using tolvar::server::certificateFingerprint;
using tolvar::server::ServerOptions;

namespace {

using tolvar::test::waitUntil;

// Tests the server's TLS side with real sockets on the loopback address. Most cases run the server
// inside the test process through a fixture that adds a TLS port to the usual server, and connect
// with Qt sockets whose protocol range each case chooses; a ScriptedClient then speaks the game
// protocol over them. As both ends live in one thread of control, waits go through waitUntil(),
// which lets the server work in between. Two cases go further: one drives OpenSSL by hand to ask
// for a second handshake, and one starts the server program and signals it.
enum class Offer { Modern, Tls13, UpToTls11 };

// A client socket through its handshake (encrypted), or not (then the
// reason is in errorString()). The certificate is not checked: these tests
// look at the server, not at trust.
std::unique_ptr<QSslSocket> tlsClient(quint16 port, Offer offer = Offer::Modern) {
    auto socket = std::make_unique<QSslSocket>();
    QSslConfiguration c = socket->sslConfiguration();
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    switch (offer) {
    case Offer::Modern:
        // Names exactly one version, not a minimum, so the test can tell a TLS 1.2 handshake from
        // a 1.3 one.
        c.setProtocol(QSsl::TlsV1_2);
        break;
    case Offer::Tls13:
        c.setProtocol(QSsl::TlsV1_3);
        break;
    case Offer::UpToTls11:
        // OpenSSL 3 offers TLS 1.1 only at security level 0.
        c.setProtocol(QSsl::AnyProtocol);
        c.setBackendConfigurationOption("MinProtocol", QByteArrayLiteral("TLSv1"));
        c.setBackendConfigurationOption("MaxProtocol", QByteArrayLiteral("TLSv1.1"));
        c.setBackendConfigurationOption("CipherString", QByteArrayLiteral("DEFAULT@SECLEVEL=0"));
        break;
    }
    socket->setSslConfiguration(c);
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    QSslSocket* s = socket.get();
    // The connection attempt has already left UnconnectedState when the wait begins, so seeing
    // that state again means the attempt failed. Waiting for either state keeps a refusal from
    // using up the whole timeout.
    waitUntil([s] { return s->isEncrypted() || s->state() == QAbstractSocket::UnconnectedState; });
    return socket;
}

// Hands the socket over to the scripted client. The check cannot be an ASSERT because the function
// returns a value, so a failed handshake is reported and the test goes on.
std::unique_ptr<ScriptedClient> scripted(std::unique_ptr<QSslSocket> socket) {
    EXPECT_TRUE(socket->isEncrypted()) << socket->errorString().toStdString();
    return std::make_unique<ScriptedClient>(std::move(socket));
}

// Plugs into ServerTest through its configure hook. The hook looks at adjust when it runs and not
// when it is set, so restartWith() can change the options between two starts.
class Tls : public ServerTest {
protected:
    void SetUp() override {
        configure = [this](ServerOptions& o) {
            // Port 0 lets the system pick a free port, which tests then read back through
            // tlsPort().
            o.tlsPort = 0;
            if (adjust)
                adjust(o);
        };
        ServerTest::SetUp();
    }
    // Starts the server again with further changes to its options.
    void restartWith(std::function<void(ServerOptions&)> change) {
        // Has to be stored before the restart, which applies it. It also stays in force for later
        // restarts in the same test.
        adjust = std::move(change);
        restartServer();
    }
    std::unique_ptr<ScriptedClient> tlsPlayer() { return scripted(tlsClient(tlsPort())); }
    // Asked from the running server each time, since a restart may land on another port.
    quint16 tlsPort() const { return server_->tlsPort(); }
    // Opens a new connection per call, so it sees the certificate the server hands out at that
    // moment and not one from an earlier handshake.
    QString fingerprintSeen() {
        auto s = tlsClient(tlsPort());
        return certificateFingerprint(s->peerCertificate());
    }

    std::function<void(ServerOptions&)> adjust;
};

// Each offer is tried on its own connection. For the refused one only the failure is checked,
// since there is no negotiated protocol or cipher to look at.
TEST_F(Tls, TakesTls12And13AndRefusesOlderHandshakes) {
    struct Case {
        Offer offer;
        bool accepted;
        QSsl::SslProtocol negotiated;
    };
    for (const Case& c :
         {Case{Offer::Modern, true, QSsl::TlsV1_2}, Case{Offer::Tls13, true, QSsl::TlsV1_3},
          Case{Offer::UpToTls11, false, QSsl::UnknownProtocol}}) {
        auto s = tlsClient(tlsPort(), c.offer);
        EXPECT_EQ(s->isEncrypted(), c.accepted) << int(c.offer) << s->errorString().toStdString();
        if (c.accepted) {
            EXPECT_EQ(s->sessionProtocol(), c.negotiated);
            // Forward-secret AEAD only.
            const QString cipher = s->sessionCipher().name();
            // OpenSSL names TLS 1.3 suites with a TLS_ prefix, and those always use an ephemeral
            // key exchange. For TLS 1.2 the ECDHE- prefix says the same, as in
            // ECDHE-ECDSA-AES256-GCM-SHA384.
            EXPECT_TRUE(cipher.startsWith(QLatin1String("TLS_")) ||
                        cipher.startsWith(QLatin1String("ECDHE-")))
                << cipher.toStdString();
            EXPECT_TRUE(cipher.contains(QLatin1String("GCM")) ||
                        cipher.contains(QLatin1String("CHACHA20")))
                << cipher.toStdString();
        }
    }
    // The same old client gets through to a peer that allows TLS 1.1, so
    // the refusal above is the server's.
    QSslServer permissive;
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    tolvar::server::PemPair pair;
    QString error;
    ASSERT_TRUE(tolvar::server::makeSelfSignedCertificate(
        {QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")}, &pair, &error))
        << error.toStdString();
    c.setLocalCertificate(QSslCertificate(pair.certificate));
    c.setPrivateKey(QSslKey(pair.key, QSsl::Ec));
    c.setProtocol(QSsl::AnyProtocol);
    c.setBackendConfigurationOption("MinProtocol", QByteArrayLiteral("TLSv1"));
    // The peer needs the lowered security level as well: with OpenSSL 3 the client's setting alone
    // would not bring about a TLS 1.1 handshake.
    c.setBackendConfigurationOption("CipherString", QByteArrayLiteral("DEFAULT@SECLEVEL=0"));
    permissive.setSslConfiguration(c);
    ASSERT_TRUE(permissive.listen(QHostAddress::LocalHost));
    auto old = tlsClient(permissive.serverPort(), Offer::UpToTls11);
    EXPECT_TRUE(old->isEncrypted()) << old->errorString().toStdString();
}

// Arn plays over TLS as player 1 and Mira over the plain port as player 2, and each has to see
// what the other does.
TEST_F(Tls, PlayersOverTlsAndPlainShareTheGame) {
    auto a = tlsPlayer();
    ASSERT_EQ(newPlayerAt(*a, "alice", "Arn", 1, 9, 6), 1);
    auto b = connectClient();
    ASSERT_EQ(newPlayerAt(*b, "bob", "Mira", 1, 12, 6), 2);
    ASSERT_TRUE(a->nextOf(14)); // Mira arrives
    // Clears what Mira received while joining, so the next message she reads is the one for Arn's
    // step.
    b->drain();
    // Fields end with \x01 and a message with \x02. The literals are split because a hex escape
    // takes in all hex digits after it: written together, \x01 and a following 3 would become the
    // single byte \x13.
    a->send("14\x01"
            "3\x01"
            "1\x02");
    // Arn stood at 9, 6 and moved with direction 3, so Mira is told that player 1 is now at 10, 6.
    // The closing \x02 is not part of what next() returns.
    EXPECT_EQ(b->next(), QByteArray("15\x01"
                                    "1\x01"
                                    "10\x01"
                                    "6\x01"
                                    "3\x01"
                                    "1"));
    b->send("8\x01hello over there\x02");
    EXPECT_EQ(a->nextOf(27), QByteArray("27\x01"
                                        "Mira: hello over there\x01"
                                        "15"));
    // A quit closes the TLS connection like a plain one.
    a->send("62\x02");
    EXPECT_TRUE(a->waitClosed());
    // Only Mira's plain connection is left.
    EXPECT_TRUE(waitUntil([&] { return server_->connectionCount() == 1; }));
}

// A TLS 1.2 client that asks for a second handshake on the same
// connection, OpenSSL's own client over a socket of the test's.
TEST_F(Tls, RenegotiationIsRefused) {
    // A plain socket carries the bytes while OpenSSL works on two memory buffers. The test moves
    // data between them itself, which gives it control over the second handshake and lets the
    // server run between the steps.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), tlsPort());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(
        SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    // TLS 1.3 has no renegotiation, so the connection must not go above 1.2.
    SSL_CTX_set_max_proto_version(context.get(), TLS1_2_VERSION);
    const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    // Makes an empty input buffer mean "try again later". Otherwise OpenSSL could take it for the
    // end of the connection and fail the handshake while the reply is still on its way.
    BIO_set_mem_eof_return(in, -1);
    // From here the SSL object owns both buffers and frees them, so they are not released
    // separately.
    SSL_set_bio(ssl.get(), in, out);
    SSL_set_connect_state(ssl.get());
    // Runs the handshake until it ends: empty when it succeeded, else
    // OpenSSL's reason.
    const auto handshake = [&] {
        int result = 0;
        const bool ended = waitUntil([&] {
            // Each round takes one step of the handshake, sends whatever OpenSSL produced and
            // feeds it whatever arrived. Output is sent even after a failed step, so an alert
            // still reaches the server.
            result = SSL_do_handshake(ssl.get());
            // Asked before the buffers are touched: it reads their state.
            const int e = SSL_get_error(ssl.get(), result);
            char chunk[16384];
            for (int n; (n = BIO_read(out, chunk, sizeof chunk)) > 0;)
                socket.write(chunk, n);
            socket.flush();
            const QByteArray arrived = socket.readAll();
            if (!arrived.isEmpty())
                BIO_write(in, arrived.constData(), int(arrived.size()));
            // Wanting to read or write only means more bytes are needed. Success or any other
            // error ends the wait.
            return result == 1 || (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE);
        });
        if (result == 1)
            return QString();
        // This text stays when the wait runs out, which keeps a timeout apart from an error
        // reported by OpenSSL.
        char reason[256] = "did not end";
        if (ended)
            ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
        return QString::fromLatin1(reason);
    };
    // The server's self-signed certificate is no obstacle, because an OpenSSL client context does
    // not verify the peer unless told to.
    ASSERT_EQ(handshake(), QString());
    // What the server sends on every new connection (the feature offer)
    // is read first: a record of it inside the second handshake would end
    // that for its own reason.
    QByteArray offer;
    // Collects decrypted bytes until the message's closing \x02. A single read could stop in the
    // middle, as a message may arrive in several pieces.
    waitUntil([&] {
        const QByteArray arrived = socket.readAll();
        BIO_write(in, arrived.constData(), int(arrived.size()));
        char chunk[4096];
        for (int n; (n = SSL_read(ssl.get(), chunk, sizeof chunk)) > 0;)
            offer.append(chunk, n);
        return offer.endsWith('\x02');
    });
    ASSERT_TRUE(offer.endsWith('\x02')) << offer.toStdString();
    // Only marks the connection for renegotiation; the exchange takes place in the handshake()
    // call below.
    ASSERT_EQ(SSL_renegotiate(ssl.get()), 1);
    // An empty string would mean that the second handshake succeeded, so this check fails then
    // too.
    EXPECT_TRUE(handshake().contains(QLatin1String("no renegotiation")));
}

// Sets four connections against one deadline: one that sends nothing, one stuck in its handshake,
// one encrypted but not logged in, and one logged in. Only the last may outlive it.
TEST_F(Tls, UnfinishedHandshakesAndIdleConnectionsMeetTheLogInDeadline) {
    restartWith([](ServerOptions& o) { o.limits.loginTimeoutMs = 1000; });
    QTcpSocket silent;
    silent.connectToHost(QStringLiteral("127.0.0.1"), tlsPort());
    QTcpSocket halfHello;
    halfHello.connectToHost(QStringLiteral("127.0.0.1"), tlsPort());
    ASSERT_TRUE(waitUntil([&] {
        return silent.state() == QAbstractSocket::ConnectedState &&
               halfHello.state() == QAbstractSocket::ConnectedState;
    }));
    // A record header announcing a ClientHello that never comes.
    halfHello.write(QByteArray::fromHex("160301020001"));
    halfHello.flush();
    auto idle = scripted(tlsClient(tlsPort()));
    auto player = tlsPlayer();
    createAccount(*player, "alice", "secret");
    login(*player, "alice", "secret");
    // The deadline follows the test's clock, which moves only when told to. At 999 of 1000 ms all
    // are still connected, and one more millisecond closes the first three.
    clock.advance(999);
    // quietFor() waits in real time, which gives the server a chance to close something too early
    // before the states are checked.
    EXPECT_TRUE(idle->quietFor(100));
    EXPECT_EQ(silent.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(halfHello.state(), QAbstractSocket::ConnectedState);
    clock.advance(1);
    EXPECT_TRUE(waitUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(waitUntil([&] { return halfHello.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(idle->waitClosed());
    // Checked after the others were closed, so the deadline has certainly been acted on by now.
    EXPECT_TRUE(player->quietFor(300));
    EXPECT_TRUE(player->isConnected());
}

// With a limit of 2, one plain and one TLS connection use up the allowance, so a third is turned
// away on either port.
TEST_F(Tls, AnAddressSharesItsConnectionsAcrossBothPorts) {
    restartWith([](ServerOptions& o) { o.limits.connectionsPerAddress = 2; });
    auto plain = connectClient();
    auto secure = scripted(tlsClient(tlsPort()));
    // The server has to have counted both before the next attempt, or the third could slip in
    // under the limit.
    ASSERT_TRUE(waitUntil([&] { return server_->connectionCount() == 2; }));
    // Refused before its handshake: nothing plain is written to it.
    auto third = tlsClient(tlsPort());
    EXPECT_FALSE(third->isEncrypted());
    EXPECT_EQ(server_->connectionCount(), 2);
    // On the plain port the refusal can be read, so this client is told why.
    auto fourth = std::make_unique<ScriptedClient>(port());
    EXPECT_EQ(fourth->next(), QByteArray("1\x01Too many connections from your address."));
    // Dropping the client closes its connection. Once the server has counted down to 1, a new TLS
    // client fits again.
    secure.reset();
    ASSERT_TRUE(waitUntil([&] { return server_->connectionCount() == 1; }));
    EXPECT_TRUE(tlsClient(tlsPort())->isEncrypted());
}

// The fingerprint must be the same from three sources: a client's handshake, the program's
// --print-fingerprint and the server after a restart. A certificate made anew in any of these
// steps would change it.
TEST_F(Tls, TheSelfSignedCertificateIsMadeOnceAndPrintedByItsFingerprint) {
    const QString data = dataDir() + QStringLiteral("/data");
    const QString made = fingerprintSeen();
    // 32 bytes of two hex digits with a separator between neighbours: 64 digits and 31 separators
    // make 95 characters.
    ASSERT_EQ(made.size(), 32 * 3 - 1) << made.toStdString();
    // Both files may be read and written by their owner only. The mask picks the nine owner, group
    // and other bits, because Qt can also report separate flags for the current user.
    for (const QString& file :
         {tolvar::server::SELF_SIGNED_CERTIFICATE_FILE, tolvar::server::SELF_SIGNED_KEY_FILE})
        EXPECT_EQ(QFile(QDir(data).filePath(file)).permissions() &
                      (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << file.toStdString();
    const QSslCertificate certificate = tlsClient(tlsPort())->peerCertificate();
    // The loopback address must be listed as an address entry; clients that check the certificate
    // against an IP address do not look for it among the DNS names.
    EXPECT_TRUE(certificate.subjectAlternativeNames()
                    .values(QSsl::IpAddressEntry)
                    .contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(certificate.publicKey().algorithm() == QSsl::Ec);

    QProcess print;
    // Runs the real program on the data directory the test's server is using, so it has to find
    // the existing certificate there.
    print.start(tolvar::testing::ServerProcess::ProgramPath(),
                {"--data", data, "--print-fingerprint"});
    ASSERT_TRUE(print.waitForFinished(10000));
    EXPECT_EQ(print.exitCode(), 0) << print.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(print.readAllStandardOutput()).trimmed(), made);

    restartServer();
    EXPECT_EQ(fingerprintSeen(), made);
}

// Goes through three reloads: a matching new pair, a certificate with a foreign key, and a file
// that is no certificate. The first is taken over, and the other two must change nothing for new
// connections.
TEST_F(Tls, ARenewedCertificateIsTakenOnReloadAndABrokenOneLeavesTheOld) {
    // Writes a new pair over the configured files and returns its fingerprint for comparison. Both
    // files are closed when the lambda returns, so their contents are on disk before the server
    // reads them.
    const auto writePair = [this](const QString& host) {
        tolvar::server::PemPair pair;
        QString error;
        EXPECT_TRUE(tolvar::server::makeSelfSignedCertificate({host}, {}, &pair, &error));
        QFile cert(dir_.filePath("cert.pem"));
        QFile key(dir_.filePath("key.pem"));
        EXPECT_TRUE(cert.open(QIODevice::WriteOnly) && cert.write(pair.certificate) > 0);
        EXPECT_TRUE(key.open(QIODevice::WriteOnly) && key.write(pair.key) > 0);
        return certificateFingerprint(QSslCertificate(pair.certificate));
    };
    const QString first = writePair(QStringLiteral("first.example"));
    restartWith([this](ServerOptions& o) {
        o.tlsCertificate = dir_.filePath("cert.pem");
        o.tlsKey = dir_.filePath("key.pem");
    });
    EXPECT_EQ(fingerprintSeen(), first);
    // Made under the first certificate and kept open across the reload.
    auto before = scripted(tlsClient(tlsPort()));

    const QString renewed = writePair(QStringLiteral("renewed.example"));
    QString error;
    ASSERT_TRUE(server_->reloadTls(&error)) << error.toStdString();
    EXPECT_EQ(fingerprintSeen(), renewed);
    EXPECT_TRUE(before->isConnected()); // connections made before keep going

    // A key that belongs to another certificate, then no certificate at all.
    const QByteArray renewedCertificate = [this] {
        QFile f(dir_.filePath("cert.pem"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    writePair(QStringLiteral("other.example"));
    {
        // The inner scope closes the file, so the reload below reads the complete contents.
        QFile cert(dir_.filePath("cert.pem"));
        ASSERT_TRUE(cert.open(QIODevice::WriteOnly) && cert.write(renewedCertificate) > 0);
    }
    EXPECT_FALSE(server_->reloadTls(&error));
    EXPECT_TRUE(error.contains(QLatin1String("does not belong"))) << error.toStdString();
    {
        QFile cert(dir_.filePath("cert.pem"));
        ASSERT_TRUE(cert.open(QIODevice::WriteOnly) && cert.write("not a certificate") > 0);
    }
    EXPECT_FALSE(server_->reloadTls(&error));
    // The files on disk are unusable by now, so the renewed certificate can come only from what
    // the server kept in memory.
    EXPECT_EQ(fingerprintSeen(), renewed);
}

// The program itself: SIGHUP rereads the configured files, and the log
// names the certificate's fingerprint at start and after the reload.
TEST(TlsProgram, HangUpRereadsTheCertificate) {
    // No fixture has prepared this test, as the server runs in a process of its own, so the
    // application object that sockets and event handling need is set up here.
    ensureCoreApplication();
    QTemporaryDir dir;
    const auto writePair = [&dir](const QString& host) {
        tolvar::server::PemPair pair;
        QString error;
        EXPECT_TRUE(tolvar::server::makeSelfSignedCertificate({host}, {}, &pair, &error));
        // Each file is closed at the end of its round, before the signal makes the server read it.
        for (const auto& [name, bytes] :
             {std::pair{"cert.pem", pair.certificate}, std::pair{"key.pem", pair.key}}) {
            QFile f(dir.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        return certificateFingerprint(QSslCertificate(pair.certificate));
    };
    const QString first = writePair(QStringLiteral("first.example"));
    // Picked in advance and passed on the command line, since a separate process cannot be asked
    // for its port the way server_ can.
    const quint16 tlsPort = tolvar::testing::FreeLoopbackPort();
    tolvar::testing::ServerProcess server;
    server.SetConfig("[server]\ntls_certificate = " + dir.filePath("cert.pem").toUtf8() +
                     "\ntls_key = " + dir.filePath("key.pem").toUtf8() + "\n");
    QString error;
    ASSERT_TRUE(server.Start(dir.filePath("data"), dir.filePath("none"), &error,
                             {"--tls-port", QString::number(tlsPort)}))
        << error.toStdString();
    const auto seen = [tlsPort] {
        return certificateFingerprint(tlsClient(tlsPort)->peerCertificate());
    };
    EXPECT_EQ(seen(), first);
    EXPECT_TRUE(server.Log().contains(first)) << server.Log().toStdString();

    const QString renewed = writePair(QStringLiteral("renewed.example"));
    ::kill(pid_t(server.pid()), SIGHUP);
    // A signal gives no answer, so the test keeps making new connections until one shows the
    // renewed certificate. Each try is a full handshake, hence the longer limit of 10 seconds.
    EXPECT_TRUE(waitUntil([&] { return seen() == renewed; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return server.Log().contains("reread"); }));
    EXPECT_TRUE(server.Log().contains(renewed)) << server.Log().toStdString();
    server.Stop();
    // Shows that the reload left the process able to shut down in an orderly way.
    EXPECT_TRUE(server.StoppedCleanly());
}

// With plain set to false the plain port reads as 0, and accounts can still be made over TLS.
TEST_F(Tls, ThePlainPortCanBeClosed) {
    restartWith([](ServerOptions& o) { o.plain = false; });
    EXPECT_EQ(port(), 0);
    auto a = tlsPlayer();
    createAccount(*a, "alice", "secret");
    // Neither port: the server says so instead of starting deaf.
    ServerOptions deaf;
    deaf.plain = false;
    // A directory of its own, so this second server does not meet the data of the fixture's
    // running one.
    deaf.dataDir = dir_.filePath("deaf");
    tolvar::server::GameServer server(deaf);
    QString error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_TRUE(error.contains(QLatin1String("TLS"))) << error.toStdString();
}

// Each case is a whole configuration file with the values it should give and the number of
// complaints about it. A missing key keeps its default without a note.
TEST(TlsSettings, ReadFromTheConfigurationFile) {
    ensureCoreApplication();
    QTemporaryDir dir;
    struct Case {
        QByteArray ini;
        std::optional<quint16> tlsPort;
        bool plain;
        int notes;
    };
    // A tls_port of 0 turns the port off and is no mistake, so it brings no note. 70000 is above
    // 65535, the highest port, and "maybe" is no truth value: both keep their defaults and add one
    // note each, 2 in all.
    for (const Case& c : {
             Case{"", tolvar::server::DEFAULT_TLS_PORT, true, 0},
             Case{"[server]\ntls_port = 0\n", std::nullopt, true, 0},
             Case{"[server]\ntls_port = 443\nplain = false\n", 443, false, 0},
             Case{"[server]\ntls_port = 70000\nplain = maybe\n", tolvar::server::DEFAULT_TLS_PORT,
                  true, 2},
         }) {
        const QString path = dir.filePath("tolvar.ini");
        QFile file(path);
        // The same path serves each round, so the old text is cut off first. Closing the file
        // before QSettings opens it makes sure the new text is there to read.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.ini);
        file.close();
        tolvar::server::ServerConfig config;
        QStringList notes;
        const QSettings ini(path, QSettings::IniFormat);
        tolvar::server::readServerConfig(ini, &config, &notes);
        // Compares optionals, so a port that is turned off, std::nullopt, is not the same as port
        // 0.
        EXPECT_EQ(config.options.tlsPort, c.tlsPort) << c.ini.toStdString();
        EXPECT_EQ(config.options.plain, c.plain) << c.ini.toStdString();
        EXPECT_EQ(notes.size(), c.notes) << notes.join(u'\n').toStdString();
    }
}

} // namespace
