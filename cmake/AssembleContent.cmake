# The served content tree. The content tools turn the authored data/ folder into the tree
# the content server (or the app itself, through file://) serves, in
# ${CMAKE_BINARY_DIR}/content-root, re-assembled whenever a content file changes.
#   quillora-icon-gen          paints the pack icons that are missing or out of date into
#                              data/icons (the icons are committed)
#   quillora-content-assemble  checks the authoring rules, listing every fault, and builds the
#                              tree
# Both run on every content change; the target `content` runs them on demand and prints the
# cards of each kind per pack (scripts/content does that from any checkout).

set(QUILLORA_CONTENT_ROOT_DIR ${CMAKE_BINARY_DIR}/content-root)
# The web edition builds the tools as node programs (cmake/WebBuild.cmake): they run under it.
if(EMSCRIPTEN)
  set(QUILLORA_TOOL_RUNNER ${CMAKE_CROSSCOMPILING_EMULATOR})
else()
  set(QUILLORA_TOOL_RUNNER "")
endif()
set(content_tools_dir ${CMAKE_SOURCE_DIR}/tools/content-tools)

add_library(quillora_content_rules STATIC
  ${content_tools_dir}/card_text_rules.cpp ${content_tools_dir}/content_assembler.cpp
  ${content_tools_dir}/icon_painter.cpp ${content_tools_dir}/pack_places.cpp
  # The game's own plural rules, which the text rules check the forms markers against.
  ${CMAKE_SOURCE_DIR}/game/plural_rules.cpp ${CMAKE_SOURCE_DIR}/platform/text/utf8_text.cpp
  ${CMAKE_SOURCE_DIR}/platform/text/utf8.cpp)
target_link_libraries(quillora_content_rules PUBLIC quillora_options nlohmann_json::nlohmann_json)

add_executable(quillora-content-assemble ${content_tools_dir}/assemble_main.cpp)
target_link_libraries(quillora-content-assemble PRIVATE quillora_content_rules)

add_executable(quillora-icon-gen ${content_tools_dir}/icon_main.cpp)
target_link_libraries(quillora-icon-gen PRIVATE quillora_content_rules PkgConfig::STB)
if(EMSCRIPTEN)
  quillora_node_program(quillora-content-assemble)
  quillora_node_program(quillora-icon-gen)
endif()

file(GLOB_RECURSE content_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/catalogue.json
  ${CMAKE_SOURCE_DIR}/data/packs/*.json
  ${CMAKE_SOURCE_DIR}/data/icons/*.png
  ${CMAKE_SOURCE_DIR}/data/config/*.json
  ${CMAKE_SOURCE_DIR}/data/resources/RemoteConfig.json
  ${CMAKE_SOURCE_DIR}/data/resources/WheelColorData.json)
set(content_stamp ${CMAKE_BINARY_DIR}/content-root.stamp)
set(content_commands
  COMMAND ${QUILLORA_TOOL_RUNNER} $<TARGET_FILE:quillora-icon-gen> ${CMAKE_SOURCE_DIR}/data
  COMMAND ${QUILLORA_TOOL_RUNNER} $<TARGET_FILE:quillora-content-assemble> ${CMAKE_SOURCE_DIR}/data ${QUILLORA_CONTENT_ROOT_DIR}
          ${QUILLORA_BUILD_NUMBER})
add_custom_command(OUTPUT ${content_stamp}
  ${content_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${content_stamp}
  DEPENDS quillora-content-assemble quillora-icon-gen ${content_inputs}
  COMMENT "Checking and assembling the content tree in ${QUILLORA_CONTENT_ROOT_DIR}"
  VERBATIM)
add_custom_target(quillora_content ALL DEPENDS ${content_stamp})
add_dependencies(quillora_core quillora_content)

# On demand, from any preset: paint, check, assemble and print the per-pack table.
add_custom_target(content
  COMMAND ${QUILLORA_TOOL_RUNNER} $<TARGET_FILE:quillora-icon-gen> ${CMAKE_SOURCE_DIR}/data
  COMMAND ${QUILLORA_TOOL_RUNNER} $<TARGET_FILE:quillora-content-assemble> --summary ${CMAKE_SOURCE_DIR}/data
          ${QUILLORA_CONTENT_ROOT_DIR} ${QUILLORA_BUILD_NUMBER}
  COMMAND ${CMAKE_COMMAND} -E touch ${content_stamp}
  COMMENT "Painting icons, checking and assembling the content tree"
  VERBATIM)
# The former name of the painting step.
add_custom_target(content_icons
  COMMAND ${QUILLORA_TOOL_RUNNER} $<TARGET_FILE:quillora-icon-gen> ${CMAKE_SOURCE_DIR}/data
  COMMENT "Painting the pack icons into data/icons"
  VERBATIM)

target_compile_definitions(quillora_build_paths INTERFACE
  QUILLORA_CONTENT_ROOT_DIR="${QUILLORA_CONTENT_ROOT_DIR}"
  QUILLORA_CONTENT_ASSEMBLER="$<TARGET_FILE:quillora-content-assemble>")
