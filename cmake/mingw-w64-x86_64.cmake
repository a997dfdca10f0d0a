# Cross-builds the program for 64-bit Windows with Debian's mingw-w64 (packages g++-mingw-w64-x86-64
# and mingw-w64-tools). The posix thread model is the one whose libstdc++ has std::thread and
# std::mutex; -static puts libgcc, libstdc++ and winpthread inside the .exe, so it runs with no DLL
# beside it.
#
#   cmake --preset windows      (uses this file)
#   cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTOLVARIN_GUI=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLVARIN_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TOLVARIN_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TOLVARIN_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TOLVARIN_MINGW_TRIPLET}-windres REQUIRED)

# Libraries and headers come from the mingw-w64 tree only; never mix in the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${TOLVARIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
