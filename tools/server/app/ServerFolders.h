#pragma once

#include <QString>

namespace tolvar::server {

// Where the server's assets and data are when no option names them. Run
// from the build folder (gfx/ beside the program), both are beside it: the
// assets are the program's folder and the data its server-data/. Installed
// (a program in bin/ with no gfx/ beside it), the assets are share/tolvar
// of the program's own prefix or of the standard data folders (the first
// holding gfx/manifest.json, else the prefix's), and the data
// is tolvar-server/ in the user's data folder (~/.local/share).
struct ServerFolders {
    QString assetsDir;
    QString dataDir;
};
ServerFolders defaultServerFolders(const QString& programDir);

} // namespace tolvar::server
