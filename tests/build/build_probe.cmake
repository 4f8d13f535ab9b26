# cmake -DBUILD_DIR=DIR -DTARGET=T -DEXPECT=pass|fail -DPATTERN=TEXT -P build_probe.cmake
# Builds one probe target; with EXPECT=fail the build must fail and its output name PATTERN.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build:\n${output}")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, but its include must be refused:\n${output}")
  endif()
  string(FIND "${output}" "${PATTERN}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TARGET} failed, but not on its include (${PATTERN}):\n${output}")
  endif()
endif()
