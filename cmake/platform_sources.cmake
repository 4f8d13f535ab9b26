# Where an operation differs between POSIX and Windows, one header declares it and two files implement
# it; this picks one of the two from a list of sources.
#   *_win32.cpp, *_win32_test.cpp   Windows only
#   *_posix.cpp, *_posix_test.cpp   everywhere but Windows

function(vantelor_pick_platform_sources listVar)
  set(sources ${${listVar}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32(_test)?\\.cpp$")
  endif()
  set(${listVar} ${sources} PARENT_SCOPE)
endfunction()
