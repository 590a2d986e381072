#!/usr/bin/env bash
# The file seam's Windows side, compiled with Debian's mingw-w64 (POSIX threads) as the Windows
# build compiles it, every warning an error: the seam, the code above it that runs on Windows
# through it, and the tests built for Windows from the same files.
# Usage: windows_side.sh SOURCE_DIR GENERATED_DIR
set -u
SOURCE=$(realpath "$1")
GENERATED=$(realpath "$2")
CXX=x86_64-w64-mingw32-g++-posix
command -v "$CXX" >/dev/null || { echo "SKIPPED: $CXX is missing (g++-mingw-w64-x86-64 in scripts/deps.txt)"; exit 77; }
GTEST=/usr/src/googletest/googletest/include
[ -d "$GTEST" ] || { echo "SKIPPED: no GoogleTest sources in /usr/src/googletest (googletest)"; exit 77; }
flags=(-std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wno-restrict -Werror
       -D_POSIX_THREAD_SAFE_FUNCTIONS=200112L -I"$SOURCE/src" -I"$SOURCE/tests" -I"$GENERATED" -isystem "$GTEST")
sources=(src/files/files.cpp src/files/files_windows.cpp src/console/directory.cpp src/character/character.cpp
         src/character/character_file.cpp src/install/paths.cpp src/install/play_copy.cpp src/install/prepare.cpp
         tests/files/files_test.cpp tests/character/character_test.cpp tests/character/device_names_test.cpp)
pids=()
for source in "${sources[@]}"; do
    "$CXX" "${flags[@]}" -c "$SOURCE/$source" -o /dev/null &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { echo "FAIL: ${sources[$i]}"; failed=1; }
done
[ $failed = 0 ] && echo "the Windows side and its tests compile without a warning (${#sources[@]} files)"
exit $failed
