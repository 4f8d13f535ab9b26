# What a Windows user gets (cpack in the Windows build makes the ZIP; the target vantelor_installer the
# NSIS installer): the programs at the top, stripped; LISEZMOI.txt and the manual as text with Windows
# examples, both with CRLF line endings. A second program joins by its install() rule and, for a Start
# menu entry, by `vantelor_windows_start_menu_entry` (cmake/windows_program.cmake).
if(NOT WIN32)
  return()
endif()

find_program(VANTELOR_GROFF groff REQUIRED)
set(windowsDocs ${CMAKE_BINARY_DIR}/windows)
set(manualText ${windowsDocs}/vantelor-convert.txt)
set(readmeIn ${windowsDocs}/LISEZMOI.in.txt)
set(readmeText ${windowsDocs}/LISEZMOI.txt)
set(manualChanges ${CMAKE_SOURCE_DIR}/packaging/windows/vantelor-convert.windows.1)
add_custom_command(
  OUTPUT ${manualText}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/windows_docs.py manual
          ${CMAKE_SOURCE_DIR}/docs/vantelor-convert.1 ${manualChanges} ${manualText}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/vantelor-convert.1 ${manualChanges} ${CMAKE_SOURCE_DIR}/tools/windows_docs.py
  COMMENT "The manual as text, with the Windows examples"
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/LISEZMOI.txt ${readmeIn} @ONLY)
add_custom_command(
  OUTPUT ${readmeText}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/windows_docs.py text ${readmeIn} ${readmeText}
  DEPENDS ${readmeIn} ${CMAKE_SOURCE_DIR}/tools/windows_docs.py
  VERBATIM)
add_custom_target(vantelor_windows_docs ALL DEPENDS ${manualText} ${readmeText})
install(FILES ${manualText} DESTINATION doc)
install(FILES ${readmeText} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vantelor-convert)
set(CPACK_PACKAGE_VENDOR Selvarin)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Converts QuickCam films (numbered BMP frames) into FITS and PIC files")
set(CPACK_STRIP_FILES TRUE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
include(CPack)

# The installer: the same files as the ZIP, installed (stripped) into a staging folder, then packed by
# makensis with the list of files written out, so that the uninstaller removes exactly those.
find_program(VANTELOR_MAKENSIS makensis)
if(VANTELOR_MAKENSIS)
  get_property(startMenu GLOBAL PROPERTY VANTELOR_START_MENU)
  string(REPLACE ";" "!" startMenu "${startMenu}")
  set(installer ${CMAKE_BINARY_DIR}/vantelor-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}-setup.exe)
  add_custom_target(vantelor_installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${windowsDocs}/stage
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${windowsDocs}/stage --strip
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${windowsDocs}/stage -DOUT=${installer} -DMAKENSIS=${VANTELOR_MAKENSIS}
            -DSCRIPT=${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi -DVERSION=${PROJECT_VERSION}
            "-DSTART_MENU=${startMenu}"
            -DICON=${VANTELOR_WINDOWS_ICON} -P ${CMAKE_SOURCE_DIR}/cmake/windows_installer.cmake
    COMMENT "The NSIS installer"
    VERBATIM)
  add_dependencies(vantelor_installer vantelor_windows_docs)
  if(TARGET vantelor-convert)
    add_dependencies(vantelor_installer vantelor-convert)
  endif()
endif()
