# Runs ARGS (a ;-list) and fails unless it exits with EXPECT and its output contains TEXT.
execute_process(COMMAND ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL EXPECT)
  message(FATAL_ERROR "exit ${code}, expected ${EXPECT}: ${out}${err}")
endif()
if(DEFINED TEXT AND NOT "${out}${err}" MATCHES "${TEXT}")
  message(FATAL_ERROR "no '${TEXT}' in: ${out}${err}")
endif()
