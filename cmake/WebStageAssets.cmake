# cmake -DSOURCE=<repo> -DASSETS=<build assets> -DCONTENT=<content tree> -DSTAGE=<dir>
#       -DHB_SUBSET=<hb-subset> -P WebStageAssets.cmake
# Lays out what the web edition ships: STAGE/preload/ becomes /assets in the page's file
# system (the data the app reads at start and the fonts), STAGE/content-root/ the content tree
# served beside the page.
#
# The fonts are cut down to what the game can draw with them (hb-subset, from Debian's
# libharfbuzz-bin): the text fonts to the Latin, Greek and Cyrillic blocks that the game's
# sixteen languages and the players' names are written in, with every layout feature kept, and
# the icon font to the symbols of ui/icons.h and the private-use block of the <sprite=N>
# pictures. Outlines, hinting and metrics stay as they are, so text lays out and draws as on the
# desktop; a character outside the blocks falls back as it does there when no font has it.
set(text_blocks
  U+0020-007E U+00A0-024F U+0250-02FF U+0300-036F U+0370-03FF U+0400-052F U+1E00-1EFF
  U+2000-206F U+20A0-20CF U+2100-214F U+2190-21FF U+2200-22FF U+25A0-25FF U+2600-26FF
  U+FB00-FB06 U+FFFD)
list(JOIN text_blocks "," text_unicodes)
file(STRINGS ${SOURCE}/ui/icons.h icon_lines REGEX "\\\\uE[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
set(icon_points U+E000-E0FF)
foreach(line IN LISTS icon_lines)
  string(REGEX MATCH "\\\\u(E[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])" found "${line}")
  list(APPEND icon_points U+${CMAKE_MATCH_1})
endforeach()
list(JOIN icon_points "," icon_unicodes)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/preload/data ${STAGE}/preload/fonts)
file(COPY ${SOURCE}/data/localization.json ${SOURCE}/data/settings.json ${SOURCE}/data/resources
  DESTINATION ${STAGE}/preload/data)
file(GLOB fonts ${ASSETS}/fonts/*.ttf ${ASSETS}/fonts/*.otf)
foreach(font IN LISTS fonts)
  get_filename_component(name ${font} NAME)
  if(name MATCHES "^MaterialIcons")
    set(unicodes ${icon_unicodes})
  else()
    set(unicodes ${text_unicodes})
  endif()
  execute_process(COMMAND ${HB_SUBSET} ${font} --unicodes=${unicodes} --layout-features=*
                          --output-file=${STAGE}/preload/fonts/${name}
    RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR "hb-subset could not cut down ${font}: ${why}")
  endif()
endforeach()
file(GLOB licences ${ASSETS}/fonts/LICENSE-*)
file(COPY ${licences} DESTINATION ${STAGE}/preload/fonts)
# Until the page fetches the content tree, the app reads it from the preload.
file(COPY ${CONTENT}/ DESTINATION ${STAGE}/preload/content-root)
file(COPY ${CONTENT}/ DESTINATION ${STAGE}/content-root)
