// tolvar-server: the local game server the client plays against.

#include "GameServer.h"
#include "ServerConfig.h"
#include "ServerFolders.h"
#include "ServerLog.h"
#include "net/TlsContext.h"
#include "storage/Database.h"
#include "storage/DatabaseDump.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace tolvar;
using namespace tolvar::server;

namespace {

// Signals only write their number to a socket pair; the event loop reads it
// and acts, outside the signal handler. SIGINT and SIGTERM tell every player
// that the server stops, then end the loop normally, so every player's place
// is saved; SIGHUP reopens the log file after a rotation and rereads the TLS
// certificate (a renewed one).
int signalPipe[2] = {-1, -1};

// Runs in signal context, where little more than write() is allowed: no Qt calls, locks or
// allocation. The signal's number travels as a single byte to the notifier set up in
// handleSignals.
void onSignal(int number) {
    const char byte = char(number);
    [[maybe_unused]] ssize_t n = ::write(signalPipe[0], &byte, 1);
}

// Alerts every player and closes every connection, then ends the loop once
// all are closed or after a short grace for slow readers; a second signal
// ends it at once.
void stopGracefully(GameServer& server) {
    // Kept between calls to tell the first stop signal from a later one. A plain bool is enough,
    // as this runs from the event loop and not in the signal handler.
    static bool stopping = false;
    if (stopping) {
        QCoreApplication::quit();
        return;
    }
    stopping = true;
    server.closeAll(QStringLiteral("The server is shutting down. Please come back later."));
    // Polls instead of waiting in place, because the event loop must keep running for the
    // connections to send their last output and close.
    auto* wait = new QTimer(QCoreApplication::instance());
    QElapsedTimer waited;
    waited.start();
    // waited is captured by copy, since the local one is gone when the timer fires; a copy keeps
    // the same starting point. The server is captured by reference and must outlive the event
    // loop, as it does in main.
    QObject::connect(wait, &QTimer::timeout, [&server, waited] {
        // Checked every 20 ms. With no players connected the loop ends at the first tick; a client
        // that does not read its data holds it up for about three seconds at most.
        if (server.connectionCount() == 0 || waited.elapsed() > 3000)
            QCoreApplication::quit();
    });
    wait->start(20);
}

// Sets things up in a fixed order: first the socket pair, then the notifier, and the signal
// handlers last, so that onSignal cannot run while signalPipe still holds -1.
void handleSignals(QCoreApplication& app, GameServer& server) {
    // Returning here installs no handler, so the signals keep the actions they had before.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // onSignal writes to end 0 and this reads from end 1. The application owns the notifier.
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&server] {
        char byte = 0;
        // Takes one byte for each activation. If several signals are waiting, the socket stays
        // readable and the notifier fires again for the next one.
        if (::read(signalPipe[1], &byte, 1) != 1)
            return;
        if (byte == SIGHUP) {
            // Reopened first, so that the line below and any certificate warning land in the new
            // file and not in the one rotated away.
            reopenLogFile();
            qCInfo(lcServer) << "log reopened";
            QString error;
            if (!server.reloadTls(&error))
                qCWarning(lcServer).noquote()
                    << error + QStringLiteral("; the TLS certificate in use stays");
        } else {
            // The handlers cover three signals, so anything but SIGHUP here is SIGINT or SIGTERM.
            qCInfo(lcServer) << "stopping";
            stopGracefully(server);
        }
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A system call interrupted by one of these signals is resumed where possible instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

// --export and --import: the database the options name, to or from a dump
// file ("-" for standard output or input).
int transfer(const ServerOptions& options, const QString& file, bool toFile) {
    // The name under which the database is opened; exporting, importing and closing all refer to
    // it by this name.
    const QString connection = QStringLiteral("tolvar-transfer");
    QString error;
    // The data folder is made first, because the default SQLite database lives in it and the
    // server may never have run here. From here on ok carries the outcome, and each later step
    // runs only while it is true.
    bool ok = QDir().mkpath(options.dataDir) &&
              openDatabase(options.database, options.dataDir, connection, &error,
                           StorageLimits::offline());
    if (ok && toFile) {
        QByteArray dump;
        ok = exportDatabase(connection, &dump, &error);
        if (ok && file == QLatin1String("-")) {
            // A short write counts as a failure, so a cut-off dump does not end with exit status
            // 0.
            ok = std::fwrite(dump.constData(), 1, size_t(dump.size()), stdout) ==
                 size_t(dump.size());
        } else if (ok) {
            // It holds every password digest: for its owner's eyes only.
            QSaveFile out(file);
            // The permissions are narrowed before the first byte is written. QSaveFile writes to a
            // temporary file and puts it in place on commit, so a failed export leaves an earlier
            // file of that name as it was.
            ok = out.open(QIODevice::WriteOnly) &&
                 out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                 out.write(dump) == dump.size() && out.commit();
            if (!ok)
                error = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        }
    } else if (ok) {
        QFile in;
        // Standard input is opened from its existing handle; a named file gets its name through
        // the comma operator just before it is opened.
        ok = file == QLatin1String("-") ? in.open(stdin, QIODevice::ReadOnly)
                                        : (in.setFileName(file), in.open(QIODevice::ReadOnly));
        if (!ok)
            error = QStringLiteral("cannot read %1: %2").arg(file, in.errorString());
        else
            ok = importDatabase(connection, in.readAll(), &error);
    }
    // Reached after success and failure alike, since the steps above record their outcome in ok
    // instead of returning.
    closeDatabase(connection);
    if (!ok) {
        std::fprintf(stderr, "tolvar-server: %s\n", qPrintable(error));
        return 1;
    }
    // Goes to standard error even on success: with "--export -" standard output carries the dump,
    // and an extra line would end up inside it.
    std::fprintf(stderr, "tolvar-server: %s %s\n", toFile ? "exported" : "imported",
                 qPrintable(options.database.text()));
    return 0;
}

} // namespace

// Settings are layered: built-in defaults, then the default folders, then the INI file, then the
// command line, each replacing the one before. The options that do one job and exit come next, and
// the server itself starts only when none of them was given. Exit status 2 means bad arguments or
// an unusable configuration file, 1 that the work itself failed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvar-server"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(VERSION_MAJOR).arg(VERSION_MINOR).arg(VERSION_REVISION));
    // Shapes the lines of the log file as well, because writeToFile formats through
    // qFormatLogMessage, which follows this pattern.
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
                            QStringLiteral("Folder for the maps and the SQLite database "
                                           "(default: server-data beside the program, or "
                                           "~/.local/share/tolvar-server when installed)."),
                            QStringLiteral("DIR"));
    QCommandLineOption assets(QStringLiteral("assets"),
                              QStringLiteral("Folder holding gfx/manifest.json (default: the "
                                             "program's folder, or share/tolvar when "
                                             "installed)."),
                              QStringLiteral("DIR"));
    QCommandLineOption grant(QStringLiteral("grant"),
                             QStringLiteral("Give ACCOUNT the access level LEVEL (0 to 4) and "
                                            "exit. The level is the second argument."),
                             QStringLiteral("ACCOUNT"));
    QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("Where accounts and characters are kept: sqlite (tolvar.db in the data "
                       "folder, the default), sqlite:FILE, or postgresql://USER@HOST:PORT/NAME "
                       "(HOST may be a socket folder, %2F-encoded)."),
        QStringLiteral("URL"));
    QCommandLineOption exportTo(QStringLiteral("export"),
                                QStringLiteral("Write every table of the database to FILE (- for "
                                               "standard output) and exit."),
                                QStringLiteral("FILE"));
    QCommandLineOption importFrom(QStringLiteral("import"),
                                  QStringLiteral("Read a file written by --export into the "
                                                 "database, which must be new, and exit."),
                                  QStringLiteral("FILE"));
    QCommandLineOption tlsPort(QStringLiteral("tls-port"),
                               QStringLiteral("Port for TLS connections on the same address "
                                              "(default 9410; 0 turns TLS off)."),
                               QStringLiteral("PORT"));
    QCommandLineOption noPlain(QStringLiteral("no-plain"),
                               QStringLiteral("Close the plain port: TLS connections only."));
    QCommandLineOption printFingerprint(
        QStringLiteral("print-fingerprint"),
        QStringLiteral("Print the SHA-256 fingerprint of the TLS certificate in use (making the "
                       "self-signed one when there is none yet) and exit."));
    parser.addOptions({config, printConfig, listen, tlsPort, noPlain, data, assets, database, grant,
                       exportTo, importFrom, printFingerprint});
    parser.addPositionalArgument(QStringLiteral("LEVEL"),
                                 QStringLiteral("The access level for --grant."),
                                 QStringLiteral("[LEVEL]"));
    // Ends the program by itself for --help, --version and unknown options, so the code below sees
    // only arguments that parsed.
    parser.process(app);

    ServerConfig settings;
    // A reference into settings, not a copy: what the command line changes through it also shows
    // in --print-config, which prints settings.
    ServerOptions& options = settings.options;
    const ServerFolders folders = defaultServerFolders(programDir);
    // Set before the configuration file is read, so that its "data" and "assets" can replace them.
    options.dataDir = folders.dataDir;
    options.assetsDir = folders.assetsDir;
    // Collected now and shown later, because the log's level and file are not known until the
    // settings have been read.
    QStringList notes;
    if (parser.isSet(config)) {
        QString error;
        if (!loadServerConfig(parser.value(config), &settings, &notes, &error)) {
            std::fprintf(stderr, "tolvar-server: %s\n", qPrintable(error));
            return 2;
        }
    }
    // The overrides come before every job below, so --export, --grant and --print-fingerprint work
    // on the same folder and database that the server would use.
    if (parser.isSet(data))
        options.dataDir = parser.value(data);
    if (parser.isSet(assets))
        options.assetsDir = parser.value(assets);
    if (parser.isSet(database)) {
        QString error;
        if (!parseDatabaseUrl(parser.value(database), &options.database, &error)) {
            std::fprintf(stderr, "tolvar-server: --database: %s\n", qPrintable(error));
            return 2;
        }
    }
    // An option that was not given skips the parser and leaves the configured address alone; a
    // refused one changes nothing and ends the program.
    if (parser.isSet(listen) &&
        !parseListenAddress(parser.value(listen), &options.host, &options.port)) {
        std::fprintf(stderr,
                     "tolvar-server: --listen needs HOST:PORT, for example 127.0.0.1:9409\n");
        return 2;
    }
    // The same parser as for the INI key "tls_port", so 0 turns TLS off here too.
    if (parser.isSet(tlsPort) && !readTlsPort(parser.value(tlsPort), &options.tlsPort)) {
        std::fprintf(stderr, "tolvar-server: --tls-port needs a port from 0 to 65535\n");
        return 2;
    }
    // Works in one direction only: with "plain = false" in the file, no option turns the plain
    // port back on.
    if (parser.isSet(noPlain))
        options.plain = false;
    // The jobs are tried in this order and the first one given wins: fingerprint, printed
    // settings, export or import, grant.
    if (parser.isSet(printFingerprint)) {
        TlsContext tls(options.tlsCertificate, options.tlsKey, options.dataDir);
        QString error;
        if (!tls.load(&error)) {
            std::fprintf(stderr, "tolvar-server: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%s\n", qPrintable(certificateFingerprint(tls.certificate())));
        return 0;
    }
    if (parser.isSet(printConfig)) {
        // The notes go to standard error, so standard output holds nothing but the INI text and
        // can be sent straight to a file.
        for (const QString& note : std::as_const(notes))
            std::fprintf(stderr, "tolvar-server: %s\n", qPrintable(note));
        std::fputs(qPrintable(printServerConfig(settings)), stdout);
        return 0;
    }

    if (parser.isSet(exportTo) || parser.isSet(importFrom)) {
        // At least one of the two is set here, so they are equal only when both were given, which
        // is refused.
        if (parser.isSet(exportTo) == parser.isSet(importFrom) ||
            !parser.positionalArguments().isEmpty()) {
            std::fprintf(stderr, "tolvar-server: usage: --export FILE or --import FILE\n");
            return 2;
        }
        return parser.isSet(exportTo) ? transfer(options, parser.value(exportTo), true)
                                      : transfer(options, parser.value(importFrom), false);
    }

    if (parser.isSet(grant)) {
        const QStringList rest = parser.positionalArguments();
        bool ok = false;
        // With no argument or more than one, toInt is not called and ok stays false, so the -1 is
        // never passed on. "--grant ACCOUNT 3" gives 3. Only the form of the number is checked
        // here; its range is left to grantAccess.
        const int level = rest.size() == 1 ? rest.first().toInt(&ok) : -1;
        if (!ok) {
            std::fprintf(stderr, "tolvar-server: usage: --grant ACCOUNT LEVEL\n");
            return 2;
        }
        QString message;
        const bool granted = GameServer::grantAccess(options, parser.value(grant), level, &message);
        // The message comes from grantAccess in both cases; the result picks the stream and the
        // exit status.
        std::fprintf(granted ? stdout : stderr, "tolvar-server: %s\n", qPrintable(message));
        return granted ? 0 : 1;
    }
    // LEVEL is declared to the parser for --grant alone. Starting the server takes no bare
    // argument, so a stray word stops it here instead of being ignored.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tolvar-server: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    setLogLevel(settings.logLevel);
    // With no file named, no handler is installed and the lines go where Qt sends them by default.
    if (!settings.logFile.isEmpty()) {
        QString error;
        if (!openLogFile(settings.logFile, &error)) {
            std::fprintf(stderr, "tolvar-server: %s\n", qPrintable(error));
            return 1;
        }
    }
    // Held back until now so that they reach the log file when there is one. They are warnings, so
    // the level "error" leaves them out.
    for (const QString& note : std::as_const(notes))
        qCWarning(lcServer).noquote() << "configuration:" << note;

    GameServer server(options);
    // Handed over before start(), so the configured rules are in place when the first client
    // connects.
    server.setRules(settings.rules);
    // Before the port opens: a client that sees it open may signal at once.
    handleSignals(app, server);
    QString error;
    // Errors go through the log from here on, in contrast to the plain standard error used for the
    // arguments above.
    if (!server.start(&error)) {
        qCCritical(lcServer).noquote() << error;
        return 1;
    }
    // Runs until quit() is called, which stopGracefully does; its return value becomes the exit
    // status.
    const int code = QCoreApplication::exec();
    qCInfo(lcServer).noquote() << "saved" << server.saveAll() << "players; stopped";
    return code;
}
