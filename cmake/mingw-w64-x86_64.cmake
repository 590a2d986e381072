# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64), in its POSIX
# threads flavour, which std::thread and std::mutex need. The programs are linked statically
# (libstdc++, libgcc, winpthread), so that no DLL has to lie beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORVEL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVEL_MINGW_PREFIX}-windres)

# Libraries and headers come from the toolchain's own tree; programs (the build machine's tools)
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MORVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# mingw-w64 declares the POSIX localtime_r and gmtime_r only when asked to.
set(CMAKE_C_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS=200112L")
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS=200112L")
