# Assets that ship with the app and are copied into the build: the fonts (Noto Sans, SIL Open
# Font License, from Debian's fonts-noto-core) that the text layout measures and the renderer
# draws. Code finds them through QUILLORA_ASSETS_DIR.

set(QUILLORA_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(QUILLORA_FONT_SOURCE_DIR /usr/share/fonts/truetype/noto CACHE PATH
  "Folder holding NotoSans-Regular.ttf and NotoSans-Bold.ttf")

foreach(font NotoSans-Regular.ttf NotoSans-Bold.ttf)
  if(NOT EXISTS ${QUILLORA_FONT_SOURCE_DIR}/${font})
    message(FATAL_ERROR "${font} not found in ${QUILLORA_FONT_SOURCE_DIR}: "
      "run scripts/setup (it installs fonts-noto-core)")
  endif()
  # configure_file copies again whenever the source changes.
  configure_file(${QUILLORA_FONT_SOURCE_DIR}/${font} ${QUILLORA_ASSETS_DIR}/fonts/${font} COPYONLY)
endforeach()
if(EXISTS /usr/share/doc/fonts-noto-core/copyright)
  configure_file(/usr/share/doc/fonts-noto-core/copyright
    ${QUILLORA_ASSETS_DIR}/fonts/LICENSE-Noto.txt COPYONLY)
endif()

target_compile_definitions(quillora_options INTERFACE QUILLORA_ASSETS_DIR="${QUILLORA_ASSETS_DIR}")
