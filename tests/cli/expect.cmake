# Runs one command and checks its exit status and what it printed.
#   cmake -DCMD="a;b;c" -DSTATUS=2 -DPATTERN=regex [-DABSENT=regex] -P expect.cmake
execute_process(COMMAND ${CMD} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL ${STATUS})
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${out}\n${err}")
endif()
if(DEFINED PATTERN AND NOT "${out}${err}" MATCHES "${PATTERN}")
  message(FATAL_ERROR "output does not match '${PATTERN}':\n${out}\n${err}")
endif()
if(DEFINED ABSENT AND "${out}${err}" MATCHES "${ABSENT}")
  message(FATAL_ERROR "output matches '${ABSENT}', which must not be printed:\n${out}\n${err}")
endif()
