// bench-server-walk: CPU of a real tolvar-server, as a share of one core,
// while N players on one map each take one step every 250 ms.
//
//   bench-server-walk [--server PROGRAM] [--runs N] [--seconds S] [PLAYERS...]
//
// Every player comes from its own loopback address. The steps follow one
// fixed random walk, so two servers get the same workload; the packets the
// players received are printed beside the CPU.

#include "ServerPeer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool enter(Peer& p, int n) {
    const QByteArray name = "walker" + QByteArray::number(n);
    p.send("2\x01" + name + "\x01secret\x02");
    if (!p.next(60000))
        return false;
    p.send(loginPacket(name, "secret"));
    if (packetNumber(p.next(60000).value_or("")) != 2)
        return false;
    p.send("5\x01W" + QByteArray::number(n) +
           "\x01"
           "0\x01"
           "1\x01"
           "1\x02");
    if (packetNumber(p.next(10000).value_or("")) != 2)
        return false;
    p.send("7\x01"
           "1\x02");
    if (!p.nextOf(22, 10000))
        return false;
    p.send("27\x01y\x02");
    return p.nextOf(26, 10000).has_value();
}

struct Figure {
    double cpu;
    double packetsPerSecond;
};

Figure walk(const QString& program, int players, int seconds) {
    QTemporaryDir dir;
    ServerProcess server(program, dir.filePath("data"));
    if (!server.started())
        return {-1, 0};
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < players; ++i) {
        peers.push_back(std::make_unique<Peer>(server.port(), loopback(i)));
        if (!enter(*peers.back(), i))
            return {-1, 0};
    }
    QRandomGenerator random(42);
    std::vector<QTimer*> timers;
    for (int i = 0; i < players; ++i) {
        auto* t = new QTimer;
        t->setTimerType(Qt::PreciseTimer);
        Peer* p = peers[i].get();
        QObject::connect(t, &QTimer::timeout, [p, &random] {
            p->send("14\x01" + QByteArray::number(random.bounded(1, 5)) +
                    "\x01"
                    "1\x02");
            p->drain();
        });
        // Spread the players over the 250 ms.
        QTimer::singleShot(i * 250 / players, t, [t] { t->start(250); });
        timers.push_back(t);
    }
    waitUntil([] { return false; }, 1000); // settle
    for (auto& p : peers)
        p->drain();
    const qint64 cpu0 = server.cpuMs();
    QElapsedTimer wall;
    wall.start();
    long received = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
        for (auto& p : peers)
            received += p->drain();
    });
    counter.start(50);
    waitUntil([] { return false; }, seconds * 1000);
    for (auto& p : peers)
        received += p->drain();
    const double cpu = 100.0 * double(server.cpuMs() - cpu0) / double(wall.elapsed());
    const double rate = 1000.0 * double(received) / double(wall.elapsed());
    for (QTimer* t : timers)
        delete t;
    return {cpu, rate};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption serverOption("server", "The tolvar-server program.", "PROGRAM");
    QCommandLineOption runsOption("runs", "Runs of each size (default 5).", "N", "5");
    QCommandLineOption secondsOption("seconds", "Seconds measured per run (default 10).", "S",
                                     "10");
    parser.addOptions({serverOption, runsOption, secondsOption});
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

    std::printf("server: %s\n", qPrintable(program));
    for (int players : sizes) {
        std::vector<double> cpu;
        std::vector<double> rate;
        for (int run = 0; run < runs; ++run) {
            const Figure f = walk(program, players, seconds);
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
