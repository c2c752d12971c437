# One build target a test suite, so that running one suite builds only what it needs:
# suite-<label> depends on every target that the tests labelled <label> run.
#
#   bm_suite_needs(<label> <target>...)
#
# ./test builds the suite targets whose labels match its -L arguments, and everything when
# it is given none.
include_guard(GLOBAL)

function(bm_suite_needs label)
  if(NOT TARGET suite-${label})
    add_custom_target(suite-${label})
  endif()
  if(ARGN)
    add_dependencies(suite-${label} ${ARGN})
  endif()
endfunction()
