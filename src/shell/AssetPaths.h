#pragma once

#include <QString>

namespace tolvar {

// The full path of a file under the data folder, e.g. "gfx/interface/Menu.bmp".
// Folder and file names are matched without regard to letter case; a name
// that does not exist comes back as written under the folder.
QString FindDataFile(const QString& dataDir, const QString& relativePath);

// Where the client's data (gfx/, music/) and its map cache are when no
// option names them. Run from the build folder, both are the program's
// folder. Installed (a program in bin/ with no gfx/ beside it), the data is
// share/tolvar of the program's own prefix or of the standard data folders,
// and the cache is tolvar/ in the user's cache folder.
struct ProgramFolders {
    QString DataDir;
    QString CacheDir;
};
ProgramFolders DefaultFolders(const QString& programDir);

// The pictures of the shell windows, under gfx/interface/.
inline const QString MENU_PICTURE = QStringLiteral("gfx/interface/Menu.bmp");
inline const QString STATUS_PICTURE = QStringLiteral("gfx/interface/Status.bmp");
inline const QString ICON_PICTURE = QStringLiteral("gfx/interface/Icon.bmp");
inline const QString PANEL_PICTURE = QStringLiteral("gfx/interface/panel.bmp");

} // namespace tolvar
