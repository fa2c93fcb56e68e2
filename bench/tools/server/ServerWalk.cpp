// bench-server-walk: CPU of a real tolvar-server, as a share of one core,
// while N players on one map each take one step every 250 ms.
//
//   bench-server-walk [--server PROGRAM] [--config FILE] [--runs N] [--seconds S]
//                     [--tls] [--features] [--logins N] [PLAYERS...]
//
// Every player comes from its own loopback address. The steps follow one
// fixed random walk, so two servers get the same workload; the packets the
// players received are printed beside the CPU. With --tls the players
// connect to the TLS port; with --features they answer the server's feature
// offer with every word, as the client does, so health, hits and targets are
// followed for them too. --logins N times N connections and log-ins one
// after another, plain and over TLS, instead of walking.

#include "BenchServer.h"
#include "support/ScriptedClient.h"
#include "support/ServerProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A player on a TLS connection through its handshake (the server's own
// certificate is not checked here); null when the handshake fails.
std::unique_ptr<ScriptedClient> tlsPlayer(quint16 port, const QHostAddress& from) {
    auto socket = std::make_unique<QSslSocket>();
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    if (!from.isNull())
        socket->bind(from);
    socket->connectToHostEncrypted(QHostAddress(QHostAddress::LocalHost).toString(), port);
    QSslSocket* s = socket.get();
    QElapsedTimer t;
    t.start();
    while (!s->isEncrypted() && s->state() != QAbstractSocket::UnconnectedState &&
           t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (!s->isEncrypted()) {
        std::fprintf(stderr, "bench-server-walk: TLS: %s\n", qPrintable(s->errorString()));
        return nullptr;
    }
    return std::make_unique<ScriptedClient>(std::move(socket));
}

struct Endpoint {
    quint16 port;
    bool tls;
};

std::unique_ptr<ScriptedClient> player(const Endpoint& at, const QHostAddress& from) {
    return at.tls ? tlsPlayer(at.port, from) : std::make_unique<ScriptedClient>(at.port, from);
}

// Logs every player in, one step for all at a time, so the digests run in
// parallel.
bool enterAll(std::vector<std::unique_ptr<ScriptedClient>>& peers) {
    const auto everyone = [&](const std::function<QByteArray(int)>& packet, int answer) {
        for (size_t i = 0; i < peers.size(); ++i)
            peers[i]->send(packet(int(i)));
        for (auto& p : peers)
            if (!p->nextOf(answer, nullptr, 120000))
                return false;
        return true;
    };
    const auto name = [](int n) { return "walker" + QByteArray::number(n); };
    return everyone([&](int n) { return "2\x01" + name(n) + "\x01secret\x02"; }, 1) &&
           everyone([&](int n) { return loginPacket(name(n), "secret"); }, 2) &&
           everyone(
               [](int n) {
                   return "5\x01W" + QByteArray::number(n) +
                          "\x01"
                          "0\x01"
                          "1\x01"
                          "1\x02";
               },
               2) &&
           everyone(
               [](int) {
                   return QByteArray("7\x01"
                                     "1\x02");
               },
               22) &&
           everyone([](int) { return QByteArray("27\x01y\x02"); }, 26);
}

// Starts the server on a fresh data folder with a TLS port beside the plain
// one; says why on stderr when it does not come up.
bool startServer(tolvar::testing::ServerProcess& server, const QTemporaryDir& dir, QStringList args,
                 quint16* tlsPort) {
    *tlsPort = tolvar::testing::FreeLoopbackPort();
    args << "--tls-port" << QString::number(*tlsPort);
    QString error;
    if (!server.Start(dir.filePath("data"), dir.filePath("none"), &error, args)) {
        std::fprintf(stderr, "bench-server-walk: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

struct Figure {
    double cpu;
    double packetsPerSecond;
};

Figure walk(const QString& program, QStringList args, bool tls, bool features, int players,
            int seconds) {
    QTemporaryDir dir;
    tolvar::testing::ServerProcess server(program);
    quint16 tlsPort = 0;
    if (!startServer(server, dir, args, &tlsPort))
        return {-1, 0};
    const Endpoint at{tls ? tlsPort : server.port(), tls};
    std::vector<std::unique_ptr<ScriptedClient>> peers;
    for (int i = 0; i < players; ++i) {
        peers.push_back(player(at, loopbackAddress(i)));
        if (!peers.back()) {
            std::fprintf(stderr, "bench-server-walk: no TLS connection\n");
            return {-1, 0};
        }
        if (features)
            peers.back()->send("63\x01health\x01"
                               "damage\x01target\x01itemdetails\x02");
    }
    if (!enterAll(peers))
        return {-1, 0};
    QRandomGenerator random(42);
    std::vector<QTimer*> timers;
    for (int i = 0; i < players; ++i) {
        auto* t = new QTimer;
        t->setTimerType(Qt::PreciseTimer);
        ScriptedClient* p = peers[i].get();
        // Directions are 0..3; anything else is a fault, and ten of them
        // would have the player kicked halfway through the run.
        QObject::connect(t, &QTimer::timeout, [p, &random] {
            p->send("14\x01" + QByteArray::number(random.bounded(0, 4)) +
                    "\x01"
                    "1\x02");
            p->forgetArrived();
        });
        // Spread the players over the 250 ms.
        QTimer::singleShot(i * 250 / players, t, [t] { t->start(250); });
        timers.push_back(t);
    }
    runEventsFor(1000); // settle
    for (auto& p : peers)
        p->forgetArrived();
    const qint64 cpu0 = server.CpuMs();
    QElapsedTimer wall;
    wall.start();
    long received = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
        for (auto& p : peers)
            received += p->forgetArrived();
    });
    counter.start(50);
    runEventsFor(seconds * 1000);
    for (auto& p : peers)
        received += p->forgetArrived();
    const double cpu = 100.0 * double(server.CpuMs() - cpu0) / double(wall.elapsed());
    const double rate = 1000.0 * double(received) / double(wall.elapsed());
    for (QTimer* t : timers)
        delete t;
    return {cpu, rate};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Connections and log-ins one after another, plain and TLS in turn: the
// time to the connection (for TLS, through its handshake) and to the
// answer of the log-in.
void logins(const QString& program, QStringList args, int count) {
    QTemporaryDir dir;
    tolvar::testing::ServerProcess server(program);
    quint16 tlsPort = 0;
    if (!startServer(server, dir, args, &tlsPort))
        return;
    {
        ScriptedClient setup(server.port());
        setup.send("2\x01walker\x01secret\x02");
        setup.nextOf(1, nullptr, 60000);
    }
    std::vector<double> connect[2];
    std::vector<double> login[2];
    for (int i = 0; i < 2 * count; ++i) {
        const bool tls = i % 2 == 1;
        QElapsedTimer t;
        t.start();
        auto p = player({tls ? tlsPort : server.port(), tls}, loopbackAddress(i));
        if (!p || !p->isConnected())
            continue;
        connect[tls].push_back(double(t.nsecsElapsed()) / 1e6);
        p->send(loginPacket("walker", "secret"));
        if (p->nextOf(2, nullptr, 60000))
            login[tls].push_back(double(t.nsecsElapsed()) / 1e6);
    }
    for (const bool tls : {false, true})
        std::printf("%-5s %d log-ins: connected after %.2f ms, log-in answered after %.1f ms "
                    "(medians)\n",
                    tls ? "TLS" : "plain", int(login[tls].size()), median(connect[tls]),
                    median(login[tls]));
    std::printf("TLS adds %.2f ms to a log-in (median of each)\n",
                median(login[1]) - median(login[0]));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption serverOption("server", "The tolvar-server program.", "PROGRAM");
    QCommandLineOption runsOption("runs", "Runs of each size (default 5).", "N", "5");
    QCommandLineOption secondsOption("seconds", "Seconds measured per run (default 10).", "S",
                                     "10");
    QCommandLineOption configOption("config", "A configuration file for the server.", "FILE");
    QCommandLineOption tlsOption("tls", "The players connect to the TLS port.");
    QCommandLineOption featuresOption("features", "The players answer the feature offer.");
    QCommandLineOption loginsOption("logins", "Time N log-ins, plain and TLS, and exit.", "N");
    parser.addOptions({serverOption, runsOption, secondsOption, configOption, tlsOption,
                       featuresOption, loginsOption});
    parser.addPositionalArgument("PLAYERS", "Crowd sizes (default 10 50 69).");
    parser.addHelpOption();
    parser.process(app);
    const QString program = serverProgram(parser.value(serverOption));
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int seconds = std::max(1, parser.value(secondsOption).toInt());
    QList<int> sizes;
    for (const QString& a : parser.positionalArguments())
        sizes.append(a.toInt());
    if (sizes.isEmpty())
        sizes = {10, 50, 69};

    const QStringList args = parser.isSet(configOption)
                                 ? QStringList{"--config", parser.value(configOption)}
                                 : QStringList{};
    if (parser.isSet(loginsOption)) {
        logins(program, args, std::max(1, parser.value(loginsOption).toInt()));
        return 0;
    }
    const bool tls = parser.isSet(tlsOption);
    const bool features = parser.isSet(featuresOption);
    std::printf("server: %s %s%s%s\n", qPrintable(program), qPrintable(args.join(u' ')),
                tls ? " (players over TLS)" : "", features ? " (extension agreed)" : "");
    for (int players : sizes) {
        std::vector<double> cpu;
        std::vector<double> rate;
        for (int run = 0; run < runs; ++run) {
            const Figure f = walk(program, args, tls, features, players, seconds);
            cpu.push_back(f.cpu);
            rate.push_back(f.packetsPerSecond);
        }
        std::vector<double> sorted = cpu;
        std::sort(sorted.begin(), sorted.end());
        std::sort(rate.begin(), rate.end());
        std::printf("%3d players: CPU %% of one core median %5.1f [%5.1f .. %5.1f], packets "
                    "received/s %.0f\n",
                    players, sorted[sorted.size() / 2], sorted.front(), sorted.back(),
                    rate[rate.size() / 2]);
        std::fflush(stdout);
    }
    return 0;
}
