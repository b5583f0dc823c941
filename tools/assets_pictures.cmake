# Pictures: tools/pictures/build_pictures.py draws every picture of assets/pictures into
# ${CMAKE_BINARY_DIR}/assets (1x) and assets/2x (exactly double), with the "-cn" twins of the localised
# ones. It runs when a source or the drawing code changes and then re-rasterises only the pictures whose
# drawing changed; rsvg-convert runs RL_PICTURE_JOBS at a time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(RL_RSVG_CONVERT rsvg-convert)
if(NOT RL_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: the pictures need it (Debian package librsvg2-bin, "
                      "installed by scripts/install-deps)")
endif()

set(RL_PICTURE_JOBS 2 CACHE STRING "How many rsvg-convert processes the picture build runs at once")
file(GLOB RL_PICTURE_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/pictures/*.txt
     ${CMAKE_SOURCE_DIR}/assets/pictures/*.tsv
     ${CMAKE_SOURCE_DIR}/tools/pictures/*.py)
set(RL_PICTURE_STAMP ${CMAKE_BINARY_DIR}/pictures-svg/pictures.stamp)

add_custom_command(
  OUTPUT ${RL_PICTURE_STAMP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/pictures/build_pictures.py
          --src ${CMAKE_SOURCE_DIR}/assets/pictures
          --out ${CMAKE_BINARY_DIR}/assets
          --work ${CMAKE_BINARY_DIR}/pictures-svg
          --jobs ${RL_PICTURE_JOBS}
          --stamp ${RL_PICTURE_STAMP}
  DEPENDS ${RL_PICTURE_SOURCES}
  COMMENT "Drawing the pictures (1x, 2x and the Chinese twins)"
  VERBATIM)

# Atlas pages: tools/atlas packs the built pictures by the rules of assets/pictures/atlas.txt into
# pages beside them (atlas-*.png and the index atlas.txt, at 1x and 2x), read by the texture cache.
# A cross build (the web) cannot run what it compiles: RL_ATLAS_PACK names a packer built for this
# machine; without one the pictures stay loose files (the game draws them, in more draw calls).
set(RL_ATLAS_PACK "" CACHE FILEPATH "atlas_pack built for the build machine (cross builds)")
set(RL_ATLAS_STAMP ${CMAKE_BINARY_DIR}/pictures-svg/atlas.stamp)
if(NOT CMAKE_CROSSCOMPILING)
  file(GLOB RL_ATLAS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/atlas/*.cpp)
  add_executable(atlas_pack ${RL_ATLAS_SOURCES})
  target_link_libraries(atlas_pack PRIVATE engine)
  rl_warnings(atlas_pack)
  set(RL_ATLAS_PACK atlas_pack)
endif()
if(RL_ATLAS_PACK)
  add_custom_command(
    OUTPUT ${RL_ATLAS_STAMP}
    COMMAND ${RL_ATLAS_PACK} --rules ${CMAKE_SOURCE_DIR}/assets/pictures/atlas.txt
            --assets ${CMAKE_BINARY_DIR}/assets --stamp ${RL_ATLAS_STAMP}
    DEPENDS ${RL_PICTURE_STAMP} ${RL_ATLAS_PACK} ${CMAKE_SOURCE_DIR}/assets/pictures/atlas.txt
    COMMENT "Packing the pictures into atlas pages"
    VERBATIM)
  add_custom_target(assets_pictures ALL DEPENDS ${RL_PICTURE_STAMP} ${RL_ATLAS_STAMP})
else()
  message(STATUS "No atlas packer for this cross build (RL_ATLAS_PACK): the pictures stay loose files")
  add_custom_target(assets_pictures ALL DEPENDS ${RL_PICTURE_STAMP})
endif()
