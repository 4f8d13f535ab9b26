# The Windows ZIP (cpack in the Windows build): vantelor-convert.exe, the README and the manual as text.
if(NOT WIN32)
  return()
endif()

find_program(VANTELOR_GROFF groff REQUIRED)
set(manualText ${CMAKE_BINARY_DIR}/vantelor-convert.txt)
add_custom_command(
  OUTPUT ${manualText}
  COMMAND ${VANTELOR_GROFF} -k -man -Tutf8 -P-cbou ${CMAKE_SOURCE_DIR}/docs/vantelor-convert.1 > ${manualText}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/vantelor-convert.1
  COMMENT "The manual as UTF-8 text"
  VERBATIM)
add_custom_target(vantelor_manual_text ALL DEPENDS ${manualText})
install(FILES ${manualText} DESTINATION doc)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vantelor-convert)
set(CPACK_PACKAGE_VENDOR Selvarin)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Converts QuickCam films (numbered BMP frames) into FITS and PIC files")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
include(CPack)
