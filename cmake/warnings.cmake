# Warnings are errors on our own code; third-party headers come in as system includes.
#
# Our builds (scripts/build, CI: RelWithDebInfo at -O2, and the sanitizer build) treat every
# warning as an error. A plain Release build (-O3) is what a user types: there GCC 12's inliner
# reports false warnings inside libstdc++ (-Wrestrict on string appends, GCC bug 105651;
# -Wmaybe-uninitialized on strings in structs), so warnings stay warnings and it always builds.
function(brannoch_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<NOT:$<CONFIG:Release>>:-Werror>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
  # Under the sanitizers GCC's flow analysis sees libstdc++'s own members (std::regex's state
  # functions) as maybe uninitialised; the sanitizers themselves check such reads for real.
  if(BRANNOCH_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
