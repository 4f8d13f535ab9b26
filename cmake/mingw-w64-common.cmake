# Shared by the MinGW-w64 toolchain files; VANTELOR_MINGW_TRIPLE names the target.
set(CMAKE_C_COMPILER ${VANTELOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTELOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTELOR_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VANTELOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs run under Wine when CMake or the tests need to start them.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# Static C, C++ and thread runtimes: the program then needs only the DLLs every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
