# SPDX-License-Identifier: MIT
# Installs the library into a scratch prefix given at install time, as users
# install it, then moves the tree elsewhere, and checks what lands there: the
# library under its versioned SONAME with the two links, every public and
# private header, the licence, the manual pages, a kiv.pc and a CMake
# package that name no absolute directory, and (when the examples are built)
# the example programs with their app-defaults files.  The application tests
# build from the moved tree.
file(REMOVE_RECURSE ${WORK})
set(installed_at ${WORK}/installed-at)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY} --prefix ${installed_at}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed")
endif()
set(prefix ${WORK}/prefix)
file(RENAME ${installed_at} ${prefix})
set(errors "")

# Relocatable: neither the prefix of the install nor the one the build was
# configured with appears in the files that tell where the tree is.
file(GLOB_RECURSE locating_files ${prefix}/${LIBDIR}/pkgconfig/* ${prefix}/${LIBDIR}/cmake/*)
if(NOT locating_files)
  string(APPEND errors "no kiv.pc and no CMake package installed\n")
endif()
foreach(file ${locating_files})
  file(READ ${file} content)
  foreach(absolute ${installed_at} ${CONFIGURED_PREFIX})
    string(FIND "${content}" "${absolute}" at)
    if(NOT at EQUAL -1)
      string(APPEND errors "${file} names ${absolute}: the tree cannot move\n")
    endif()
  endforeach()
endforeach()

# The manual: pages of classes and the overview.
foreach(page man3/KivText.3 man3/KivList.3 man3/KivSimple.3 man7/kiv.7)
  if(MANDIR AND NOT EXISTS ${prefix}/${MANDIR}/${page})
    string(APPEND errors "no ${MANDIR}/${page}\n")
  endif()
endforeach()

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
