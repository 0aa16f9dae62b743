# The web edition (emscripten; scripts/web configures it): what it leaves out of the layers,
# and how its programs are linked.
#   the app (app/web_main.cpp)  a module for the page in web/, drawing into its canvas with
#                               WebGL 2 and running its frames on the browser's animation frame
#   every other program         (the content tools, tests) runs under node on the real files

# Desktop-only sources: the HTTP client over libcurl gives way to the one in platform/web/.
set(QUILLORA_DESKTOP_ONLY_SOURCES "")
if(QUILLORA_WEB_HTTP_CLIENT)
  list(APPEND QUILLORA_DESKTOP_ONLY_SOURCES ${CMAKE_SOURCE_DIR}/platform/http/curl_library.cpp
    ${CMAKE_SOURCE_DIR}/platform/http/http_client.cpp)
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR node)
# The page's module is marked with the target property QUILLORA_WEB_PAGE; everything else is a
# node program that sees the machine's files as they are, its wasm compiled as it starts (node's
# fetch cannot read a file path, which the asynchronous start would try).
add_link_options(-sALLOW_MEMORY_GROWTH=1
  "$<IF:$<BOOL:$<TARGET_PROPERTY:QUILLORA_WEB_PAGE>>,-sENVIRONMENT=web,-sENVIRONMENT=node;-sNODERAWFS=1;-sEXIT_RUNTIME=1;-sWASM_ASYNC_COMPILATION=0>")

# The coroutine names come from <experimental/coroutine> (engine/tasks/coroutine.h), which
# clang 14 takes with a warning on every coroutine.
target_compile_options(quillora_options INTERFACE -Wno-deprecated-experimental-coroutine)
# Exceptions as WebAssembly exceptions (emscripten's default would turn them off).
target_compile_options(quillora_options INTERFACE -fwasm-exceptions)
target_link_options(quillora_options INTERFACE -fwasm-exceptions)

# The test programs the web edition builds and runs under node: the layers below the features,
# which the browser runs differently from the desktop (its standard library, no threads).
set(QUILLORA_WEB_TEST_DIRS engine platform models storage)
