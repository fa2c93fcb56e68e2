#include "net/Link.h"
#include "QtApp.h"
#include "data/Clock.h"
#include "data/GameState.h"
#include "net/LinkSocketModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>

// Last: its one-letter macros must not meet the library headers.
#include "WireLiterals.h"

using namespace tolvar;

namespace {

struct AddressRow {
    const char* address;
    bool valid;
};

void PrintTo(const AddressRow& row, std::ostream* os) {
    *os << '"' << row.address << '"';
}

class AddressCheck : public ::testing::TestWithParam<AddressRow> {};

TEST_P(AddressCheck, AcceptsOrRefuses) {
    EXPECT_EQ(Link::IsValidServerAddress(QString::fromLatin1(GetParam().address)),
              GetParam().valid);
}

const AddressRow ADDRESS_ROWS[] = {
    {"127.0.0.1", true},
    {"localhost", true},
    {"Localhost", false}, // no dot, and the word compares with case
    {"LOCALHOST", false},
    {"http://anything at all", true},
    {"HTTP://Example", true},
    {"http:/x", false},
    {"10.0.0", false},
    {"1.2.3.4.5", false},
    {"1.2.3.256", false},
    {"1.2.3.255", true},
    {"0.0.0.0", true},
    {"-1.2.3.4", false},
    {"1.2.-0.4", true},
    {"a.b.c.d", true}, // words count as 0
    {"1..2.3", true},  // an empty part counts as 0
    {"...", true},
    {" 1 . 2 .3 . 4", true}, // blanks are ignored
    {"2 5 6.0.0.0", false},  // even inside a number
    {"25x.0.0.0", true},     // only the leading digits count
    {"300abc.0.0.0", false},
    {"99999999999999999999.0.0.0", false},
    {"+12.0.0.0", true},
    {"", false},
    {"server", false},
};

INSTANTIATE_TEST_SUITE_P(Link, AddressCheck, ::testing::ValuesIn(ADDRESS_ROWS));

// Server entries and --server also take host names, so that a certificate
// from a public authority (which names a host) can be checked against one.
class ServerHostCheck : public ::testing::TestWithParam<AddressRow> {};

TEST_P(ServerHostCheck, AcceptsOrRefuses) {
    EXPECT_EQ(Link::IsServerHost(QString::fromLatin1(GetParam().address)), GetParam().valid);
}

const AddressRow HOST_ROWS[] = {
    {"127.0.0.1", true}, // what the address check takes still holds
    {"localhost", true},
    {"1.2.3.4.5", false}, // digits at the end: a mistyped address
    {"10.0.0", false},
    {"play.example.org", true},
    {"eu-1.Play.example.org", true},
    {"example.org", true},
    {"tolvar", false}, // one label: nothing a certificate names
    {"-bad.example.org", false},
    {"bad-.example.org", false},
    {"two..org", false},
    {"under_score.org", false},
    {"space .org", false},
    {"play.example.org:9410", false}, // the port goes in its own field
};

INSTANTIATE_TEST_SUITE_P(Hosts, ServerHostCheck, ::testing::ValuesIn(HOST_ROWS));

// Notes what the link reports and the packets it hands on.
struct RecordingEvents : LinkEvents, PacketDispatch {
    void ShowStatus(const QString& text) override {
        statuses.append(text);
        QCoreApplication::processEvents();
    }
    void DispatchServerPacket(QByteArrayView packet) override {
        received.append(packet.toByteArray());
        if (onPacket)
            onPacket(packet);
    }
    QStringList statuses;
    QList<QByteArray> received;
    std::function<void(QByteArrayView)> onPacket;
};

TEST(LinkInit, RefusesAnInvalidAddressAndKeepsTheOldOne) {
    EnsureCoreApplication();
    SystemClock clock;
    RecordingEvents events;
    Link link(clock, events, events);
    EXPECT_EQ(link.Host(), "127.0.0.1");
    EXPECT_EQ(link.Port(), 9409);
    EXPECT_FALSE(link.InitLink("1.2.3", 1234));
    EXPECT_EQ(link.Host(), "127.0.0.1");
    EXPECT_EQ(link.Port(), 9409);
    EXPECT_TRUE(link.InitLink("localhost", 1234));
    EXPECT_EQ(link.Host(), "localhost");
    EXPECT_EQ(link.Port(), 1234);
}

TEST(LinkPresence, IsPlayerPresentWhenTheSlotHasAName) {
    GameState state;
    state.SetPlayerName(3, "Bo");
    state.SetPlayerName(4, "    ");
    EXPECT_TRUE(IsPlayerPresent(state, 3));
    EXPECT_FALSE(IsPlayerPresent(state, 4));
    EXPECT_FALSE(IsPlayerPresent(state, 5));
    EXPECT_FALSE(IsPlayerPresent(state, 0));
    EXPECT_FALSE(IsPlayerPresent(state, 71));
}

// A link against a real listening socket on the loopback interface.
class LinkSocket : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureCoreApplication(); }

    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        link.InitLink("127.0.0.1", server.serverPort());
    }

    // Runs the event loop until `done` or two seconds have passed.
    template <typename F> bool WaitFor(F done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    QTcpSocket* Accept() {
        if (!WaitFor([&] { return server.hasPendingConnections(); }))
            return nullptr;
        return server.nextPendingConnection();
    }

    SystemClock clock;
    RecordingEvents events;
    QStringList& statuses = events.statuses;
    QList<QByteArray>& received = events.received;
    std::function<void(QByteArrayView)>& onPacket = events.onPacket;
    Link link{clock, events, events};
    QTcpServer server;
};

