# Runs the artwork generator into a fresh directory and checks that it produces exactly
# the expected files, each identical byte for byte to the committed copy.
#   cmake -DGENERATOR=... -DOUT_DIR=... -DEXPECTED_DIR=... -DFILES=a,b,c -P compare_outputs.cmake
foreach(var GENERATOR OUT_DIR EXPECTED_DIR FILES)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "compare_outputs: ${var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" files "${FILES}")

file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
execute_process(COMMAND "${GENERATOR}" "${OUT_DIR}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "compare_outputs: ${GENERATOR} failed (${rc})")
endif()

file(GLOB_RECURSE produced RELATIVE "${OUT_DIR}" "${OUT_DIR}/*")
list(SORT produced)
set(wanted ${files})
list(SORT wanted)
if(NOT produced STREQUAL wanted)
  message(FATAL_ERROR "compare_outputs: generator wrote\n  ${produced}\nexpected\n  ${wanted}")
endif()

set(failed "")
foreach(f IN LISTS files)
  if(NOT EXISTS "${EXPECTED_DIR}/${f}")
    list(APPEND failed "${f} (not committed)")
    continue()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT_DIR}/${f}" "${EXPECTED_DIR}/${f}"
                  RESULT_VARIABLE diff OUTPUT_QUIET ERROR_QUIET)
  if(NOT diff EQUAL 0)
    list(APPEND failed "${f} (differs)")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "compare_outputs: not reproduced:\n  ${text}\n"
                      "Regenerate with: brindlemoor-artwork assets")
endif()
message(STATUS "compare_outputs: all files identical")
