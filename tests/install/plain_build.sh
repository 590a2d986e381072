#!/usr/bin/env bash
# The build as packagers and distributions' helpers make it, without a preset: cmake -S . -B DIR
# with CMake's default generator (Unix Makefiles), no build type and the hardening flags in
# CXXFLAGS and LDFLAGS, as dpkg-buildflags sets them. That build must be a release build
# (optimised) that keeps the environment's flags, build, and pass its tests (ctest --test-dir).
# Before it, two configurations alone: debhelper's CMAKE_BUILD_TYPE=None adds no flags of its own
# to the environment's; a terminal-and-tools build (-DMORVEL_WINDOW=OFF) configures with SDL2,
# FreeType and the VGA font out of its reach, and compiles nothing of the raster. Run by
# scripts/test.
# Usage: plain_build.sh [BUILD_DIR [JOBS]]   (default build/plain; up to 8 jobs)
set -u
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(realpath -m "${1:-$SOURCE/build/plain}")
JOBS=${2:-$(($(nproc) < 8 ? $(nproc) : 8))}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvel-plain.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
# Nothing of the caller's CMake settings: the generator and the build type are CMake's own.
unset CMAKE_GENERATOR CMAKE_BUILD_TYPE CMAKE_CONFIG_TYPE
HARDENING_CXXFLAGS="-fstack-protector-strong -D_FORTIFY_SOURCE=2"
HARDENING_LDFLAGS="-Wl,-z,relro -Wl,-z,now"

# The command line of the game's main source, as the build writes it down.
compile_line() { grep -F '"command"' "$1/compile_commands.json" | grep -F "/src/app/morvel.cpp" | head -1; }
configure() {
    local dir=$1
    shift
    rm -rf "$dir"
    cmake -S "$SOURCE" -B "$dir" "$@" >"$dir.log" 2>&1 || { cat "$dir.log"; fail "cmake -S . -B $dir $* failed"; }
}

# Debian's build type: the flags are the environment's alone.
CXXFLAGS="-O1 -g0 $HARDENING_CXXFLAGS" configure "$WORK/none" -DCMAKE_BUILD_TYPE=None -DMORVEL_TESTS=OFF
line=$(compile_line "$WORK/none")
grep -qF -- "-O1 -g0 $HARDENING_CXXFLAGS" <<<"$line" || fail "CMAKE_BUILD_TYPE=None lost CXXFLAGS: $line"
grep -qE -- ' -O[2-3s]| -g( |$)|-DNDEBUG' <<<"$line" && fail "CMAKE_BUILD_TYPE=None added flags of its own: $line"

# A terminal-and-tools build: none of the window's packages is looked for, nor the font.
configure "$WORK/terminal" -DMORVEL_WINDOW=OFF -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON -DMORVEL_VGA_FONT_FILE=/nonexistent/Px_IBM_VGA9.ttf
grep -qE '/src/host/(raster|window)/' "$WORK/terminal/compile_commands.json" &&
    fail "the terminal-and-tools build compiles the raster or the window"
[ -n "$(compile_line "$WORK/terminal")" ] || fail "the terminal-and-tools build has no morvel"

# The plain build itself.
mkdir -p "$(dirname "$BUILD")"
CXXFLAGS=$HARDENING_CXXFLAGS LDFLAGS=$HARDENING_LDFLAGS configure "$BUILD"
grep -qxF "CMAKE_GENERATOR:INTERNAL=Unix Makefiles" "$BUILD/CMakeCache.txt" || fail "not CMake's default generator, Unix Makefiles"
grep -qxF "CMAKE_BUILD_TYPE:STRING=Release" "$BUILD/CMakeCache.txt" || fail "a build without a build type is not Release"
line=$(compile_line "$BUILD")
grep -qF -- "$HARDENING_CXXFLAGS" <<<"$line" || fail "the release build lost CXXFLAGS: $line"
grep -qF -- " -O3 " <<<"$line" || fail "the release build is not optimised: $line"
cmake --build "$BUILD" --parallel "$JOBS" >"$BUILD.log" 2>&1 || { tail -40 "$BUILD.log"; fail "cmake --build $BUILD failed"; }
readelf -d "$BUILD/src/app/morvel" | grep -qE 'BIND_NOW|FLAGS.* NOW' || fail "morvel was linked without LDFLAGS (-z now)"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" || fail "ctest --test-dir $BUILD"
echo "PASS: the plain build ($BUILD) is a release build with the environment's flags, and its tests pass"
