# How each folder is held to its layer.
#
# A target sees the headers of its own folder and of the layers it links, nothing else: its include
# path holds one view folder with a link to each folder it may use, never the repository's root, so an
# include of a folder above it ("cli/command_line.h" from settings/) fails to build. The compiler would
# still follow a relative include ("../engine/x.h") from the including file's own folder, so the build
# also scans each target's folder and refuses any include that climbs out of it.

set(VANTELOR_VIEWS ${CMAKE_BINARY_DIR}/views)

# Puts `folder` ("settings", "ui/model") into the include view of `target`, PUBLIC so that what links
# the target sees it too, or with the scope given after it.
function(vantelor_include_view target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  set(view ${VANTELOR_VIEWS}/${target})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${view}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${view})
endfunction()

# Fails the build of `target` when a file of `folder` (a path below `root`, the source tree unless
# given) includes a path that leaves the folder.
function(vantelor_check_includes target folder)
  set(root ${CMAKE_SOURCE_DIR})
  if(ARGC GREATER 2)
    set(root ${ARGV2})
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
  string(MAKE_C_IDENTIFIER ${target} id)
  set(stamp ${CMAKE_BINARY_DIR}/include_checks/${id}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${root}/${folder} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/tools/check_includes.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/tools/check_includes.cmake
    COMMENT "Includes of ${folder} stay in their layer"
    VERBATIM)
  add_custom_target(${id}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${id}_includes)
endfunction()

# A layer below the faces, one static library with no Qt, linking only the layers below it.
function(vantelor_layer name)
  cmake_parse_arguments(LAYER "" "" "SOURCES;LINKS" ${ARGN})
  # Of each pair of *_posix.cpp and *_win32.cpp files, the one for the system built for.
  vantelor_pick_platform_sources(LAYER_SOURCES)
  add_library(vantelor_${name} STATIC ${LAYER_SOURCES})
  vantelor_include_view(vantelor_${name} ${name})
  vantelor_check_includes(vantelor_${name} ${name})
  target_link_libraries(vantelor_${name} PUBLIC ${LAYER_LINKS})
  vantelor_strict(vantelor_${name})
endfunction()

# A target of a face (cli/, ui/qt/, ui/model/, ...): its own folder in its view, the include check,
# and the layers it links (whose views it then sees).
function(vantelor_face target folder)
  cmake_parse_arguments(FACE "" "" "LINKS" ${ARGN})
  vantelor_include_view(${target} ${folder})
  vantelor_check_includes(${target} ${folder})
  if(FACE_LINKS)
    target_link_libraries(${target} PUBLIC ${FACE_LINKS})
  endif()
  vantelor_strict(${target})
endfunction()
