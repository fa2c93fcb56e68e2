/*
 * Turns an INI file into server settings and prints them back in the same form. One table of
 * groups pairs each key with a function that reads text into the config and one that prints it;
 * both directions walk that table, so a row added there is loaded, printed and recognised at once.
 * Loading checks the file, then hands each value present to its reader; a refused value or an
 * unknown key becomes a note and loading goes on. Game rules go through their own loader and
 * printer. The address and TLS port parsers also serve the command line.
 */
#include "ServerConfig.h"

#include <QFileInfo>
#include <QSet>

#include <functional>

namespace tolvar::server {

namespace {

// One setting: its INI key, how to read it into the config and how to
// print it back.
struct Setting {
    // The name within its group; readServerConfig joins the two, as in "limits/chat_burst".
    QString key;
    // Returns false for text it refuses, which readServerConfig turns into a note.
    std::function<bool(ServerConfig&, const QString&)> read;
    std::function<QString(const ServerConfig&)> print;
    bool secret = false; // a value not to repeat in a note: it may hold a password
};

// Parses wider than int and then checks the range, so "3000000000" is read in full and refused by
// high instead of being cut down by the cast. Both bounds are inclusive. out is written only on
// success, which lets the caller's earlier value stand.
bool readInt(const QString& text, int low, int high, int* out) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    *out = int(v);
    return true;
}

bool readDouble(const QString& text, double low, double high, double* out) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v < low || v > high)
        return false;
    *out = v;
    return true;
}

// Case and surrounding blanks do not matter: " Yes " gives true. Any other word is refused and
// leaves out as it was, rather than counting as false.
bool readBool(const QString& text, bool* out) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1") ||
        t == QLatin1String("on"))
        *out = true;
    else if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("0") ||
             t == QLatin1String("off"))
        *out = false;
    else
        return false;
    return true;
}

// field is a pointer to member: the table row names the limit, and the lambdas apply it to
// whichever config they are handed. They capture by copy because they live on in the static table
// after this call has returned.
Setting intSetting(const QString& key, int ServerLimits::*field, int low, int high) {
    return {key,
            [=](ServerConfig& c, const QString& v) {
                return readInt(v, low, high, &(c.options.limits.*field));
            },
            [=](const ServerConfig& c) { return QString::number(c.options.limits.*field); }};
}

// The same for limits held as double, the rates per second, where 0.5 means one every two seconds.
Setting doubleSetting(const QString& key, double ServerLimits::*field, double low, double high) {
    return {key,
            [=](ServerConfig& c, const QString& v) {
                return readDouble(v, low, high, &(c.options.limits.*field));
            },
            [=](const ServerConfig& c) { return QString::number(c.options.limits.*field); }};
}

Setting pathSetting(const QString& key, QString ServerOptions::*field) {
    return {key,
            [=](ServerConfig& c, const QString& v) {
                // A blank path is refused, so a bare "data =" keeps the folder chosen before
                // instead of clearing it.
                if (v.trimmed().isEmpty())
                    return false;
                c.options.*field = v.trimmed();
                return true;
            },
            [=](const ServerConfig& c) { return c.options.*field; }};
}

// A file name that may be left empty.
Setting fileSetting(const QString& key, QString ServerOptions::*field) {
    return {key,
            [=](ServerConfig& c, const QString& v) {
                c.options.*field = v.trimmed();
                return true;
            },
            [=](const ServerConfig& c) { return c.options.*field; }};
}

