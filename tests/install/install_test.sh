#!/usr/bin/env bash
# Checks what `cmake --install` and the Debian package hold, and the command line of the
# program itself.
#
#   install_test.sh CASE BUILD_DIR E2E_TOOL VERSION
#
# CASE is one of: files (the installed tree), package (the .deb), command_line.
set -euo pipefail
export LC_ALL=C.UTF-8

readonly test_case=$1 build=$2 tool=$3 version=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly here
readonly app_id=org.zentavo.Zentavo

work=$(mktemp -d "${TMPDIR:-/tmp}/zentavo-install-$test_case.XXXXXX")
readonly work
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files an installation holds, relative to its prefix: the fixed ones, every clip of the
# catalogue in both bundled voices, and the clips beyond it that each voice's word table adds.
expected_files() {
    "$tool" voice "$work/catalogue" "$work/catalogue.txt" >/dev/null
    {
        grep -v '^$' "$here/expected_files.txt"
        local language clip
        for language in ja en; do
            for clip in "$work/catalogue"/*.wav; do
                echo "share/zentavo/voices/$language/$(basename "$clip")"
            done
            grep -o '^[0-9][0-9][0-9]'$'\t' "$here/../../voice/packs/words_$language.tsv" |
                tr -d '\t' | sed "s|.*|share/zentavo/voices/$language/&.wav|"
        done
    } | sort -u
}

same_lists() {
    local what=$1 expected=$2 actual=$3
    diff -u "$expected" "$actual" >"$work/list.diff" ||
        fail "$what is not the expected list (- missing, + unexpected):
$(cat "$work/list.diff")"
}

case_files() {
    local prefix="$work/prefix"
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
        fail "cmake --install failed: $(cat "$work/install.log")"
    expected_files >"$work/expected"
    (cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | sort) \
        >"$work/actual"
    same_lists "the installed tree" "$work/expected" "$work/actual"

    [[ -x $prefix/bin/zentavo ]] || fail "bin/zentavo is not executable"
    desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
        fail "desktop-file-validate refuses the menu entry"
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli refuses the metadata"
    appstreamcli validate-tree --no-net "$prefix" >/dev/null ||
        fail "appstreamcli refuses the installed tree"
    grep -qx "<release version=\"$version\" date=\"[0-9-]*\"/>" \
        <(sed 's/^ *//' "$prefix/share/metainfo/$app_id.metainfo.xml") ||
        fail "the metadata does not name release $version"

    local png size
    for png in "$prefix"/share/icons/hicolor/*x*/apps/"$app_id".png; do
        size=$(basename "$(dirname "$(dirname "$png")")")
        [[ $(identify -format '%wx%h' "$png") == "$size" ]] ||
            fail "$png is $(identify -format '%wx%h' "$png"), not $size"
    done

    local manual warnings
    manual=$(zcat "$prefix/share/man/man1/zentavo.1.gz")
    warnings=$(groff -man -ww -z 2>&1 <<<"$manual")
    [[ -z $warnings ]] || fail "the manual page has faults: $warnings"
    [[ $manual == *'user\-settings'* && $manual == *XDG_CONFIG_HOME* ]] ||
        fail "the manual page does not say where --user-settings keeps the settings"
    local section
    for section in MENUS KEYS 'LAP SENSORS' 'TRACK DISPLAY' 'LAP CHART' 'WEB DISPLAY' HISTORY \
        'CSV EXPORT'; do
        grep -qx ".SH $section" <<<"$manual" || fail "the manual page has no section $section"
    done
}

case_package() {
    cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
        fail "cpack failed: $(cat "$work/cpack.log")"
    local architecture package
    architecture=$(dpkg --print-architecture)
    package="$work/out/zentavo_${version}_${architecture}.deb"
    [[ -f $package ]] || fail "no $(basename "$package"): $(ls "$work/out")"

    [[ $(dpkg-deb --field "$package" Package) == zentavo ]] || fail "wrong package name"
    [[ $(dpkg-deb --field "$package" Version) == "$version" ]] || fail "wrong version"
    [[ $(dpkg-deb --field "$package" Architecture) == "$architecture" ]] || fail "wrong architecture"
    local depends
    depends=$(dpkg-deb --field "$package" Depends)
    # Computed from the program's libraries, with the versions it needs; the platform plugins,
    # loaded at run time, named by us.
    local needed
    for needed in 'libc6 (>= ' 'libstdc++6 (>= ' 'libqt6core6 (>= ' 'libqt6gui6 (>= ' \
        'libqt6widgets6 (>= ' 'libsdl2-2.0-0 (>= ' 'qt6-qpa-plugins' \
        'fonts-noto-cjk | fonts-japanese-gothic' 'fonts-dejavu-extra'; do
        [[ ", $depends" == *", $needed"* ]] || fail "Depends lacks ${needed%% (*}: $depends"
    done
    [[ $depends != *"-dev"* ]] || fail "Depends names build packages: $depends"
    # The faces the opening screen asks for are the faces the installed fonts give it, not a
    # stand-in that the renderer has to widen or slant.
    local asked pattern file resolved
    for asked in 'Noto Sans CJK JP|NotoSansCJK-Regular.ttc' 'Noto Sans CJK JP:bold|NotoSansCJK-Bold.ttc' \
        'DejaVu Sans Condensed:bold:italic|DejaVuSansCondensed-BoldOblique.ttf'; do
        IFS='|' read -r pattern file <<<"$asked"
        resolved=$(fc-match -f '%{file}' "$pattern")
        [[ $(basename "$resolved") == "$file" ]] ||
            fail "fc-match gives $resolved for the opening screen's $pattern, not $file"
    done

    expected_files | sed 's|^|usr/|' >"$work/expected"
    dpkg-deb --fsys-tarfile "$package" | tar -t | sed 's|^\./||' | grep -v '/$' | sort \
        >"$work/actual"
    same_lists "the package's files" "$work/expected" "$work/actual"
    dpkg-deb --contents "$package" >"$work/contents"
    local owners
    owners=$(awk '{ print $2 }' "$work/contents" | sort -u)
    [[ $owners == root/root ]] || fail "files not owned by root: $owners"
    grep -q -- '^-rwxr-xr-x .* \./usr/bin/zentavo$' "$work/contents" ||
        fail "usr/bin/zentavo is not an executable"

    dpkg-deb --extract "$package" "$work/root"
    grep -qx 'License: GPL-3.0-or-later' "$work/root/usr/share/doc/zentavo/copyright" ||
        fail "the copyright file does not give the licence"
    grep -q '/usr/share/common-licenses/GPL-3' "$work/root/usr/share/doc/zentavo/copyright" ||
        fail "the copyright file does not point at the licence text"
    [[ $(file "$work/root/usr/bin/zentavo") == *", stripped"* ]] || fail "the program is not stripped"
    [[ $(zcat "$work/root/usr/share/doc/zentavo/changelog.gz" | head -n1) == \
        "zentavo ($version) "* ]] || fail "the changelog does not start with $version"
}

# args | exit status | what stdout holds | what stderr holds: an extended regular expression on the
# text with its line ends made spaces, or "empty".
readonly version_pattern=${version//./\\.}
readonly command_lines=(
    "--help|0|^Usage: zentavo \[options\].*--user-settings|empty"
    "-h|0|^Usage: zentavo \[options\]|empty"
    "--version|0|^zentavo $version_pattern \$|empty"
    "-v|0|^zentavo $version_pattern \$|empty"
    "--bogus|2|empty|^Unknown option 'bogus'\..*Usage: zentavo"
    "-platform offscreen|2|empty|^Unknown option 'platform'\..*Usage: zentavo"
    "race.txt|2|empty|^Unexpected argument 'race.txt'\..*Usage: zentavo"
    "--help --bogus|2|empty|Unknown option 'bogus'"
)

matches() {
    local file=$1 pattern=$2
    if [[ $pattern == empty ]]; then
        [[ ! -s $file ]]
    else
        tr '\n' ' ' <"$file" | grep -Eq -- "$pattern"
    fi
}

# No display at all: the answers come before any window is made.
case_command_line() {
    local line arguments status out err actual
    for line in "${command_lines[@]}"; do
        IFS='|' read -r arguments status out err <<<"$line"
        actual=0
        # shellcheck disable=SC2086
        (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 \
            "$build/zentavo" $arguments >"$work/stdout" 2>"$work/stderr") || actual=$?
        [[ $actual == "$status" ]] ||
            fail "zentavo $arguments: exit status $actual, not $status; stderr: $(cat "$work/stderr")"
        matches "$work/stdout" "$out" || fail "zentavo $arguments: stdout is: $(cat "$work/stdout")"
        matches "$work/stderr" "$err" || fail "zentavo $arguments: stderr is: $(cat "$work/stderr")"
    done
    local left
    left=$(find "$work" -mindepth 1 ! -name stdout ! -name stderr)
    [[ -z $left ]] || fail "the program left files behind: $left"
}

declare -F "case_$test_case" >/dev/null || fail "no case named $test_case"
"case_$test_case"
