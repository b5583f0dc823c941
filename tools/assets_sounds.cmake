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

set(RL_SOUND_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(RL_SOUND_WAV_DIR ${CMAKE_CURRENT_BINARY_DIR}/sounds-wav)
file(MAKE_DIRECTORY ${RL_SOUND_ASSET_DIR} ${RL_SOUND_WAV_DIR})

# The manifest decides what is built; editing it re-runs the configure step.
set(RL_SOUND_MANIFEST ${RL_SOUND_SOURCE_DIR}/manifest.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RL_SOUND_MANIFEST})
file(STRINGS ${RL_SOUND_MANIFEST} rl_sound_manifest_lines)
set(rl_sound_outputs)
set(rl_sound_seen_version FALSE)
foreach(rl_sound_line IN LISTS rl_sound_manifest_lines)
  string(REGEX REPLACE "#.*" "" rl_sound_line "${rl_sound_line}")
  string(STRIP "${rl_sound_line}" rl_sound_line)
  if(rl_sound_line STREQUAL "")
    continue()
  endif()
  if(NOT rl_sound_seen_version)
    if(NOT rl_sound_line STREQUAL "ridgeline-sound-manifest 1")
      message(FATAL_ERROR "${RL_SOUND_MANIFEST}: expected 'ridgeline-sound-manifest 1' first")
    endif()
    set(rl_sound_seen_version TRUE)
    continue()
  endif()
  if(NOT rl_sound_line MATCHES "^([A-Za-z0-9_-]+)\\.mp3[ \t]+(effect|loop|music)$")
    message(FATAL_ERROR "${RL_SOUND_MANIFEST}: bad line '${rl_sound_line}' (expected: name.mp3 effect|loop|music)")
  endif()
  set(rl_sound_base ${CMAKE_MATCH_1})
  set(rl_sound_kind ${CMAKE_MATCH_2})
  if(rl_sound_kind STREQUAL "music")
    set(rl_sound_lame_options -b 128 -m j)
  else()
    set(rl_sound_lame_options -b 96 -m m)
  endif()
  set(rl_sound_source ${RL_SOUND_SOURCE_DIR}/${rl_sound_base}.snd)
  set(rl_sound_wav ${RL_SOUND_WAV_DIR}/${rl_sound_base}.wav)
  set(rl_sound_mp3 ${RL_SOUND_ASSET_DIR}/${rl_sound_base}.mp3)
  # lame writes beside the WAV first, so an interrupted build never leaves half an MP3.
  add_custom_command(OUTPUT ${rl_sound_mp3}
    COMMAND sndsynth ${rl_sound_source} ${rl_sound_wav}
    COMMAND ${RL_LAME} --quiet --noreplaygain ${rl_sound_lame_options} ${rl_sound_wav} ${rl_sound_wav}.mp3
    COMMAND ${CMAKE_COMMAND} -E rename ${rl_sound_wav}.mp3 ${rl_sound_mp3}
    DEPENDS sndsynth ${rl_sound_source}
    BYPRODUCTS ${rl_sound_wav}
    COMMENT "Sound ${rl_sound_base}.mp3"
    VERBATIM)
  list(APPEND rl_sound_outputs ${rl_sound_mp3})
endforeach()

set(RL_FONT ${RL_SOUND_ASSET_DIR}/rockextrabold.ttf)
set(RL_FONT_LICENCE ${RL_SOUND_ASSET_DIR}/rockextrabold-LICENSE.txt)
add_custom_command(OUTPUT ${RL_FONT}
  COMMAND ${CMAKE_COMMAND} -E copy ${RL_FONT_SOURCE} ${RL_FONT}
  DEPENDS ${RL_FONT_SOURCE}
  COMMENT "Font rockextrabold.ttf"
  VERBATIM)
add_custom_command(OUTPUT ${RL_FONT_LICENCE}
  COMMAND ${CMAKE_COMMAND} -DOUT=${RL_FONT_LICENCE} -DFONT=${RL_FONT_SOURCE} -DCOPYRIGHT=${RL_FONT_COPYRIGHT}
          -DLICENSE_TEXT=${RL_APACHE_LICENSE} -P ${RL_SOUND_TOOLS_DIR}/font/write_licence.cmake
  DEPENDS ${RL_SOUND_TOOLS_DIR}/font/write_licence.cmake ${RL_FONT_COPYRIGHT} ${RL_APACHE_LICENSE}
  COMMENT "Font licence rockextrabold-LICENSE.txt"
  VERBATIM)

add_custom_target(assets_sounds ALL DEPENDS ${rl_sound_outputs} ${RL_FONT} ${RL_FONT_LICENCE})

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
    COMMAND ${RL_PYTHON3} ${RL_SOUND_TOOLS_DIR}/sounds/listen_check.py ${RL_SOUND_MANIFEST} ${RL_SOUND_ASSET_DIR}
            --wav-dir ${RL_SOUND_WAV_DIR}
    DEPENDS assets_sounds
    COMMENT "Decoding every sound again: length, peak, RMS, loop seams"
    VERBATIM)
endif()
