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
readonly e2e_tool=$build_dir/tests/e2e/e2e_tool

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
[[ -x $zentavo && -d $voice_dir && -x $e2e_tool ]] || {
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

# One race with calls.finishAfterLap=AFTER (0 or 1); prints the peak level of what was played
# and the moment its last sound ended, in seconds from the start of the rendering. The race
# must have been kept with its one lap, or the run measured no race.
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
    local -a kept=("$folder"/home/.local/share/zentavo/races/*.txt)
    [[ ${#kept[@]} == 1 && -f ${kept[0]} ]] || fail "the race was not kept as one report"
    "$e2e_tool" check-report "${kept[0]}" --laps 1 >/dev/null || fail "the race holds no single lap"
    local peak end
    peak=$(sox "${raw_format[@]}" "$folder/out.raw" -n stats 2>&1 |
        awk '$1 == "Pk" && $2 == "lev" { print $4 }')
    end=$(sox "${raw_format[@]}" "$folder/out.raw" -n reverse silence 1 0.005 -50d reverse stat 2>&1 |
        awk '$1 == "Length" { print $3 }')
    echo "$peak $end"
}

start_display
# The finish call must be heard, after the announcement in the second kind: the second kind's
# sound must end later than the first's by at least half the finish clip.
finish_seconds=$(soxi -D "$voice_dir/078.wav")
readonly finish_seconds
declare -A last_end
for kind in 0 1; do
    highest=-inf
    for ((run = 1; run <= runs; ++run)); do
        read -r peak end < <(race_peak "$kind" "$run")
        [[ -n $peak && -n $end ]] || fail "sox measured no peak"
        printf '%s run %d: peak %s dBFS, sound ends at %s s\n' \
            "$([[ $kind == 0 ]] && echo together || echo after)" "$run" "$peak" "$end"
        highest=$(awk -v a="$highest" -v b="$peak" 'BEGIN { print (a == "-inf" || b + 0 > a + 0) ? b : a }')
        last_end[$kind]=$end
    done
    printf '%s: highest peak %s dBFS\n' "$([[ $kind == 0 ]] && echo "finish with the announcement" ||
        echo "finish after the announcement")" "$highest"
done
awk -v together="${last_end[0]}" -v after="${last_end[1]}" -v finish="$finish_seconds" \
    'BEGIN { exit !(after - together >= finish / 2) }' ||
    fail "the finish call did not follow the announcement (sound ends ${last_end[0]} s and ${last_end[1]} s)"
