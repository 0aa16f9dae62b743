# cmake -DSOURCE=<repo> -DASSETS=<build assets> -DCONTENT=<content tree> -DSTAGE=<dir>
#       -DHB_SUBSET=<hb-subset> -DTEXT_UNICODES=<code points> -P WebStageAssets.cmake
# Lays out what the web edition ships: STAGE/preload/ becomes /assets in the page's file
# system (the data the app reads at start and the fonts), STAGE/content-root/ the content tree
# served beside the page.
#
# The fonts are cut down to what the game can draw with them (hb-subset, from Debian's
# libharfbuzz-bin): Inter and Comfortaa to the scripts Noto Sans keeps on the desktop too
# (TEXT_UNICODES, cmake/Assets.cmake), with every layout feature, and the icon font to the
# symbols of ui/icons.h and the private-use block of the <sprite=N> pictures. The fonts the
# desktop already ships as subsets (Noto Sans, the colour emoji) go as they are. Outlines,
# hinting and metrics stay, so text lays out and draws as on the desktop.
#
# The fonts the first screens draw no glyph with (Noto Sans, the fallback for what Inter lacks,
# and the colour emoji) are not preloaded: STAGE/later/fonts/ becomes the site's fonts/, which
# the game fetches once its first frame is on screen (app/web_page.h, FetchLaterFonts).
file(STRINGS ${SOURCE}/ui/icons.h icon_lines REGEX "\\\\uE[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
set(icon_points E000-E0FF)
foreach(line IN LISTS icon_lines)
  string(REGEX MATCH "\\\\u(E[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])" found "${line}")
  list(APPEND icon_points ${CMAKE_MATCH_1})
endforeach()
list(JOIN icon_points "," icon_unicodes)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/preload/data ${STAGE}/preload/fonts ${STAGE}/later/fonts)
file(COPY ${SOURCE}/data/localization.json ${SOURCE}/data/settings.json ${SOURCE}/data/resources
  DESTINATION ${STAGE}/preload/data)
file(GLOB fonts ${ASSETS}/fonts/*.ttf ${ASSETS}/fonts/*.otf)
foreach(font IN LISTS fonts)
  get_filename_component(name ${font} NAME)
  if(name MATCHES "^(NotoSans|NotoColorEmoji)")
    file(COPY ${font} DESTINATION ${STAGE}/later/fonts)
    continue()
  elseif(name MATCHES "^MaterialIcons")
    set(unicodes ${icon_unicodes})
  else()
    set(unicodes ${TEXT_UNICODES})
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
file(COPY ${CONTENT}/ DESTINATION ${STAGE}/content-root)
