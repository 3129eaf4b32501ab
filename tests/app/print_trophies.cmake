# The headless autoplay hunts on a data folder; --print-trophies then shows its kills, a line
# each with kind and distance, as many as the store counts hits that killed, and changes
# nothing in the folder. The kills have no pictures (headless), and none was made.
#   cmake -DBRANNOCH=... -DWORK=... -P print_trophies.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${BRANNOCH} --headless --autoplay --seconds 120 --data-dir ${WORK}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the autoplay run failed (${code}): ${err}")
endif()
string(REGEX MATCHALL "deadnimation" deaths "${out}")
list(LENGTH deaths killed)
if(killed LESS 3)
  message(FATAL_ERROR "the autoplay killed ${killed} animals in 120 s, too few to prove much:\n${out}")
endif()

file(GLOB_RECURSE before RELATIVE ${WORK} ${WORK}/*)
file(SHA256 ${WORK}/settings.sqlite3 sum_before)
execute_process(COMMAND ${BRANNOCH} --print-trophies --data-dir ${WORK}
                RESULT_VARIABLE code OUTPUT_VARIABLE shown ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "--print-trophies failed (${code}): ${err}")
endif()
string(REGEX MATCHALL "(deer|boar|wolf) [0-9]+\\.[0-9] m (head|body) [0-9]+ points gun [1-5] level [0-9]+ [0-9-]+ [0-9:]+\n"
       lines "${shown}")
list(LENGTH lines kept)
string(REGEX MATCHALL "\n" all_lines "${shown}")
list(LENGTH all_lines printed)
if(NOT kept EQUAL killed OR NOT printed EQUAL killed)
  message(FATAL_ERROR "${killed} kills, ${kept} of ${printed} lines shown as kills:\n${shown}")
endif()
file(GLOB_RECURSE after RELATIVE ${WORK} ${WORK}/*)
file(SHA256 ${WORK}/settings.sqlite3 sum_after)
if(NOT "${before}" STREQUAL "${after}" OR NOT sum_before STREQUAL sum_after)
  message(FATAL_ERROR "--print-trophies changed the folder: ${before} -> ${after}")
endif()
if(EXISTS ${WORK}/trophies)
  message(FATAL_ERROR "a headless run took pictures")
endif()
