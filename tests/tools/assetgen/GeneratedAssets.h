#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>

// Runs the generator once per test binary into a temporary folder and hands
// out what it wrote.
namespace generated {

QString generatorPath();
// docs/asset-manifest.md in the source tree.
QString manifestDocPath();
// Folder holding gfx/ and music/ of the first run.
QString outDir();
// Folder of a second, independent run (for the byte-for-byte comparison).
QString secondOutDir();

QJsonObject manifest();
QImage image(const QString& relativeToGfx);
QByteArray bytes(const QString& relativeToOut);
// The generator's exit code and output for a command line.
int run(const QStringList& args, QString* output = nullptr);

// Black: previews that copy the mask colour show a clean black background.
inline constexpr unsigned kKey = 0xFF000000u;

} // namespace generated
