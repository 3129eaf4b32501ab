# Debian's hardening flags (dpkg-buildflags with every hardening feature) on optimised builds,
# so the packaged game has a protected stack, checked string functions and a read-only
# relocation table bound at start. The optimisation and debug flags stay the build type's.
# Left out of Debug (fortified functions need optimisation), sanitizer and fuzzing builds.
option(BRANNOCH_HARDENING "Build with Debian's hardening flags" ON)
set(BRANNOCH_HARDENED OFF)
find_program(BRANNOCH_DPKG_BUILDFLAGS dpkg-buildflags)
if(BRANNOCH_HARDENING AND BRANNOCH_DPKG_BUILDFLAGS AND NOT BRANNOCH_SANITIZE AND NOT BRANNOCH_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${BRANNOCH_DPKG_BUILDFLAGS} --get ${kind}
                    # Its file-prefix map is made from the folder it runs in: the source tree's.
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${code})")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
    set(hardening_${kind} ${flags})
  endforeach()
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${hardening_CPPFLAGS};${hardening_CXXFLAGS}>"
                      "$<$<COMPILE_LANGUAGE:C>:${hardening_CPPFLAGS};${hardening_CFLAGS}>")
  add_link_options(${hardening_LDFLAGS})
  set(BRANNOCH_HARDENED ON)
endif()
