// A secure server entry: the client against a TLS peer whose certificate no
// authority vouches for. It asks before it sends anything, remembers a
// certificate it was told to trust, and refuses a changed one.

#include "ClientFixture.h"
#include "TestCertificates.h"
#include "support/EventWait.h"

#include "shell/CertificateTrust.h"
#include "shell/ClickLabel.h"
#include "shell/DebugWindow.h"
#include "shell/MenuScreens.h"
#include "shell/StatusWindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

namespace tolvar::testing {
namespace {

// A TLS peer with a given certificate; it records every byte that arrives
// after the handshake.
class TlsPeer {
public:
    // The key must be an elliptic curve one to match the QSsl::Ec given here. VerifyNone means
    // that the client is not asked for a certificate. No port is given to listen, so the system
    // picks a free one, which port() tells.
    TlsPeer(const char* certificate, const char* key) {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(QByteArray(certificate)));
        c.setPrivateKey(QSslKey(QByteArray(key), QSsl::Ec));
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(c);
        // QSslServer hands over a connection only once its TLS handshake has completed, so a
        // client that breaks off during the handshake is not counted.
        QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, [this] {
            while (server_.hasPendingConnections()) {
                auto* s = static_cast<QSslSocket*>(server_.nextPendingConnection());
                handshakes_++;
                client_ = s;
                QObject::connect(s, &QSslSocket::readyRead,
                                 [this, s] { received_ += s->readAll(); });
                // Bytes may have arrived before readyRead was connected, and no further signal
                // would announce them.
                received_ += s->readAll();
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return server_.serverPort(); }
    const QByteArray& received() const { return received_; }
    int handshakes() const { return handshakes_; }
    // Formats the SHA-256 digest with the client's own function, so the result can be compared
    // directly with a stored fingerprint or the text of a box.
    QString fingerprint() const {
        return CertificateTrust::FingerprintText(
            server_.sslConfiguration().localCertificate().digest(QCryptographicHash::Sha256));
    }

private:
    QSslServer server_;
    QPointer<QSslSocket> client_;
    QByteArray received_;
    int handshakes_ = 0;
};

class SecureLinkTest : public ClientFixture {
protected:
    // The peer is a member and already listens here, so its port is known. The options are set
    // before PressConnect starts the client.
    void SetUp() override {
        ClientFixture::SetUp();
        options.ServerPort = tls.port();
        options.ServerSecure = true;
    }
    const MenuWindows& w() { return client->windows(); }
    // Each call wraps the fixture's one QSettings anew, so a test can store a fingerprint before
    // the client starts and look it up afterwards.
    ClientSettings clientSettings() { return ClientSettings(*settings); }

    // Main menu, Login, name and password, Connect.
    void PressConnect() {
        StartClient();
        Click(w().mainMenu->lblLogin);
        w().login->txtName->setText(QStringLiteral("alice"));
        w().login->txtPassword->setText(QStringLiteral("secret"));
        Click(w().login->lblConnect);
    }
    bool LoginArrives() {
        return tolvar::test::waitUntil([&] {
            // The literal is split because a hex escape takes in every hex digit after it: written
            // in one piece, "\x01alice" would read the "a" as part of the number. Only the start
            // is compared, so further fields may follow the password.
            return tls.received().startsWith("4\x01"
                                             "alice\x01"
                                             "secret");
        });
    }
    // While a box is open: whatever the client would send has time to
    // arrive.
    void WatchBoxes() {
        // Each box overwrites the figures of the one before. Received bytes only add up, so 0 at
        // the last box means that nothing had come at an earlier one either.
        prompter.onBox = [this](const TestPrompter::Box&) {
            tolvar::test::waitUntil([&] { return !tls.received().isEmpty(); }, 300);
            bytesWhileAsking = tls.received().size();
            handshakesWhileAsking = tls.handshakes();
        };
    }
    QString DebugText() { return client->debugWindow().txtDebug->toPlainText(); }

