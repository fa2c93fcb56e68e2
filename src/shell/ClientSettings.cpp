/*
 * Turns one QSettings store into typed, checked client settings and writes changes back to it. The
 * checked getters build a Reader without a note list, so an unusable value quietly gives its
 * default. CheckValues runs the same Read functions with a list, so what it reports is what the
 * getters really do. The server list and the current server belong together: ReadServers drops
 * unusable entries and records each kept entry's number in the file, and ReadCurrentServer needs
 * that record to turn the stored number into a list position. Texts such as the website, credits
 * and hotbar bindings are read straight from the store, without notes.
 */
#include "ClientSettings.h"

#include "DisplayScale.h"
#include "audio/SoundDriverSetting.h"
#include "net/Link.h"

#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace tolvar {

namespace {
const QString WEBSITE_KEY = QStringLiteral("website");
const QString LAST_LOGIN_KEY = QStringLiteral("login/name");
const QString REMEMBER_KEY = QStringLiteral("login/remember");
const QString TIMEOUT_KEY = QStringLiteral("login/answerTimeout");
const QString SCALE_KEY = QStringLiteral("display/scale");
const QString SERVERS_KEY = QStringLiteral("servers");
const QString CURRENT_SERVER_KEY = QStringLiteral("server/current");
const QString MUSIC_ON_KEY = QStringLiteral("music/on");
const QString CERTIFICATES_KEY = QStringLiteral("certificates");
const QString VOLUME_KEY = QStringLiteral("music/volume");
// Equals the "20 is used" wording in ReadTimeoutMs; the two must change together.
constexpr int DEFAULT_TIMEOUT_MS = 20000;
// Applied when a name is read; SetServers writes names uncut.
constexpr int MAX_SERVER_NAME = 40;

// The text of a value as the file holds it (a value with commas reads back
// as a list).
QString RawText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Reads values of one store; a value that is there but unusable reads as
// absent and, when notes are wanted, adds one.
class Reader {
public:
    Reader(QSettings& store, QStringList* notes) : store_(store), notes_(notes) {}

    // Not const, although the Reader is: reading the server array moves the store's current group.
    // Whoever opens a group or array must close it again, or later keys resolve inside it.
    QSettings& store() const { return store_; }

    // Reads the value again by its key, so it must be called while the group or array entry that
    // holds the key is still open. Inside the server array the group is part of the printed key: a
    // bad port in the first entry is reported as "servers/1/port". The four texts go in with a
    // single arg call, so a "%1" inside a stored value is not expanded.
    void Note(const QString& key, const QString& why, const QString& instead) const {
        if (notes_)
            notes_->append(QStringLiteral("settings: %1 = \"%2\" %3; %4.")
                               .arg(store_.group().isEmpty() ? key : store_.group() + '/' + key,
                                    RawText(store_.value(key)), why, instead));
    }

    std::optional<int> Int(const QString& key, int low, int high, const QString& instead) const {
        // An absent key is normal and gives no note; only a value that is present but unusable
        // does.
        if (!store_.contains(key))
            return std::nullopt;
        bool ok = false;
        // The whole text must be a number: "50x" fails just as an empty value does. A number out
        // of range is refused, not clamped, so a volume of 101 gives the default instead of 100.
        const int value = RawText(store_.value(key)).trimmed().toInt(&ok);
        if (ok && value >= low && value <= high)
            return value;
        Note(key, QStringLiteral("is not a whole number from %1 to %2").arg(low).arg(high),
             instead);
        return std::nullopt;
    }

