# Opens the game in a window on a virtual screen of SCREEN (WxH), at the size ASKED (--window,
# when given), and fails unless its last frame, saved as PNG, is WANT (WxH): the size the
# window chose for that screen.
file(REMOVE "${PICTURE}")
set(window)
if(ASKED)
  set(window --window ${ASKED})
endif()
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 ${SCREEN}x24 -noreset" ${GAME} --seconds 1 --screenshot ${PICTURE}
                        --data-dir ${DATA} ${window}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL 0 OR NOT EXISTS "${PICTURE}")
  message(FATAL_ERROR "exit ${code}, no picture: ${out}${err}")
endif()
# A PNG's width and height are the two big-endian words after its signature and IHDR header.
file(READ "${PICTURE}" header OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${header}" 0 8 w)
string(SUBSTRING "${header}" 8 8 h)
math(EXPR w "0x${w}")
math(EXPR h "0x${h}")
if(NOT "${w}x${h}" STREQUAL "${WANT}")
  message(FATAL_ERROR "on a ${SCREEN} screen the window drew ${w}x${h}, not ${WANT}")
endif()
