# SPDX-License-Identifier: MIT
# An example's resources live in one app-defaults file, named after its
# class (Edit.ad for "Edit"): installed as share/X11/app-defaults/<Class> and
# compiled into the program as its fallback resources, a header
# <Class>Fallback.h of C strings made when the build is configured, so the
# two never differ.
function(kiv_app_defaults target class)
  set(app_defaults ${CMAKE_CURRENT_SOURCE_DIR}/${class}.ad)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${app_defaults})
  file(READ ${app_defaults} content)
  # Lines continued with a backslash are one resource (as Xrm reads the
  # file); semicolons would split the CMake list the lines become, so they
  # travel as a placeholder.
  string(REPLACE "\\\n" "" content "${content}")
  string(REPLACE ";" "@semicolon@" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(fallback "/* Made from ${class}.ad by CMake: edit that file instead. */\n")
  string(APPEND fallback "static String fallback_resources[] = {\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*$" OR line MATCHES "^[ \t]*[!#]")
      continue()
    endif()
    string(REPLACE "@semicolon@" ";" line "${line}")
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(APPEND fallback "    \"${line}\",\n")
  endforeach()
  string(APPEND fallback "    NULL,\n};\n")
  # Written through a copy, so that an unchanged file keeps its time stamp.
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${class}Fallback.h)
  file(WRITE ${header}.new "${fallback}")
  configure_file(${header}.new ${header} COPYONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  install(FILES ${app_defaults} DESTINATION ${CMAKE_INSTALL_DATADIR}/X11/app-defaults RENAME ${class}
          COMPONENT examples)
endfunction()
