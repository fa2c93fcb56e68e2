#pragma once

#include <QString>
#include <QStringList>

namespace tolvar {

// What the client is started with.
struct ClientOptions {
    QString ServerHost = QStringLiteral("127.0.0.1");
    quint16 ServerPort = 9409;
    // --server tls://...: TLS under the packets.
    bool ServerSecure = false;
    // No --server: log-ins go to the settings' current server instead.
    bool UseSavedServer = false;
    QString DataDir;  // holds gfx/ and music/
    QString CacheDir; // holds maps/
    // Pre-fills the login name.
    QString User;
    // With User: logs in by itself once the main menu shows. Only ever from
    // the environment, never from the command line.
    QString Password;
    // 1..3: picks that line of the first character list; 0: none.
    int Character = 0;
    // 1..4: the display scale for this run only; 0: not given.
    int Scale = 0;

    bool AutoLogin() const { return !User.isEmpty() && !Password.isEmpty(); }
};

enum class CommandLineAction { Run, ShowHelp, ShowVersion, Fail };

struct CommandLine {
    CommandLineAction Action = CommandLineAction::Run;
    ClientOptions Options;
    // The help text, the version line, or what is wrong with the arguments.
    QString Message;
};

// The environment variable a password for the automatic log-in comes from.
inline const char* const PASSWORD_VARIABLE = "TOLVAR_PASSWORD";

// Reads the arguments (the first is the program). Folders default to
// programDir. The server's host is not checked here: it goes through the
// same address check as the built-in one when the client starts.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& programDir,
                             const QString& password);

// "tolvar 4.0.0": the version the log-in packet carries.
QString VersionLine();

} // namespace tolvar
