# Fuzz targets (libFuzzer) for the readers of outside input: the profile, level files and input
# scripts. They are always built with clang, whatever compiler builds the rest, and each runs
# briefly as a test (`make soak` runs them for a million inputs each). Skipped with a message when
# clang or its fuzzer runtime is missing.
find_program(RL_CLANGXX NAMES clang++ clang++-14)
if(RL_CLANGXX AND NOT DEFINED RL_LIBFUZZER_WORKS)
  set(_probe ${CMAKE_BINARY_DIR}/CMakeFiles/libfuzzer_probe)
  file(WRITE ${_probe}.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${RL_CLANGXX} -fsanitize=fuzzer,address,undefined ${_probe}.cpp -o ${_probe}
                  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
  if(_rc EQUAL 0)
    set(RL_LIBFUZZER_WORKS ON CACHE INTERNAL "clang links libFuzzer with ASan and UBSan")
  else()
    set(RL_LIBFUZZER_WORKS OFF CACHE INTERNAL "clang links libFuzzer with ASan and UBSan")
  endif()
endif()

if(NOT RL_CLANGXX OR NOT RL_LIBFUZZER_WORKS)
  message(STATUS "fuzz targets: no clang++ with libFuzzer (libclang-rt-14-dev), skipped")
else()
  set(_src ${CMAKE_SOURCE_DIR})
  set(_werror "")
  if(RL_WERROR)
    set(_werror -Werror)
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # The readers live in files with code the targets never reach (the terrain a level is replayed
  # into, the device mapping around key names). That code gets no coverage tables, so the linker
  # can drop it with everything it calls.
  set(_outside ${_src}/tools/fuzz/outside_readers.txt)
  # The engine's base (files, log, quoting) goes with every target; what a target does not call,
  # the linker drops.
  file(GLOB _base_sources CONFIGURE_DEPENDS ${_src}/engine/base/*.cpp)
  file(GLOB _base_headers CONFIGURE_DEPENDS ${_src}/engine/base/*.h)

  # rl_fuzz_target(NAME SOURCES <files> HEADERS <files> INCLUDES <dirs>): builds fuzz/NAME and
  # registers a test that runs it over the corpus tools/fuzz/NAME_corpus for a few seconds.
  function(rl_fuzz_target name)
    cmake_parse_arguments(F "" "" "SOURCES;HEADERS;INCLUDES" ${ARGN})
    set(exe ${CMAKE_BINARY_DIR}/fuzz/${name})
    set(includes "")
    foreach(dir ${F_INCLUDES})
      list(APPEND includes -I${dir})
    endforeach()
    add_custom_command(
      OUTPUT ${exe}
      COMMAND ${RL_CLANGXX} -std=c++20 -O1 -g -Wall -Wextra ${_werror}
              -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
              -fsanitize-coverage-ignorelist=${_outside} -ffunction-sections -fdata-sections -Wl,--gc-sections
              ${includes} ${F_SOURCES} ${_base_sources} -o ${exe}
      DEPENDS ${F_SOURCES} ${F_HEADERS} ${_base_sources} ${_base_headers} ${_outside}
      COMMENT "Building the ${name} fuzz target with clang"
      VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${exe})
    if(RL_BUILD_TESTS)
      enable_testing()  # the root enables it only after the tools are read
      # New inputs go to the build folder; the seeds in the source tree stay as they are.
      set(corpus ${CMAKE_BINARY_DIR}/fuzz/${name}_corpus)
      file(MAKE_DIRECTORY ${corpus})
      add_test(NAME ${name}
               COMMAND ${exe} -max_total_time=4 -seed=1 -max_len=16384 -print_final_stats=1
                       ${corpus} ${_src}/tools/fuzz/${name}_corpus)
      set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    endif()
  endfunction()

  rl_fuzz_target(profile_fuzz
    SOURCES ${_src}/tools/fuzz/profile_fuzz.cpp ${_src}/game/state/GameState.cpp
            ${_src}/game/state/ProfileWriter.cpp ${_src}/game/app/HostBridge.cpp
    HEADERS ${_src}/game/state/GameState.h ${_src}/game/state/GameManager.h
            ${_src}/game/state/ProfileWriter.h ${_src}/game/app/HostBridge.h
    INCLUDES ${_src}/game ${_src}/engine)

  rl_fuzz_target(replay_fuzz
    SOURCES ${_src}/tools/fuzz/replay_fuzz.cpp ${_src}/game/replay/Replay.cpp
    HEADERS ${_src}/game/replay/Replay.h ${_src}/engine/director/Input.h
    INCLUDES ${_src}/game ${_src}/engine)

  rl_fuzz_target(level_fuzz
    SOURCES ${_src}/tools/fuzz/level_fuzz.cpp ${_src}/game/levels/LevelData.cpp
    HEADERS ${_src}/game/levels/LevelData.h
    INCLUDES ${_src}/game ${_src}/engine)

  rl_fuzz_target(script_fuzz
    SOURCES ${_src}/tools/fuzz/script_fuzz.cpp ${_src}/host/desktop/InputScript.cpp
            ${_src}/host/desktop/DeviceMapper.cpp ${_src}/engine/director/KeyTouchMap.cpp
    HEADERS ${_src}/host/desktop/InputScript.h ${_src}/host/desktop/DeviceMapper.h
    INCLUDES ${_src}/host/desktop ${_src}/game ${_src}/engine ${SDL2_INCLUDE_DIRS})
endif()

