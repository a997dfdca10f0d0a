# The release notes name their newest release themselves (it comes with a date and words someone
# writes when releasing), so they are not generated; this checks that the newest one is the
# project's version. Fails naming each file that disagrees.
#   cmake -DROOT=<source tree> -DVERSION=<project version> -P release_version.cmake
set(disagree)

file(STRINGS ${ROOT}/data/changelog top LIMIT_COUNT 1)
string(REGEX MATCH "^tolvarin-codec \\(([^)]*)\\)" match "${top}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  list(APPEND disagree "data/changelog: newest entry '${CMAKE_MATCH_1}'")
endif()

file(READ ${ROOT}/data/org.example.tolvarin_codec.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" match "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  list(APPEND disagree "data/org.example.tolvarin_codec.metainfo.xml: newest release '${CMAKE_MATCH_1}'")
endif()

if(disagree)
  list(JOIN disagree "\n" lines)
  message(FATAL_ERROR "The project's version is ${VERSION}, but\n${lines}")
endif()
