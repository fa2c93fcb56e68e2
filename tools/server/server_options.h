#pragma once

#include <QHostAddress>
#include <QString>

namespace tolvar::server {

inline constexpr quint16 DEFAULT_PORT = 9409;
inline constexpr int DEFAULT_PASSWORD_ITERATIONS = 100000;

struct ServerOptions {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = DEFAULT_PORT; // 0: any free port (tests)
    QString dataDir;             // database and maps
    QString assetsDir;           // the folder holding gfx/manifest.json
    int passwordIterations = DEFAULT_PASSWORD_ITERATIONS;
    int doorOpenMs = 10000; // how long an unlocked key door stays open
    // Revision of the maps of a newly built world; 0 picks one from the
    // clock, so a client's cached maps of an earlier world never pass for
    // current ones.
    int firstMapRevision = 0;
};

} // namespace tolvar::server
