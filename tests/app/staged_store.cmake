# The window's staged moves (--show agrees to the consent prompt to open a page) keep out of
# the player's own save: the default data folder (a temporary XDG_DATA_HOME) stays untouched.
#   cmake -DXVFB_RUN=... -DBRANNOCH=... -DWORK=... -P staged_store.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/xdg)
set(ENV{XDG_DATA_HOME} ${WORK}/xdg)
unset(ENV{BRANNOCH_DATA_DIR}) # it would take precedence over XDG_DATA_HOME

execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24 -noreset" ${BRANNOCH} --seconds 6 --show LEVEL_SELECTION
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the staged window run failed (${code}): ${err}")
endif()
if(NOT "${out}${err}" MATCHES "A staged run plays on a store of its own; --data-dir to keep it")
  message(FATAL_ERROR "the staged run did not say where it plays:\n${out}${err}")
endif()
file(GLOB_RECURSE left RELATIVE ${WORK}/xdg ${WORK}/xdg/*)
if(left)
  message(FATAL_ERROR "the staged run wrote into the default data folder: ${left}")
endif()
