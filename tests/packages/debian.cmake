# SPDX-License-Identifier: MIT
# Makes the Debian packages of this build with CPack and checks them as a
# distribution would: what each package holds and must not hold, that the
# dependencies came from the binaries and tie the three packages together,
# that none of them is another widget set, and that an application builds
# and runs against the packages unpacked into a scratch root, with the plain
# `pkg-config --cflags --libs kiv` of the README.
cmake_policy(VERSION 3.18)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK}/debs --config ${BINARY}/CPackConfig.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()

set(errors "")
set(root ${WORK}/root)
set(all_depends "")
file(GLOB source_headers RELATIVE ${SOURCE}/include/kiv ${SOURCE}/include/kiv/*.h)

# The package's file list (paths without the leading "./"; links without
# their targets) and its Depends field, as lists.
function(read_package deb files_var depends_var)
  execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "dpkg-deb cannot read ${deb}")
  endif()
  string(REGEX MATCHALL "\\./[^\n]*" paths "${listing}")
  set(files "")
  foreach(path ${paths})
    string(REGEX REPLACE " -> .*" "" path "${path}")
    string(REGEX REPLACE "^\\./" "" path "${path}")
    string(REGEX REPLACE "/$" "" path "${path}")
    list(APPEND files ${path})
  endforeach()
  execute_process(COMMAND dpkg-deb --field ${deb} Depends OUTPUT_VARIABLE depends
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE ", " ";" depends "${depends}")
  set(${files_var} ${files} PARENT_SCOPE)
  set(${depends_var} ${depends} PARENT_SCOPE)
endfunction()

function(expect_files package files)
  foreach(file ${ARGN})
    if(NOT file IN_LIST files)
      string(APPEND errors "${package} lacks ${file}\n")
    endif()
  endforeach()
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

function(expect_no_files package files regex)
  foreach(file ${files})
    if(file MATCHES "${regex}")
      string(APPEND errors "${package} should not hold ${file}\n")
    endif()
  endforeach()
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

function(expect_depends package depends)
  foreach(wanted ${ARGN})
    set(found FALSE)
    foreach(d ${depends})
      if(d MATCHES "^${wanted}( |$)")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      string(APPEND errors "${package} does not depend on ${wanted} (Depends: ${depends})\n")
    endif()
  endforeach()
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

set(libdir "")
foreach(package libkiv0 libkiv-dev kiv-examples)
  file(GLOB debs ${WORK}/debs/${package}_*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    string(APPEND errors "${count} packages ${package}_*.deb, one expected\n")
    continue()
  endif()
  read_package(${debs} files depends)
  list(APPEND all_depends ${depends})
  if(package STREQUAL "libkiv0")
    # The library, wherever the build puts libraries under /usr.
    set(library ${files})
    list(FILTER library INCLUDE REGEX "libkiv\\.so\\.${SOVERSION}$")
    if(NOT library)
      string(APPEND errors "libkiv0 holds no libkiv.so.${SOVERSION}\n")
      continue()
    endif()
    get_filename_component(libdir ${library} DIRECTORY)
    expect_files(libkiv0 "${files}" ${libdir}/libkiv.so.${VERSION} usr/share/doc/libkiv0/copyright)
    # Not the development link, the headers, the manual or the examples'
    # resources: those are the other packages'.
    expect_no_files(libkiv0 "${files}" "libkiv\\.so$|/include/|/man/|app-defaults|/bin/")
    # Computed from the binary: the X libraries it links.
    expect_depends(libkiv0 "${depends}" libx11-6 libxt6 libxmu6 libxext6)
  elseif(package STREQUAL "libkiv-dev")
    set(headers "")
    foreach(header ${source_headers})
      list(APPEND headers usr/include/kiv/${header})
    endforeach()
    expect_files(libkiv-dev "${files}" ${headers} ${libdir}/libkiv.so ${libdir}/pkgconfig/kiv.pc
                 ${libdir}/cmake/Kiv/KivConfig.cmake usr/share/man/man3/KivText.3
                 usr/share/man/man7/kiv.7 usr/share/doc/libkiv-dev/copyright)
    expect_no_files(libkiv-dev "${files}" "libkiv\\.so\\.|app-defaults|/bin/")
    expect_depends(libkiv-dev "${depends}" "libkiv0 \\(= ${VERSION}\\)" libxt-dev)
  else()
    expect_files(kiv-examples "${files}" usr/bin/kiv-edit usr/bin/kiv-browse usr/bin/kiv-gallery
                 usr/share/X11/app-defaults/Edit usr/share/X11/app-defaults/Browse
                 usr/share/doc/kiv-examples/copyright)
    expect_no_files(kiv-examples "${files}" "libkiv\\.so|/include/")
    expect_depends(kiv-examples "${depends}" "libkiv0 \\(= ${VERSION}\\)" libxt6)
  endif()
  file(MAKE_DIRECTORY ${root})
  execute_process(COMMAND dpkg-deb --extract ${debs} ${root} RESULT_VARIABLE rc)
  if(rc)
    string(APPEND errors "dpkg-deb cannot unpack ${debs}\n")
  endif()
endforeach()

# No widget set among the dependencies, nor among what they depend on.  (What
# apt would install for them is the concern of packages.no_other_widget_set:
# they are all brought in by the packages ./run installs.)
set(others "")
foreach(d ${all_depends})
  string(REGEX REPLACE "[ (].*" "" name "${d}")
  if(NOT name MATCHES "^(libkiv0|libkiv-dev|kiv-examples)$")
    list(APPEND others ${name})
  endif()
endforeach()
list(REMOVE_DUPLICATES others)
execute_process(COMMAND bash ${SOURCE}/tests/packages/no_other_widget_set.sh --direct ${others}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0 AND NOT rc EQUAL 77)
  string(APPEND errors "a dependency brings in another widget set:\n${out}")
endif()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()

# An application built and run against the unpacked tree.
string(REGEX REPLACE "^usr/" "" libdir_in_prefix ${libdir})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DWORK=${WORK} -DPREFIX=${root}/usr
          -DLIBDIR=${libdir_in_prefix} -DREADELF=${READELF} -DSOVERSION=${SOVERSION}
          -DMODE=pkg-config "-DEXTRA_FLAGS=${EXTRA_FLAGS}" -DCC=${CC}
          -P ${SOURCE}/tests/pkgconfig/check.cmake
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the application does not build or run against the unpacked packages")
endif()
