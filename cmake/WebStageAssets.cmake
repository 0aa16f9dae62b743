# cmake -DSOURCE=<repo> -DASSETS=<build assets> -DCONTENT=<content tree> -DSTAGE=<dir>
#       -P WebStageAssets.cmake
# Lays out what the web edition ships: STAGE/preload/ becomes /assets in the page's file
# system (the data the app reads at start, the sound set and the fonts), STAGE/content-root/ the content tree
# served beside the page.
#
# The fonts go as the build cut them down (cmake/Assets.cmake, cmake/subset_fonts.py): the
# desktop and the web edition ship the same files.
#
# The fonts the first screens draw no glyph with (Noto Sans, the fallback for what Inter lacks,
# and the colour emoji) are not preloaded: STAGE/later/fonts/ becomes the site's fonts/, which
# the game fetches once its first frame is on screen (app/web_page.h, FetchLaterFonts).
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/preload/data ${STAGE}/preload/fonts ${STAGE}/later/fonts)
file(COPY ${SOURCE}/data/localization.json ${SOURCE}/data/settings.json ${SOURCE}/data/resources
  ${SOURCE}/data/sounds DESTINATION ${STAGE}/preload/data)
file(GLOB fonts ${ASSETS}/fonts/*.ttf ${ASSETS}/fonts/*.otf)
foreach(font IN LISTS fonts)
  get_filename_component(name ${font} NAME)
  if(name MATCHES "^(NotoSans|NotoColorEmoji)")
    file(COPY ${font} DESTINATION ${STAGE}/later/fonts)
  else()
    file(COPY ${font} DESTINATION ${STAGE}/preload/fonts)
  endif()
endforeach()
file(GLOB licences ${ASSETS}/fonts/LICENSE-*)
file(COPY ${licences} DESTINATION ${STAGE}/preload/fonts)
file(COPY ${CONTENT}/ DESTINATION ${STAGE}/content-root)
