/*
 * Reads the text that names a database into a DatabaseUrl, and writes one back as a URL or as a
 * list of driver options. A PostgreSQL URL is cut at its delimiters first and percent-decoded part
 * by part afterwards, so an encoded delimiter stays part of its value. Options in the query are
 * applied last and override what stood before the slash. The writing side relies on the limits the
 * parser puts on option keys and values.
 */
#include "DatabaseUrl.h"

#include <QRegularExpression>
#include <QUrl>

namespace tolvar::server {

namespace {

QString decode(const QString& part) {
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// Escapes delimiters as well, so a database called a/b is written a%2Fb and is not cut at its
// slash when read again.
QString encode(const QString& part) {
    return QString::fromUtf8(QUrl::toPercentEncoding(part));
}

const QString masked = QStringLiteral("***");

} // namespace

// Fills a local result and copies it to *url only on success, so a refused text leaves the
// caller's value as it was.
bool parseDatabaseUrl(const QString& input, DatabaseUrl* url, QString* error) {
    const QString text = input.trimmed();
    DatabaseUrl result;
    // Neither SQLite branch sets the backend: both rely on a new DatabaseUrl being SQLite with an
    // empty path.
    if (text.isEmpty() || text == QLatin1String("sqlite")) {
        *url = result;
        return true;
    }
    if (text.startsWith(QLatin1String("sqlite:"))) {
        // The 7 is the length of "sqlite:". The path is taken as written, without
        // percent-decoding, and text() writes it back the same way.
        result.path = text.mid(7);
        if (result.path.isEmpty()) {
            *error = QStringLiteral("sqlite: needs a file, for example sqlite:/var/lib/tolvar/"
                                    "tolvar.db");
            return false;
        }
        *url = result;
        return true;
    }
    QString rest;
    for (const char* scheme : {"postgresql://", "postgres://"})
        if (text.startsWith(QLatin1String(scheme)))
            rest = text.mid(qsizetype(qstrlen(scheme)));
    if (rest.isNull()) {
        *error = QStringLiteral("\"%1\" is neither sqlite, sqlite:FILE nor "
                                "postgresql://USER@HOST:PORT/NAME")
                     .arg(text);
        return false;
    }
    result.backend = DatabaseUrl::Backend::Postgres;
    // The first slash ends the authority, so a slash in a user or password has to be written %2F.
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0) {
        *error = QStringLiteral("a PostgreSQL URL names its database: postgresql://USER@HOST/NAME");
        return false;
    }
    QString authority = rest.left(slash);
    QString path = rest.mid(slash + 1);
    const qsizetype question = path.indexOf(u'?');
    const QString query = question < 0 ? QString() : path.mid(question + 1);
    if (question >= 0)
        path.truncate(question);
    result.name = decode(path);
    if (result.name.isEmpty()) {
        *error = QStringLiteral("a PostgreSQL URL names its database: postgresql://USER@HOST/NAME");
        return false;
    }

    // The last @ divides user info from host, and the first colon divides user from password:
    // u:a:b@c@db gives user u, password a:b@c and host db.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(u':');
        result.user = decode(colon < 0 ? userInfo : userInfo.left(colon));
        if (colon >= 0)
            result.password = decode(userInfo.mid(colon + 1));
    }
    QString hostText = authority;
    QString portText;
    // The colons inside an IPv6 address must not be taken for the port's. [::1]:5433 has its
    // bracket at index 4, so the host is the three characters ::1 and the port text is 5433.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0) {
            *error = QStringLiteral("an IPv6 host needs its closing ]");
            return false;
        }
        hostText = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (after.startsWith(u':'))
            portText = after.mid(1);
        else if (!after.isEmpty()) {
            *error = QStringLiteral("\"%1\" is not HOST:PORT").arg(authority);
            return false;
        }
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        hostText = authority.left(colon);
        portText = authority.mid(colon + 1);
    }
    result.host = decode(hostText);
    // A host without a port, or with a bare colon as in "db:", keeps the port DatabaseUrl starts
    // with.
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            *error = QStringLiteral("\"%1\" is not a port").arg(portText);
            return false;
        }
        result.port = int(port);
    }

    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        // Without an equals sign the index is -1, for which left() returns the whole pair: the key
        // stands with an empty value.
        const QString key = decode(pair.left(equals));
        const QString value = equals < 0 ? QString() : decode(pair.mid(equals + 1));
        // connectOptions() joins the pairs unquoted with semicolons, so a semicolon in a value
        // would start another option. The test also applies to host, user and password given in
        // the query.
        if (key.isEmpty() || value.contains(u';') || value.contains(u' ') ||
            !key.contains(QRegularExpression(QStringLiteral("^[a-z_]+$")))) {
            *error = QStringLiteral("\"%1\" is not a KEY=VALUE option").arg(pair);
            return false;
        }
        if (key == QLatin1String("host"))
            result.host = value;
        else if (key == QLatin1String("port")) {
            bool ok = false;
            result.port = value.toInt(&ok);
            if (!ok || result.port <= 0 || result.port > 65535) {
                *error = QStringLiteral("\"%1\" is not a port").arg(value);
                return false;
            }
        } else if (key == QLatin1String("user"))
            result.user = value;
        else if (key == QLatin1String("password"))
            result.password = value;
        else if (key == QLatin1String("dbname"))
            result.name = value;
        else
            result.options.append({key, value});
    }
    *url = result;
    return true;
}

// With withPassword false the password shows as the mask. One given as ?password= is masked too,
// since the parser put it in the password field and not among the options.
QString DatabaseUrl::text(bool withPassword) const {
    if (backend == Backend::Sqlite)
        return path.isEmpty() ? QStringLiteral("sqlite") : QStringLiteral("sqlite:") + path;
    QString out = QStringLiteral("postgresql://");
    if (!user.isEmpty() || !password.isEmpty()) {
        out += encode(user);
        if (!password.isEmpty())
            out += u':' + (withPassword ? encode(password) : masked);
        out += u'@';
    }
    // A host with a colon gets its brackets back, so that its colons are not read as the start of
    // a port.
    out += host.contains(u':') ? u'[' + host + u']' : encode(host);
    if (port > 0)
        out += u':' + QString::number(port);
    out += u'/' + encode(name);
    // Keys need no encoding, as the parser admits only lower-case letters and underscores.
    QStringList query;
    for (const auto& [key, value] : options)
        query << key + u'=' + encode(value);
    if (!query.isEmpty())
        out += u'?' + query.join(u'&');
    return out;
}

// Gives the decoded values, such as sslmode=require;connect_timeout=5. Host, port, user, password
// and name are not among them.
QString DatabaseUrl::connectOptions() const {
    QStringList list;
    for (const auto& [key, value] : options)
        list << key + u'=' + value;
    return list.join(u';');
}

} // namespace tolvar::server
