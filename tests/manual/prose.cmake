# SPDX-License-Identifier: MIT
# How the manual tool treats prose that does not fit the library, on a copy
# of docs/manual/ beside the tree's headers: a description of a resource the
# class does not have stops it with the file named; a class without prose
# still gets its page, described by its header's opening comment.
cmake_policy(VERSION 3.18)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tree/docs)
file(CREATE_LINK ${SOURCE}/include ${WORK}/tree/include SYMBOLIC)
file(CREATE_LINK ${SOURCE}/src ${WORK}/tree/src SYMBOLIC)
file(COPY ${SOURCE}/docs/manual DESTINATION ${WORK}/tree/docs)
set(prose ${WORK}/tree/docs/manual)

file(READ ${prose}/KivList.md text)
string(REPLACE "## Resources\n" "## Resources\n- `noSuchResource`: A resource List never had.\n"
       text "${text}")
file(WRITE ${prose}/KivList.md "${text}")
execute_process(COMMAND ${TOOL} --source ${WORK}/tree --markdown ${WORK}/stale
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "KivList.md: List has no resource noSuchResource")
  message(FATAL_ERROR "stale prose was not refused (${rc}):\n${err}")
endif()

file(COPY ${SOURCE}/docs/manual/KivList.md DESTINATION ${prose})
file(REMOVE ${prose}/KivBox.md)
execute_process(COMMAND ${TOOL} --source ${WORK}/tree --markdown ${WORK}/pages
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc OR NOT err MATCHES "no prose for KivBox")
  message(FATAL_ERROR "without KivBox.md the tool did not carry on with a note (${rc}):\n${err}")
endif()
file(READ ${WORK}/pages/KivBox.3.md page)
if(NOT page MATCHES "hSpace" OR NOT page MATCHES "## Description\n\nBox:")
  message(FATAL_ERROR "KivBox.3.md without prose:\n${page}")
endif()
