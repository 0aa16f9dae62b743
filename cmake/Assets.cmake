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
# (installed by scripts/setup), with its licence:
#   Noto Sans (fonts-noto-core, OFL): the fallback family of the text layout
#   Inter (fonts-inter, OFL): text
#   Comfortaa (fonts-comfortaa, OFL): titles
#   Material Icons (fonts-material-design-icons-iconfont, Apache 2.0): symbols
#   Noto Color Emoji (fonts-noto-color-emoji, OFL): emoji, in colour
# name | source file | licence file of its package
set(quillora_fonts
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

# Fonts that ship as subsets (hb-subset, from libharfbuzz-bin), made again when the font or
# the list changes: Noto Sans keeps the scripts of the game's languages and the common symbols
# (it draws what the text fonts lack), the colour emoji keep the pictures of cmake/emoji.txt.
# name | source file | package | code points
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/emoji.txt quillora_emoji_lines REGEX "^[^#]")
string(REGEX REPLACE "[ ;]+" "," quillora_emoji "${quillora_emoji_lines}")
set(quillora_text_scripts
  "20-7E,A0-24F,250-2FF,300-36F,370-3FF,400-52F,1E00-1FFF,2000-206F,2070-209F,20A0-20CF,2100-218F,2190-21FF,2200-22FF,2460-24FF,25A0-25FF,2600-26FF,FB00-FB06,FE00-FE0F,FEFF,FFFD")
set(quillora_subset_fonts
  "NotoSans-Regular.ttf|${QUILLORA_FONT_SOURCE_DIR}/NotoSans-Regular.ttf|fonts-noto-core|${quillora_text_scripts}"
  "NotoSans-Bold.ttf|${QUILLORA_FONT_SOURCE_DIR}/NotoSans-Bold.ttf|fonts-noto-core|${quillora_text_scripts}"
  "NotoColorEmoji.ttf|/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf|fonts-noto-color-emoji|${quillora_emoji}")
find_program(QUILLORA_HB_SUBSET hb-subset)
if(NOT QUILLORA_HB_SUBSET)
  message(FATAL_ERROR "hb-subset not found: run scripts/setup (it installs libharfbuzz-bin)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/emoji.txt)
foreach(entry IN LISTS quillora_subset_fonts)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 font)
  list(GET parts 1 source)
  list(GET parts 2 package)
  list(GET parts 3 unicodes)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${font} not found at ${source}: run scripts/setup (it installs ${package})")
  endif()
  set(target ${QUILLORA_ASSETS_DIR}/fonts/${font})
  set(stamp ${CMAKE_BINARY_DIR}/font-subsets/${font}.codepoints)
  set(previous "")
  if(EXISTS ${stamp})
    file(READ ${stamp} previous)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  if(NOT EXISTS ${target} OR ${source} IS_NEWER_THAN ${target} OR NOT previous STREQUAL unicodes)
    file(MAKE_DIRECTORY ${QUILLORA_ASSETS_DIR}/fonts)
    execute_process(COMMAND ${QUILLORA_HB_SUBSET} ${source} --unicodes=${unicodes}
                              --output-file=${target}
      RESULT_VARIABLE subset_result ERROR_VARIABLE subset_error)
    if(NOT subset_result EQUAL 0)
      message(FATAL_ERROR "hb-subset could not subset ${source}: ${subset_error}")
    endif()
    file(WRITE ${stamp} "${unicodes}")
  endif()
  if(EXISTS /usr/share/doc/${package}/copyright)
    configure_file(/usr/share/doc/${package}/copyright
      ${QUILLORA_ASSETS_DIR}/fonts/LICENSE-${package}.txt COPYONLY)
  endif()
endforeach()

file(MAKE_DIRECTORY ${QUILLORA_ASSETS_DIR})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data ${QUILLORA_ASSETS_DIR}/data SYMBOLIC)
file(CREATE_LINK ${CMAKE_BINARY_DIR}/content-root ${QUILLORA_ASSETS_DIR}/content-root SYMBOLIC)

target_compile_definitions(quillora_build_paths INTERFACE
  QUILLORA_ASSETS_DIR="${QUILLORA_ASSETS_DIR}")
