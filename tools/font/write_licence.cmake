# Writes the licence file that ships beside rockextrabold.ttf: what the font is, then the
# distribution's copyright notice and the full licence text it refers to.
#   cmake -DOUT=... -DFONT=... -DCOPYRIGHT=... -DLICENSE_TEXT=... -P write_licence.cmake
foreach(var OUT FONT COPYRIGHT LICENSE_TEXT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "write_licence.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(font_name ${FONT} NAME)
file(READ ${COPYRIGHT} copyright)
file(READ ${LICENSE_TEXT} license)
file(WRITE ${OUT}.tmp
"rockextrabold.ttf is the font ${font_name} (Roboto Slab Bold, Debian package fonts-roboto-slab),
copied unchanged under the file name the game loads. Its copyright notice and licence follow.

==== Copyright (from /usr/share/doc/fonts-roboto-slab/copyright) ====

${copyright}
==== Apache License, Version 2.0 ====

${license}")
file(RENAME ${OUT}.tmp ${OUT})
