# The front ends stay thin: the window (app/gui/) and the command-line tool (cli/) reach the core
# only through app/'s headers, so that a job's logic and its words live once, in app/. This script
# fails, naming each offending line, when a file in one of FOLDERS includes a header from rom/,
# pack/, base/, patch/ or gfx/.
#
#   cmake -DROOT=<source dir> -DFOLDERS="cli;app/gui" -P include_direction.cmake

if(NOT DEFINED ROOT OR NOT DEFINED FOLDERS)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DFOLDERS=<dir;dir> -P include_direction.cmake")
endif()

set(forbidden "rom|pack|base|patch|gfx")
set(violations "")
set(checked 0)
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*[\"<](${forbidden})/")
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(STRIP "${line}" line)
        string(APPEND violations "\n  ${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "No sources found under ${ROOT} in ${FOLDERS}")
endif()
if(violations)
  message(FATAL_ERROR "Includes past app/ (use an app/ header instead):${violations}")
endif()
message(STATUS "${checked} files include only app/ headers of the program")
