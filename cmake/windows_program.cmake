# What makes a Windows program of an executable target: its manifest (long paths, UTF-8 as the ANSI
# code page), its version information and the icon, all in one resource file made from
# packaging/windows/. A program with a window passes WINDOW: its manifest then also asks for the common
# controls version 6 and per-monitor DPI awareness.
#   vantelor_windows_program(TARGET DESCRIPTION "what it does" [WINDOW])
# Off Windows this does nothing.
function(vantelor_windows_program target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOW" "DESCRIPTION" "")
  set(VANTELOR_PROGRAM ${target})
  set(VANTELOR_PROGRAM_DESCRIPTION "${arg_DESCRIPTION}")
  set(VANTELOR_MANIFEST_WINDOW_SETTINGS "")
  set(VANTELOR_MANIFEST_DEPENDENCIES "")
  if(arg_WINDOW)
    string(CONCAT VANTELOR_MANIFEST_WINDOW_SETTINGS
      "      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>\n")
    string(CONCAT VANTELOR_MANIFEST_DEPENDENCIES
      "  <dependency>\n    <dependentAssembly>\n"
      "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
      "processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>\n"
      "    </dependentAssembly>\n  </dependency>\n")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/windows)
  set(VANTELOR_MANIFEST ${dir}/${target}.manifest)
  set(VANTELOR_ICON ${VANTELOR_WINDOWS_ICON})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${VANTELOR_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS "${VANTELOR_MANIFEST};${VANTELOR_ICON}")
endfunction()

# The installer's Start menu entries besides the guide and the manual, each a name and a file of the
# install folder; a program with a window adds its own:
#   vantelor_windows_start_menu_entry("Vantelor" vantelor.exe)
set_property(GLOBAL PROPERTY VANTELOR_START_MENU "")
function(vantelor_windows_start_menu_entry name file)
  set_property(GLOBAL APPEND PROPERTY VANTELOR_START_MENU "${name}|${file}")
endfunction()

# The icon, from the drawing's pictures at the sizes Explorer shows.
if(WIN32)
  enable_language(RC)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(VANTELOR_WINDOWS_ICON ${CMAKE_BINARY_DIR}/windows/vantelor.ico)
  set(iconPictures)
  foreach(size 16 24 32 48 256)
    list(APPEND iconPictures ${CMAKE_SOURCE_DIR}/ui/qt/icons/${size}x${size}/vantelor.png)
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/windows)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${VANTELOR_WINDOWS_ICON} ${iconPictures}
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${iconPictures} ${CMAKE_SOURCE_DIR}/tools/make_ico.py)
endif()