    std::optional<bool> Bool(const QString& key, const QString& instead) const {
        if (!store_.contains(key))
            return std::nullopt;
        // Case and surrounding blanks don't matter, but only these four words count: " TRUE " is
        // true, while "yes" is noted and treated as absent.
        const QString text = RawText(store_.value(key)).trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        Note(key, QStringLiteral("is not true or false"), instead);
        return std::nullopt;
    }

private:
    QSettings& store_;
    QStringList* notes_;
};

// 0 means that no usable scale is stored.
int ReadScale(const Reader& r) {
    return r
        .Int(SCALE_KEY, MIN_SCALE, MAX_SCALE,
             QStringLiteral("the scale that fits the screen is used"))
        .value_or(0);
}

bool ReadRememberName(const Reader& r) {
    return r.Bool(REMEMBER_KEY, QStringLiteral("the account name is remembered")).value_or(true);
}

bool ReadMusicOn(const Reader& r) {
    return r.Bool(MUSIC_ON_KEY, QStringLiteral("music plays")).value_or(true);
}

int ReadVolume(const Reader& r) {
    return r
        .Int(VOLUME_KEY, 0, 100, QStringLiteral("%1 is used").arg(ClientSettings::DEFAULT_VOLUME))
        .value_or(ClientSettings::DEFAULT_VOLUME);
}

int ReadTimeoutMs(const Reader& r) {
    if (!r.store().contains(TIMEOUT_KEY))
        return DEFAULT_TIMEOUT_MS;
    // The file holds seconds, fractions allowed. The test is written as !(seconds > 0) because
    // "nan" parses as a number and would slip through seconds <= 0.
    bool ok = false;
    const double seconds = RawText(r.store().value(TIMEOUT_KEY)).trimmed().toDouble(&ok);
    // A day at most: the timer counts milliseconds in an int.
    if (!ok || !(seconds > 0) || seconds > 86400) {
        r.Note(TIMEOUT_KEY, QStringLiteral("is not a number of seconds above 0, up to a day"),
               QStringLiteral("20 is used"));
        return DEFAULT_TIMEOUT_MS;
    }
    // The fraction of a millisecond is cut off: 2.5 gives 2500, but 0.0004 would give 0, hence the
    // minimum of 1.
    return std::max(1, static_cast<int>(seconds * 1000));
}

// The local server first, then the usable entries of the file; `fileIndex`
// gets, for each, its number in the file (0 for the local server).
QList<ServerEntry> ReadServers(const Reader& r, QList<int>* fileIndex = nullptr) {
    // The result is never empty, so position 0 is a valid fallback for every caller.
    QList<ServerEntry> servers{ClientSettings::LocalServer()};
    if (fileIndex)
        *fileIndex = {0};
    QSettings& store = r.store();
    const QString instead = QStringLiteral("the entry is left out");
    // "size" is read as an ordinary key first, so that it gets the range check and a note. This
    // group must be closed before the array opens, or the array would be looked up as
    // "servers/servers".
    store.beginGroup(SERVERS_KEY);
    // Without "size" no entry is read, even if some are there. With an unusable one the loop tries
    // MAX_SERVERS places and skips the empty ones.
    int count = 0;
    if (store.contains(QStringLiteral("size")))
        count =
            r.Int(QStringLiteral("size"), 0, ClientSettings::MAX_SERVERS,
                  QStringLiteral("the first %1 entries are read").arg(ClientSettings::MAX_SERVERS))
                .value_or(ClientSettings::MAX_SERVERS);
    store.endGroup();
    store.beginReadArray(SERVERS_KEY);
    for (int i = 0; i < count; ++i) {
        // The array index counts from 0 but the file from 1: i = 0 reads "servers/1".
        store.setArrayIndex(i);
        // Fewer entries than "size" says: nothing to read, nothing to note.
        if (store.childKeys().isEmpty())
            continue;
        ServerEntry entry;
        entry.Host = RawText(store.value(QStringLiteral("host"))).trimmed();
        entry.Name = RawText(store.value(QStringLiteral("name"))).trimmed().left(MAX_SERVER_NAME);
        if (entry.Name.isEmpty())
            entry.Name = entry.Host;
        if (!Link::IsServerHost(entry.Host)) {
            r.Note(QStringLiteral("host"), QStringLiteral("does not appear as a valid IP address"),
                   instead);
            continue;
        }
        // The default is only for an entry without a port. A port that is there but unusable drops
        // the entry, so the client doesn't connect to a port nobody entered.
        entry.Port = Link::DEFAULT_PORT;
        if (store.contains(QStringLiteral("port"))) {
            const std::optional<int> port = r.Int(QStringLiteral("port"), 1, 65535, instead);
            if (!port)
                continue;
            entry.Port = static_cast<quint16>(*port);
        }
        // A secure entry read as plain would send its password in clear.
        if (store.contains(QStringLiteral("secure"))) {
            const std::optional<bool> secure = r.Bool(QStringLiteral("secure"), instead);
            if (!secure)
                continue;
            entry.Secure = *secure;
        }
        // Both lists grow together, and only here. With three entries in the file and the second
        // unusable, the servers are local, first and third, and fileIndex is {0, 1, 3}.
        servers.append(entry);
        if (fileIndex)
            fileIndex->append(i + 1);
    }
    // Refused entries use continue, not return, so that this is always reached.
    store.endArray();
    return servers;
}

// The entry in use: "server/current" counts the file's entries from 1, so an
// entry left out never lets a log-in go to its neighbour.
int ReadCurrentServer(const Reader& r, const QList<ServerEntry>& servers,
                      const QList<int>& fileIndex) {
    const QString instead = QStringLiteral("the local server is used");
    const std::optional<int> current =
        r.Int(CURRENT_SERVER_KEY, 0, ClientSettings::MAX_SERVERS, instead);
    if (!current)
        return 0;
    // Looks up the file number and returns its position. With fileIndex {0, 1, 3}, a stored 3
    // gives position 2, while a stored 2 is noted and falls back to 0.
    const auto at = std::find(fileIndex.begin(), fileIndex.end(), *current);
    if (at == fileIndex.end()) {
        r.Note(CURRENT_SERVER_KEY, QStringLiteral("is not a usable entry of the server list"),
               instead);
        return 0;
    }
    Q_ASSERT(servers.size() == fileIndex.size());
    return static_cast<int>(at - fileIndex.begin());
}

} // namespace