TEST_F(LinkSocket, ConnectsToAListeningPeerOnceAndSendsExactBytes) {
    ASSERT_TRUE(link.ConnectLink());
    EXPECT_TRUE(link.IsLinkConnected());
    EXPECT_EQ(statuses, QStringList{"Connecting to server..."});
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);

    // Already connected: no new connection and no status text.
    EXPECT_TRUE(link.ConnectLink());
    EXPECT_EQ(statuses.size(), 1);

    link.SendPacket(Wire("29" S "5" S "3" E));
    link.SendPacket(Wire("62" E));
    QByteArray got;
    ASSERT_TRUE(WaitFor([&] {
        got += peer->readAll();
        return got.size() >= 10;
    }));
    EXPECT_EQ(got, Wire("29" S "5" S "3" E "62" E));
    EXPECT_FALSE(server.hasPendingConnections());
}

// Without its socket module the link fails at once and says why; once the
// module is found the link connects and the reason is gone.
TEST_F(LinkSocket, AMissingModuleFailsTheConnectUntilTheModuleIsFound) {
    link.UseSocketModule(QStringLiteral("/nonexistent/tolvar-link.so"));
    EXPECT_FALSE(link.ConnectLink());
    EXPECT_FALSE(link.IsLinkConnected());
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(link.LinkFault().contains("/nonexistent/tolvar-link.so"));
    link.SendPacket(Wire("62" E));
    link.CloseLink();

    link.UseSocketModule(DefaultLinkSocketModule());
    ASSERT_TRUE(link.ConnectLink());
    EXPECT_TRUE(link.LinkFault().isEmpty());
    EXPECT_NE(Accept(), nullptr);
}

TEST_F(LinkSocket, ConnectingToAClosedPortFailsWithoutWaitingOut) {
    const quint16 port = server.serverPort();
    server.close();
    ASSERT_TRUE(link.InitLink("127.0.0.1", port));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(link.ConnectLink());
    EXPECT_FALSE(link.IsLinkConnected());
    EXPECT_EQ(statuses, QStringList{"Connecting to server..."});
    EXPECT_LT(t.elapsed(), Link::CONNECT_WAIT_MS);
}

TEST_F(LinkSocket, SendWhileClosedSendsNothing) {
    link.SendPacket(Wire("62" E));
    ASSERT_TRUE(link.ConnectLink());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    link.CloseLink();
    EXPECT_FALSE(link.IsLinkConnected());
    link.SendPacket(Wire("17" E));
    link.CloseLink(); // harmless twice
    ASSERT_TRUE(WaitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(peer->readAll().isEmpty());
}

TEST_F(LinkSocket, ClosingKeepsAPacketJustSent) {
    ASSERT_TRUE(link.ConnectLink());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    link.SendPacket(Wire("62" E));
    link.CloseLink();
    QByteArray got;
    ASSERT_TRUE(WaitFor([&] {
        got += peer->readAll();
        return got.size() >= 3;
    }));
    EXPECT_EQ(got, Wire("62" E));
}

TEST_F(LinkSocket, ReceivesPacketsSplitAcrossWrites) {
    ASSERT_TRUE(link.ConnectLink());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    peer->write(Wire("1" S "Hel"));
    peer->flush();
    ASSERT_TRUE(WaitFor([&] { return link.InboundBuffer().size() == 5; }));
    EXPECT_TRUE(received.isEmpty());
    peer->write(Wire("lo" E E "26" E "7"));
    peer->flush();
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QList<QByteArray>{Wire("1" S "Hello"), "26"}));
    EXPECT_EQ(link.InboundBuffer(), "7");
}

