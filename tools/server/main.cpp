// tolvar-server: the local game server the client plays against.

#include "game_server.h"
#include "server_config.h"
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

// Signals only write their number to a socket pair; the event loop reads it
// and acts, outside the signal handler. SIGINT and SIGTERM end the loop
// normally, so every player's place is saved; SIGHUP reopens the log file
// after a rotation.
int signalPipe[2] = {-1, -1};

// Runs as a signal handler, where only async-signal-safe calls such as write are allowed; logging
// or calling Qt here could deadlock. The signal numbers used fit in one byte.
void onSignal(int number) {
    const char byte = char(number);
    // The result is stored only to satisfy the compiler; a handler could do nothing useful about a
    // failed write.
    [[maybe_unused]] ssize_t n = ::write(signalPipe[0], &byte, 1);
}

// Joins the signals to the event loop: onSignal writes to end 0, the notifier watches end 1, and
// the lambda acts on the byte as ordinary code.
void handleSignals(QCoreApplication& app) {
    // Without the socket pair no handler is installed, so the signals keep their previous action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        // Takes one byte per activation. If several signals are waiting, the socket stays readable
        // and the notifier fires again for the next one.
        if (::read(signalPipe[1], &byte, 1) != 1)
            return;
        if (byte == SIGHUP) {
            reopenLogFile();
            qCInfo(lcServer) << "log reopened";
        } else {
            qCInfo(lcServer) << "stopping";
            // Only asks the event loop to end; the saving happens in main after exec returns.
            QCoreApplication::quit();
        }
    });
    // The handlers go in last, once the socket pair and its reader exist, so a signal cannot
    // arrive before there is somewhere to write it.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by one of these signals are restarted where the system supports it,
    // instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

} // namespace

// Settings are built in layers: defaults, then the INI file, then the command line. The modes that
// print or grant and exit come next, and only after them are the log and the server started. Exit
// code 2 means a bad command line or settings file, 1 a failure while doing the work.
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
    QCommandLineOption config(QStringLiteral("config"),
                              QStringLiteral("Read settings from this INI file; the options below "
                                             "override it."),
                              QStringLiteral("FILE"));
    QCommandLineOption printConfig(QStringLiteral("print-config"),
                                   QStringLiteral("Print the effective settings as an INI file "
                                                  "and exit."));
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
    parser.addOptions({config, printConfig, listen, data, assets, grant});
    parser.addPositionalArgument(QStringLiteral("LEVEL"),
                                 QStringLiteral("The access level for --grant."),
                                 QStringLiteral("[LEVEL]"));
    // Handles --help, --version and unknown options by itself and ends the program for them.
    parser.process(app);

    ServerConfig settings;
    ServerOptions& options = settings.options;
    // The defaults are tied to the program's folder and not to the working directory, so they stay
    // the same wherever the server is started from.
    options.dataDir = QDir(programDir).filePath(QStringLiteral("server-data"));
    options.assetsDir = programDir;
    QStringList notes;
    if (parser.isSet(config)) {
        QString error;
        // Must come before the options below are applied, since each of them overwrites what the
        // file set.
        if (!loadServerConfig(parser.value(config), &settings, &notes, &error)) {
            std::fprintf(stderr, "tolvar-server: %s\n", qPrintable(error));
            return 2;
        }
    }
    if (parser.isSet(data))
        options.dataDir = parser.value(data);
    if (parser.isSet(assets))
        options.assetsDir = parser.value(assets);
    if (parser.isSet(listen) &&
        !parseListenAddress(parser.value(listen), &options.host, &options.port)) {
        std::fprintf(stderr,
                     "tolvar-server: --listen needs HOST:PORT, for example 127.0.0.1:9409\n");
        return 2;
    }
    // Placed after the overrides, so it shows the settings as they would really apply. The notes
    // go to stderr, which leaves a clean INI file on stdout for redirecting.
    if (parser.isSet(printConfig)) {
        for (const QString& note : std::as_const(notes))
            std::fprintf(stderr, "tolvar-server: %s\n", qPrintable(note));
        std::fputs(qPrintable(printServerConfig(settings)), stdout);
        return 0;
    }

    if (parser.isSet(grant)) {
        const QStringList rest = parser.positionalArguments();
        bool ok = false;
        // Exactly one positional argument is accepted: "--grant ACCOUNT 3" leaves "3" in the list
        // and gives level 3. With none, several or a word, ok stays false and the usage line is
        // printed, so the -1 is not passed on.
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
    // A positional argument has a meaning only with --grant, which has returned by now, so a stray
    // word stops the start.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tolvar-server: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    // Logging is set up only after the modes that exit early, so printing the settings or granting
    // access does not open the log file.
    setLogLevel(settings.logLevel);
    if (!settings.logFile.isEmpty()) {
        QString error;
        if (!openLogFile(settings.logFile, &error)) {
            std::fprintf(stderr, "tolvar-server: %s\n", qPrintable(error));
            return 1;
        }
    }
    // The notes were held back from the time the file was read, so that they reach the configured
    // log.
    for (const QString& note : std::as_const(notes))
        qCWarning(lcServer).noquote() << "configuration:" << note;

    GameServer server(options);
    // The rules are handed over before start, so the server has them from its first moment.
    server.setRules(settings.rules);
    QString error;
    if (!server.start(&error)) {
        qCCritical(lcServer).noquote() << error;
        return 1;
    }
    // Installed only after a successful start; until then a signal ends the program in the usual
    // way, with no players to save.
    handleSignals(app);
    const int code = QCoreApplication::exec();
    // Runs after the event loop has ended but while the server object still exists, which is how
    // SIGINT and SIGTERM lead to every player being saved.
    qCInfo(lcServer).noquote() << "saved" << server.saveAll() << "players; stopped";
    return code;
}
