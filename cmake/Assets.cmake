# Assets that ship with the app and are copied into the build: the fonts the text layout
# measures and the renderer draws, each from a Debian font package (installed by
# scripts/setup), with its licence:
#   Noto Sans (fonts-noto-core, OFL): the fallback family of the text layout
#   Inter (fonts-inter, OFL): text
#   Comfortaa (fonts-comfortaa, OFL): titles
#   Material Icons (fonts-material-design-icons-iconfont, Apache 2.0): symbols
# Code finds them through QUILLORA_ASSETS_DIR.

set(QUILLORA_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(QUILLORA_FONT_SOURCE_DIR /usr/share/fonts/truetype/noto CACHE PATH
  "Folder holding NotoSans-Regular.ttf and NotoSans-Bold.ttf")

# name | source file | licence file of its package
set(quillora_fonts
  "NotoSans-Regular.ttf|${QUILLORA_FONT_SOURCE_DIR}/NotoSans-Regular.ttf|fonts-noto-core"
  "NotoSans-Bold.ttf|${QUILLORA_FONT_SOURCE_DIR}/NotoSans-Bold.ttf|fonts-noto-core"
  "Inter-Regular.otf|/usr/share/fonts/opentype/inter/Inter-Regular.otf|fonts-inter"
  "Inter-Bold.otf|/usr/share/fonts/opentype/inter/Inter-Bold.otf|fonts-inter"
  "Comfortaa-Regular.ttf|/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf|fonts-comfortaa"
  "Comfortaa-Bold.ttf|/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf|fonts-comfortaa"
  "MaterialIcons-Regular.ttf|/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf|fonts-material-design-icons-iconfont")

foreach(entry IN LISTS quillora_fonts)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 font)
  list(GET parts 1 source)
  list(GET parts 2 package)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${font} not found at ${source}: run scripts/setup (it installs ${package})")
  endif()
  # configure_file copies again whenever the source changes.
  configure_file(${source} ${QUILLORA_ASSETS_DIR}/fonts/${font} COPYONLY)
  if(EXISTS /usr/share/doc/${package}/copyright)
    configure_file(/usr/share/doc/${package}/copyright
      ${QUILLORA_ASSETS_DIR}/fonts/LICENSE-${package}.txt COPYONLY)
  endif()
endforeach()

target_compile_definitions(quillora_options INTERFACE QUILLORA_ASSETS_DIR="${QUILLORA_ASSETS_DIR}")