// The groups and their settings, in the order --print-config shows them.
const QList<std::pair<QString, QList<Setting>>>& groups() {
    // Built on the first call and kept, as the rows hold no config of their own. The order also
    // decides the order of the notes about refused values.
    static const QList<std::pair<QString, QList<Setting>>> all = {
        {QStringLiteral("server"),
         {
             {QStringLiteral("listen"),
              [](ServerConfig& c, const QString& v) {
                  // Host and port form one setting: parseListenAddress changes both or neither.
                  return parseListenAddress(v.trimmed(), &c.options.host, &c.options.port);
              },
              [](const ServerConfig& c) {
                  return listenAddressText(c.options.host, c.options.port);
              }},
             {QStringLiteral("plain"),
              [](ServerConfig& c, const QString& v) { return readBool(v, &c.options.plain); },
              [](const ServerConfig& c) {
                  return c.options.plain ? QStringLiteral("true") : QStringLiteral("false");
              }},
             {QStringLiteral("tls_port"),
              [](ServerConfig& c, const QString& v) { return readTlsPort(v, &c.options.tlsPort); },
              [](const ServerConfig& c) { return QString::number(c.options.tlsPort.value_or(0)); }},
             fileSetting(QStringLiteral("tls_certificate"), &ServerOptions::tlsCertificate),
             fileSetting(QStringLiteral("tls_key"), &ServerOptions::tlsKey),
             pathSetting(QStringLiteral("data"), &ServerOptions::dataDir),
             pathSetting(QStringLiteral("assets"), &ServerOptions::assetsDir),
             {QStringLiteral("database"),
              [](ServerConfig& c, const QString& v) {
                  // The parser's own message is dropped here; the note made by readServerConfig
                  // takes its place.
                  QString error;
                  return parseDatabaseUrl(v, &c.options.database, &error);
              },
              [](const ServerConfig& c) { return c.options.database.text(); }, true},
             {QStringLiteral("password_rounds"),
              [](ServerConfig& c, const QString& v) {
                  return readInt(v, 1000, 100000000, &c.options.passwordIterations);
              },
              [](const ServerConfig& c) { return QString::number(c.options.passwordIterations); }},
             {QStringLiteral("door_open_ms"),
              [](ServerConfig& c, const QString& v) {
                  return readInt(v, 100, 3600000, &c.options.doorOpenMs);
              },
              [](const ServerConfig& c) { return QString::number(c.options.doorOpenMs); }},
         }},
        {QStringLiteral("limits"),
         {
             intSetting(QStringLiteral("max_connections"), &ServerLimits::maxConnections, 1,
                        100000),
             intSetting(QStringLiteral("connections_per_address"),
                        &ServerLimits::connectionsPerAddress, 1, 100000),
             intSetting(QStringLiteral("login_attempts_per_minute"),
                        &ServerLimits::loginAttemptsPerMinute, 1, 1000000),
             intSetting(QStringLiteral("login_timeout_ms"), &ServerLimits::loginTimeoutMs, 0,
                        3600000),
             intSetting(QStringLiteral("digest_threads"), &ServerLimits::digestThreads, 0, 1024),
             intSetting(QStringLiteral("digest_queue"), &ServerLimits::digestQueue, 1, 100000),
             doubleSetting(QStringLiteral("requests_per_second"), &ServerLimits::requestsPerSecond,
                           0.01, 100000),
             intSetting(QStringLiteral("request_burst"), &ServerLimits::requestBurst, 1, 100000),
             doubleSetting(QStringLiteral("chat_per_second"), &ServerLimits::chatPerSecond, 0.01,
                           100000),
             intSetting(QStringLiteral("chat_burst"), &ServerLimits::chatBurst, 1, 100000),
             intSetting(QStringLiteral("flood_kick_after"), &ServerLimits::floodKickAfter, 1,
                        1000000),
             intSetting(QStringLiteral("output_flush_ms"), &ServerLimits::outputFlushMs, 0, 1000),
             intSetting(QStringLiteral("database_lock_wait_ms"), &ServerLimits::databaseLockWaitMs,
                        1, 60000),
             intSetting(QStringLiteral("database_statement_ms"), &ServerLimits::databaseStatementMs,
                        10, 600000),
             intSetting(QStringLiteral("account_failures_before_lock"),
                        &ServerLimits::accountFailuresBeforeLock, 1, 1000),
             intSetting(QStringLiteral("account_lock_ms"), &ServerLimits::accountLockMs, 1,
                        86400000),
             intSetting(QStringLiteral("account_lock_max_ms"), &ServerLimits::accountLockMaxMs, 1,
                        86400000),
         }},
        {QStringLiteral("log"),
         {
             {QStringLiteral("level"),
              [](ServerConfig& c, const QString& v) {
                  // Checked and stored in lower case, because validLogLevel and setLogLevel
                  // compare exactly: "Warning" is kept as "warning".
                  if (!validLogLevel(v.trimmed().toLower()))
                      return false;
                  c.logLevel = v.trimmed().toLower();
                  return true;
              },
              [](const ServerConfig& c) { return c.logLevel; }},
             {QStringLiteral("file"),
              [](ServerConfig& c, const QString& v) {
                  c.logFile = v.trimmed();
                  return true;
              },
              [](const ServerConfig& c) { return c.logFile; }},
             {QStringLiteral("chat_words"),
              [](ServerConfig& c, const QString& v) { return readBool(v, &c.options.logChat); },
              [](const ServerConfig& c) {
                  return c.options.logChat ? QStringLiteral("true") : QStringLiteral("false");
              }},
         }},
    };
    return all;
}

// QSettings hands a value with a comma back as a list.
QString text(const QVariant& v) {
    // The value a,b arrives as two entries and is joined to "a,b" again; toString() on such a list
    // would give an empty string.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
}

} // namespace

