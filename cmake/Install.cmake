# Install rules of the Linux program and its Debian package (CPack DEB, dependencies from dpkg-shlibdeps).
include(GNUInstallDirs)

set(KESTRIX_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(KESTRIX_ICON_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/generated)

if(TARGET kestrix)
  install(TARGETS kestrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${KESTRIX_PACKAGING_DIR}/kestrix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 256)
  install(FILES ${KESTRIX_ICON_DIR}/kestrix-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kestrix.png)
endforeach()
# Debian keeps a package's documents under share/doc/<package>, whatever the project's name.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${KESTRIX_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrix developers")
set(CPACK_PACKAGE_CONTACT "The Kestrix developers <team@kestrix.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for Quake 2 bot deathmatches with the Morvanel bot mod")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrix picks a map, the number and skill of the bots, team play or last man standing,\n"
  "viewable weapons and deathmatch flags with frag and time limits, writes the console\n"
  "script kestrix.tmp into the game's baseq2 folder and starts Quake 2 with the bot mod.\n"
  "It also keeps the game location, edits the bot roster and shows the mod's readme.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kestrix_1.1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kestrix.example.org/")
# Shared libraries as dpkg-shlibdeps finds them in the binary; the windows' stand-in font is
# loaded by name at run time, so no tool can see that dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")

include(CPack)