    TlsPeer tls{CERTIFICATE_A, KEY_A};
    // -1 tells that no box was seen, so a test expecting 0 bytes cannot pass merely because
    // nothing was asked.
    qsizetype bytesWhileAsking = -1;
    int handshakesWhileAsking = -1;
};

TEST_F(SecureLinkTest, FirstUseAsksBeforeSendingAndYesKeepsTheFingerprint) {
    WatchBoxes();
    prompter.answers = {true};
    PressConnect();
    // The log-in follows the answer, so once it has arrived the question is over and the checks
    // below look at a settled state.
    ASSERT_TRUE(LoginArrives()) << tls.received().toStdString();
    ASSERT_EQ(prompter.boxes.size(), 1) << prompter.texts().join('\n').toStdString();
    EXPECT_TRUE(prompter.boxes[0].question);
    EXPECT_EQ(prompter.boxes[0].text,
              CertificateTrust::QuestionText("127.0.0.1", tls.port(), tls.fingerprint()));
    // The expected text above comes from the client's own function; this makes sure that the
    // fingerprint really stands in it.
    EXPECT_TRUE(prompter.boxes[0].text.contains(tls.fingerprint()));
    // Asked after the handshake, before a byte of the log-in.
    EXPECT_EQ(handshakesWhileAsking, 1);
    EXPECT_EQ(bytesWhileAsking, 0);
    EXPECT_EQ(w().status->StatusText(), "Connected, sending login information...");
    EXPECT_EQ(clientSettings().TrustedFingerprint("127.0.0.1", tls.port()), tls.fingerprint());
}

TEST_F(SecureLinkTest, NoSendsNothingKeepsNothingAndEndsLikeAFailedConnection) {
    WatchBoxes();
    prompter.answers = {false};
    PressConnect();
    // The first box is the question, the second the message about the failed connection.
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return prompter.boxes.size() == 2; }))
        << prompter.texts().join('\n').toStdString() << DebugText().toStdString();
    EXPECT_TRUE(prompter.boxes[0].question);
    EXPECT_TRUE(prompter.boxes[1].text.startsWith("Sorry, the server seems to be down."))
        << prompter.boxes[1].text.toStdString();
    EXPECT_EQ(VisibleWindows(), (QStringList{"frmDebug", "frmMainMenu"}));
    // The wait is meant to run out: 300 ms without a byte from the client is the pass.
    EXPECT_FALSE(tolvar::test::waitUntil([&] { return !tls.received().isEmpty(); }, 300));
    EXPECT_TRUE(clientSettings().TrustedFingerprint("127.0.0.1", tls.port()).isEmpty());
    EXPECT_TRUE(DebugText().contains("not trusted")) << DebugText().toStdString();
}

TEST_F(SecureLinkTest, AStoredFingerprintConnectsWithoutAsking) {
    // Stored under the host and port the client will connect to, and before it starts. No answer
    // is scripted, since no box is expected.
    clientSettings().SetTrustedFingerprint("127.0.0.1", tls.port(), tls.fingerprint());
    PressConnect();
    ASSERT_TRUE(LoginArrives()) << prompter.texts().join('\n').toStdString()
                                << DebugText().toStdString();
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join('\n').toStdString();
}

TEST_F(SecureLinkTest, AChangedCertificateIsRefusedWithBothFingerprintsAndNothingSent) {
    // Nobody connects to this peer; it only lends the fingerprint of a second certificate.
    const TlsPeer other(CERTIFICATE_B, KEY_B);
    const QString trusted = other.fingerprint();
    // With equal fingerprints the client would simply connect, and there would be no change to
    // test.
    ASSERT_NE(trusted, tls.fingerprint());
    clientSettings().SetTrustedFingerprint("127.0.0.1", tls.port(), trusted);
    WatchBoxes();
    prompter.answers = {true}; // a question would be answered Yes: there must be none
    PressConnect();
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return prompter.boxes.size() == 2; }))
        << prompter.texts().join('\n').toStdString() << DebugText().toStdString();
    // A plain message, not a question, so the scripted Yes has nothing to accept.
    EXPECT_FALSE(prompter.boxes[0].question);
    EXPECT_EQ(prompter.boxes[0].text,
              CertificateTrust::ChangedText("127.0.0.1", tls.port(), trusted, tls.fingerprint()));
    EXPECT_TRUE(prompter.boxes[0].text.contains(trusted));
    EXPECT_TRUE(prompter.boxes[0].text.contains(tls.fingerprint()));
    EXPECT_TRUE(prompter.boxes[1].text.startsWith("Sorry, the server seems to be down."));
    EXPECT_EQ(bytesWhileAsking, 0);
    EXPECT_FALSE(tolvar::test::waitUntil([&] { return !tls.received().isEmpty(); }, 300));
    // The refusal leaves the old fingerprint stored; the new one does not replace it.
    EXPECT_EQ(clientSettings().TrustedFingerprint("127.0.0.1", tls.port()), trusted);
}

// A peer that speaks no TLS at all: a failed connection, the reason in the
// debug window.
TEST_F(SecureLinkTest, AFailedHandshakeIsAFailedConnectionWithItsReason) {
    // ServerSecure is still set from SetUp, so the client starts a TLS handshake that this peer
    // cannot answer.
    options.ServerPort = ClientFixture::peer.port(); // the plain scripted peer
    PressConnect();
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return !prompter.boxes.isEmpty(); }, 6000));
    EXPECT_TRUE(prompter.boxes[0].text.startsWith("Sorry, the server seems to be down."));
    EXPECT_TRUE(DebugText().contains("TLS connection to 127.0.0.1")) << DebugText().toStdString();
    // Even without encryption at the far end, the password must not show up in what the peer got.
    EXPECT_FALSE(ClientFixture::peer.received().contains("secret"));
}

} // namespace
} // namespace tolvar::testing
