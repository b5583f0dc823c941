# Sounds and the font the game loads, built into ${CMAKE_BINARY_DIR}/assets:
# - every sound of assets/sounds/manifest.txt is rendered from assets/sounds/<name>.snd by our
#   synthesiser (tools/sounds) and encoded as MP3 with lame: effects mono 96 kbit/s, music stereo
#   128 kbit/s; lame's gapless tag lets the decoder trim its delay, so loops stay seamless;
# - rockextrabold.ttf is the distribution's Roboto Slab Bold, with its licence beside it.
# Target assets_sounds (in ALL) rebuilds only what changed; sounds_check decodes every built
# sound again and prints length, peak, RMS and the loop seams (tools/sounds/listen_check.py).

# Paths from this file, so that the file works from any including directory.
set(RL_SOUND_TOOLS_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(RL_SOUND_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../assets/sounds ABSOLUTE)

find_program(RL_LAME lame)
if(NOT RL_LAME)
  message(FATAL_ERROR "lame (the MP3 encoder) is missing: run scripts/install-deps")
endif()
find_file(RL_FONT_SOURCE RobotoSlab-Bold.otf PATHS /usr/share/fonts/opentype/roboto/slab NO_DEFAULT_PATH)
find_file(RL_FONT_COPYRIGHT copyright PATHS /usr/share/doc/fonts-roboto-slab NO_DEFAULT_PATH)
find_file(RL_APACHE_LICENSE Apache-2.0 PATHS /usr/share/common-licenses NO_DEFAULT_PATH)
if(NOT RL_FONT_SOURCE OR NOT RL_FONT_COPYRIGHT OR NOT RL_APACHE_LICENSE)
  message(FATAL_ERROR "Roboto Slab Bold or its licence is missing: run scripts/install-deps "
                      "(fonts-roboto-slab)")
endif()

file(GLOB SNDSYNTH_SOURCES CONFIGURE_DEPENDS ${RL_SOUND_TOOLS_DIR}/sounds/*.cpp)
add_executable(sndsynth ${SNDSYNTH_SOURCES})
set_target_properties(sndsynth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
rl_warnings(sndsynth)

set(RL_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(RL_SOUND_WAV_DIR ${CMAKE_CURRENT_BINARY_DIR}/sounds-wav)
file(MAKE_DIRECTORY ${RL_ASSET_DIR} ${RL_SOUND_WAV_DIR})

# The manifest decides what is built; editing it re-runs the configure step.
set(manifest ${RL_SOUND_SOURCE_DIR}/manifest.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
file(STRINGS ${manifest} manifest_lines)
set(sound_outputs)
set(seen_version FALSE)
foreach(line IN LISTS manifest_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT seen_version)
    if(NOT line STREQUAL "ridgeline-sound-manifest 1")
      message(FATAL_ERROR "${manifest}: expected 'ridgeline-sound-manifest 1' first")
    endif()
    set(seen_version TRUE)
    continue()
  endif()
  if(NOT line MATCHES "^([A-Za-z0-9_-]+)\\.mp3[ \t]+(effect|loop|music)$")
    message(FATAL_ERROR "${manifest}: bad line '${line}' (expected: name.mp3 effect|loop|music)")
  endif()
  set(base ${CMAKE_MATCH_1})
  set(kind ${CMAKE_MATCH_2})
  if(kind STREQUAL "music")
    set(lame_options -b 128 -m j)
  else()
    set(lame_options -b 96 -m m)
  endif()
  set(source ${RL_SOUND_SOURCE_DIR}/${base}.snd)
  set(wav ${RL_SOUND_WAV_DIR}/${base}.wav)
  set(mp3 ${RL_ASSET_DIR}/${base}.mp3)
  # lame writes beside the WAV first, so an interrupted build never leaves half an MP3.
  add_custom_command(OUTPUT ${mp3}
    COMMAND sndsynth ${source} ${wav}
    COMMAND ${RL_LAME} --quiet --noreplaygain ${lame_options} ${wav} ${wav}.mp3
    COMMAND ${CMAKE_COMMAND} -E rename ${wav}.mp3 ${mp3}
    DEPENDS sndsynth ${source}
    BYPRODUCTS ${wav}
    COMMENT "Sound ${base}.mp3"
    VERBATIM)
  list(APPEND sound_outputs ${mp3})
endforeach()

set(font ${RL_ASSET_DIR}/rockextrabold.ttf)
set(font_licence ${RL_ASSET_DIR}/rockextrabold-LICENSE.txt)
add_custom_command(OUTPUT ${font}
  COMMAND ${CMAKE_COMMAND} -E copy ${RL_FONT_SOURCE} ${font}
  DEPENDS ${RL_FONT_SOURCE}
  COMMENT "Font rockextrabold.ttf"
  VERBATIM)
add_custom_command(OUTPUT ${font_licence}
  COMMAND ${CMAKE_COMMAND} -DOUT=${font_licence} -DFONT=${RL_FONT_SOURCE} -DCOPYRIGHT=${RL_FONT_COPYRIGHT}
          -DLICENSE_TEXT=${RL_APACHE_LICENSE} -P ${RL_SOUND_TOOLS_DIR}/font/write_licence.cmake
  DEPENDS ${RL_SOUND_TOOLS_DIR}/font/write_licence.cmake ${RL_FONT_COPYRIGHT} ${RL_APACHE_LICENSE}
  COMMENT "Font licence rockextrabold-LICENSE.txt"
  VERBATIM)

add_custom_target(assets_sounds ALL DEPENDS ${sound_outputs} ${font} ${font_licence})

# The asset tests decode with SDL_mixer, load the font with SDL_ttf and read the built files; their
# target is made later (tests/), so this runs at the end of the configure step.
function(rl_asset_tests_use_sounds)
  if(TARGET assets_tests)
    target_link_libraries(assets_tests PRIVATE SDL2_mixer::SDL2_mixer SDL2_ttf::SDL2_ttf)
    add_dependencies(assets_tests assets_sounds)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL rl_asset_tests_use_sounds)

find_program(RL_PYTHON3 python3)
if(RL_PYTHON3)
  add_custom_target(sounds_check
    COMMAND ${RL_PYTHON3} ${RL_SOUND_TOOLS_DIR}/sounds/listen_check.py ${manifest} ${RL_ASSET_DIR}
            --wav-dir ${RL_SOUND_WAV_DIR}
    DEPENDS assets_sounds
    COMMENT "Decoding every sound again: length, peak, RMS, loop seams"
    VERBATIM)
endif()
