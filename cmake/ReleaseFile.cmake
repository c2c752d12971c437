# Checks the brindlemoor.scr a user downloads: stripped (no symbols, no debugging
# information) and no larger than LIMIT bytes. Prints its size.
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<file> -DLIMIT=<bytes> -P ReleaseFile.cmake
cmake_minimum_required(VERSION 3.25)
file(SIZE ${PROGRAM} size)
message(STATUS "${PROGRAM}: ${size} bytes (at most ${LIMIT})")
if(size GREATER LIMIT)
  message(FATAL_ERROR "${PROGRAM} is ${size} bytes, more than ${LIMIT}")
endif()
execute_process(COMMAND ${OBJDUMP} -h -t ${PROGRAM}
                OUTPUT_VARIABLE dump ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -h -t ${PROGRAM} failed: ${error}")
endif()
string(REGEX MATCHALL "\\.debug_[a-z_]+" debug "${dump}")
if(debug)
  list(REMOVE_DUPLICATES debug)
  list(JOIN debug ", " debug)
  message(FATAL_ERROR "${PROGRAM} carries debugging information: ${debug}")
endif()
# A stripped file's symbol table is empty.
if(NOT dump MATCHES "SYMBOL TABLE:[\r\n]+no symbols")
  message(FATAL_ERROR "${PROGRAM} still has its symbols")
endif()
