#!/usr/bin/env bash
# The Debian package: made by cpack -G DEB from a build directory, its control data and its
# contents checked with dpkg-deb, unpacked elsewhere and started from there. As root it is then
# installed with dpkg -i, started and played from a script of keys, and removed with dpkg -r;
# without root that part says it skips. Run by .ci/run after the default build.
# Usage: package.sh [BUILD_DIR]   (default build/default)
set -u
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(realpath "${1:-$SOURCE/build/default}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvel-package.XXXXXX")
installed_here=false
fail() {
    echo "FAIL: $*"
    exit 1
}

# dpkg, waiting while another program holds its lock.
dpkg_waiting() {
    local out i
    for ((i = 0; i < 60; i++)); do
        out=$(dpkg "$@" 2>&1) && { printf '%s\n' "$out"; return 0; }
        grep -qi "lock" <<<"$out" || { printf '%s\n' "$out"; return 1; }
        sleep 5
    done
    printf '%s\n' "$out"
    return 1
}
cleanup() {
    if $installed_here; then dpkg_waiting -r morvel >/dev/null || echo "FAIL: dpkg -r morvel did not remove the package"; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (Debian packages cmake and dpkg-dev)"
done
[ -f "$BUILD/CPackConfig.cmake" ] || fail "$BUILD is not a configured build directory"

# Built.
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out") >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
release=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
[ -n "$version" ] && [ -n "$release" ] || fail "no version in $BUILD/CPackConfig.cmake"
deb=$WORK/out/morvel_$version-${release}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$WORK/out")"
window=false
[ -x "$BUILD/src/app/morvel-window" ] && window=true

# The control data: name, version, section, and Depends from the programs' libraries.
info=$(dpkg-deb --info "$deb") || fail "dpkg-deb --info cannot read the package"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = morvel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version-$release" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
depends_on() { tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$1"; }
# The terminal host draws with terminfo alone: its library is libtinfo.
for library in libc6 libstdc++6 libtinfo6; do
    depends_on "$library" || fail "Depends lacks $library: $depends"
done
if $window; then
    depends_on libsdl2-2.0-0 || fail "Depends lacks SDL2 for morvel-window: $depends"
fi
grep -q "^ Description: " <<<"$info" || fail "no Description"

# The contents: exactly the programs, the world, a manual page for each program, the desktop
# entry and its icons, the licences; all under /usr, owned by root.
dpkg-deb --contents "$deb" >"$WORK/contents" || fail "dpkg-deb --contents cannot read the package"
awk '$1 !~ /^d/ { print $6 }' "$WORK/contents" | sort >"$WORK/files"
{
    for program in morvel morvel-script mrv-check mrv-map; do echo "./usr/bin/$program"; done
    echo ./usr/share/man/man6/morvel.6.gz
    for tool in morvel-script mrv-check mrv-map; do echo "./usr/share/man/man1/$tool.1.gz"; done
    if $window; then
        echo ./usr/bin/morvel-window
        echo ./usr/share/man/man6/morvel-window.6.gz
    fi
    for file in "$SOURCE"/world/*.MRV; do echo "./usr/share/games/morvel/world/$(basename "$file")"; done
    echo ./usr/share/applications/morvel.desktop
    echo ./usr/share/icons/hicolor/scalable/apps/morvel.svg
    echo ./usr/share/icons/hicolor/48x48/apps/morvel.png
    for doc in LICENSE FONT-LICENSE copyright; do echo "./usr/share/doc/morvel/$doc"; done
} | sort >"$WORK/expected"
diff "$WORK/expected" "$WORK/files" >"$WORK/contents.diff" || { cat "$WORK/contents.diff"; fail "the package's files are not the expected ones (< missing, > extra)"; }
awk '$2 != "root/root" { bad = 1; print } END { exit bad }' "$WORK/contents" || fail "files not owned by root"

# Unpacked anywhere, it runs from there and finds its world there.
dpkg-deb -x "$deb" "$WORK/unpacked" || fail "dpkg-deb -x failed"
[ "$("$WORK/unpacked/usr/bin/morvel" --version)" = "Morvel v$version" ] || fail "the unpacked morvel --version"
"$WORK/unpacked/usr/bin/morvel" --help | grep -qxF "  $WORK/unpacked/usr/share/games/morvel/world" ||
    fail "the unpacked morvel's --help does not name its world"

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: not root, so the package is not installed with dpkg -i (built and checked: $(basename "$deb"))"
    exit 0
fi
if dpkg-query -W -f='${Status}' morvel 2>/dev/null | grep -q "ok installed"; then
    echo "SKIP: a morvel package is installed on this machine already; it is left as it is"
    exit 0
fi

# Installed: the programs on the PATH, the world where they look for it, a game from a script.
dpkg_waiting -i "$deb" >"$WORK/dpkg.log" || { cat "$WORK/dpkg.log"; fail "dpkg -i failed"; }
installed_here=true
[ "$(/usr/bin/morvel --version)" = "Morvel v$version" ] || fail "morvel --version"
/usr/bin/morvel --help | grep -qxF "  /usr/share/games/morvel/world" || fail "morvel --help does not name /usr/share/games/morvel/world"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate /usr/share/applications/morvel.desktop || fail "the installed desktop entry is not valid"
fi
mkdir "$WORK/game"
cp /usr/share/games/morvel/world/*.MRV "$WORK/game"/
cat >"$WORK/create.keys" <<'KEYS'
# A Dwarf Fighter made, one step north, saved by Esc; the program ended from the title menu.
a
1
Tarn<Enter>
4<Enter>
1<Enter>
<KP8>
<Esc>
x
KEYS
cat >"$WORK/load.keys" <<'KEYS'
# The same character loaded from the list: the game starts where he left it.
a
2
1<Enter>
x<Enter>
x
KEYS
(cd "$WORK/game" && morvel-script "$WORK/create.keys") >"$WORK/create.out" || fail "morvel-script failed"
grep -qF "You're in the Wick Yard, under the wall of the watch-house" "$WORK/create.out" || fail "the scripted game did not start"
grep -qF "You're in the market square of Tallowmere" "$WORK/create.out" || fail "the scripted game did not walk"
[ "$(stat -c %s "$WORK/game/TARN.CHR" 2>/dev/null)" = 108 ] || fail "the scripted game saved no character"
(cd "$WORK/game" && morvel-script "$WORK/load.keys") >"$WORK/load.out" || fail "morvel-script failed on loading"
grep -qF "1: TARN.CHR" "$WORK/load.out" || fail "the saved character is not listed"
grep -qF "You're in the market square of Tallowmere" "$WORK/load.out" || fail "the loaded character is not where he was left"
# --bundled makes its copy from the installed world before it asks for a terminal.
(cd "$WORK/game" && XDG_DATA_HOME=$WORK/xdg morvel --bundled </dev/null >/dev/null 2>&1)
cmp -s /usr/share/games/morvel/world/TOWN.MRV "$WORK/xdg/morvel/velthara/TOWN.MRV" || fail "morvel --bundled made no copy of the installed world"

# Removed: nothing of it is left.
dpkg_waiting -r morvel >"$WORK/dpkg.log" || { cat "$WORK/dpkg.log"; fail "dpkg -r failed"; }
installed_here=false
dpkg-query -W -f='${Status}' morvel 2>/dev/null | grep -q "ok installed" && fail "morvel is still installed after dpkg -r"
for file in $(cat "$WORK/files"); do
    [ ! -e "${file#.}" ] || fail "${file#.} is left after dpkg -r"
done
echo "PASS: $(basename "$deb") built, checked, installed, played and removed"
