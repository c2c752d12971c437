# Fails when a C or C++ file of the project is not as .clang-format lays it out.
#   cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<clang-format> -P check_format.cmake
# clang-format -i <file> puts a file right.
set(files "")
foreach(folder src tests tools bench)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h
       ${SOURCE_DIR}/${folder}/*.c)
  list(APPEND files ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Not laid out as .clang-format says (clang-format -i puts it right):\n${report}")
endif()
list(LENGTH files n)
message(STATUS "${n} files laid out as .clang-format says")
