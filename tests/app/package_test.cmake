# Builds the .deb and looks inside: the files a desktop needs, the dependencies on the Debian
# packages the game links, a desktop entry and metainfo that their validators accept, and a
# package that Debian's lintian passes without an error or a warning.
#   cmake -DBUILD=... -DWORK=... -DVERSION=... -P package_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cpack failed (${code}): ${out}${err}")
endif()
file(GLOB deb ${WORK}/brannoch_${VERSION}_*.deb)
list(LENGTH deb debs)
if(NOT debs EQUAL 1)
  message(FATAL_ERROR "expected one brannoch_${VERSION}_*.deb in ${WORK}, found: ${deb}")
endif()

function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${code}): ${text}${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run(listing dpkg-deb --contents ${deb})
set(app org.brannoch.Brannoch)
foreach(file ./usr/games/brannoch ./usr/share/brannoch/build.json ./usr/share/brannoch/scenes/gameplay.json
        ./usr/share/brannoch/resources/WidgetDatabase.json ./usr/share/applications/${app}.desktop
        ./usr/share/metainfo/${app}.metainfo.xml ./usr/share/man/man6/brannoch.6.gz
        ./usr/share/doc/brannoch/changelog.gz ./usr/share/doc/brannoch/copyright
        ./usr/share/icons/hicolor/16x16/apps/${app}.png ./usr/share/icons/hicolor/48x48/apps/${app}.png
        ./usr/share/icons/hicolor/256x256/apps/${app}.png)
  string(FIND "${listing}" " ${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${file}:\n${listing}")
  endif()
endforeach()

run(depends dpkg-deb --field ${deb} Depends)
foreach(library libsdl2 libsqlite3 libbullet libepoxy libc6 libstdc\\+\\+ fonts-dejavu-core)
  if(NOT depends MATCHES "(^|, )${library}")
    message(FATAL_ERROR "the package does not depend on ${library}: ${depends}")
  endif()
endforeach()

run(unpacked dpkg-deb --extract ${deb} ${WORK}/root)
run(desktop desktop-file-validate ${WORK}/root/usr/share/applications/${app}.desktop)
if(NOT desktop STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${desktop}")
endif()
run(metainfo appstreamcli validate --no-net ${WORK}/root/usr/share/metainfo/${app}.metainfo.xml)

# The unpacked game finds the content it came with.
run(checked ${WORK}/root/usr/games/brannoch --check-content)
if(NOT checked MATCHES "content in ${WORK}/root/usr/share/brannoch: no problems")
  message(FATAL_ERROR "the packaged game's --check-content: ${checked}")
endif()

# The man page names every option --help lists.
run(help ${WORK}/root/usr/games/brannoch --help)
run(page gzip -d -c ${WORK}/root/usr/share/man/man6/brannoch.6.gz)
string(REGEX MATCHALL "\n  --[a-z-]+" options "${help}")
foreach(option IN LISTS options)
  string(STRIP "${option}" option)
  string(REPLACE "-" "\\\\-" escaped "${option}")
  if(NOT page MATCHES "\\\\fB${escaped}")
    message(FATAL_ERROR "the man page lacks ${option}")
  endif()
endforeach()

# Debian's own checker: no error, no warning, and none of the notes on a binary built without
# the hardening flags or left with the compiler's notes in it. A sanitizer or debug build is
# not built hardened on purpose, so only its hardening notes are let pass.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is missing: scripts/setup installs it")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info ${deb}
                RESULT_VARIABLE code OUTPUT_VARIABLE report ERROR_VARIABLE err)
string(REGEX MATCHALL "(^|\n)[EWI]: [^\n]*" tags "${report}")
set(refused "")
foreach(tag IN LISTS tags)
  string(STRIP "${tag}" tag)
  if(tag MATCHES "^[EW]: " OR tag MATCHES "binary-has-unneeded-section" OR (HARDENED AND tag MATCHES "hardening-"))
    string(APPEND refused "  ${tag}\n")
  endif()
endforeach()
if(NOT code EQUAL 0 OR NOT refused STREQUAL "")
  message(FATAL_ERROR "lintian on ${deb} (${code}):\n${refused}${err}")
endif()
