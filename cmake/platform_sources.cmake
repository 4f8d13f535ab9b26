# Where an operation differs between POSIX and Windows, one header declares it and two files implement
# it; this picks one of the two from a list of sources.
#   *_win32.cpp, *_win32_test.cpp   Windows only
#   *_posix.cpp, *_posix_test.cpp   everywhere but Windows
# The POSIX files that still carry no suffix are listed in VANTELOR_POSIX_SOURCES.
set(VANTELOR_POSIX_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/byte_file.cpp
  ${CMAKE_SOURCE_DIR}/platform/dir_search.cpp
  ${CMAKE_SOURCE_DIR}/platform/registry_file.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/child_process.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/config_home.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/run_command.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/size_limit.cpp)

# Shared logic that the POSIX files above still carry a copy of; built on Windows only until they use it.
set(VANTELOR_WIN32_SHARED_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/dir_search_names.cpp)

function(vantelor_pick_platform_sources listVar)
  set(sources ${${listVar}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix(_test)?\\.cpp$")
    list(REMOVE_ITEM sources ${VANTELOR_POSIX_SOURCES})
  else()
    list(FILTER sources EXCLUDE REGEX "_win32(_test)?\\.cpp$")
    list(REMOVE_ITEM sources ${VANTELOR_WIN32_SHARED_SOURCES})
  endif()
  set(${listVar} ${sources} PARENT_SCOPE)
endfunction()
