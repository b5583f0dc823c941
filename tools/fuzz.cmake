# Fuzz target for the profile reader (libFuzzer). It is always built with clang, whatever compiler
# builds the rest, and runs briefly as a test. Skipped with a message when clang or its fuzzer
# runtime is missing.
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
  message(STATUS "profile_fuzz: no clang++ with libFuzzer (libclang-rt-14-dev), fuzz target skipped")
else()
  set(_src ${CMAKE_SOURCE_DIR})
  set(PROFILE_FUZZ_SOURCES
      ${_src}/tools/fuzz/profile_fuzz.cpp
      ${_src}/game/state/GameState.cpp
      ${_src}/game/state/ProfileWriter.cpp
      ${_src}/game/app/HostBridge.cpp
      ${_src}/engine/base/AtomicFile.cpp
      ${_src}/engine/base/Files.cpp
      ${_src}/engine/base/Log.cpp)
  set(PROFILE_FUZZ_HEADERS
      ${_src}/game/state/GameState.h
      ${_src}/game/state/GameManager.h
      ${_src}/game/state/ProfileWriter.h
      ${_src}/game/app/HostBridge.h
      ${_src}/engine/base/AtomicFile.h
      ${_src}/engine/base/Files.h
      ${_src}/engine/base/Log.h)
  set(_werror "")
  if(RL_WERROR)
    set(_werror -Werror)
  endif()
  set(PROFILE_FUZZ_EXE ${CMAKE_BINARY_DIR}/fuzz/profile_fuzz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_custom_command(
    OUTPUT ${PROFILE_FUZZ_EXE}
    COMMAND ${RL_CLANGXX} -std=c++20 -O1 -g -Wall -Wextra ${_werror}
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${_src}/game -I${_src}/engine ${PROFILE_FUZZ_SOURCES} -o ${PROFILE_FUZZ_EXE}
    DEPENDS ${PROFILE_FUZZ_SOURCES} ${PROFILE_FUZZ_HEADERS}
    COMMENT "Building the profile fuzz target with clang"
    VERBATIM)
  add_custom_target(profile_fuzz ALL DEPENDS ${PROFILE_FUZZ_EXE})

  if(RL_BUILD_TESTS)
    enable_testing()  # the root enables it only after the tools are read
    # New inputs go to the build folder; the seeds in the source tree stay as they are.
    set(_corpus ${CMAKE_BINARY_DIR}/fuzz/profile_corpus)
    file(MAKE_DIRECTORY ${_corpus})
    add_test(NAME profile_fuzz
             COMMAND ${PROFILE_FUZZ_EXE} -runs=50000 -seed=1 -max_len=1024 -print_final_stats=1
                     ${_corpus} ${_src}/tools/fuzz/profile_corpus)
    set_tests_properties(profile_fuzz PROPERTIES TIMEOUT 120)
  endif()

  # The replay reader, the same way.
  set(REPLAY_FUZZ_SOURCES ${_src}/tools/fuzz/replay_fuzz.cpp ${_src}/game/replay/Replay.cpp)
  set(REPLAY_FUZZ_EXE ${CMAKE_BINARY_DIR}/fuzz/replay_fuzz)
  add_custom_command(
    OUTPUT ${REPLAY_FUZZ_EXE}
    COMMAND ${RL_CLANGXX} -std=c++20 -O1 -g -Wall -Wextra ${_werror}
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${_src}/game -I${_src}/engine ${REPLAY_FUZZ_SOURCES} -o ${REPLAY_FUZZ_EXE}
    DEPENDS ${REPLAY_FUZZ_SOURCES} ${_src}/game/replay/Replay.h ${_src}/engine/director/Input.h
    COMMENT "Building the replay fuzz target with clang"
    VERBATIM)
  add_custom_target(replay_fuzz ALL DEPENDS ${REPLAY_FUZZ_EXE})
  if(RL_BUILD_TESTS)
    set(_replay_corpus ${CMAKE_BINARY_DIR}/fuzz/replay_corpus)
    file(MAKE_DIRECTORY ${_replay_corpus})
    add_test(NAME replay_fuzz
             COMMAND ${REPLAY_FUZZ_EXE} -runs=50000 -seed=1 -max_len=4096 -print_final_stats=1
                     ${_replay_corpus} ${_src}/tools/fuzz/replay_corpus)
    set_tests_properties(replay_fuzz PROPERTIES TIMEOUT 120)
  endif()
endif()
