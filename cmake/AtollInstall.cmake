# `cmake --install` and the Debian packages (CPack, scripts/package).
#
# The usual layout under the prefix:
#   bin/atoll, bin/atoll-server, bin/atoll-tables
#   share/atoll/                      pictures, sounds, design tables (the assets/ folder)
#   share/applications/atoll.desktop, share/metainfo/, share/icons/hicolor/*/apps/
#   share/man/man1, man6, man8
# and, for the server, its settings and systemd unit: /etc/atoll/server.toml and
# /lib/systemd/system/atoll-server.service when the prefix is /usr (as in the
# packages), else etc/ and lib/systemd/system/ under the prefix.
#
# Three components, one package each: `game` (atoll, atoll-tables), `data`
# (share/atoll, for the game and the server alike) and `server`.

include(GNUInstallDirs)
# Installing (and CPack) takes what is built and builds nothing: the packages
# need the programs, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(ATOLL_APPSTREAM_ID invalid.atoll.atoll)
set(ATOLL_PACKAGE_MAINTAINER "atoll developers <atoll@packages.atoll.invalid>"
    CACHE STRING "The Maintainer of the Debian packages")
string(TIMESTAMP ATOLL_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP ATOLL_COPYRIGHT_YEAR "%Y" UTC)
string(TIMESTAMP ATOLL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)

# Programs.
install(TARGETS atoll atoll-tables RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
if(TARGET atoll-server)
  install(TARGETS atoll-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
endif()

# The assets, found by the installed programs beside their bin folder.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/atoll COMPONENT data)

# The desktop's view of the game.
install(FILES ${packaging}/atoll.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
configure_file(${packaging}/atoll.metainfo.xml ${staged}/${ATOLL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${ATOLL_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${packaging}/icons/atoll.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)

# The icon theme's fixed sizes, drawn from the SVG at build time.
set(icon_pngs)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${staged}/icons/${size}x${size}/atoll.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}x${size}
    COMMAND atoll-render-icon ${packaging}/icons/atoll.svg ${size} ${png}
    DEPENDS atoll-render-icon ${packaging}/icons/atoll.svg
    COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()

# Manual pages, compressed as Debian keeps them (gzip -9n: no name, no time,
# so the same page gives the same bytes).
set(man_pages)
foreach(page atoll.6 atoll-tables.1 atoll-server.8)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  configure_file(${packaging}/man/${page} ${staged}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${staged}/man/${page}.gz
    COMMAND gzip -9nf -k ${staged}/man/${page}
    DEPENDS ${staged}/man/${page} COMMENT "Compressing ${page}" VERBATIM)
  list(APPEND man_pages ${staged}/man/${page}.gz)
  if(page STREQUAL "atoll-server.8")
    set(component server)
  else()
    set(component game)
  endif()
  install(FILES ${staged}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()

# Each package's copyright and changelog, where Debian looks for them (the
# packages are native: changelog.gz).
configure_file(${packaging}/debian/copyright.in ${staged}/doc/copyright @ONLY)
set(changelogs)
foreach(pair "game;atoll" "data;atoll-data" "server;atoll-server")
  list(GET pair 0 component)
  list(GET pair 1 ATOLL_PACKAGE)
  set(ATOLL_VERSION ${PROJECT_VERSION})
  set(ATOLL_VERSION_TEXT ${PROJECT_VERSION})
  set(ATOLL_MAINTAINER ${ATOLL_PACKAGE_MAINTAINER})
  configure_file(${packaging}/debian/changelog.in ${staged}/doc/${ATOLL_PACKAGE}/changelog @ONLY)
  add_custom_command(OUTPUT ${staged}/doc/${ATOLL_PACKAGE}/changelog.gz
    COMMAND gzip -9nf -k ${staged}/doc/${ATOLL_PACKAGE}/changelog
    DEPENDS ${staged}/doc/${ATOLL_PACKAGE}/changelog VERBATIM)
  list(APPEND changelogs ${staged}/doc/${ATOLL_PACKAGE}/changelog.gz)
  install(FILES ${staged}/doc/copyright ${staged}/doc/${ATOLL_PACKAGE}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ATOLL_PACKAGE} COMPONENT ${component})
  # What lintian says of a package that is so on purpose, each with its reason.
  if(EXISTS ${packaging}/debian/lintian/${ATOLL_PACKAGE})
    install(FILES ${packaging}/debian/lintian/${ATOLL_PACKAGE}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
  endif()
endforeach()
set(ATOLL_VERSION ${PROJECT_VERSION})
add_custom_target(atoll_packaging_files ALL DEPENDS ${icon_pngs} ${man_pages} ${changelogs})

# The server's settings and unit sit outside the prefix when it is /usr.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(atoll_etc /etc)
    set(atoll_units /lib/systemd/system)
  else()
    set(atoll_etc \"\${CMAKE_INSTALL_PREFIX}/etc\")
    set(atoll_units \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
  endif()
  # file(INSTALL) puts DESTDIR before these itself.
  file(INSTALL DESTINATION \"\${atoll_etc}/atoll\" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES \"${packaging}/server.toml\")
  file(INSTALL DESTINATION \"\${atoll_units}\" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       FILES \"${CMAKE_SOURCE_DIR}/deploy/systemd/atoll-server.service\")
" COMPONENT server)

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME atoll)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "atoll developers")
set(CPACK_PACKAGE_CONTACT ${ATOLL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed under DESTDIR with the real prefix, so the server's /etc and
# /lib/systemd files land in the package and not on the building machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_COMPONENT_GAME_DEPENDS data)
set(CPACK_COMPONENT_SERVER_DEPENDS data)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME atoll)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Texts are drawn with the fonts fontconfig finds, per language.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-liberation2")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk, fonts-liberation2")
set(CPACK_COMPONENT_GAME_DESCRIPTION "casual island-farming game
atoll is a casual island-farming game: plant seeds on the tiles of an
island and collect the food they grow, hatch eggs into animals that make
amber when they are fed, clean up the trash and level tiles and animals up.

The game runs its game server inside itself, so it plays with no set-up;
it can also play against an atoll-server.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME atoll-data)
set(CPACK_DEBIAN_DATA_PACKAGE_SECTION games)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION "pictures, sounds and design tables of atoll
The art, sounds and CSV design tables of the island-farming game atoll,
read by the game and by its server.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME atoll-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  "${packaging}/debian/server/conffiles;${packaging}/debian/server/postinst;${packaging}/debian/server/prerm;${packaging}/debian/server/postrm")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "game server of atoll
The reference game server of the island-farming game atoll: every server
function of the game, the sign-in service and the operator's commands over
HTTP, with its store in SQLite. Runs as the atoll-server service, as the
atoll-server system user, with its settings in /etc/atoll/server.toml and
its data in /var/lib/atoll-server.")

include(CPack)
