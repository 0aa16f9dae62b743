# The web edition's site, static files in ${CMAKE_BINARY_DIR}/site that any web host serves:
#   index.html (and the rest of web/)   the page: the canvas and the module's settings
#   quillora.js, quillora.wasm          the game
#   quillora.data                       what the first screens read, preloaded into /assets:
#                                       data/ (localisation table, resources, settings.json,
#                                       the sound set)
#                                       and the fonts the first screens draw with
#   fonts/                              the other fonts, fetched after the first frame
#   content-root/                       the content tree, fetched file by file as the game asks
#                                       (the page's content root, platform/context.cpp)
set(QUILLORA_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(QUILLORA_WEB_STAGE ${CMAKE_BINARY_DIR}/web-assets)

file(GLOB_RECURSE web_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
file(GLOB_RECURSE web_data_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/localization.json ${CMAKE_SOURCE_DIR}/data/settings.json
  ${CMAKE_SOURCE_DIR}/data/resources/* ${CMAKE_SOURCE_DIR}/data/sounds/*)
set(web_stage_stamp ${CMAKE_BINARY_DIR}/web-assets.stamp)
add_custom_command(OUTPUT ${web_stage_stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DASSETS=${QUILLORA_ASSETS_DIR}
          -DCONTENT=${QUILLORA_CONTENT_ROOT_DIR} -DSTAGE=${QUILLORA_WEB_STAGE}
          -P ${CMAKE_SOURCE_DIR}/cmake/WebStageAssets.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${web_stage_stamp}
  DEPENDS ${web_data_inputs} ${CMAKE_SOURCE_DIR}/cmake/WebStageAssets.cmake
          quillora_fonts ${fonts_stamp} quillora_content
  COMMENT "Staging the web edition's preloaded assets"
  VERBATIM)
add_custom_target(quillora_web_assets DEPENDS ${web_stage_stamp})
add_dependencies(quillora quillora_web_assets)

set_target_properties(quillora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUILLORA_SITE_DIR})
target_link_options(quillora PRIVATE -sENVIRONMENT=web
  --preload-file ${QUILLORA_WEB_STAGE}/preload@/assets
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain]
  # SDL's web audio calls two library functions of emscripten's by name (autoResumeAudioContext,
  # dynCall), which are linked in only when asked for; the file asks, as CMake and the shell
  # would take the $ of their names for their own.
  @${CMAKE_SOURCE_DIR}/cmake/web/sdl_audio.rsp
  # The page makes the WebGL context while the module loads (web/shell.js); the game takes it.
  -sGL_PREINITIALIZED_CONTEXT=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576)
set_property(TARGET quillora APPEND PROPERTY LINK_DEPENDS ${web_stage_stamp})

# The page and the content tree beside the module.
add_custom_target(quillora_web_site ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUILLORA_SITE_DIR}/content-root
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILLORA_WEB_STAGE}/content-root
          ${QUILLORA_SITE_DIR}/content-root
  # The fonts fetched after the first frame.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUILLORA_SITE_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILLORA_WEB_STAGE}/later/fonts
          ${QUILLORA_SITE_DIR}/fonts
  # The page, its icons and the service worker that keeps this version of the site offline.
  COMMAND python3 ${CMAKE_SOURCE_DIR}/web/stage.py ${QUILLORA_SITE_DIR}
  DEPENDS quillora ${web_page_files}
  COMMENT "The web edition's site in ${QUILLORA_SITE_DIR}"
  VERBATIM)
