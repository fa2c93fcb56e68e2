#include "AssetPaths.h"

#include <QDir>
#include <QFileInfo>

namespace tolvar {

QString FindDataFile(const QString& dataDir, const QString& relativePath) {
    const QStringList parts = QString(relativePath)
                                  .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = dataDir;
    for (const QString& part : parts) {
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
        current = QDir(current).filePath(match != entries.end() ? *match : part);
    }
    return current;
}

} // namespace tolvar
