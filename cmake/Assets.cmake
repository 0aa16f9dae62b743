# The assets folder of the build, laid out as an installed one (<prefix>/share/games/quillora),
# so every program of the build finds it next to itself, as the installed app does:
#   build/<preset>/share/games/quillora/data          -> the source data/ folder (a link)
#   build/<preset>/share/games/quillora/content-root  -> the assembled content tree (a link)
#   build/<preset>/share/games/quillora/fonts/        the fonts, copied (below)
# The static data of a game goes below share/games, never share/quillora: installed with
# --prefix ~/.local, that folder would be the app's own data folder
# ($XDG_DATA_HOME/quillora, ~/.local/share/quillora), and the player's files would mix with the
# installed ones. platform/assets.h finds the folder at run time from the executable's folder
# through QUILLORA_ASSETS_FROM_BIN, the path from the installed bin folder to the installed
# assets, and QUILLORA_ASSETS_IN_PREFIX, the assets' path below a prefix.
include(GNUInstallDirs)

set(QUILLORA_ASSETS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/games/quillora)
file(RELATIVE_PATH QUILLORA_ASSETS_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR}
  /prefix/${QUILLORA_ASSETS_INSTALL_DIR})
target_compile_definitions(quillora_options INTERFACE
  QUILLORA_ASSETS_FROM_BIN="${QUILLORA_ASSETS_FROM_BIN}"
  QUILLORA_ASSETS_IN_PREFIX="${QUILLORA_ASSETS_INSTALL_DIR}")

set(QUILLORA_ASSETS_DIR ${CMAKE_BINARY_DIR}/${QUILLORA_ASSETS_INSTALL_DIR})
set(QUILLORA_FONT_SOURCE_DIR /usr/share/fonts/truetype/noto CACHE PATH
  "Folder holding NotoSans-Regular.ttf and NotoSans-Bold.ttf")

# The fonts the text layout measures and the renderer draws, each from a Debian font package
# (installed by scripts/setup), with its licence, cut down at build time to what the game draws
# with it (cmake/subset_fonts.py says what each keeps; hb-subset from libharfbuzz-bin):
#   Noto Sans (fonts-noto-core, OFL): the fallback family of the text layout (typed names)
#   Inter (fonts-inter, OFL): text
#   Comfortaa (fonts-comfortaa, OFL): titles
#   Material Icons (fonts-material-design-icons-iconfont, Apache 2.0): symbols (ui/icons.h)
#   Noto Sans Arabic (regular only, for both weights: 93 KB a weight), Noto Sans Hebrew
#   (fonts-noto-core, OFL): typed names in those scripts
#   Noto Color Emoji (fonts-noto-color-emoji, OFL): emoji, in colour (cmake/emoji.txt)
# The desktop's assets and the web edition's package ship the same cut fonts.
# name | what it keeps | source file | licence file of its package
set(quillora_fonts
  "Inter-Regular.otf|text|/usr/share/fonts/opentype/inter/Inter-Regular.otf|fonts-inter"
  "Inter-Bold.otf|text|/usr/share/fonts/opentype/inter/Inter-Bold.otf|fonts-inter"
  "Comfortaa-Regular.ttf|text|/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf|fonts-comfortaa"
  "Comfortaa-Bold.ttf|text|/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf|fonts-comfortaa"
  "MaterialIcons-Regular.ttf|icons|/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf|fonts-material-design-icons-iconfont"
  "NotoSans-Regular.ttf|fallback|${QUILLORA_FONT_SOURCE_DIR}/NotoSans-Regular.ttf|fonts-noto-core"
  "NotoSans-Bold.ttf|fallback|${QUILLORA_FONT_SOURCE_DIR}/NotoSans-Bold.ttf|fonts-noto-core"
  "NotoSansArabic-Regular.ttf|arabic|${QUILLORA_FONT_SOURCE_DIR}/NotoSansArabic-Regular.ttf|fonts-noto-core"
  "NotoSansHebrew-Regular.ttf|hebrew|${QUILLORA_FONT_SOURCE_DIR}/NotoSansHebrew-Regular.ttf|fonts-noto-core"
  "NotoSansHebrew-Bold.ttf|hebrew|${QUILLORA_FONT_SOURCE_DIR}/NotoSansHebrew-Bold.ttf|fonts-noto-core"
  "NotoColorEmoji.ttf|emoji|/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf|fonts-noto-color-emoji")
find_program(QUILLORA_HB_SUBSET hb-subset)
if(NOT QUILLORA_HB_SUBSET)
  message(FATAL_ERROR "hb-subset not found: run scripts/setup (it installs libharfbuzz-bin)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(font_arguments "")
set(font_sources "")
set(font_outputs "")
foreach(entry IN LISTS quillora_fonts)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 font)
  list(GET parts 1 kind)
  list(GET parts 2 source)
  list(GET parts 3 package)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${font} not found at ${source}: run scripts/setup (it installs ${package})")
  endif()
  list(APPEND font_arguments --font "${font}=${kind}:${source}")
  list(APPEND font_sources ${source})
  list(APPEND font_outputs ${QUILLORA_ASSETS_DIR}/fonts/${font})
  if(EXISTS /usr/share/doc/${package}/copyright)
    configure_file(/usr/share/doc/${package}/copyright
      ${QUILLORA_ASSETS_DIR}/fonts/LICENSE-${package}.txt COPYONLY)
  endif()
endforeach()
# The shipped texts whose letters the text fonts keep.
file(GLOB quillora_font_texts CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/localization.json ${CMAKE_SOURCE_DIR}/data/catalogue.json
  ${CMAKE_SOURCE_DIR}/data/packs/*.json ${CMAKE_SOURCE_DIR}/data/resources/*)
set(fonts_stamp ${CMAKE_BINARY_DIR}/font-subsets.stamp)
add_custom_command(OUTPUT ${fonts_stamp}
  BYPRODUCTS ${font_outputs}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/subset_fonts.py
          --hb-subset ${QUILLORA_HB_SUBSET} --out ${QUILLORA_ASSETS_DIR}/fonts
          --stamps ${CMAKE_BINARY_DIR}/font-subsets
          --texts ${quillora_font_texts} --icons ${CMAKE_SOURCE_DIR}/ui/icons.h
          --emoji ${CMAKE_SOURCE_DIR}/cmake/emoji.txt ${font_arguments}
  COMMAND ${CMAKE_COMMAND} -E touch ${fonts_stamp}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/subset_fonts.py ${quillora_font_texts}
          ${CMAKE_SOURCE_DIR}/ui/icons.h ${CMAKE_SOURCE_DIR}/cmake/emoji.txt ${font_sources}
  COMMENT "Cutting the fonts down to what the game draws"
  VERBATIM)
add_custom_target(quillora_fonts ALL DEPENDS ${fonts_stamp})

file(MAKE_DIRECTORY ${QUILLORA_ASSETS_DIR})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data ${QUILLORA_ASSETS_DIR}/data SYMBOLIC)
file(CREATE_LINK ${CMAKE_BINARY_DIR}/content-root ${QUILLORA_ASSETS_DIR}/content-root SYMBOLIC)

target_compile_definitions(quillora_build_paths INTERFACE
  QUILLORA_ASSETS_DIR="${QUILLORA_ASSETS_DIR}")
