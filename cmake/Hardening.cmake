# Builds with the hardening flags Debian builds its packages with (dpkg-buildflags with
# hardening=+all: fortify, stack protector, format checks, relro, bindnow; GCC makes PIE on
# Debian by itself), so that the tests run the program the package holds. The
# optimisation and debugging flags stay the build type's. Where dpkg-buildflags is
# missing (another system), nothing is added.
include_guard(GLOBAL)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  return()
endif()

function(_bm_buildflags what out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${what}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

_bm_buildflags(CPPFLAGS cppflags)
_bm_buildflags(CXXFLAGS cxxflags)
_bm_buildflags(LDFLAGS ldflags)
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
