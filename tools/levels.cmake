# The level files, copied beside the executable into ${CMAKE_BINARY_DIR}/levels, where the game
# looks for them next to the built assets. Target levels (in ALL; the game depends on it).
# tools/levels/placeholder_levels.py writes the placeholder files of the levels not made yet.
get_filename_component(RL_LEVEL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../game/levels ABSOLUTE)
file(GLOB RL_LEVEL_FILES CONFIGURE_DEPENDS ${RL_LEVEL_SOURCE_DIR}/level*.txt)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/levels)
set(RL_LEVEL_OUTPUTS)
foreach(src ${RL_LEVEL_FILES})
  get_filename_component(name ${src} NAME)
  set(dst ${CMAKE_BINARY_DIR}/levels/${name})
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst}
    DEPENDS ${src}
    VERBATIM)
  list(APPEND RL_LEVEL_OUTPUTS ${dst})
endforeach()
add_custom_target(levels ALL DEPENDS ${RL_LEVEL_OUTPUTS})
add_dependencies(game levels)
