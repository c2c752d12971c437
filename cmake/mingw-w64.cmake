# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model).
#
# Libraries Debian has no Windows package of are built by tools/setup into
# build-deps/mingw-w64 in the checkout; find_package looks there and in the
# compiler's own folder, never in the build machine's /usr. Where CMake or CTest
# run a program built here, they run it under Wine (the project replaces this
# with tests/wine/wine-run, which uses the tests' own Wine prefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BM_MINGW_TRIPLE}-windres)

get_filename_component(BM_MINGW_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-deps/mingw-w64" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${BM_MINGW_TRIPLE} ${BM_MINGW_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file importing system DLLs only: without -static the posix thread model
# still wants libwinpthread-1.dll beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
