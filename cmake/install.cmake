# Installing the game: `cmake --install build/release --prefix DIR` gives DIR/bin/parkline and
# DIR/bin/parkline-sim with DIR/share/parkline/{assets,fonts}; the programs find those beside them
# (platform/data_dir.h), so the prefix can be anywhere and moved as a whole. `cpack -G DEB` in the build
# dir packs the same tree as a Debian package (see the README).
include(GNUInstallDirs)

install(TARGETS parkline-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/parkline/assets)

if(TARGET parkline)
  install(TARGETS parkline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The interface font travels with the game, so an install does not depend on where a system keeps fonts.
  set(PARKLINE_SYSTEM_FONT_DIR /usr/share/fonts/truetype/dejavu)
  install(FILES ${PARKLINE_SYSTEM_FONT_DIR}/DejaVuSans.ttf ${PARKLINE_SYSTEM_FONT_DIR}/DejaVuSans-Bold.ttf
          DESTINATION ${CMAKE_INSTALL_DATADIR}/parkline/fonts)
  install(FILES ${CMAKE_SOURCE_DIR}/app/parkline/parkline.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

# The Debian package: the programs, the content and the font, depending on the shared libraries the
# programs link (found by dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME parkline)
set(CPACK_PACKAGE_VENDOR "Parkline")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY parkline)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Parkline developers <parkline@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
