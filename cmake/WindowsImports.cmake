# Checks that a Windows program imports DLLs of the system only, so that it runs as one file
# copied anywhere: a DLL of the compiler's run-time (libstdc++, libgcc, libwinpthread) or of
# a library must not slip in.
#
# In a project: include() this file, then bm_add_imports_test(<target> [WIDE]) adds the test
# imports.<target> (label "imports"). With WIDE it also checks that the program calls no ANSI
# function (its name ending in "A"): those carry paths and texts in the ANSI code page only,
# so that a user whose name has letters outside it gets "?" in their place. The run-time's
# own few, which carry nothing of ours, are listed below.
# As a script: cmake -DOBJDUMP=<objdump> -DPROGRAM=<file.exe> [-DWIDE=ON] -P WindowsImports.cmake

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
    # Indented, the line is not wrapped: tests look for it whole.
    message(FATAL_ERROR "${PROGRAM}\n  imports DLLs that are not the system's: ${others}")
  endif()
  list(JOIN all ", " all)
  message(STATUS "${PROGRAM} imports ${all}")
  if(WIDE)
    # The C run-time's start-up and the thread library: no path or text of the program.
    set(allowed CreateEventA CreateSemaphoreA GetModuleHandleA GetStartupInfoA OutputDebugStringA)
    # Imported functions are listed one a line: vma, hint, name.
    string(REPLACE ";" "," text "${dump}")
    string(REGEX MATCHALL "[^\n]+" lines "${text}")
    set(ansi "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +([A-Za-z0-9_]+A)\r?$"
         AND NOT CMAKE_MATCH_1 IN_LIST allowed)
        list(APPEND ansi ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(ansi)
      list(JOIN ansi ", " ansi)
      message(FATAL_ERROR "${PROGRAM}\n  calls ANSI functions: ${ansi}")
    endif()
  endif()
  return()
endif()

function(bm_add_imports_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIDE" "" "")
  add_test(NAME imports.${target}
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${target}>
                   -DWIDE=${arg_WIDE} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  set_tests_properties(imports.${target} PROPERTIES LABELS imports)
endfunction()
