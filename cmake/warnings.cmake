# Warnings are errors on our own code; third-party headers come in as system includes.
function(brannoch_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O3 (a standard Release build) reports std::string appends inside libstdc++ as
  # overlapping copies (GCC bug 105651): a false -Wrestrict that would stop every such build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # Under the sanitizers GCC's flow analysis sees libstdc++'s own members (std::regex's state
  # functions) as maybe uninitialised; the sanitizers themselves check such reads for real.
  if(BRANNOCH_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
