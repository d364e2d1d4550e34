# SPDX-License-Identifier: MIT
# Builds a C application against the installed tree the two ways the README
# tells users (MODE pkg-config: `cc app.c $(pkg-config --cflags --libs kiv)`;
# MODE cmake: find_package(Kiv) and Kiv::kiv), checks that the executable
# names libkiv by its SONAME and before libXt, and runs it on the test's
# display, where its shell must be Kiv's vendor shell.  MODE wrong-order
# links libXt ahead of libkiv: the application then runs with the
# Intrinsics' vendor shell and the library says so once.
# PREFIX is the tree (the installed one by default).
if(NOT PREFIX)
  set(PREFIX ${WORK}/prefix)
endif()
set(prefix ${PREFIX})
set(libdir ${prefix}/${LIBDIR})
if(MODE STREQUAL "pkg-config" OR MODE STREQUAL "wrong-order")
  # Plain pkg-config: kiv.pc finds the tree from where it lies.
  set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
  execute_process(COMMAND pkg-config --cflags --libs kiv
                  OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc)
    message(FATAL_ERROR "pkg-config does not know kiv")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(MODE STREQUAL "wrong-order")
    list(PREPEND flags -L${libdir} -lXt)
  endif()
  separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
  set(app ${WORK}/app-${MODE})
  execute_process(COMMAND ${CC} ${extra} ${SOURCE}/tests/pkgconfig/app.c -o ${app} ${flags}
                  RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "the application does not build with pkg-config")
  endif()
  # As for a library installed outside the loader's paths.
  set(ENV{LD_LIBRARY_PATH} ${libdir})
elseif(MODE STREQUAL "cmake")
  set(build ${WORK}/app-cmake)
  file(REMOVE_RECURSE ${build})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/pkgconfig/consumer -B ${build} -G ${GENERATOR}
            -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_C_COMPILER=${CC}
            "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}" -DCMAKE_PREFIX_PATH=${prefix}
            -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(FATAL_ERROR "find_package(Kiv) fails:\n${out}")
  endif()
  file(STRINGS ${build}/CMakeCache.txt kiv_dir REGEX "^Kiv_DIR:")
  if(NOT kiv_dir MATCHES "=${prefix}/")
    message(FATAL_ERROR "find_package(Kiv) found another Kiv: ${kiv_dir}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(FATAL_ERROR "the application does not build with find_package(Kiv):\n${out}")
  endif()
  set(app ${build}/app)
else()
  message(FATAL_ERROR "MODE is pkg-config or cmake, not '${MODE}'")
endif()

# The loader searches the executable's needed libraries in their order.
execute_process(COMMAND ${READELF} -d ${app} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]*\\]" needed "${dynamic}")
string(REGEX REPLACE "\\(NEEDED\\)[^[]*\\[([^]]*)\\]" "\\1" needed "${needed}")
list(FIND needed libkiv.so.${SOVERSION} kiv_at)
list(FIND needed libXt.so.6 xt_at)
if(kiv_at EQUAL -1 OR xt_at EQUAL -1)
  message(FATAL_ERROR "the application needs [${needed}]: libkiv.so.${SOVERSION} and libXt.so.6 expected")
endif()
if(MODE STREQUAL "wrong-order")
  set(expected_shell intrinsics)
  if(NOT xt_at LESS kiv_at)
    message(FATAL_ERROR "the application needs [${needed}]: libXt.so.6 should come first")
  endif()
else()
  set(expected_shell kiv)
  if(NOT kiv_at LESS xt_at)
    message(FATAL_ERROR "the application needs [${needed}]: libkiv.so.${SOVERSION} must come before libXt.so.6")
  endif()
endif()

if(DEFINED ENV{CTEST_RESOURCE_GROUP_0_DISPLAYS})
  string(REGEX MATCH "id:([0-9]+)" _ "$ENV{CTEST_RESOURCE_GROUP_0_DISPLAYS}")
  set(ENV{DISPLAY} ":${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND ${app} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "simple realized")
  message(FATAL_ERROR "the application did not run")
endif()
if(NOT out MATCHES "vendor shell: ${expected_shell}")
  message(FATAL_ERROR "the application's shell is not the ${expected_shell} vendor shell")
endif()
# The link-order warning: once when the shell is the Intrinsics', never
# otherwise.
string(REGEX MATCHALL "link with -lkiv before -lXt" warnings "${err}")
list(LENGTH warnings warning_count)
if(MODE STREQUAL "wrong-order")
  set(expected_warnings 1)
else()
  set(expected_warnings 0)
endif()
if(NOT warning_count EQUAL expected_warnings)
  message(FATAL_ERROR "${warning_count} link-order warnings, ${expected_warnings} expected")
endif()
