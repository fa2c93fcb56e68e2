#include "ServerFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tolvar::server {

ServerFolders defaultServerFolders(const QString& programDir) {
    const QDir dir(programDir);
    const ServerFolders beside{programDir, dir.filePath(QStringLiteral("server-data"))};
    if (programDir.isEmpty() || dir.exists(QStringLiteral("gfx")) ||
        dir.dirName() != QLatin1String("bin"))
        return beside;
    // The program's own prefix first: its assets match its version.
    QStringList candidates{QDir::cleanPath(dir.filePath(QStringLiteral("../share/tolvar")))};
    candidates << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                            QStringLiteral("tolvar"),
                                            QStandardPaths::LocateDirectory);
    // The assets may be missing (the server then names no tiles); the data
    // must go where the user may write.
    QString assets = candidates.first();
    for (const QString& candidate : std::as_const(candidates)) {
        if (QFileInfo(QDir(candidate).filePath(QStringLiteral("gfx/manifest.json"))).isFile()) {
            assets = candidate;
            break;
        }
    }
    return {assets, QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                        .filePath(QStringLiteral("tolvar-server"))};
}

} // namespace tolvar::server
