# Configures the project on a machine where pkg-config knows no cpp-httplib: with the tests the
# configure must stop with one clear message naming the package; without them it must succeed.
#   cmake -DSOURCE_DIR=... -DSCRATCH=... -DGENERATOR=... -P needs_cpp_httplib.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
find_program(real_pkg_config pkg-config REQUIRED)
file(WRITE ${SCRATCH}/pkg-config
  "#!/bin/sh\n"
  "for a in \"$@\"; do case \"$a\" in *cpp-httplib*) exit 1;; esac; done\n"
  "exec ${real_pkg_config} \"$@\"\n")
file(CHMOD ${SCRATCH}/pkg-config PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(configure_project build_tests out_result out_text)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH}/build-${build_tests} -G ${GENERATOR}
            -DPKG_CONFIG_EXECUTABLE=${SCRATCH}/pkg-config -DQUILLORA_BUILD_TESTS=${build_tests}
            -DQUILLORA_BUILD_BENCH=OFF
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${output}" PARENT_SCOPE)
endfunction()

configure_project(ON result text)
if(result EQUAL 0)
  message(FATAL_ERROR "the configure with the tests succeeded without cpp-httplib")
endif()
string(REGEX REPLACE "[ \n]+" " " flat "${text}")
if(NOT flat MATCHES "cpp-httplib is needed to build the tests")
  message(FATAL_ERROR "the configure failed without naming cpp-httplib:\n${text}")
endif()
if(flat MATCHES "target was not found")
  message(FATAL_ERROR "the configure got as far as linking the tests:\n${text}")
endif()

configure_project(OFF result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "without the tests the configure needs no cpp-httplib, but failed:\n${text}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
