# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (its POSIX
# threads flavour, which std::thread needs). Used for the game and for the
# SDL2 it links.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELVARIN_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KELVARIN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVARIN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVARIN_MINGW}-windres)

# Libraries and headers for Windows only: the mingw root, and whatever the
# build puts in CMAKE_PREFIX_PATH (its own SDL2); the programs of the build
# machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KELVARIN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
