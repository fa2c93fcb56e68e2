#pragma once

#include <QByteArray>
#include <QString>

namespace tolvar {

// Finds a file directly inside the music folder without regard to letter
// case ("INTRO.MID" for "intro.mid"), preferring an exact match. A name with
// a folder separator is never found. Returns the full path, or an empty
// string.
QString FindMusicFile(const QString& folder, const QString& fileName);

// The largest music file read; anything bigger is not a piece of music.
inline constexpr qint64 MAX_MUSIC_FILE_SIZE = 16 * 1024 * 1024;

// Reads a whole music file; false when it cannot be read or is too big.
bool ReadMusicFile(const QString& path, QByteArray& data);

} // namespace tolvar
