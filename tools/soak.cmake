# The fault harness's share of the tests: a sample of the soak and of the kill test, and the table
# of hostile files, all on the sanitizer build of the game (`make test` builds it in
# build-sanitize/; `make soak` runs the whole harness). Skipped when that game is not built.
set(RL_SANITIZED_GAME ${CMAKE_SOURCE_DIR}/build-sanitize/ridgeline CACHE FILEPATH
    "The game built with -DRL_SANITIZE=address,undefined, for the fault harness's tests")
if(RL_BUILD_TESTS AND NOT RL_SANITIZE)
  enable_testing()  # the root enables it only after the tools are read
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_soak ${CMAKE_SOURCE_DIR}/tools/soak)
  add_test(NAME soak_sample
           COMMAND ${Python3_EXECUTABLE} ${_soak}/soak.py --game ${RL_SANITIZED_GAME}
                   --assets ${CMAKE_BINARY_DIR}/assets --runs 60 --kills 60 --jobs 4)
  add_test(NAME hostile_files
           COMMAND ${Python3_EXECUTABLE} ${_soak}/hostile.py --game ${RL_SANITIZED_GAME}
                   --assets ${CMAKE_BINARY_DIR}/assets --jobs 4)
  set_tests_properties(soak_sample hostile_files PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
