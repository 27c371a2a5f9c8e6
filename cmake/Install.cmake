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
install(FILES ${KESTRIX_PACKAGING_DIR}/org.example.kestrix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian keeps a package's documents under share/doc/<package>, whatever the project's name. The
# user's documentation is the manual page; README.md is the developers' and stays in the tree.
install(FILES ${KESTRIX_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrix)
# The manual page and the changelog go compressed, with no name or time in the gzip header, so
# that the same sources give the same package; made at install time, from the sources as they are.
find_program(KESTRIX_GZIP gzip REQUIRED)
set(kestrix_compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed)
foreach(file kestrix.1 changelog)
  install(CODE "file(MAKE_DIRECTORY \"${kestrix_compressed}\")
    execute_process(COMMAND \"${KESTRIX_GZIP}\" -9nc \"${KESTRIX_PACKAGING_DIR}/${file}\"
                    OUTPUT_FILE \"${kestrix_compressed}/${file}.gz\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
install(FILES ${kestrix_compressed}/kestrix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${kestrix_compressed}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrix developers")
set(CPACK_PACKAGE_CONTACT "The Kestrix developers <team@kestrix.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for Quake 2 bot deathmatches with the Morvanel bot mod")
# Debian's extended description: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrix picks a map, the number and skill of the bots, team play or last\n"
  "man standing, viewable weapons and deathmatch flags with frag and time\n"
  "limits, writes the console script kestrix.tmp into the game's baseq2\n"
  "folder and starts Quake 2 with the bot mod. It also keeps the game\n"
  "location, edits the bot roster and shows the mod's readme.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kestrix_1.1_amd64.deb
# Not "games": that section wants its programs in /usr/games with section 6 manual pages, and
# the launcher is a desktop program that starts a game rather than a game of its own.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# No Homepage: the project has no web page yet, and a dead address is worse than none.
# Shared libraries as dpkg-shlibdeps finds them in the binary; the windows' stand-in font is
# loaded by name at run time, so no tool can see that dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")

include(CPack)
