# The sanitizer reports of a test run, in DIR (ASAN_OPTIONS / UBSAN_OPTIONS
# log_path, set by the "debug" test preset).
#   MODE=clear  empties DIR before the tests run;
#   MODE=check  fails, printing every report, when DIR holds any.
if(MODE STREQUAL "clear")
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
elseif(MODE STREQUAL "check")
  file(GLOB reports "${DIR}/*")
  if(reports)
    list(LENGTH reports count)
    foreach(report IN LISTS reports)
      file(READ "${report}" text)
      message("---- ${report}\n${text}")
    endforeach()
    message(FATAL_ERROR "${count} sanitizer report(s) in ${DIR}")
  endif()
  message("no sanitizer reports in ${DIR}")
else()
  message(FATAL_ERROR "MODE must be clear or check")
endif()
