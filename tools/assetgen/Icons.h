#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace assetgen {

// The program's icon in the desktop's icon theme: the window icon's gold
// shield with its blue crest, drawn anew at each size rather than scaled.
inline const QString kAppId = QStringLiteral("org.example.Tolvar");
inline const std::vector<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

QImage appIcon(int size);

// Writes <dir>/hicolor/<size>x<size>/apps/<app id>.png for every size.
bool writeIcons(const QString& dir, QString* error);

} // namespace assetgen
