# The web edition's dependencies: the libraries scripts/web built with emscripten from Debian's
# source packages into one prefix (QUILLORA_WEB_PREFIX). They get the same target names the
# desktop build finds through pkg-config and CMake packages (cmake/Dependencies.cmake), so the
# layers link the same names in both. Nothing is downloaded: emscripten's ports are not used.
set(QUILLORA_WEB_PREFIX "" CACHE PATH "Prefix of the web dependencies built by scripts/web")
if(NOT QUILLORA_WEB_PREFIX OR NOT EXISTS ${QUILLORA_WEB_PREFIX}/include/SDL2/SDL.h)
  message(FATAL_ERROR "the web build needs the dependencies scripts/web builds "
    "(QUILLORA_WEB_PREFIX='${QUILLORA_WEB_PREFIX}'): run scripts/web")
endif()
set(web_lib ${QUILLORA_WEB_PREFIX}/lib)
# GoogleTest's own package files (find_package(GTest) in tests/) are found in the prefix.
list(APPEND CMAKE_FIND_ROOT_PATH ${QUILLORA_WEB_PREFIX})
set(web_include ${QUILLORA_WEB_PREFIX}/include)

# quillora_web_library(<target> INCLUDE <dir>... LIBS <file>... [LINK_OPTIONS <opt>...])
function(quillora_web_library target)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;LINK_OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  foreach(lib IN LISTS ARG_LIBS)
    if(NOT EXISTS ${lib})
      message(FATAL_ERROR "${lib} is missing: run scripts/web deps")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
    INTERFACE_LINK_OPTIONS "${ARG_LINK_OPTIONS}")
endfunction()

quillora_web_library(nlohmann_json::nlohmann_json INCLUDE ${web_include})
quillora_web_library(glm::glm INCLUDE ${web_include})
quillora_web_library(fmt::fmt INCLUDE ${web_include} LIBS ${web_lib}/libfmt.a)
quillora_web_library(PkgConfig::STB INCLUDE ${web_include}/stb LIBS ${web_lib}/libstb.a)
quillora_web_library(PkgConfig::SPNG INCLUDE ${web_include}
  LIBS ${web_lib}/libspng.a ${web_lib}/libz.a)
quillora_web_library(PkgConfig::FREETYPE INCLUDE ${web_include}/freetype2
  LIBS ${web_lib}/libfreetype.a)
quillora_web_library(PkgConfig::HARFBUZZ INCLUDE ${web_include}/harfbuzz
  LIBS ${web_lib}/libharfbuzz.a)
quillora_web_library(PkgConfig::UTF8PROC INCLUDE ${web_include} LIBS ${web_lib}/libutf8proc.a)
quillora_web_library(PkgConfig::SDL2 INCLUDE ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a
  LINK_OPTIONS -sUSE_SDL=0)
# OpenGL ES 3.0 is WebGL 2 in the browser: emscripten's own GL library, no emulation of client
# side arrays or of ES 2.
quillora_web_library(PkgConfig::GLESV2
  LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
foreach(found STB SPNG FREETYPE HARFBUZZ UTF8PROC SDL2 GLESV2)
  set(${found}_FOUND TRUE)
endforeach()
set(HTTPLIB_FOUND FALSE)

# The platform links these two for the desktop's SQLite stores and libcurl transfers, which the
# web edition leaves out (QUILLORA_DESKTOP_ONLY_SOURCES): nothing to link.
add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED GLOBAL)
add_library(quillora_curl_api INTERFACE)
