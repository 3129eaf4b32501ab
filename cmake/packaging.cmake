# What a packager may choose, and how the package's papers are compressed.
set(BRANNOCH_PACKAGE_CONTACT "The Brannoch developers <developers@brannoch.org>" CACHE STRING
    "the package's maintainer, as \"Name <address>\"")
# Debian puts games in /usr/games; the content stays in share/brannoch either way.
set(BRANNOCH_INSTALL_GAMESDIR games CACHE STRING "the folder under the prefix that the game goes in")

find_program(BRANNOCH_GZIP gzip REQUIRED)
# gzip at its best and without the file's name and time, as Debian wants man pages and
# changelogs: the same bytes from every build.
function(brannoch_gzip in out)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -DGZIP=${BRANNOCH_GZIP} -DIN=${in} -DOUT=${out}
                             -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
                     DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
                     COMMENT "Compressing ${in}")
endfunction()
