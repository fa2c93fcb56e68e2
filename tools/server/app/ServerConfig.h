#pragma once

#include "ServerOptions.h"
#include "rules/GameRules.h"

#include <QSettings>
#include <QStringList>

namespace tolvar::server {

// Everything an operator sets: the server's options and how it logs.
struct ServerConfig {
    // The program's defaults, which open the TLS port too.
    ServerOptions options = [] {
        ServerOptions o;
        o.tlsPort = DEFAULT_TLS_PORT;
        return o;
    }();
    QString logFile;                           // empty: standard error
    QString logLevel = QStringLiteral("info"); // debug, info, warning or error
    GameRules rules;                           // the "rules" group
};

// Reads an INI file over the values already in config. A value that is not
// valid keeps the one before and adds a note, as does a key the server does
// not know; false only when the file cannot be read at all.
bool loadServerConfig(const QString& path, ServerConfig* config, QStringList* notes,
                      QString* error);
// Reads the groups of an open INI file (the part of loading tests can feed).
void readServerConfig(const QSettings& ini, ServerConfig* config, QStringList* notes);
// The effective values, as an INI file that loadServerConfig reads back.
QString printServerConfig(const ServerConfig& config);

// "HOST:PORT", where HOST may be "localhost" or an IPv4 or IPv6 address.
bool parseListenAddress(const QString& text, QHostAddress* host, quint16* port);
QString listenAddressText(const QHostAddress& host, quint16 port);
// A TLS port, 1 to 65535, or 0 for none.
bool readTlsPort(const QString& text, std::optional<quint16>* port);
bool validLogLevel(const QString& level);

} // namespace tolvar::server
