# Installs into a fresh prefix and runs the installed game: it finds its content beside it,
# with no --content and no source tree to fall back on.
#   cmake -DBUILD=... -DWORK=... -P install_test.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${code}): ${err}")
endif()
unset(ENV{BRANNOCH_CONTENT_DIR})
set(game ${WORK}/prefix/games/brannoch)

execute_process(COMMAND ${game} --check-content RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "content in ${WORK}/prefix/share/brannoch: no problems")
  message(FATAL_ERROR "the installed game's --check-content (${code}): ${out}${err}")
endif()
execute_process(COMMAND ${game} --headless --seconds 5 --log-level debug --data-dir ${WORK}/data RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "Scene loaded: menu")
  message(FATAL_ERROR "the installed game did not run (${code}): ${out}${err}")
endif()
