# The served content tree. The content tools turn the authored data/ folder into the tree
# the content server (or the app itself, through file://) serves, in
# ${CMAKE_BINARY_DIR}/content-root, re-assembled whenever a content file changes.
#   quillora-content-assemble  builds the tree (runs on every content change)
#   quillora-icon-gen          paints the pack icons into data/icons (run by hand through the
#                              target content_icons; the icons are committed)

set(QUILLORA_CONTENT_ROOT_DIR ${CMAKE_BINARY_DIR}/content-root)
set(content_tools_dir ${CMAKE_SOURCE_DIR}/tools/content-tools)

add_executable(quillora-content-assemble
  ${content_tools_dir}/assemble_main.cpp ${content_tools_dir}/content_assembler.cpp)
target_link_libraries(quillora-content-assemble PRIVATE quillora_options nlohmann_json::nlohmann_json)

add_executable(quillora-icon-gen ${content_tools_dir}/icon_main.cpp ${content_tools_dir}/icon_painter.cpp)
target_link_libraries(quillora-icon-gen PRIVATE quillora_options nlohmann_json::nlohmann_json PkgConfig::STB)

file(GLOB_RECURSE content_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/catalogue.json
  ${CMAKE_SOURCE_DIR}/data/packs/*.json
  ${CMAKE_SOURCE_DIR}/data/icons/*.png
  ${CMAKE_SOURCE_DIR}/data/config/*.json)
set(content_stamp ${CMAKE_BINARY_DIR}/content-root.stamp)
add_custom_command(OUTPUT ${content_stamp}
  COMMAND quillora-content-assemble ${CMAKE_SOURCE_DIR}/data ${QUILLORA_CONTENT_ROOT_DIR}
          ${QUILLORA_BUILD_NUMBER}
  COMMAND ${CMAKE_COMMAND} -E touch ${content_stamp}
  DEPENDS quillora-content-assemble ${content_inputs}
  COMMENT "Assembling the content tree in ${QUILLORA_CONTENT_ROOT_DIR}"
  VERBATIM)
add_custom_target(quillora_content ALL DEPENDS ${content_stamp})
add_dependencies(quillora_core quillora_content)

add_custom_target(content_icons
  COMMAND quillora-icon-gen ${CMAKE_SOURCE_DIR}/data
  COMMENT "Painting the pack icons into data/icons"
  VERBATIM)

target_compile_definitions(quillora_options INTERFACE
  QUILLORA_CONTENT_ROOT_DIR="${QUILLORA_CONTENT_ROOT_DIR}"
  QUILLORA_CONTENT_ASSEMBLER="$<TARGET_FILE:quillora-content-assemble>")
