# What every part of the project is built with, as a whole or on its own (the test
# harness, the Wine tests' Linux side, the tools): C++20 without extensions, every
# warning on, and warnings as errors when BRINDLEMOOR_WERROR is set.
include_guard(GLOBAL)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
option(BRINDLEMOOR_WERROR "Treat warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(BRINDLEMOOR_WERROR)
  add_compile_options(-Werror)
endif()
