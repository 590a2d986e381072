#!/usr/bin/env bash
# What cmake --install puts beside the programs, checked as a desktop, man, a software centre and
# a packager see it: a manual page for each program (section 6 for the games, 1 for the tools)
# that formats without warnings and whose synopsis options the program's --help lists; the
# desktop entry valid and starting an installed program with --bundled; the icon in both sizes,
# the PNG drawn from the SVG; the AppStream metainfo valid and launching that entry; the version
# of the build files in the pages and the metainfo; the licences; the world.
# Usage: files.sh BUILD_DIR SOURCE_DIR VERSION
set -u
BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
VERSION=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvel-files.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
skipped=()

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install failed"; }
cd "$WORK"

# The programs and their manual pages.
programs=$(ls "$PREFIX/bin")
for program in morvel morvel-script mrv-check mrv-map; do
    grep -qxF "$program" <<<"$programs" || fail "$program is not installed"
done
for program in $programs; do
    case $program in
        morvel | morvel-window) section=6 ;;
        *) section=1 ;;
    esac
    page=$PREFIX/share/man/man$section/$program.$section
    [ -f "$page" ] || fail "no manual page $program($section): $(cd "$PREFIX/share/man" && ls -R)"
    grep -qE "^\.TH $(tr a-z A-Z <<<"$program") $section \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" \"Morvel $VERSION\" " "$page" ||
        fail "$page is not the dated page of $program $VERSION: $(grep '^\.TH' "$page")"
    if command -v groff >/dev/null 2>&1; then
        warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$program($section) formats with warnings: $warnings"
    else
        skipped+=("groff (Debian package groff-base) to format the manual pages")
    fi
    # mandoc's lint (style included) and man-db's own warnings, as a packager runs them.
    if command -v mandoc >/dev/null 2>&1; then
        lint=$(mandoc -Tlint -Wstyle "$page" 2>&1)
        [ -z "$lint" ] || fail "mandoc -Tlint on $program($section): $lint"
    else
        skipped+=("mandoc (Debian package mandoc) to lint the manual pages")
    fi
    if command -v man >/dev/null 2>&1; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man --warnings on $program($section): $warnings"
    else
        skipped+=("man (Debian package man-db) to check the manual pages")
    fi
    # Every option of the synopsis is in --help (besides --help itself), and --help answers
    # with status 0.
    help=$("$PREFIX/bin/$program" --help) || fail "$program --help ends with status $?"
    options=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$page" | grep -oE '\\-(\\-)?[a-z]+' | sed 's/\\//g' | grep -vxF -- --help | sort -u)
    [ -n "$options" ] || fail "$program($section) has no options in its synopsis"
    for option in $options; do
        grep -qF -- "$option" <<<"$help" || fail "$program --help does not list $option"
    done
done
extra_pages=$(cd "$PREFIX/share/man" && ls man*/* | sed 's|.*/||; s|\.[0-9]$||' | grep -vxF "$programs")
[ -z "$extra_pages" ] || fail "manual pages without a program: $extra_pages"

# The desktop entry: valid, and it starts an installed program on the bundled world, in a
# terminal only when that program is the terminal game.
entry=$PREFIX/share/applications/morvel.desktop
[ -f "$entry" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null 2>&1; then
    problems=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $problems"
    [ -z "$problems" ] || fail "desktop-file-validate: $problems"
else
    skipped+=("desktop-file-validate (Debian package desktop-file-utils)")
fi
if [ -x "$PREFIX/bin/morvel-window" ]; then
    grep -qxF "Exec=morvel-window --bundled" "$entry" || fail "the entry does not start morvel-window --bundled"
    grep -qxF "Terminal=false" "$entry" || fail "the window's entry asks for a terminal"
else
    grep -qxF "Exec=morvel --bundled" "$entry" || fail "the entry does not start morvel --bundled"
    grep -qxF "Terminal=true" "$entry" || fail "the terminal game's entry asks for no terminal"
fi
grep -qxF "Icon=morvel" "$entry" || fail "the entry's icon is not morvel"

# The AppStream metainfo: valid as software centres read it (the addresses in it are not
# fetched), launching the desktop entry above, its newest release the build files' version.
metainfo=$(ls "$PREFIX"/share/metainfo/*.metainfo.xml 2>/dev/null)
[ "$(wc -w <<<"$metainfo")" = 1 ] || fail "not one metainfo file in share/metainfo: $metainfo"
if command -v appstreamcli >/dev/null 2>&1; then
    report=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
    grep -E '^[EWIP]: ' <<<"$report" && fail "appstreamcli validate --pedantic reports the above"
else
    skipped+=("appstreamcli (Debian package appstream) to validate the metainfo")
fi
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo file is not named after its id $id"
grep -qF '<launchable type="desktop-id">morvel.desktop</launchable>' "$metainfo" || fail "the metainfo does not launch morvel.desktop"
newest=$(grep -oE '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$VERSION" ] || fail "the metainfo's newest release is $newest, the build files' version $VERSION"

# The icon: the SVG, and a 48x48 PNG drawn from it.
svg=$PREFIX/share/icons/hicolor/scalable/apps/morvel.svg
png=$PREFIX/share/icons/hicolor/48x48/apps/morvel.png
[ -f "$svg" ] && [ -f "$png" ] || fail "the icons are not both installed"
cmp -s "$svg" "$SOURCE/dist/morvel.svg" || fail "the installed SVG is not dist/morvel.svg"
if command -v rsvg-convert >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1; then
    rsvg-convert -w 48 -h 48 "$svg" -o "$WORK/drawn.png" || fail "rsvg-convert cannot draw the SVG"
    diff=$(python3 "$SOURCE/tests/install/png_diff.py" "$png" "$WORK/drawn.png") || fail "the PNG is not 48x48: $diff"
    mean=$(sed 's/.* mean //' <<<"$diff")
    awk -v m="$mean" 'BEGIN { exit !(m < 2) }' ||
        fail "the PNG is not the SVG drawn ($diff): rsvg-convert -w 48 -h 48 dist/morvel.svg -o dist/morvel-48.png"
else
    skipped+=("rsvg-convert (Debian package librsvg2-bin) and python3 to compare the PNG with the SVG")
    [ "$(od -An -tx1 -j12 -N12 "$png" | tr -d ' \n')" = 4948445200000030""00000030 ] || fail "the PNG is not 48x48"
fi

# The licences, the font's beside ours where a program carries the font; the world.
doc=$PREFIX/share/doc/morvel
cmp -s "$doc/LICENSE" "$SOURCE/LICENSE" || fail "LICENSE is not installed in share/doc/morvel"
grep -qF "MIT License" "$doc/LICENSE" || fail "LICENSE is not the MIT licence"
if [ -x "$PREFIX/bin/morvel-window" ]; then
    grep -qF "Attribution-ShareAlike 4.0 International" "$doc/FONT-LICENSE" || fail "FONT-LICENSE has not the font's licence"
    grep -qF "VileR" "$doc/FONT-LICENSE" || fail "FONT-LICENSE does not name the font's author"
fi
for file in "$SOURCE"/world/*.MRV; do
    cmp -s "$file" "$PREFIX/share/games/morvel/world/$(basename "$file")" || fail "$(basename "$file") is not installed"
done

for what in "${skipped[@]}"; do echo "skipped, without $what"; done | sort -u
echo "PASS"
