# SPDX-License-Identifier: MIT
# Installs the library into a scratch prefix, as users install it, and checks
# what lands there: the library under its versioned SONAME with the two links,
# every public and private header, the licence, and (when the examples are
# built) the example programs with their app-defaults files.  The application tests
# build from this prefix.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed")
endif()
set(prefix ${WORK}/prefix)
set(errors "")

set(lib ${prefix}/${LIBDIR}/libkiv.so)
foreach(link ${lib} ${lib}.${SOVERSION})
  if(NOT IS_SYMLINK ${link})
    string(APPEND errors "${link} is not a symbolic link\n")
  endif()
endforeach()
file(REAL_PATH ${lib} target)
if(NOT target STREQUAL "${lib}.${VERSION}")
  string(APPEND errors "libkiv.so leads to ${target}, not libkiv.so.${VERSION}\n")
endif()
execute_process(COMMAND ${READELF} -d ${lib}.${VERSION} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(rc OR NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[libkiv\\.so\\.${SOVERSION}\\]")
  string(APPEND errors "the library's SONAME is not libkiv.so.${SOVERSION}\n")
endif()

file(GLOB source_headers RELATIVE ${SOURCE}/include/kiv ${SOURCE}/include/kiv/*.h)
file(GLOB installed_headers RELATIVE ${prefix}/${INCLUDEDIR}/kiv ${prefix}/${INCLUDEDIR}/kiv/*.h)
if(NOT source_headers STREQUAL installed_headers)
  string(APPEND errors "installed headers [${installed_headers}] differ from [${source_headers}]\n")
endif()

file(SHA256 ${SOURCE}/LICENSE license)
set(installed_license ${prefix}/${DATADIR}/doc/kiv/LICENSE)
if(NOT EXISTS ${installed_license})
  string(APPEND errors "no ${installed_license}\n")
else()
  file(SHA256 ${installed_license} installed)
  if(NOT installed STREQUAL license)
    string(APPEND errors "the installed LICENSE differs from the source tree's\n")
  endif()
endif()

# The example programs with their resources as the app-defaults files of
# their classes.
foreach(example edit browse)
  string(SUBSTRING ${example} 0 1 initial)
  string(TOUPPER ${initial} initial)
  string(SUBSTRING ${example} 1 -1 rest)
  set(class ${initial}${rest})
  set(program ${prefix}/bin/kiv-${example})
  set(app_defaults ${prefix}/${DATADIR}/X11/app-defaults/${class})
  if(NOT EXISTS ${BINARY}/examples/${example}/kiv-${example})
    # (examples not built)
  elseif(NOT EXISTS ${program} OR IS_DIRECTORY ${program})
    string(APPEND errors "no ${program}\n")
  elseif(NOT EXISTS ${app_defaults})
    string(APPEND errors "no ${app_defaults}\n")
  else()
    file(SHA256 ${SOURCE}/examples/${example}/${class}.ad source_defaults)
    file(SHA256 ${app_defaults} installed_defaults)
    if(NOT installed_defaults STREQUAL source_defaults)
      string(APPEND errors "${app_defaults} differs from examples/${example}/${class}.ad\n")
    endif()
  endif()
endforeach()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
