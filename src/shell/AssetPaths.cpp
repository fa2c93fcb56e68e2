/*
 * Finds names under the data folder by walking the disk one path segment at a time, and chooses
 * the data and cache folders by probing the disk around the program and then the standard
 * locations.
 */
#include "AssetPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tolvar {

QString FindDataFile(const QString& dataDir, const QString& relativePath) {
    const QStringList parts = QString(relativePath)
                                  .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = dataDir;
    for (const QString& part : parts) {
        // An exact match saves listing the folder and wins over a name that differs only in case.
        const QString exact = QDir(current).filePath(part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
            return e.compare(part, Qt::CaseInsensitive) == 0;
        });
        // A missing segment is kept as written; the folder it names then lists as empty, so the
        // later segments are appended unchanged too.
        current = QDir(current).filePath(match != entries.end() ? *match : part);
    }
    return current;
}

ProgramFolders DefaultFolders(const QString& programDir) {
    const ProgramFolders beside{programDir, programDir};
    const QDir dir(programDir);
    if (programDir.isEmpty() || dir.exists(QStringLiteral("gfx")) ||
        dir.dirName() != QLatin1String("bin"))
        return beside;
    // The program's own prefix first: its data matches its version.
    QStringList candidates{QDir::cleanPath(dir.filePath(QStringLiteral("../share/tolvar")))};
    candidates << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                            QStringLiteral("tolvar"),
                                            QStandardPaths::LocateDirectory);
    for (const QString& data : candidates) {
        // The manifest must be there, so a bare tolvar folder does not hide a complete one later
        // in the list.
        if (QFileInfo(QDir(data).filePath(QStringLiteral("gfx/manifest.json"))).isFile()) {
            return {data,
                    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                        .filePath(QStringLiteral("tolvar"))};
        }
    }
    return beside;
}

} // namespace tolvar