ServerEntry ClientSettings::LocalServer() {
    return {QStringLiteral("Local server"), Link::DEFAULT_HOST, Link::DEFAULT_PORT};
}

// An empty text means the entry is usable. The port is 16 bits wide, so 0 is the one value outside
// the range.
QString ClientSettings::ServerProblem(const ServerEntry& entry) {
    if (!Link::IsServerHost(entry.Host))
        return entry.Host + QStringLiteral(" does not appear as a valid IP address!");
    if (entry.Port == 0)
        return QStringLiteral("The port must be a number from 1 to 65535.");
    return {};
}

QString ClientSettings::Website() const {
    // The default replaces a missing key only; a website stored as empty stays empty.
    return store_.value(WEBSITE_KEY, DEFAULT_WEBSITE).toString();
}

CreditsText ClientSettings::Credits() const {
    CreditsText c;
    c.Website = Website();
    c.Owner = store_.value(QStringLiteral("credits/owner"), QStringLiteral("The Tolvar project"))
                  .toString();
    c.Developer =
        store_.value(QStringLiteral("credits/developer"), QStringLiteral("The Tolvar developers"))
            .toString();
    c.OriginalEngineDeveloper = store_
                                    .value(QStringLiteral("credits/originalEngineDeveloper"),
                                           QStringLiteral("The Tolvar engine team"))
                                    .toString();
    return c;
}

namespace {

// A character is known by its name on one server. Hex keeps any name a
// valid key: '/' would open a group, other characters are escaped
// differently by each settings format.
QString HotbarKey(const ServerEntry& server, const QString& character) {
    // Host "a", port 1 and character "b" make "a:1/b", stored as "hotbar/613a312f62". The server's
    // display name is left out, so renaming an entry keeps its hotbars. Changing this composition
    // would orphan the bindings already saved.
    const QString who = server.Host + QLatin1Char(':') + QString::number(server.Port) +
                        QLatin1Char('/') + character;
    return QStringLiteral("hotbar/") + QString::fromLatin1(who.toUtf8().toHex());
}

} // namespace

QString ClientSettings::HotbarBindings(const ServerEntry& server, const QString& character) const {
    return store_.value(HotbarKey(server, character)).toString();
}

void ClientSettings::SetHotbarBindings(const ServerEntry& server, const QString& character,
                                       const QString& bindings) {
    store_.setValue(HotbarKey(server, character), bindings);
}

QString ClientSettings::LastLoginName() const {
    // A name still in the file is not offered while remembering is off.
    if (!RememberName())
        return {};
    return store_.value(LAST_LOGIN_KEY).toString();
}

void ClientSettings::SetLastLoginName(const QString& name) {
    if (RememberName())
        store_.setValue(LAST_LOGIN_KEY, name);
}

bool ClientSettings::RememberName() const {
    return ReadRememberName(Reader(store_, nullptr));
}

void ClientSettings::SetRememberName(bool on) {
    store_.setValue(REMEMBER_KEY, on);
    // Turning it off also erases the name already stored.
    if (!on)
        store_.remove(LAST_LOGIN_KEY);
}

int ClientSettings::Scale() const {
    return ReadScale(Reader(store_, nullptr));
}

// A factor out of range clears the choice, and Scale then returns 0.
void ClientSettings::SetScale(int factor) {
    if (factor >= MIN_SCALE && factor <= MAX_SCALE)
        store_.setValue(SCALE_KEY, factor);
    else
        store_.remove(SCALE_KEY);
}

int ClientSettings::LoginAnswerTimeoutMs() const {
    return ReadTimeoutMs(Reader(store_, nullptr));
}

QList<ServerEntry> ClientSettings::Servers() const {
    return ReadServers(Reader(store_, nullptr));
}

// The position in the list Servers returns, which differs from the number in the file once an
// earlier entry was left out.
int ClientSettings::CurrentServer() const {
    const Reader r(store_, nullptr);
    QList<int> fileIndex;
    const QList<ServerEntry> servers = ReadServers(r, &fileIndex);
    return ReadCurrentServer(r, servers, fileIndex);
}

