# `cpack -G DEB` in a build folder makes a Debian package of the window and the batch command. The
# libraries they link are declared as dependencies by dpkg-shlibdeps, from the binaries themselves.
# The package follows Debian's policy as lintian reads it: stripped binaries, gzipped manual pages, a
# copyright file and a changelog in the documentation folder.
include(GNUInstallDirs)
set(VANTELOR_MAINTAINER "Vantelor developers <vantelor@selvarin.invalid>" CACHE STRING
  "The Maintainer field of the Debian package")

find_program(VANTELOR_GZIP gzip REQUIRED)
# gzip -n keeps no name or time stamp in the file, so that two builds give the same bytes.
set(vantelorGzipped)
foreach(source docs/vantelor.1 docs/vantelor-convert.1 packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(gzipped ${CMAKE_BINARY_DIR}/package/${name}.gz)
  add_custom_command(
    OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND ${VANTELOR_GZIP} -n -9 -c ${CMAKE_SOURCE_DIR}/${source} > ${gzipped}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND vantelorGzipped ${gzipped})
endforeach()
add_custom_target(vantelor_package_files ALL DEPENDS ${vantelorGzipped})
install(FILES ${CMAKE_BINARY_DIR}/package/vantelor.1.gz ${CMAKE_BINARY_DIR}/package/vantelor-convert.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantelor)
set(CPACK_PACKAGE_VENDOR "Vantelor")
set(CPACK_PACKAGE_CONTACT "${VANTELOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "webcam film converter to FITS, PIC and SER files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantelor converts an astronomy webcam's film, a folder of numbered BMP
frames or a SER file from a planetary camera, into FITS (8 or 16 bits)
and PIC files, one per frame, and into one SER file for the whole film,
each stamped with its observation time in UT.
It has a French-language window (vantelor) and a batch command
(vantelor-convert) with the same engine and settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The man pages and the desktop entry need nothing more; the icon theme and Qt's French texts (its file
# pickers and menus in a French window) are recommendations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, qt6-translations-l10n")
include(CPack)