// Stores 0 as no port at all, so the "any free port" meaning that ServerOptions gives to a stored
// 0 cannot be reached through this function. The setting prints a missing port as 0, which reads
// back as none.
bool readTlsPort(const QString& text, std::optional<quint16>* port) {
    int value = 0;
    if (!readInt(text, 0, 65535, &value))
        return false;
    *port = value == 0 ? std::nullopt : std::optional<quint16>(quint16(value));
    return true;
}

// Both outputs are written at the very end, once host and port have each been accepted, so a
// refused text changes neither. Host names other than "localhost" are not looked up and are
// refused.
bool parseListenAddress(const QString& text, QHostAddress* host, quint16* port) {
    // The last colon separates the port, since an IPv6 address has colons of its own: "[::1]:9409"
    // splits into "[::1]" and "9409". A text with no colon, or with nothing before it, is refused.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    // QHostAddress takes an IPv6 address without brackets, so "[::1]" becomes "::1".
    QString hostText = text.left(colon);
    if (hostText.startsWith(u'[') && hostText.endsWith(u']'))
        hostText = hostText.mid(1, hostText.size() - 2);
    QHostAddress address;
    if (hostText == QLatin1String("localhost"))
        address = QHostAddress::LocalHost;
    else if (!address.setAddress(hostText))
        return false;
    bool ok = false;
    // A missing port fails here, as an empty text is no number. Port 0 passes and means any free
    // port.
    const uint value = text.mid(colon + 1).toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *host = address;
    *port = quint16(value);
    return true;
}

// Puts an IPv6 address in brackets, so that the result, "[::1]:9409" for example, can be split
// again by parseListenAddress.
QString listenAddressText(const QHostAddress& host, quint16 port) {
    const QString h = host.protocol() == QAbstractSocket::IPv6Protocol
                          ? u'[' + host.toString() + u']'
                          : host.toString();
    return h + u':' + QString::number(port);
}

// The comparison is exact, so callers lower the case first.
bool validLogLevel(const QString& level) {
    static const QSet<QString> levels = {QStringLiteral("debug"), QStringLiteral("info"),
                                         QStringLiteral("warning"), QStringLiteral("error")};
    return levels.contains(level);
}

// Settings absent from the file keep what config already holds, which is how the defaults set by
// the caller survive.
void readServerConfig(const QSettings& ini, ServerConfig* config, QStringList* notes) {
    QSet<QString> known;
    for (const auto& [group, settings] : groups()) {
        for (const Setting& s : settings) {
            const QString key = group + u'/' + s.key;
            // Recorded before the check for presence, so the set ends up holding the whole table
            // and not just what this file contains.
            known.insert(key);
            if (!ini.contains(key))
                continue;
            const QString value = text(ini.value(key));
            // readInt, readDouble and readBool leave the config alone when they refuse, so
            // printing it afterwards shows the value still in force.
            if (!s.read(*config, value))
                notes->append(
                    QStringLiteral("%1: \"%2\" is not a valid value; keeping %3")
                        .arg(key, s.secret ? QStringLiteral("...") : value, s.print(*config)));
        }
    }
    // Game-rule settings are read by their own loader from the "rules" group.
    loadGameRules(ini, &config->rules, notes);
    // allKeys gives full names with their group, the same form as in known, so a misspelt
    // "limits/chat_brust" is reported here instead of being passed over in silence.
    for (const QString& key : ini.allKeys())
        if (!known.contains(key) && !key.startsWith(QLatin1String("rules/")))
            notes->append(QStringLiteral("%1: not a setting of this server; ignored").arg(key));
}

bool loadServerConfig(const QString& path, ServerConfig* config, QStringList* notes,
                      QString* error) {
    const QFileInfo info(path);
    // Checked by hand because QSettings treats a file that does not exist as an empty one and
    // reports no error. Config is still untouched on both failing paths.
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("cannot read the configuration file %1").arg(path);
        return false;
    }
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        *error = QStringLiteral("the configuration file %1 is not a valid INI file").arg(path);
        return false;
    }
    readServerConfig(ini, config, notes);
    return true;
}

// Walks the same table as the reader, so what is printed uses the same groups and keys. The game
// rules come last, after a blank line.
QString printServerConfig(const ServerConfig& config) {
    QString out;
    for (const auto& [group, settings] : groups()) {
        // Nothing precedes the first group; later ones are set apart by a blank line.
        if (!out.isEmpty())
            out += u'\n';
        out += u'[' + group + QStringLiteral("]\n");
        for (const Setting& s : settings)
            out += s.key + QStringLiteral(" = ") + s.print(config) + u'\n';
    }
    return out + u'\n' + printGameRules(config.rules);
}

} // namespace tolvar::server