ServerEntry ClientSettings::CurrentServerEntry() const {
    const Reader r(store_, nullptr);
    QList<int> fileIndex;
    const QList<ServerEntry> servers = ReadServers(r, &fileIndex);
    return servers.at(ReadCurrentServer(r, servers, fileIndex));
}

// Expects the local server at position 0 and doesn't store it; hence the MAX_SERVERS + 1. A list
// of three writes size 2 and the entries "servers/1" and "servers/2". Position and file number are
// then equal, so current can be stored as it is; one outside the list becomes 0.
void ClientSettings::SetServers(const QList<ServerEntry>& servers, int current) {
    // Clears the old array first, or entries beyond the new size would stay in the file.
    store_.remove(SERVERS_KEY);
    const qsizetype count = std::min<qsizetype>(servers.size(), MAX_SERVERS + 1);
    store_.beginWriteArray(SERVERS_KEY, static_cast<int>(std::max<qsizetype>(0, count - 1)));
    for (qsizetype i = 1; i < count; ++i) {
        store_.setArrayIndex(static_cast<int>(i - 1));
        store_.setValue(QStringLiteral("name"), servers[i].Name);
        store_.setValue(QStringLiteral("host"), servers[i].Host);
        store_.setValue(QStringLiteral("port"), servers[i].Port);
        store_.setValue(QStringLiteral("secure"), servers[i].Secure);
    }
    store_.endArray();
    store_.setValue(CURRENT_SERVER_KEY, current > 0 && current < count ? current : 0);
}

namespace {
// One key per host and port; a slash would open a group.
QString FingerprintKey(const QString& host, quint16 port) {
    // The host is lower-cased, so its spelling doesn't split one server's certificate over two
    // keys; the colon is exempt from encoding. "Example.org" with port 7 gives
    // "certificates/example.org:7".
    return CERTIFICATES_KEY + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(
               host.toLower() + QLatin1Char(':') + QString::number(port), ":"));
}
} // namespace

// Empty when nothing is trusted yet. A fingerprint typed into the file as "ab:cd" reads as
// "AB:CD".
QString ClientSettings::TrustedFingerprint(const QString& host, quint16 port) const {
    return RawText(store_.value(FingerprintKey(host, port))).trimmed().toUpper();
}

void ClientSettings::SetTrustedFingerprint(const QString& host, quint16 port,
                                           const QString& fingerprint) {
    store_.setValue(FingerprintKey(host, port), fingerprint);
}

void ClientSettings::ForgetFingerprint(const QString& host, quint16 port) {
    store_.remove(FingerprintKey(host, port));
}

bool ClientSettings::MusicOn() const {
    return ReadMusicOn(Reader(store_, nullptr));
}

void ClientSettings::SetMusicOn(bool on) {
    store_.setValue(MUSIC_ON_KEY, on);
}

int ClientSettings::MusicVolume() const {
    return ReadVolume(Reader(store_, nullptr));
}

void ClientSettings::SetMusicVolume(int percent) {
    // Clamps where ReadVolume refuses: 130 set here is stored as 100, but 130 typed into the file
    // gives the default.
    store_.setValue(VOLUME_KEY, std::clamp(percent, 0, 100));
}

QString ClientSettings::AudioDriver() const {
    return store_.value(QLatin1String(SOUND_DRIVER_KEY)).toString().trimmed();
}

void ClientSettings::SetAudioDriver(const QString& name) {
    // A blank name removes the key, so AudioDriver returns an empty text again.
    if (name.trimmed().isEmpty())
        store_.remove(QLatin1String(SOUND_DRIVER_KEY));
    else
        store_.setValue(QLatin1String(SOUND_DRIVER_KEY), name.trimmed());
}

// The values read are discarded; only the notes matter, and the file is left as it is. A new
// checked setting needs its Read function called here too, or its bad values go unreported.
QStringList ClientSettings::CheckValues() const {
    QStringList notes;
    const Reader r(store_, &notes);
    ReadScale(r);
    ReadRememberName(r);
    ReadMusicOn(r);
    ReadVolume(r);
    ReadTimeoutMs(r);
    QList<int> fileIndex;
    const QList<ServerEntry> servers = ReadServers(r, &fileIndex);
    ReadCurrentServer(r, servers, fileIndex);
    return notes;
}

void ClientSettings::Sync() {
    // ShutdownClient calls this before the exit hook, which may never return, so the write can't
    // be left to the destructor of the QSettings.
    store_.sync();
}

} // namespace tolvar
