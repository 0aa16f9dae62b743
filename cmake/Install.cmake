# `cmake --install build/<preset> --prefix <prefix>` puts the app and the content server in
# <prefix>/bin and the assets in <prefix>/share/games/quillora (data/, content-root/, fonts/),
# where the app finds them from its own folder: the installed app runs from any working folder.
# The desktop's menus find it through <prefix>/share/applications/quillora.desktop and its icon
# in <prefix>/share/icons/hicolor/scalable/apps/quillora.svg.
# The app and what it reads are the component "app" (`cmake --install ... --component app`,
# what scripts/app-size measures), the content server the component "server".
install(TARGETS quillora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
if(TARGET quillora-content-server)
  install(TARGETS quillora-content-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT server)
endif()
# The shipped data the app opens at run time: the localisation table, the settings file, the
# resources and the sound set. The authored packs, catalogue, configurations and pack icons of data/ reach it
# assembled in content-root/, so they are not installed a second time.
install(FILES ${CMAKE_SOURCE_DIR}/data/localization.json ${CMAKE_SOURCE_DIR}/data/settings.json
  DESTINATION ${QUILLORA_ASSETS_INSTALL_DIR}/data COMPONENT app)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/resources ${CMAKE_SOURCE_DIR}/data/sounds
  DESTINATION ${QUILLORA_ASSETS_INSTALL_DIR}/data COMPONENT app)
install(DIRECTORY ${QUILLORA_CONTENT_ROOT_DIR}/
  DESTINATION ${QUILLORA_ASSETS_INSTALL_DIR}/content-root COMPONENT app)
install(DIRECTORY ${QUILLORA_ASSETS_DIR}/fonts/ DESTINATION ${QUILLORA_ASSETS_INSTALL_DIR}/fonts
  COMPONENT app)

# The menu entry starts the installed program by its full path: <prefix>/bin need not be on
# the PATH of the desktop session. The prefix is the one given to `cmake --install`, known only
# when installing.
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/quillora.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT app)
install(CODE "
  set(QUILLORA_DESKTOP_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillora\")
  configure_file(\"${CMAKE_SOURCE_DIR}/app/desktop/quillora.desktop.in\"
    \"${CMAKE_BINARY_DIR}/desktop/quillora.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/desktop/quillora.desktop\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
" COMPONENT app)