// A handler that sends yields once; the packets behind it wait for the turn
// after it instead of being handled inside it, so a flood never nests.
TEST_F(LinkSocket, AYieldInsideAHandlerHandlesNoPacketInsideIt) {
    ASSERT_TRUE(link.ConnectLink());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    int depth = 0;
    int deepest = 0;
    onPacket = [&](QByteArrayView) {
        deepest = std::max(deepest, ++depth);
        link.SendPacket(Wire("27" E));
        --depth;
    };
    peer->write(Wire("22" S "1" S "1" E).repeated(2000));
    peer->flush();
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2000; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(received.last(), Wire("22" S "1" S "1"));
}

// The join handler runs the game loop inside the dispatch: later packets
// arrive nested inside it, in order, and the outer dispatch sees none again.
TEST_F(LinkSocket, PacketsArriveNestedInsideAHandlerThatRunsTheEventLoop) {
    ASSERT_TRUE(link.ConnectLink());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    QList<QByteArray> nested;
    bool inJoin = false;
    onPacket = [&](QByteArrayView p) {
        if (inJoin)
            nested.append(p.toByteArray());
        if (p != "6")
            return;
        inJoin = true;
        peer->write(Wire("10" S "100" S "50" E "11" S));
        peer->flush();
        WaitFor([&] { return nested.size() >= 1; });
        peer->write(Wire("20" S "10" E "62" E));
        peer->flush();
        WaitFor([&] { return nested.size() >= 3; });
        EXPECT_EQ(p, "6"); // still the join packet, after the bytes behind it were cut
        inJoin = false;
    };
    peer->write(Wire("6" E));
    peer->flush();
    ASSERT_TRUE(WaitFor([&] { return received.size() >= 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(received,
              (QList<QByteArray>{"6", Wire("10" S "100" S "50"), Wire("11" S "20" S "10"), "62"}));
    EXPECT_EQ(nested.size(), 3);
}

// The join-game packet and the map check behind it arrive in one read; the
// join-game handler then stays in the game loop. The check must still be
// handled inside that loop, though no new bytes arrive to signal it.
TEST_F(LinkSocket, PacketsBehindAHandlerThatStaysInItsLoopAreHandledInsideIt) {
    ASSERT_TRUE(link.ConnectLink());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    bool handledInside = false;
    onPacket = [&](QByteArrayView p) {
        if (p != "6")
            return;
        handledInside = WaitFor([&] { return received.size() >= 3; });
    };
    peer->write(Wire("6" E "22" S "1" S "7" E "26" E));
    peer->flush();
    ASSERT_TRUE(WaitFor([&] { return received.size() >= 3; }));
    EXPECT_TRUE(handledInside);
    EXPECT_EQ(received, (QList<QByteArray>{"6", Wire("22" S "1" S "7"), "26"}));
}

// A server that refuses a log-in sends its alert and hangs up at once; the
// alert still counts.
TEST_F(LinkSocket, PacketsSentJustBeforeThePeerClosesAreDispatched) {
    ASSERT_TRUE(link.ConnectLink());
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    peer->write(Wire("1" S "The server is full." E));
    peer->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QByteArray>{Wire("1" S "The server is full.")});
    ASSERT_TRUE(WaitFor([&] { return !link.IsLinkConnected(); }));
}

TEST_F(LinkSocket, ANewConnectionStartsWithAnEmptyBuffer) {
    ASSERT_TRUE(link.ConnectLink());
    QTcpSocket* first = Accept();
    ASSERT_NE(first, nullptr);
    first->write(Wire("1" S "half a pack"));
    first->flush();
    ASSERT_TRUE(WaitFor([&] { return !link.InboundBuffer().isEmpty(); }));
    link.CloseLink();

    ASSERT_TRUE(link.ConnectLink());
    EXPECT_TRUE(link.InboundBuffer().isEmpty());
    QTcpSocket* second = Accept();
    ASSERT_NE(second, nullptr);
    second->write(Wire("26" E));
    second->flush();
    ASSERT_TRUE(WaitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QByteArray>{"26"});
}

} // namespace
