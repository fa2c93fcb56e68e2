# Installation: the programs in bin/, the client's socket module in
# lib/tolvar/, the generated art and music in
# share/tolvar/ (the installed client finds them there), the desktop entry,
# the icons drawn by the asset generator, the AppStream metadata and the
# server's systemd unit; and a
# .deb of the same (cmake --build build --target package).
include(GNUInstallDirs)
set(TOLVAR_APP_ID org.example.Tolvar)

set(icons_dir ${CMAKE_BINARY_DIR}/icons)
set(icons_stamp ${icons_dir}/icons.stamp)
add_custom_command(
  OUTPUT ${icons_stamp}
  COMMAND $<TARGET_FILE:tolvar-assetgen> --icons ${icons_dir}
  COMMAND ${CMAKE_COMMAND} -E touch ${icons_stamp}
  DEPENDS tolvar-assetgen
  COMMENT "Drawing the program's icons in ${icons_dir}"
  VERBATIM)
add_custom_target(tolvar_icons ALL DEPENDS ${icons_stamp})

install(TARGETS tolvar tolvar-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The client finds its socket module at this path from bin/.
install(TARGETS tolvar-link LIBRARY DESTINATION lib/tolvar)
install(DIRECTORY ${TOLVAR_PROGRAM_DIR}/gfx ${TOLVAR_PROGRAM_DIR}/music
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvar)
install(DIRECTORY ${icons_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES packaging/${TOLVAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${TOLVAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The server's systemd unit in lib/systemd/system/ (for /usr and /usr/local,
# a folder systemd reads). The packaged file names /usr/bin and
# /usr/share/tolvar; the installed one names the programs and the art of the
# prefix it is installed to, known only at install time (cmake --install
# --prefix).
install(CODE "
  file(READ \"${CMAKE_SOURCE_DIR}/packaging/tolvar-server.service\" unit)
  string(REPLACE \"/usr/bin/tolvar-server\"
    \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tolvar-server\" unit \"\${unit}\")
  string(REPLACE \"/usr/share/tolvar\"
    \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/tolvar\" unit \"\${unit}\")
  # Staged in a folder of the prefix's own: installs to several prefixes at
  # once (the install tests run in parallel) must not write one file.
  string(MD5 stage \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(WRITE \"${CMAKE_BINARY_DIR}/unit/\${stage}/tolvar-server.service\" \"\${unit}\")
  file(INSTALL \"${CMAKE_BINARY_DIR}/unit/\${stage}/tolvar-server.service\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvar)
set(CPACK_PACKAGE_VENDOR "The Tolvar developers")
set(CPACK_PACKAGE_CONTACT "The Tolvar developers <tolvar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-based online role-playing game, with a local server")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tolvar.example.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries from the programs' own links; what they open at run time
# (the sound font, the overlay font, the SQLite driver, the offscreen and
# desktop platform plugins) by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "timgm6mb-soundfont, xfonts-terminus | fonts-dejavu-core, libqt6sql6-sqlite, qt6-qpa-plugins")
# The server's PostgreSQL driver, and the tools of docs/server.md's backups.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql, sqlite3, postgresql-client")
include(CPack)
