# The web edition (emscripten; scripts/web configures it): what it leaves out of the layers,
# and how its programs are linked.
#   the app (app/web_main.cpp)  a module for the page in web/, drawing into its canvas with
#                               WebGL 2 and running its frames on the browser's animation frame
#   every other program         (the content tools, tests) runs under node on the real files

set(CMAKE_CROSSCOMPILING_EMULATOR node)
# Debian's emscripten finds the JavaScript packages its linker runs (acorn, terser) through
# NODE_PATH; every link step gets it, whoever runs the build (scripts/web, scripts/test web,
# cmake --build by hand).
set(QUILLORA_NODE_PATH /usr/share/nodejs CACHE PATH "Where emscripten's JavaScript packages are")
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${QUILLORA_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${QUILLORA_NODE_PATH})
# The game's module is linked for the page (app/, cmake/WebSite.cmake). The content tools and
# the test programs are node programs (quillora_node_program): they see the machine's files and
# the process's environment as they are, a page storage that lasts as long as the process
# (cmake/web/node_environment.js), and exit when main() returns; their wasm is compiled as they
# start, since emscripten 3.1.6 would fetch it with node's fetch, which cannot read a file path.
# Other modules (the platform tests' drivers) give their own settings.
add_link_options(-sALLOW_MEMORY_GROWTH=1)
set(QUILLORA_NODE_PRE_JS ${CMAKE_SOURCE_DIR}/cmake/web/node_environment.js)
function(quillora_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sWASM_ASYNC_COMPILATION=0 "SHELL:--pre-js ${QUILLORA_NODE_PRE_JS}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUILLORA_NODE_PRE_JS})
endfunction()

# The coroutine names come from <experimental/coroutine> (engine/tasks/coroutine.h), which
# clang 14 takes with a warning on every coroutine.
target_compile_options(quillora_options INTERFACE -Wno-deprecated-experimental-coroutine)
# Exceptions as WebAssembly exceptions (emscripten's default would turn them off).
target_compile_options(quillora_options INTERFACE -fwasm-exceptions)
target_link_options(quillora_options INTERFACE -fwasm-exceptions)

# The test programs the web edition builds and runs under node: the engine and the records,
# which the web edition builds with another standard library (libc++ 13) and without threads.
# The platform's own tests are the desktop's (its SQLite stores, processes and files); its web
# services have theirs in tests/web/platform.
set(QUILLORA_WEB_TEST_DIRS engine models storage CACHE STRING
  "Folders of tests/ whose programs the web edition builds and runs under node")
