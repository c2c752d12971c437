# Runs a GoogleTest program built for Windows as one CTest test per test suite rather than one
# per test: every CTest test is a Wine process of its own, which takes longer to start (a
# second on a busy machine) than a whole suite takes to run.
#
# In a project: include() this file, then
#   bm_add_wine_test_suites(<target> PREFIX <prefix> PROPERTIES <name> <value>...)
# Each time CTest starts it lists the program's suites if the program changed since (through
# the target's CROSSCOMPILING_EMULATOR) and adds the test <prefix><suite> for each.
# As a script (what CTest runs): cmake -DPROGRAM=... "-DEMULATOR=<list>" -DPREFIX=...
#   "-DPROPERTIES=<list>" -DOUT=<file> -P WineTestSuites.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  # Listing opens no window: Wine is to start no desktop on whatever display CTest has.
  unset(ENV{DISPLAY})
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                  TIMEOUT 300)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${status}): ${errors}")
  endif()
  # Each suite is a line of its own, "Suite." or "Prefix/Suite.", its tests indented below.
  string(REPLACE "\r" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^ #]+)\\.( |$)")
      continue()
    endif()
    set(name "${PREFIX}${CMAKE_MATCH_1}")
    string(APPEND script "add_test([==[${name}]==]")
    foreach(word IN LISTS EMULATOR ITEMS "${PROGRAM}" "--gtest_filter=${CMAKE_MATCH_1}.*")
      string(APPEND script " [==[${word}]==]")
    endforeach()
    string(APPEND script ")\nset_tests_properties([==[${name}]==] PROPERTIES")
    foreach(word IN LISTS PROPERTIES)
      string(APPEND script " [==[${word}]==]")
    endforeach()
    string(APPEND script ")\n")
  endforeach()
  file(WRITE "${OUT}" "${script}")
  return()
endif()

function(bm_add_wine_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "PROPERTIES")
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(template [=[
set(program [==[$<TARGET_FILE:@target@>]==])
set(out [==[@out@]==])
if(NOT EXISTS "${out}" OR "${program}" IS_NEWER_THAN "${out}")
  execute_process(
    COMMAND [==[@CMAKE_COMMAND@]==] "-DPROGRAM=${program}" [==[-DEMULATOR=@emulator@]==]
            [==[-DPREFIX=@arg_PREFIX@]==] [==[-DPROPERTIES=@arg_PROPERTIES@]==] "-DOUT=${out}"
            -P [==[@script@]==]
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE "${out}")
    add_test([==[@arg_PREFIX@@target@.listing]==] [==[@CMAKE_COMMAND@]==] -E false)
    return()
  endif()
endif()
include("${out}")
]=])
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  string(CONFIGURE "${template}" content @ONLY)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
