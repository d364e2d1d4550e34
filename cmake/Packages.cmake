# SPDX-License-Identifier: MIT
# Debian packages of the build, made by CPack from the install components:
#   libkiv0       (runtime)      the shared library and its licence
#   libkiv-dev    (development)  headers, kiv.pc, the CMake package, libkiv.so,
#                                the manual pages
#   kiv-examples  (examples)     kiv-edit, kiv-browse, kiv-gallery and the
#                                app-defaults files of the first two
# Their dependencies on other packages come from the binaries
# (dpkg-shlibdeps); those among the three are exact versions.
#   ./run debs            builds them (configured for the /usr prefix)
#   cpack -G DEB -B DIR   in any build directory
set(KIV_PACKAGE_MAINTAINER "Kiv maintainers <maintainers@kiv.invalid>"
    CACHE STRING "The Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kiv)
set(CPACK_PACKAGE_VENDOR Kiv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development examples)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KIV_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each package's description is its component's, summary line first.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libkiv0 says which libraries it provides, for the packages built on it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The examples need libkiv.so.0, which only this build has: dpkg-shlibdeps
# finds it here, and the dependency on libkiv0 is the component's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkiv0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "three-dimensional widget set for the X Toolkit Intrinsics
Kiv is a complete widget set for programs written against the X Toolkit
Intrinsics: buttons, menus, lists, scrollbars, containers, a layout
language and a text editor widget with selections and input methods,
every frame drawn with three-dimensional shadows.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkiv-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
# The headers include the X libraries' headers; kiv.pc names them, and Xft
# with fontconfig, which the library links.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libx11-dev, libxt-dev, libxmu-dev, libxext-dev, libxft-dev, libfontconfig-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "three-dimensional widget set for the X Toolkit Intrinsics (development files)
Kiv is a complete widget set for programs written against the X Toolkit
Intrinsics.
.
This package holds the headers, for applications and for subclass
writers, the pkg-config file kiv.pc, the CMake package Kiv and the
reference manual (man 7 kiv, man 3 KivText and a page for every class).")

set(CPACK_DEBIAN_EXAMPLES_PACKAGE_NAME kiv-examples)
set(CPACK_DEBIAN_EXAMPLES_PACKAGE_SECTION x11)
set(CPACK_COMPONENT_EXAMPLES_DEPENDS runtime)
set(CPACK_DEBIAN_EXAMPLES_DESCRIPTION "example programs of the Kiv widget set
kiv-edit, a small editor; kiv-browse, a file browser; and kiv-gallery,
which shows every class of the Kiv widget set in one window.")

# Debian keeps each package's licence as /usr/share/doc/<package>/copyright;
# a plain install has it in share/doc/kiv only.
foreach(component runtime development examples)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
          RENAME copyright COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
