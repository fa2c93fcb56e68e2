// tolvar-server: the local game server the client plays against.

#include "game_server.h"
#include "server_log.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace tolvar;
using namespace tolvar::server;

namespace {

bool parseListen(const QString& text, QHostAddress* host, quint16* port) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QHostAddress address;
    const QString hostText = text.left(colon);
    if (hostText == QLatin1String("localhost"))
        address = QHostAddress::LocalHost;
    else if (!address.setAddress(hostText))
        return false;
    bool ok = false;
    const uint value = text.mid(colon + 1).toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *host = address;
    *port = quint16(value);
    return true;
}

// Ctrl+C and SIGTERM end the event loop normally, so players' places are
// saved. The handler only writes a byte; the loop notices it.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[0], &byte, 1);
}

void quitOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvar-server"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(VERSION_MAJOR).arg(VERSION_MINOR).arg(VERSION_REVISION));
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-warning}warning: "
                                      "%{endif}%{if-critical}error: %{endif}%{message}"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Tolvar game server."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QString programDir = QCoreApplication::applicationDirPath();
    QCommandLineOption listen(QStringLiteral("listen"),
                              QStringLiteral("Address and port to listen on (default "
                                             "127.0.0.1:9409)."),
                              QStringLiteral("HOST:PORT"));
    QCommandLineOption data(QStringLiteral("data"),
                            QStringLiteral("Folder for the database and the maps (default: "
                                           "server-data beside the program)."),
                            QStringLiteral("DIR"));
    QCommandLineOption assets(QStringLiteral("assets"),
                              QStringLiteral("Folder holding gfx/manifest.json (default: the "
                                             "program's folder)."),
                              QStringLiteral("DIR"));
    QCommandLineOption grant(QStringLiteral("grant"),
                             QStringLiteral("Give ACCOUNT the access level LEVEL (0 to 4) and "
                                            "exit. The level is the second argument."),
                             QStringLiteral("ACCOUNT"));
    parser.addOptions({listen, data, assets, grant});
    parser.addPositionalArgument(QStringLiteral("LEVEL"),
                                 QStringLiteral("The access level for --grant."),
                                 QStringLiteral("[LEVEL]"));
    parser.process(app);

    ServerOptions options;
    options.dataDir = parser.isSet(data) ? parser.value(data)
                                         : QDir(programDir).filePath(QStringLiteral("server-data"));
    options.assetsDir = parser.isSet(assets) ? parser.value(assets) : programDir;
    if (parser.isSet(listen) && !parseListen(parser.value(listen), &options.host, &options.port)) {
        std::fprintf(stderr,
                     "tolvar-server: --listen needs HOST:PORT, for example 127.0.0.1:9409\n");
        return 2;
    }

    if (parser.isSet(grant)) {
        const QStringList rest = parser.positionalArguments();
        bool ok = false;
        const int level = rest.size() == 1 ? rest.first().toInt(&ok) : -1;
        if (!ok) {
            std::fprintf(stderr, "tolvar-server: usage: --grant ACCOUNT LEVEL\n");
            return 2;
        }
        QString message;
        const bool granted =
            GameServer::grantAccess(options.dataDir, parser.value(grant), level, &message);
        std::fprintf(granted ? stdout : stderr, "tolvar-server: %s\n", qPrintable(message));
        return granted ? 0 : 1;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tolvar-server: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    GameServer server(options);
    QString error;
    if (!server.start(&error)) {
        qCCritical(lcServer).noquote() << error;
        return 1;
    }
    quitOnSignals(app);
    const int code = QCoreApplication::exec();
    qCInfo(lcServer) << "stopped";
    return code;
}
