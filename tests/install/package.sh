#!/usr/bin/env bash
# The Debian package as Debian makes it: dpkg-buildpackage -us -uc -b on a copy of the source
# (debhelper's cmake build, its tests included), lintian -I --pedantic on the result with nothing
# to report, the AppStream metainfo and the tree validated, the control data and the contents
# checked with dpkg-deb, and the package unpacked elsewhere and started from there. As root it is
# then installed with dpkg -i, started and played from a script of keys, and removed with
# dpkg -r; without root that part says it skips. Run by scripts/test.
# Usage: package.sh [JOBS]   (default: up to 8, as many as there are cores)
set -u
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
JOBS=${1:-$(($(nproc) < 8 ? $(nproc) : 8))}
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

for tool in dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian appstreamcli:appstream dpkg-deb:dpkg; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || fail "${tool%%:*} is missing (Debian package ${tool#*:}: scripts/check-deps --install)"
done
version=$(sed -n 's/^project(Morvel VERSION \([^ ]*\) .*/\1/p' "$SOURCE/CMakeLists.txt")
[ -n "$version" ] || fail "no version in project() of CMakeLists.txt"
changelog_version=$(dpkg-parsechangelog -l "$SOURCE/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "debian/changelog is at $changelog_version, the build files at $version"

# Built from a copy of the source as it stands (what git knows and what it would add, without
# build/), so that dpkg-buildpackage writes its results beside the copy, not beside the tree.
mkdir "$WORK/morvel-$version"
if git -C "$SOURCE" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$SOURCE" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf -) | tar -xf - -C "$WORK/morvel-$version" || fail "cannot copy the source"
else
    tar -C "$SOURCE" --exclude=./build -cf - . | tar -xf - -C "$WORK/morvel-$version" || fail "cannot copy the source"
fi
# The tests run, whatever DEB_BUILD_OPTIONS or profiles the caller has (nocheck would skip them).
(cd "$WORK/morvel-$version" && env -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES dpkg-buildpackage -us -uc -b -j"$JOBS") >"$WORK/build.log" 2>&1 ||
    { tail -60 "$WORK/build.log"; fail "dpkg-buildpackage -us -uc -b failed (the last lines of its log above)"; }
grep -qE "^100% tests passed, 0 tests failed out of [1-9]" "$WORK/build.log" || fail "the package's build ran no tests"
arch=$(dpkg --print-architecture)
deb=$WORK/morvel_${version}_$arch.deb
changes=$WORK/morvel_${version}_$arch.changes
[ -f "$deb" ] && [ -f "$changes" ] || fail "no $(basename "$deb") and $(basename "$changes"): $(ls "$WORK")"

# lintian, pedantic: every tag it finds is a fault, but those debian/*.lintian-overrides argue.
# (Its warning about running as root goes to the error output and is not a tag.)
lintian -I --pedantic "$changes" >"$WORK/lintian.out" 2>"$WORK/lintian.err"
status=$?
[ ! -s "$WORK/lintian.out" ] || { cat "$WORK/lintian.out"; fail "lintian -I --pedantic reports the tags above"; }
[ "$status" = 0 ] || { cat "$WORK/lintian.err"; fail "lintian ended with status $status"; }

# The control data: name, version, section, and Depends from the programs' libraries.
info=$(dpkg-deb --info "$deb") || fail "dpkg-deb --info cannot read the package"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = morvel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
depends_on() { tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$1"; }
# The terminal host draws with terminfo alone: its library is libtinfo.
for library in libc6 libstdc++6 libtinfo6 libsdl2-2.0-0; do
    depends_on "$library" || fail "Depends lacks $library: $depends"
done
grep -q "^ Description: " <<<"$info" || fail "no Description"

# The contents: exactly the games in /usr/games, the tools in /usr/bin, the world, a manual page
# for each program, the desktop entry, its icons and the metainfo, the copyright and changelog,
# lintian's overrides; all under /usr, owned by root.
dpkg-deb --contents "$deb" >"$WORK/contents" || fail "dpkg-deb --contents cannot read the package"
awk '$1 !~ /^d/ { print $6 }' "$WORK/contents" | sort >"$WORK/files"
{
    for game in morvel morvel-window; do
        echo "./usr/games/$game"
        echo "./usr/share/man/man6/$game.6.gz"
    done
    for tool in morvel-script mrv-check mrv-map; do
        echo "./usr/bin/$tool"
        echo "./usr/share/man/man1/$tool.1.gz"
    done
    for file in "$SOURCE"/world/*.MRV; do echo "./usr/share/games/morvel/world/$(basename "$file")"; done
    echo ./usr/share/applications/morvel.desktop
    echo ./usr/share/icons/hicolor/scalable/apps/morvel.svg
    echo ./usr/share/icons/hicolor/48x48/apps/morvel.png
    echo ./usr/share/metainfo/io.github.morvel.morvel.metainfo.xml
    for doc in copyright changelog.gz; do echo "./usr/share/doc/morvel/$doc"; done
    echo ./usr/share/lintian/overrides/morvel
} | sort >"$WORK/expected"
diff "$WORK/expected" "$WORK/files" >"$WORK/contents.diff" || { cat "$WORK/contents.diff"; fail "the package's files are not the expected ones (< missing, > extra)"; }
awk '$2 != "root/root" { bad = 1; print } END { exit bad }' "$WORK/contents" || fail "files not owned by root"

# Unpacked anywhere, it runs from there and finds its world there; the metainfo and the tree
# are valid as software centres read them (the addresses in it are not fetched).
dpkg-deb -x "$deb" "$WORK/unpacked" || fail "dpkg-deb -x failed"
unpacked=$WORK/unpacked/usr
[ "$("$unpacked/games/morvel" --version)" = "Morvel v$version" ] || fail "the unpacked morvel --version"
"$unpacked/games/morvel" --help | grep -qxF "  $unpacked/share/games/morvel/world" ||
    fail "the unpacked morvel's --help does not name its world"
report=$(appstreamcli validate-tree --pedantic --no-net --no-color "$WORK/unpacked" 2>&1) ||
    fail "appstreamcli validate-tree: $report"
grep -E '^[EWIP]: ' <<<"$report" && fail "appstreamcli validate-tree --pedantic reports the above"
# The copyright file: Debian's format, our licence and the world's (Expat), the font's in full.
copyright=$unpacked/share/doc/morvel/copyright
head -1 "$copyright" | grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "the copyright file is not in Debian's format"
for stanza in "Files: *" "Files: world/*" "License: Expat" "License: CC-BY-SA-4.0"; do
    grep -qxF "$stanza" "$copyright" || fail "the copyright file has no \"$stanza\""
done
grep -qF " Permission is hereby granted, free of charge" "$copyright" || fail "the copyright file lacks the MIT text"
grep -qF " Creative Commons may be contacted at creativecommons.org." "$copyright" ||
    fail "the copyright file lacks the full CC BY-SA 4.0 text"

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
export PATH=/usr/games:$PATH
[ "$(command -v morvel)" = /usr/games/morvel ] || fail "morvel is not /usr/games/morvel: $(command -v morvel)"
[ "$(morvel --version)" = "Morvel v$version" ] || fail "morvel --version"
morvel --help | grep -qxF "  /usr/share/games/morvel/world" || fail "morvel --help does not name /usr/share/games/morvel/world"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate /usr/share/applications/morvel.desktop || fail "the installed desktop entry is not valid"
fi
man -w morvel-window >/dev/null 2>&1 || fail "man does not find morvel-window(6)"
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
(cd "$WORK/game" && mrv-check .) >"$WORK/check.out" 2>&1 || { cat "$WORK/check.out"; fail "mrv-check finds faults in the installed world"; }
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
echo "PASS: $(basename "$deb") built (its tests passed), lintian-clean, checked, installed, played and removed"
