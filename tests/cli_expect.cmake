# Runs nestbox with ARGS and fails unless it exits with EXPECTED_RC and prints PATTERN.
function(expect_output args expected_rc pattern)
  execute_process(COMMAND ${NESTBOX} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${SOURCE_DIR} TIMEOUT 120)
  if(NOT rc EQUAL ${expected_rc})
    message(FATAL_ERROR "nestbox ${args}: exit ${rc}, expected ${expected_rc}\n${out}\n${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "nestbox ${args}: output does not match '${pattern}':\n${out}\n${err}")
  endif()
endfunction()
