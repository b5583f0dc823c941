# The level design tool: target levels_check fails when a level file no longer matches its design
# in assets/levels (someone edited the file, or the design without running the tool).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(levels_check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/levels/leveldesign.py --check
  COMMENT "Checking the level files against their designs"
  VERBATIM)
