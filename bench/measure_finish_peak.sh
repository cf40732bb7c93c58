#!/usr/bin/env bash
# Measures how loud the finish call makes the sound when the race time runs out during a lap's
# announcement: the real program, as built by the default preset, with the bundled English
# voice in the style Simple, its audio rendered by SDL's disk driver and measured by sox. Each
# run is one race of 5 s with one lap of 6 s, the lap that closes the race: once as the program
# does by default (the finish call sounds together with the lap's announcement) and once with
# the finish call after the lap's announcement.
#
#   bench/measure_finish_peak.sh [RUNS]
#
# (default: 3 runs of each). Prints, for every run, the peak level of all the program played
# (the greeting, the start call, the announcement and the finish call), and the highest of the
# runs of each kind.
set -euo pipefail
# A "." in $EPOCHREALTIME, and UTF-8 for the program's texts.
export LC_ALL=C.UTF-8

script=$(realpath "${BASH_SOURCE[0]}")
readonly script
readonly source_dir=${script%/bench/*}
readonly build_dir=$source_dir/build/default
readonly zentavo=$build_dir/zentavo
readonly voice_dir=$build_dir/voices/en

readonly runs=${1:-3}
[[ $runs =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: ${0##*/} [RUNS]" >&2
    exit 2
}

readonly step_timeout=20   # seconds any one window may take to appear
readonly greeting_seconds=3 # the greeting clip has ended by then
readonly race_seconds=5
readonly lap_seconds=6      # the one lap, past the race time: it closes the race
readonly after_race=6       # seconds from the lap press until everything has been said
# What the program asks of the audio device: 44.1 kHz, 16-bit stereo.
readonly raw_format=(-t raw -r 44100 -e signed-integer -b 16 -c 2)

for tool in Xvfb xdotool python3 sox; do
    command -v "$tool" >/dev/null || {
        echo "${0##*/}: $tool is missing (scripts/setup bench installs it)" >&2
        exit 1
    }
done
[[ -x $zentavo && -d $voice_dir ]] || {
    echo "${0##*/}: build the default preset first:" \
        "cmake --preset default && cmake --build --preset default" >&2
    exit 1
}

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zentavo-finish-peak.XXXXXX")")
readonly work

log() { printf '[finish peak %s] %s\n' "$(date +%T)" "$*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}

# shellcheck source=scripts/lib/x_driver.sh
source "$source_dir/scripts/lib/x_driver.sh"
# shellcheck source=scripts/lib/settings_file.sh
source "$source_dir/scripts/lib/settings_file.sh"

cleanup() {
    stop_program_and_display
    rm -rf "$work"
}
trap cleanup EXIT

# The opening screen and the configuration dialog answered as at every start.
start_up() {
    local window
    window=$(wait_window '.*')
    keys_to "$window" z
    wait_window_gone "$window"
    window=$(wait_window '^Zentavo Config\. Set\.$')
    keys_to "$window" Return
    wait_window_gone "$window"
    main_window=$(wait_window 'Wyxo Ver\.2\.2 Type B')
}

press_trigger() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$main_window" $(trigger_point) click 3
}

# One race with calls.finishAfterLap=AFTER (0 or 1); prints the peak level of what was played.
race_peak() {
    local -r after=$1 run=$2
    local -r folder=$work/$after-$run
    mkdir -p "$folder/run"
    write_settings_file "$folder/run/zentavo.conf" "$voice_dir" no_count=False style=2 \
        race_time=$race_seconds
    printf 'calls.finishAfterLap=%s\n' "$after" >"$folder/run/zentavo-extra.conf"
    program_files=$folder start_program "$folder/run"
    start_up
    sleep "$greeting_seconds"
    press_trigger
    sleep "$lap_seconds"
    press_trigger
    sleep "$after_race"
    quit_program
    [[ -s $folder/out.raw ]] || fail "no audio was rendered"
    sox "${raw_format[@]}" "$folder/out.raw" -n stats 2>&1 |
        awk '$1 == "Pk" && $2 == "lev" { print $4 }'
}

start_display
for kind in 0 1; do
    highest=-inf
    for ((run = 1; run <= runs; ++run)); do
        peak=$(race_peak "$kind" "$run")
        [[ -n $peak ]] || fail "sox measured no peak"
        printf '%s run %d: peak %s dBFS\n' "$([[ $kind == 0 ]] && echo together || echo after)" \
            "$run" "$peak"
        highest=$(awk -v a="$highest" -v b="$peak" 'BEGIN { print (a == "-inf" || b + 0 > a + 0) ? b : a }')
    done
    printf '%s: highest peak %s dBFS\n' "$([[ $kind == 0 ]] && echo "finish with the announcement" ||
        echo "finish after the announcement")" "$highest"
done
