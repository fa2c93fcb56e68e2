/*
 * Turns the program's arguments into one CommandLine value: what to do next, the options for a
 * run, and a message for help, version or failure. Parsing goes through Qt's option parser first,
 * and the values are then checked one after another, so the first bad one ends the work with a
 * Fail result. Nothing is printed and the process is not ended here; acting on the result is left
 * to the caller.
 */
#include "CommandLine.h"

#include "AssetPaths.h"

#include "net/Senders.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace tolvar {

QString VersionLine() {
    return QStringLiteral("tolvar %1.%2.%3")
        .arg(Senders::VERSION_MAJOR)
        .arg(Senders::VERSION_MINOR)
        .arg(Senders::VERSION_REVISION);
}

namespace {

// Starts from a fresh CommandLine, so options read before the error are dropped and the caller
// gets the defaults along with the message.
CommandLine Failure(const QString& message) {
    CommandLine c;
    c.Action = CommandLineAction::Fail;
    c.Message = message;
    return c;
}

// The TLS port servers listen on unless told otherwise.
constexpr quint16 DEFAULT_TLS_PORT = 9410;
// Serves both as the prefix to test for and as the length to cut off, so the two cannot drift
// apart.
const QString TLS_SCHEME = QStringLiteral("tls://");

// HOST or HOST:PORT, either after "tls://" for a secure link. A text after
// the last colon that is not all digits belongs to the host ("http://host").
bool ParseServer(QString text, QString& host, quint16& port, bool& secure, QString& error) {
    secure = text.startsWith(TLS_SCHEME, Qt::CaseInsensitive);
    if (secure) {
        text = text.mid(TLS_SCHEME.size());
        port = DEFAULT_TLS_PORT;
        if (text.isEmpty()) {
            error = QStringLiteral("--server: tls:// needs a host.");
            return false;
        }
    }
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    const QString tail = colon >= 0 ? text.mid(colon + 1) : QString();
    const bool hasPort =
        colon >= 0 && (tail.isEmpty() || std::all_of(tail.begin(), tail.end(), [](QChar c) {
                           // QChar::isDigit also accepts digits of other scripts; the limit of 128
                           // leaves just 0 to 9.
                           return c.isDigit() && c.unicode() < 128;
                       }));
    if (!hasPort) {
        host = text;
        return true;
    }
    bool ok = false;
    const uint value = tail.toUInt(&ok);
    // `ok` is false for an empty tail and for a number too large for uint; 70000 converts well and
    // is caught by the upper bound, before the cast to quint16 could wrap it to 4464.
    if (!ok || value < 1 || value > 65535) {
        error = QStringLiteral("--server: \"%1\" is not a port number (1 to 65535).").arg(tail);
        return false;
    }
    host = text.left(colon);
    port = static_cast<quint16>(value);
    return true;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const QString& programDir,
                             const QString& password) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Tolvar game client.\n\n"
        "With --user and the environment variable TOLVAR_PASSWORD set, the client\n"
        "presses \"Connect\" on the login screen by itself once the main menu shows.\n"
        "A password is never read from the command line and never stored."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show the options."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Print the client's version (4.0.0)."));
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("The game server for this run (default: the one chosen in Options); "
                       "tls://HOST[:PORT] for a secure connection (port 9410 unless given)."),
        QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("The folder that holds gfx/ and music/ (default: the program's folder, "
                       "or share/tolvar when installed)."),
        QStringLiteral("DIR"));
    const QCommandLineOption cacheDir(
        QStringLiteral("cache-dir"),
        QStringLiteral("The folder that holds maps/, created when missing (default: the "
                       "program's folder, or the user's cache folder when installed)."),
        QStringLiteral("DIR"));
    const QCommandLineOption user(
        QStringLiteral("user"), QStringLiteral("Pre-fill the login name."), QStringLiteral("NAME"));
    const QCommandLineOption character(
        QStringLiteral("character"),
        QStringLiteral("Pick character N (1 to 3) when the character list first arrives, "
                       "and press \"Use Character\"."),
        QStringLiteral("N"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("Show the client N times as large (1 to 4) for this run only (default: "
                       "the scale chosen in Options, or the largest that fits the screen)."),
        QStringLiteral("N"));
    parser.addOptions({help, version, server, dataDir, cacheDir, user, character, scale});

    // parse() reports an error through its return value, where process() would print it and exit.
    // An unknown option therefore fails even when --help is given too.
    if (!parser.parse(arguments))
        return Failure(parser.errorText());

    CommandLine result;
    // Help comes before version, and both before the checks below, so "--help --scale 9" still
    // shows the help.
    if (parser.isSet(help)) {
        result.Action = CommandLineAction::ShowHelp;
        result.Message = parser.helpText();
        // Asked before the application object exists, the parser does not
        // know the program's name.
        if (!arguments.isEmpty())
            result.Message.replace(QStringLiteral("<executable_name>"),
                                   QFileInfo(arguments.constFirst()).fileName());
        return result;
    }
    if (parser.isSet(version)) {
        result.Action = CommandLineAction::ShowVersion;
        result.Message = VersionLine();
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return Failure(QStringLiteral("Unexpected argument: %1")
                           .arg(parser.positionalArguments().constFirst()));

    ClientOptions& o = result.Options;
    // Without --server the host and port keep their defaults, and this flag tells the client to
    // use the server from the settings instead.
    o.UseSavedServer = !parser.isSet(server);
    if (parser.isSet(server)) {
        QString error;
        if (!ParseServer(parser.value(server), o.ServerHost, o.ServerPort, o.ServerSecure, error))
            return Failure(error);
    }
    const ProgramFolders folders = DefaultFolders(programDir);
    o.DataDir = parser.isSet(dataDir) ? parser.value(dataDir) : folders.DataDir;
    o.CacheDir = parser.isSet(cacheDir) ? parser.value(cacheDir) : folders.CacheDir;
    // "--data-dir=" counts as set with an empty value; it is refused here instead of falling back
    // to the default folder.
    if (parser.isSet(dataDir) && o.DataDir.isEmpty())
        return Failure(QStringLiteral("--data-dir needs a folder."));
    if (parser.isSet(cacheDir) && o.CacheDir.isEmpty())
        return Failure(QStringLiteral("--cache-dir needs a folder."));
    // An option that was not given yields an empty string, which leaves AutoLogin() false.
    o.User = parser.value(user);
    if (parser.isSet(character)) {
        bool ok = false;
        const int n = parser.value(character).toInt(&ok);
        // `ok` is needed besides the range, as text such as "2x" does not convert. Leaving the
        // option out is the way to get 0, meaning no pick; an explicit 0 is refused.
        if (!ok || n < 1 || n > 3)
            return Failure(QStringLiteral("--character: \"%1\" is not 1, 2 or 3.")
                               .arg(parser.value(character)));
        o.Character = n;
    }
    if (parser.isSet(scale)) {
        bool ok = false;
        const int n = parser.value(scale).toInt(&ok);
        if (!ok || n < 1 || n > 4)
            return Failure(
                QStringLiteral("--scale: \"%1\" is not 1, 2, 3 or 4.").arg(parser.value(scale)));
        o.Scale = n;
    }
    // Handed in by the caller and copied last, so no help, version or failure result carries it.
    o.Password = password;
    return result;
}

} // namespace tolvar
