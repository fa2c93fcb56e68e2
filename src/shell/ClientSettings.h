#pragma once

#include "MenuScreens.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSettings;

namespace tolvar {

// One game server the player can log in to.
struct ServerEntry {
    QString Name;
    QString Host;
    quint16 Port = 0;
    // TLS under the packets.
    bool Secure = false;
    bool operator==(const ServerEntry&) const = default;
};

// The client's settings: the project's website, the credits, the server
// list, music, the audio driver, the display scale and the account name of
// the last log-in. A password is never stored.
//
// The file is the player's to edit: a value the client cannot use is never
// fatal. Each getter gives the default in its place, and CheckValues names
// every such value once.
class ClientSettings {
public:
    // The settings store is the caller's (QSettings("Tolvar", "tolvar") in
    // the program, a file of their own in tests).
    explicit ClientSettings(QSettings& store) : store_(store) {}

    QString Website() const;
    CreditsText Credits() const;

    // Empty while the name is not to be remembered.
    QString LastLoginName() const;
    // Does nothing while the name is not to be remembered.
    void SetLastLoginName(const QString& name);
    bool RememberName() const;
    // Turning it off forgets the name kept so far.
    void SetRememberName(bool on);

    // The display scale (1..4) the next start uses; 0 for the largest that
    // fits the screen.
    int Scale() const;
    void SetScale(int factor);
    // How long the status window waits for the answer to a log-in
    // ("login/answerTimeout", seconds, default 20), in milliseconds.
    int LoginAnswerTimeoutMs() const;

    // The server list: the local server first (it is not stored, and is
    // always there), then the player's own entries that are usable.
    QList<ServerEntry> Servers() const;
    // The index in Servers() log-ins go to; 0 (the local server) by default.
    int CurrentServer() const;
    ServerEntry CurrentServerEntry() const;
    // Stores the list (its first entry, the local server, is left out) and
    // the index of the one in use.
    void SetServers(const QList<ServerEntry>& servers, int current);

    // The SHA-256 fingerprint ("AB:CD:...") of the certificate trusted for
    // that host and port on first use; empty when none is.
    QString TrustedFingerprint(const QString& host, quint16 port) const;
    void SetTrustedFingerprint(const QString& host, quint16 port, const QString& fingerprint);
    void ForgetFingerprint(const QString& host, quint16 port);

    bool MusicOn() const;
    void SetMusicOn(bool on);
    // 0..100, percent of the normal loudness.
    int MusicVolume() const;
    void SetMusicVolume(int percent);
    // The synth library's audio driver; empty leaves the choice to it.
    QString AudioDriver() const;
    void SetAudioDriver(const QString& name);

    // The hotbar bindings of a character ("hotbar/<server and name>"), as
    // Hotbar::Serialize writes them; empty when none are kept.
    QString HotbarBindings(const ServerEntry& server, const QString& character) const;
    void SetHotbarBindings(const ServerEntry& server, const QString& character,
                           const QString& bindings);

    // One note for each value in the store that is not used, saying what is
    // used instead; empty when every value is fine.
    QStringList CheckValues() const;

    // Writes pending changes to disk (the process ends without the usual
    // clean-up).
    void Sync();

    inline static const QString DEFAULT_WEBSITE = QStringLiteral("https://tolvar.example.org");
    static constexpr int DEFAULT_VOLUME = 100;
    // More entries than anyone keeps, few enough that a damaged "size"
    // cannot make the client read forever.
    static constexpr int MAX_SERVERS = 32;
    static ServerEntry LocalServer();
    // Why `entry` cannot be used, in the words shown to the player; empty
    // when it can.
    static QString ServerProblem(const ServerEntry& entry);

private:
    QSettings& store_;
};

} // namespace tolvar
