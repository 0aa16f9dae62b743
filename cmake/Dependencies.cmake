# Every dependency is a Debian package installed by scripts/setup; nothing is downloaded here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# The reference content server's PostgreSQL store.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Pictures from the network are read with libspng; stb only writes pictures.
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
# The tests talk HTTP to the reference server with cpp-httplib; only the tests need it.
if(QUILLORA_BUILD_TESTS AND NOT HTTPLIB_FOUND)
  message(FATAL_ERROR "cpp-httplib is needed to build the tests and was not found by pkg-config: "
    "run scripts/setup (it installs libcpp-httplib-dev), or configure with "
    "-DQUILLORA_BUILD_TESTS=OFF to build without the tests")
endif()
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
pkg_check_modules(GLESV2 IMPORTED_TARGET glesv2)

# libcurl is opened when the first transfer needs it (platform/http/curl_library.cpp), not linked:
# loading it and the libraries it brings at start-up delays the first frame. Only its headers
# are used at build time; the library is found at run time by its soname.
find_library(QUILLORA_CURL_FILE NAMES curl HINTS ${CURL_LIBRARY_DIRS} REQUIRED)
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${QUILLORA_CURL_FILE}
  OUTPUT_VARIABLE QUILLORA_CURL_HEADERS_DUMP ERROR_QUIET)
string(REGEX MATCH "SONAME +([^ \n]+)" QUILLORA_CURL_SONAME_LINE "${QUILLORA_CURL_HEADERS_DUMP}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "cannot read the soname of ${QUILLORA_CURL_FILE}")
endif()
set(QUILLORA_CURL_SONAME ${CMAKE_MATCH_1})
add_library(quillora_curl_api INTERFACE)
target_include_directories(quillora_curl_api SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
target_compile_definitions(quillora_curl_api INTERFACE
  QUILLORA_CURL_SONAME="${QUILLORA_CURL_SONAME}")
target_link_libraries(quillora_curl_api INTERFACE ${CMAKE_DL_LIBS})
