# `cpack -G DEB` in a build folder makes a Debian package of the window and the batch command. The
# libraries they link are declared as dependencies by dpkg-shlibdeps, from the binaries themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantelor)
set(CPACK_PACKAGE_VENDOR "Vantelor")
set(CPACK_PACKAGE_CONTACT "Vantelor <vantelor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QuickCam film converter to FITS and PIC files")
set(CPACK_PACKAGE_DESCRIPTION "Vantelor converts webcam films (folders of numbered BMP frames) into FITS and \
PIC files, one per frame, for astronomy software: a Qt window (vantelor) and a batch command (vantelor-convert).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The man pages and the desktop entry need nothing more; the icon theme is a recommendation.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
