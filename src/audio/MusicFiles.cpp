#include "MusicFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tolvar {

QString FindMusicFile(const QString& folder, const QString& fileName) {
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String("..") ||
        fileName == QLatin1String("."))
        return {};
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(fileName));
    if (exact.isFile())
        return exact.filePath();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

bool ReadMusicFile(const QString& path, QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > MAX_MUSIC_FILE_SIZE)
        return false;
    data = file.read(MAX_MUSIC_FILE_SIZE + 1);
    return data.size() <= MAX_MUSIC_FILE_SIZE && file.error() == QFileDevice::NoError;
}

} // namespace tolvar
