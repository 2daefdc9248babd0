# The Debian package: `cmake --build build --target package` (make package)
# writes parlino_<version>_<arch>.deb into the build folder, holding what
# dist/CMakeLists.txt installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parlino)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Parlino developers")
set(CPACK_PACKAGE_CONTACT "The Parlino developers <dev@parlino.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chat system for a local network")
# The extended description as dpkg shows it: lines of at most 80 columns,
# "." for an empty one.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Parlino is a chat system for a local network: parlino, the client each"
    "user runs; parlino-server, a many-user server with a window; and"
    "parlino-serverd, the same server without a window. Users chat peer to"
    "peer or through a server, take nicknames, send private messages and"
    "wake-up calls, become operators who kick and ban, send each other files,"
    "play tic-tac-toe and find servers on their network."
    "."
    "The package ships a systemd unit for parlino-serverd,"
    "parlino-server.service, disabled.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Release binaries: the debugging symbols stay in the build tree.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages, found by dpkg-shlibdeps. The Qt plugins that the
# programs load at run time (xcb, SVG icons, sound) ship in those same
# library packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
