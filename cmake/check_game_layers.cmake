# Fails when a folder of the game library includes a folder above it. From the bottom:
# core; widgets, ui_effects and monetisation (each on core alone); screens; gameplay;
# controls. Where a lower folder must reach up, the higher one fills a hook.
#   cmake -DSOURCE_DIR=<project> -P check_game_layers.cmake
set(levels core=0 widgets=1 ui_effects=1 monetisation=1 screens=2 gameplay=3 controls=4)
foreach(pair IN LISTS levels)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 level)
  set(level_${name} ${level})
endforeach()

set(bad "")
foreach(folder core widgets ui_effects monetisation screens gameplay controls)
  file(GLOB sources "${SOURCE_DIR}/game/${folder}/*.cpp" "${SOURCE_DIR}/game/${folder}/*.hpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
    foreach(line IN LISTS lines)
      if(line MATCHES "\"game/([a-z_]+)/")
        set(target ${CMAKE_MATCH_1})
        if(NOT DEFINED level_${target})
          continue()
        endif()
        # Folders on one level stand side by side: neither includes the other.
        if(level_${target} GREATER level_${folder}
           OR (level_${target} EQUAL level_${folder} AND NOT target STREQUAL folder))
          file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
          list(APPEND bad "${shown}: ${line} (game/${folder} sits below game/${target})")
        endif()
      elseif(line MATCHES "\"game/[a-z_]+\\.hpp\"")
        # game/*.hpp sits on top of every folder.
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        list(APPEND bad "${shown}: ${line} (the game library's top includes its folders, not the other way)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(bad)
  list(JOIN bad "\n  " shown)
  message(FATAL_ERROR "game folders include folders above them:\n  ${shown}")
endif()
message(STATUS "game folders include only folders below them")
