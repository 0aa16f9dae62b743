# `cmake --install build/<preset> --prefix <prefix>` puts the app and the content server in
# <prefix>/bin and the assets in <prefix>/share/quillora (data/, content-root/, fonts/), where
# the app finds them from its own folder: the installed app runs from any working folder.
install(TARGETS quillora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quillora-content-server)
  install(TARGETS quillora-content-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The shipped data the app reads at run time (the packs and icons reach it assembled in
# content-root/).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${QUILLORA_ASSETS_INSTALL_DIR}/data)
install(DIRECTORY ${QUILLORA_CONTENT_ROOT_DIR}/
  DESTINATION ${QUILLORA_ASSETS_INSTALL_DIR}/content-root)
install(DIRECTORY ${QUILLORA_ASSETS_DIR}/fonts/ DESTINATION ${QUILLORA_ASSETS_INSTALL_DIR}/fonts)
