# The Windows build (MinGW-w64): what it needs beyond the POSIX one.
include(${CMAKE_CURRENT_LIST_DIR}/windows_program.cmake)
if(NOT WIN32)
  return()
endif()

# Wide-character Win32 API throughout; windows.h without min/max macros.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

# CLI11 is header-only: Debian's copy serves the cross build too, through a folder holding nothing but
# it, so that no other host header comes in.
find_package(CLI11 QUIET)
if(NOT CLI11_FOUND AND NOT TARGET CLI11::CLI11 AND EXISTS /usr/include/CLI/CLI.hpp)
  set(cli11Root ${CMAKE_BINARY_DIR}/cli11-include)
  file(MAKE_DIRECTORY ${cli11Root})
  file(CREATE_LINK /usr/include/CLI ${cli11Root}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${cli11Root}
                                                INTERFACE_INCLUDE_DIRECTORIES ${cli11Root})
  set(CLI11_FOUND TRUE)
endif()
