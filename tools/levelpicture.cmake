# level_picture: whole levels drawn as PNG pictures from the race the game builds (headless).
# Target level_pictures draws all ninety into ${CMAKE_BINARY_DIR}/level_pictures.
add_executable(level_picture
  ${CMAKE_CURRENT_LIST_DIR}/levels/level_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/levels/LevelCanvas.cpp)
target_link_libraries(level_picture PRIVATE game engine box2d::box2d)
target_compile_definitions(level_picture PRIVATE RL_BUILD_DIR="${CMAKE_BINARY_DIR}")
rl_warnings(level_picture)
add_dependencies(level_picture assets_pictures levels)

add_custom_target(level_pictures
  COMMAND level_picture all ${CMAKE_BINARY_DIR}/level_pictures
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Drawing every level into level_pictures/"
  VERBATIM)
add_dependencies(level_pictures level_picture)
