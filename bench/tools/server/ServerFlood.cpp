// bench-server-flood: how long a real player's log-in takes while hostile
// peers flood the server, and how long a burst of 70 log-ins takes against
// the time the digests alone need.
//
//   bench-server-flood [--server PROGRAM] [--runs N]
//
// Attackers connect from other loopback addresses than the player, as they
// would from other machines.

#include "BenchServer.h"
#include "app/ServerOptions.h"
#include "storage/PasswordHasher.h"
#include "support/ScriptedClient.h"
#include "support/ServerProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

bool createAccount(quint16 port, const QHostAddress& from, const QByteArray& name) {
    ScriptedClient p(port, from);
    p.send("2\x01" + name + "\x01secret\x02");
    const std::optional<QByteArray> answer = p.next(60000);
    return answer && answer->contains("created");
}

// Milliseconds from connecting to the character list; -1 when refused or
// unanswered within a minute.
double playerLogin(quint16 port) {
    QElapsedTimer t;
    t.start();
    ScriptedClient p(port, QHostAddress::LocalHost, 60000);
    if (!p.isConnected())
        return -1;
    p.send(loginPacket("player", "secret"));
    const std::optional<QByteArray> answer = p.next(60000);
    return answer && packetNumber(*answer) == 2 ? double(t.elapsed()) : -1;
}

// 200 connections a second, each sending one log-in and closing, from
// `addresses` addresses.
struct LoginAndClose {
    LoginAndClose(quint16 port, int addresses) : port_(port), addresses_(addresses) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(5);
    }
    void tick() {
        auto* s = new QTcpSocket;
        s->bind(loopbackAddress(100 + (n_++ % addresses_)));
        QObject::connect(s, &QTcpSocket::connected, s, [s] {
            s->write(loginPacket("player", "wrong"));
            s->disconnectFromHost();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::errorOccurred, s, &QObject::deleteLater);
        s->connectToHost(QHostAddress::LocalHost, port_);
    }
    quint16 port_;
    int addresses_;
    int n_ = 0;
    QTimer timer_;
};

// 150 connections from one address that send half a log-in packet and
// then nothing.
struct HalfPackets {
    HalfPackets(quint16 port) {
        for (int i = 0; i < 150; ++i) {
            peers.push_back(std::make_unique<ScriptedClient>(port, loopbackAddress(300), 0));
            QTcpSocket* s = &peers.back()->socket();
            QObject::connect(s, &QTcpSocket::connected, s, [s] { s->write("4\x01player\x01se"); });
        }
        runEventsFor(500);
    }
    std::vector<std::unique_ptr<ScriptedClient>> peers;
};

// 70 players from 70 addresses log in at once; milliseconds until the last
// answer.
double burst(quint16 port) {
    std::vector<std::unique_ptr<ScriptedClient>> peers;
    for (int i = 0; i < 70; ++i)
        peers.push_back(std::make_unique<ScriptedClient>(port, loopbackAddress(400 + i)));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 70; ++i)
        peers[i]->send(loginPacket("burst" + QByteArray::number(i), "secret"));
    int answered = 0;
    for (auto& p : peers)
        if (std::optional<QByteArray> a = p->next(120000); a && packetNumber(*a) == 2)
            ++answered;
    return answered == 70 ? double(t.elapsed()) : -1;
}

void report(const char* what, const std::vector<double>& ms) {
    std::printf("%-52s median %8.0f ms  [", what, median(ms));
    for (double v : ms)
        std::printf(" %.0f", v);
    std::printf(" ]\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption serverOption("server", "The tolvar-server program.", "PROGRAM");
    QCommandLineOption runsOption("runs", "Runs of each flood (default 5).", "N", "5");
    QCommandLineOption roundsOption("rounds", "The server's digest rounds, for the burst's bound.",
                                    "N",
                                    QString::number(tolvar::server::DEFAULT_PASSWORD_ITERATIONS));
    parser.addOptions({serverOption, runsOption, roundsOption});
    parser.addHelpOption();
    parser.process(app);
    const QString program = serverProgram(parser.value(serverOption));
    const int runs = std::max(1, parser.value(runsOption).toInt());

    const int rounds = parser.value(roundsOption).toInt();
    std::printf("server: %s\n(-1: refused or no answer within a minute; a fresh server for each "
                "run)\n",
                qPrintable(program));

    // Each run gets a fresh server, so a flood's backlog cannot spill into
    // the next figure.
    // The server's CPU time over the wall time of each scenario: how many
    // cores it had (the machine's load decides how many it can get).
    std::vector<double> burstCores;
    const auto measure = [&](const char* what, const std::function<double(quint16)>& scenario,
                             bool burstAccounts) {
        std::vector<double> ms;
        std::vector<double> cores;
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir dir;
            tolvar::testing::ServerProcess server(program);
            QString error;
            if (!server.Start(dir.filePath("data"), dir.filePath("none"), &error)) {
                std::fprintf(stderr, "bench-server-flood: %s\n", qPrintable(error));
                std::exit(1);
            }
            if (!createAccount(server.port(), QHostAddress::LocalHost, "player")) {
                std::fprintf(stderr, "bench-server-flood: %s makes no account\n",
                             qPrintable(program));
                std::exit(1);
            }
            for (int i = 0; burstAccounts && i < 70; ++i)
                createAccount(server.port(), loopbackAddress(400 + i),
                              "burst" + QByteArray::number(i));
            const qint64 cpu0 = server.CpuMs();
            ms.push_back(scenario(server.port()));
            cores.push_back(ms.back() > 0 ? double(server.CpuMs() - cpu0) / ms.back() : 0);
        }
        report(what, ms);
        if (burstAccounts)
            burstCores = cores;
    };
    const auto pause = [](int ms) { runEventsFor(ms); };

    measure("player log-in, no flood", playerLogin, false);
    measure(
        "player log-in, 200/s log-in-and-close, 1 address",
        [&](quint16 port) {
            LoginAndClose flood(port, 1);
            pause(1000);
            return playerLogin(port);
        },
        false);
    measure(
        "player log-in, 200/s log-in-and-close, 50 addresses",
        [&](quint16 port) {
            LoginAndClose flood(port, 50);
            pause(1000);
            return playerLogin(port);
        },
        false);
    measure(
        "player log-in, 150 half packets held open",
        [&](quint16 port) {
            HalfPackets flood(port);
            return playerLogin(port);
        },
        false);
    measure("burst of 70 log-ins from 70 addresses", burst, true);

    // What 70 digests cost, spread over the cores.
    QElapsedTimer t;
    t.start();
    tolvar::server::derivePasswordKey(QStringLiteral("secret"), QByteArray(16, 's'), rounds);
    const double digestMs = double(t.elapsed());
    const int cores = QThread::idealThreadCount();
    std::printf(
        "one digest of %d rounds (OpenSSL): %.0f ms; 70 digests / %d cores + 1 s: %.0f ms\n",
        rounds, digestMs, cores, 70 * digestMs / cores + 1000);
    std::printf("cores the server had during the burst (its CPU time / wall time): median %.1f\n",
                median(burstCores));
    return 0;
}
