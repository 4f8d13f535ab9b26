# cmake -DFOLDER=DIR -DSTAMP=FILE -P check_includes.cmake
# Refuses every include in DIR's sources whose path climbs with "..": such an include leaves the
# file's folder, and with it the layer, where the include views cannot stop it. Writes STAMP when all
# are clean.
file(GLOB_RECURSE files ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(refused "")
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    if(line MATCHES "include[ \t]*[\"<]([^\">]*)[\">]")
      set(path ${CMAKE_MATCH_1})
      if(path MATCHES "(^|/|\\\\)\\.\\.(/|\\\\|$)")
        string(APPEND refused "  ${file}: ${line}\n")
      endif()
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "Include leaving its folder (use the layer's name: \"engine/x.h\", not \"../engine/x.h\"):\n${refused}")
endif()
file(WRITE ${STAMP} "")
