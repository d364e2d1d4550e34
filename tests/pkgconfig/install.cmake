# SPDX-License-Identifier: MIT
# Installs the library into a scratch prefix, as users install it, and checks
# what lands there: the library under its versioned SONAME with the two links,
# every public and private header, the licence, and (when the examples are
# built) the edit example with its app-defaults file.  The application tests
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

# The edit example: the program and its resources as the app-defaults file
# of class "Edit".
if(NOT EXISTS ${BINARY}/examples/edit/edit)
  # (examples not built)
elseif(NOT EXISTS ${prefix}/bin/edit OR IS_DIRECTORY ${prefix}/bin/edit)
  string(APPEND errors "no ${prefix}/bin/edit\n")
elseif(NOT EXISTS ${prefix}/${DATADIR}/X11/app-defaults/Edit)
  string(APPEND errors "no ${prefix}/${DATADIR}/X11/app-defaults/Edit\n")
else()
  file(SHA256 ${SOURCE}/examples/edit/Edit.ad source_defaults)
  file(SHA256 ${prefix}/${DATADIR}/X11/app-defaults/Edit installed_defaults)
  if(NOT installed_defaults STREQUAL source_defaults)
    string(APPEND errors "the installed app-defaults file differs from examples/edit/Edit.ad\n")
  endif()
endif()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
