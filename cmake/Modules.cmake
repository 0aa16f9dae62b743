# Shared compile options and the helper that turns a set of source folders into a library.

add_library(quillora_options INTERFACE)
target_compile_options(quillora_options INTERFACE -Wall -Wextra -Wpedantic
  -Wnon-virtual-dtor -Wno-missing-field-initializers)
# Clang (the web edition's emscripten) has no -Wshadow=local; -Wshadow-uncaptured-local is its
# counterpart.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(quillora_options INTERFACE -Wshadow=local)
else()
  target_compile_options(quillora_options INTERFACE -Wshadow-uncaptured-local)
endif()
if(QUILLORA_WARNINGS_AS_ERRORS)
  target_compile_options(quillora_options INTERFACE -Werror)
endif()
# GCC 12 reports -Wrestrict false positives inside libstdc++'s own string code at -O2
# (GCC bug 105329); they say nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(quillora_options INTERFACE -Wno-restrict)
endif()
if(QUILLORA_SANITIZE)
  target_compile_options(quillora_options INTERFACE -fsanitize=address,undefined
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillora_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(quillora_options INTERFACE ${CMAKE_SOURCE_DIR})
# Release builds of the desktop keep every function and datum in a section of its own and
# carry GCC's intermediate code beside the machine code (fat objects): the app links them with
# link-time optimisation and drops the sections nothing reaches (app/CMakeLists.txt), while the
# test programs link the machine code as it is, without the slow whole-program step.
if(NOT EMSCRIPTEN AND NOT QUILLORA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(quillora_options INTERFACE
    $<$<CONFIG:Release>:-ffunction-sections -fdata-sections -flto=auto -ffat-lto-objects>)
endif()
target_compile_definitions(quillora_options INTERFACE
  QUILLORA_BUILD_NUMBER=${QUILLORA_BUILD_NUMBER})

# Paths of the source and build trees, for the tests, benchmarks, fuzz replays and tools only:
# the app's own code finds its assets at run time (platform/assets.h), so it never links this.
add_library(quillora_build_paths INTERFACE)
target_compile_definitions(quillora_build_paths INTERFACE
  QUILLORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  QUILLORA_CONTENT_DIR="${CMAKE_SOURCE_DIR}/data")

# What only the desktop has: the HTTP client's libcurl transfers (the web edition's fetch
# transfers are in platform/web/), the SQLite stores and the local analytics file (the web
# edition keeps preferences, queued analytics and files in the page's storage, platform/web/).
set(QUILLORA_DESKTOP_ONLY_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/http/curl_library.cpp
  ${CMAKE_SOURCE_DIR}/platform/http/curl_transfers.cpp
  ${CMAKE_SOURCE_DIR}/platform/sqlite_preference_store.cpp
  ${CMAKE_SOURCE_DIR}/platform/sqlite_analytics_queue.cpp
  ${CMAKE_SOURCE_DIR}/platform/local_analytics_transport.cpp)

# quillora_library(<name> DIRS <folder>... LINKS <target>...)
# Builds a static library from every .cpp below the given folders (new files are picked up on
# the next build). A folder with no sources yet still yields a valid (empty) library.
function(quillora_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  # A folder named web/ holds code of the web edition only; the web edition leaves out what
  # only the desktop has (QUILLORA_DESKTOP_ONLY_SOURCES).
  if(EMSCRIPTEN)
    list(REMOVE_ITEM sources ${QUILLORA_DESKTOP_ONLY_SOURCES})
  else()
    list(FILTER sources EXCLUDE REGEX "/web/[^/]*$")
  endif()
  if(NOT sources)
    set(stub ${CMAKE_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC quillora_options ${ARG_LINKS})
endfunction()

# quillora_tests(<name> DIR <folder>) : one GoogleTest program per folder below tests/.
function(quillora_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS" ${ARGN})
  quillora_test_label(${ARG_DIR} ARG_LABEL)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE quillora_test_support GTest::gtest_main GTest::gmock ${ARG_LINKS})
  if(EMSCRIPTEN)  # the web edition runs them under node (cmake/WebBuild.cmake)
    quillora_node_program(${name})
  endif()
  # The tests are listed once each time the program is linked, not by every ctest run after a
  # configure (which rewrites the lists' include files and had ctest start all the programs one
  # after another before the first test). Test names carry the parameter's name, not a dump of
  # its bytes.
  gtest_discover_tests(${name} DISCOVERY_MODE POST_BUILD DISCOVERY_TIMEOUT 60
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QUILLORA_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}" LABELS ${ARG_LABEL})
endfunction()

# The CTest label of each test folder (ctest -L <label>, ctest -LE slow); unlisted: unit.
#   http    talks HTTP to servers it starts in-process (the content server, small test servers)
#   render  draws with OpenGL ES offscreen or runs the real window
#   slow    kills processes, damages files or plays whole games: seconds per test
set(QUILLORA_TEST_LABELS
  http:http content_server:http content:http startup:http deploy:http
  render:render
  durability:slow)
function(quillora_test_label dir out)
  set(${out} unit PARENT_SCOPE)
  foreach(entry IN LISTS QUILLORA_TEST_LABELS)
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 folder)
    list(GET pair 1 label)
    if(folder STREQUAL dir)
      set(${out} ${label} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
