#include "MusicFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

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
    const qint64 size = file.size();
    if (size > MAX_MUSIC_FILE_SIZE)
        return false;
    // Sized to the file: read(max) would reserve the whole limit and keep it
    // for as long as the piece plays. A file that grows meanwhile is cut at
    // the size it had; one that shrinks fails the read.
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (file.read(bytes.data(), size) != size)
        return false;
    data = std::move(bytes);
    return true;
}

} // namespace tolvar
