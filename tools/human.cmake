# The human model: a keyboard rider with a person's reaction time, and its report. Target
# humanrider (not in ALL's way of anything; `make levels-report` builds and runs it).
file(GLOB RL_HUMAN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/human/*.cpp)
list(FILTER RL_HUMAN_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(humancore STATIC ${RL_HUMAN_SOURCES})
target_include_directories(humancore PUBLIC ${CMAKE_CURRENT_LIST_DIR}/human)
target_link_libraries(humancore PUBLIC autopilotcore desktophost)
rl_warnings(humancore)

add_executable(humanrider ${CMAKE_CURRENT_LIST_DIR}/human/main.cpp)
target_link_libraries(humanrider PRIVATE humancore)
add_dependencies(humanrider levels assets_pictures)
rl_warnings(humanrider)
