# What a Windows build needs beyond the compiler. Included by the top-level CMakeLists.txt when the
# target is Windows.
#
# Built natively (MSYS2), GoogleTest and CLI11 are found as installed packages like on Linux. Cross-
# built from Debian, the host's packages cannot be linked into a Windows program: GoogleTest is
# compiled from Debian's source package (googletest, /usr/src/googletest) inside this build, and
# CLI11, header-only, is used from a copy of Debian's headers (libcli11-dev), so that the host's
# /usr/include never lands on the Windows compiler's include path.
# The tests run under Wine, with a Wine prefix of this build's own.

# Wide-character Windows calls only, and no min/max macros in the way of std::min.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# Installed (and zipped by cpack), the programs sit at the top of the folder, as Windows programs do.
set(CMAKE_INSTALL_BINDIR .)

# The window program's resources (its icon and version record) for app/gui and for the test that
# reads them back: the .rc is filled in with the project's version and the icon's path.
enable_language(RC)
set(TOLVARIN_WINDOWS_ICON ${PROJECT_SOURCE_DIR}/data/org.example.tolvarin_codec.ico)
set(TOLVARIN_WINDOWS_RC ${CMAKE_BINARY_DIR}/tolvarin-codec.rc)
configure_file(${PROJECT_SOURCE_DIR}/app/gui/tolvarin-codec.rc.in ${TOLVARIN_WINDOWS_RC} @ONLY)

if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# Static libraries only (zlib's libz.a, not its import library): the .exe needs no DLL beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(TOLVARIN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source tree")
set(TOLVARIN_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's headers (the CLI folder)")

if(TOLVARIN_TESTS AND NOT TARGET GTest::gtest)
  if(NOT EXISTS ${TOLVARIN_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${TOLVARIN_GTEST_SOURCE_DIR} "
                        "(install the googletest package or set TOLVARIN_GTEST_SOURCE_DIR)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  # GoogleTest is built with its own warning flags; ours (and -Werror) are not its business.
  add_subdirectory(${TOLVARIN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    set_target_properties(${lib} PROPERTIES COMPILE_OPTIONS "")
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
  set(GTest_FOUND TRUE)
endif()

if(TOLVARIN_CLI AND NOT TARGET CLI11::CLI11)
  if(NOT EXISTS ${TOLVARIN_CLI11_HEADERS}/CLI.hpp)
    message(FATAL_ERROR "CLI11's headers are not in ${TOLVARIN_CLI11_HEADERS} "
                        "(install libcli11-dev or set TOLVARIN_CLI11_HEADERS)")
  endif()
  file(COPY ${TOLVARIN_CLI11_HEADERS}/ DESTINATION ${CMAKE_BINARY_DIR}/cli11/include/CLI)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/cli11/include)
endif()

# The test programs run under Wine: CTest and gtest_discover_tests start them through this script.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(TOLVARIN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()
