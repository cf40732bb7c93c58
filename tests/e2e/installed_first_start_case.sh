# shellcheck shell=bash
# A whole-program case of its own, sourced by the driver: it uses the driver's $work, $zentavo,
# log, fail, start_up and quit_program, and starts the program as the desktop menu would.
# shellcheck disable=SC2154 # the driver's variables

# Starts the installed program as its menu entry says (the Exec line, found on PATH) in the home
# folder, as desktop launchers do, with a fresh empty home.
start_from_menu_entry() {
    local prefix=$1 entry exec_line
    entry="$prefix/share/applications/org.zentavo.Zentavo.desktop"
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [[ -n $exec_line ]] || fail "the menu entry $entry has no Exec line"
    read -ra program_command <<<"$exec_line"
    start_program "$work/home" PATH="$prefix/bin:$PATH"
    log "started from the menu entry: ${program_command[*]}"
}

# The seconds of FILE (sox's own reading of a WAV, or RAW options before it) from its first to
# its last sound above -45 dBFS.
sounding_seconds() {
    local trimmed="$work/trimmed.wav"
    sox "$@" "$trimmed" silence 1 0.005 -45d reverse silence 1 0.005 -45d reverse ||
        fail "sox cannot read $*"
    soxi -D "$trimmed"
}

# Waits until the greeting clip of VOICE has had time to sound.
wait_for_greeting() {
    local greeting
    greeting=$(sounding_seconds "$1/090.wav")
    sleep "$(awk -v seconds="$greeting" 'BEGIN { print seconds + 1.5 }')"
}

# What the program rendered is the greeting clip of VOICE: sound as long as that clip's.
check_greeting() {
    local voice=$1 greeting heard
    [[ -s $work/out.raw ]] || fail "no audio was rendered"
    greeting=$(sounding_seconds "$voice/090.wav")
    heard=$(sounding_seconds -t raw -r 44100 -e signed -b 16 -c 2 "$work/out.raw")
    log "the greeting clip sounds for $greeting s; the program sounded for $heard s"
    awk -v heard="$heard" -v greeting="$greeting" \
        'BEGIN { exit !(greeting > 0.2 && heard > 0.8 * greeting && heard < 1.25 * greeting) }' ||
        fail "the program sounded for $heard s, not for the $greeting s of the greeting"
}

# Installed under one prefix and moved to another, started from its menu entry with an empty
# home and no settings file: OK in the configuration dialog as it first opens gives a program
# that greets with the bundled voice of the desktop's language (English under C), and the settings land in the user's
# configuration folder, nowhere else.
case_installed_first_start() {
    local staged="$work/staged" prefix="$work/moved/usr"
    cmake --install "$(dirname "$zentavo")" --prefix "$staged" >"$work/install.log" ||
        fail "cmake --install failed: $(cat "$work/install.log")"
    mkdir -p "$work/moved"
    mv "$staged" "$prefix"
    start_from_menu_entry "$prefix"
    start_up
    local voice="$prefix/share/zentavo/voices/en"  # the C locale's
    wait_for_greeting "$voice"
    quit_program

    local settings="$work/home/.config/zentavo/zentavo.conf"
    [[ -f $settings ]] || fail "no settings file in the configuration folder: $(find "$work/home")"
    [[ $(head -n1 "$settings" | tr -d '\r') == "$voice" ]] ||
        fail "the settings name $(head -n1 "$settings" | cat -A), not the bundled voice $voice"
    [[ $(stat -c %a "$work/home/.config/zentavo") == 700 ]] ||
        fail "the configuration folder is not private"
    local stray
    stray=$(find "$work" -name zentavo.conf ! -path "$settings")
    [[ -z $stray ]] || fail "settings files elsewhere: $stray"

    check_greeting "$voice"
}

# The program of the build tree started from a shell in an empty folder: the first OK stores the
# build tree's voice of the desktop's language in the working folder's zentavo.conf, and the program greets.
case_build_tree_first_start() {
    local voice
    voice=$(realpath "$(dirname "$zentavo")/voices/en")  # the C locale's
    mkdir "$work/run"
    start_program "$work/run"
    start_up
    wait_for_greeting "$voice"
    quit_program
    [[ -f $work/run/zentavo.conf ]] || fail "no zentavo.conf in the working folder"
    [[ $(head -n1 "$work/run/zentavo.conf" | tr -d '\r') == "$voice" ]] ||
        fail "the settings name $(head -n1 "$work/run/zentavo.conf" | cat -A), not $voice"
    # The settings stay in the working folder; the user's folder holds only where the windows
    # stood, as the desktop keeps it for every program.
    local stray
    stray=$(find "$work/home/.config" -mindepth 1 -not -path "$work/home/.config/zentavo" \
        -not -path "$work/home/.config/zentavo/window-places.conf" 2>/dev/null || true)
    [[ -z $stray ]] || fail "a shell start made $stray"
    check_greeting "$voice"
}
