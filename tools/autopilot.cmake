# The autopilot: rides levels with the player's own inputs, and writes the level report.
# Target autopilot (not in ALL's way of anything; `make levels-report` builds and runs it).
file(GLOB RL_AUTOPILOT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/autopilot/*.cpp)
list(FILTER RL_AUTOPILOT_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(autopilotcore STATIC ${RL_AUTOPILOT_SOURCES})
target_include_directories(autopilotcore PUBLIC ${CMAKE_CURRENT_LIST_DIR}/autopilot)
target_link_libraries(autopilotcore PUBLIC game engine box2d::box2d)
rl_warnings(autopilotcore)

add_executable(autopilot ${CMAKE_CURRENT_LIST_DIR}/autopilot/main.cpp)
target_link_libraries(autopilot PRIVATE autopilotcore)
add_dependencies(autopilot levels assets_pictures)
rl_warnings(autopilot)
