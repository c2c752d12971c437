# Checks that a Windows program imports DLLs of the system only, so that it runs as one file
# copied anywhere: a DLL of the compiler's run-time (libstdc++, libgcc, libwinpthread) or of
# a library must not slip in.
#
# In a project: include() this file, then bm_add_imports_test(<target>) adds the test
# imports.<target> (label "imports").
# As a script: cmake -DOBJDUMP=<objdump> -DPROGRAM=<file.exe> -P WindowsImports.cmake

# DLLs that every Windows since XP has; the program may use any of them.
set(BM_SYSTEM_DLLS
  advapi32 comctl32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi
  user32 uxtheme version winmm)

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
                  OUTPUT_VARIABLE dump ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${error}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
  if(NOT lines)
    message(FATAL_ERROR "${PROGRAM} imports no DLL at all: not a Windows program?")
  endif()
  set(others "")
  set(all "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
    string(STRIP "${dll}" dll)
    list(APPEND all "${dll}")
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST BM_SYSTEM_DLLS)
      list(APPEND others "${dll}")
    endif()
  endforeach()
  if(others)
    list(JOIN others ", " others)
    message(FATAL_ERROR "${PROGRAM} imports DLLs that are not the system's: ${others}")
  endif()
  list(JOIN all ", " all)
  message(STATUS "${PROGRAM} imports ${all}")
  return()
endif()

function(bm_add_imports_test target)
  add_test(NAME imports.${target}
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${target}>
                   -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  set_tests_properties(imports.${target} PROPERTIES LABELS imports)
endfunction()
