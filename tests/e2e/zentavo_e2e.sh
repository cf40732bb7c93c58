#!/usr/bin/env bash
# Runs the real program as a user would, under an X server of its own, and checks what the user
# would see and hear: the saved reports, the settings file and the rendered audio.
#
#   zentavo_e2e.sh CASE ZENTAVO E2E_TOOL
#
# Every case gets its own temporary folder (kept on failure, with a screenshot) and its own
# Xvfb, which picks a free display itself, so cases run in parallel with anything else.
set -eEuo pipefail
# A "." in $EPOCHREALTIME, and UTF-8 for the program's texts.
export LC_ALL=C.UTF-8

readonly test_case=$1
readonly zentavo=$2
readonly tool=$3
readonly probe=${4:-} # the page probe, for the web display's case

readonly step_timeout=20  # seconds any one window or file may take to appear
readonly case_timeout=120 # seconds a whole case may take, below the test's own time-out
readonly tolerance=0.15   # seconds a listed lap time may differ from the interval of its presses

# The real path: the configuration dialog stores the folder it shows, links resolved.
work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zentavo-e2e-$test_case.XXXXXX")")
readonly work
watchdog_pid=
menu_opened=
failed=0

scripts=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib")
# shellcheck source=scripts/lib/x_driver.sh
source "$scripts/x_driver.sh"
# shellcheck source=scripts/lib/settings_file.sh
source "$scripts/settings_file.sh"

log() { printf '[%s %s] %s\n' "$test_case" "$(date +%T.%N | cut -c1-12)" "$*" >&2; }

fail() {
    failed=1
    log "FAIL: $*"
    if [[ -n ${DISPLAY:-} ]]; then
        import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
        log "visible windows: $(describe_windows)"
    fi
    if [[ -s $work/program.log ]]; then
        log "program output:"
        sed 's/^/    /' "$work/program.log" >&2
    fi
    exit 1
}

cleanup() {
    if [[ -n $watchdog_pid ]]; then
        kill "$watchdog_pid" 2>/dev/null || true
    fi
    if declare -F stop_chromium >/dev/null; then stop_chromium; fi
    stop_program_and_display
    chmod -R u+w "$work" 2>/dev/null || true
    if ((failed)); then
        log "kept $work for inspection"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'failed=1; log "failed: $BASH_COMMAND (line $LINENO)"' ERR
trap 'fail "stopped after $case_timeout s"' TERM INT

# --- the program --------------------------------------------------------------------------------

# Writes zentavo.conf into FOLDER for the test voice, with the settings given as NAME=VALUE.
write_settings() {
    local folder=$1
    shift
    write_settings_file "$folder/zentavo.conf" "$work/voice" no_count=False \
        driver="Marvask, 太郎" "$@"
}

# Makes the test voice in $work/voice (manifest in $work/voice.txt); arguments as e2e_tool voice.
make_voice() {
    "$tool" voice "$work/voice" "$work/voice.txt" "$@" || fail "cannot make the test voice"
}

# The opening screen, the configuration dialog's OK and the main window, as at every start.
# With WARNING_EXPECTED=1 the OK must bring up a warning, which is dismissed.
start_up() {
    local splash config warning
    splash=$(wait_window '.*')
    log "opening screen: $splash \"$(xdotool getwindowname "$splash")\""
    keys_to "$splash" z
    wait_window_gone "$splash"
    config=$(wait_window '^Zentavo Config\. Set\.$')
    log "configuration dialog: $config"
    keys_to "$config" Return
    if [[ ${WARNING_EXPECTED:-0} == 1 ]]; then
        warning=$(wait_window '.*' "$config")
        [[ $(xdotool getwindowname "$warning") =~ Wyxo ]] &&
            fail "the configuration dialog closed without a warning that the settings were not saved"
        log "warning: $warning \"$(xdotool getwindowname "$warning")\""
        keys_to "$warning" Return
        wait_window_gone "$warning"
    fi
    main_window=$(wait_window 'Wyxo Ver\.2\.2 Type B')
    log "main window: $main_window \"$(xdotool getwindowname "$main_window")\""
    local window
    for window in $(visible_windows); do
        [[ $window == "$main_window" ]] || fail "window $window \"$(xdotool getwindowname \
            "$window")\" is still open beside the main window"
    done
}

# --- the trigger --------------------------------------------------------------------------------

# A right-button click on the trigger; appends the moment of the press to $work/presses: the
# moment xdotool is done, as the click is the last thing it does and the X server stamps the
# press then, however long a loaded machine takes to get xdotool going.
press_trigger() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$main_window" $(trigger_point) click 3
    echo "$EPOCHREALTIME" >>"$work/presses"
}

# The start press, then one lap press after each of the given intervals (seconds).
run_race() {
    press_trigger
    local interval
    for interval in "$@"; do
        sleep "$interval"
        press_trigger
    done
    log "race of $# laps run"
}

# The start press, then one lap press at each of the given moments (seconds after the start
# press), so that late presses do not add up.
run_race_at() {
    local started moment wait
    started=$EPOCHREALTIME
    press_trigger
    for moment in "$@"; do
        wait=$(awk -v at="$started" -v moment="$moment" -v now="$EPOCHREALTIME" \
            'BEGIN { wait = at + moment - now; printf "%.3f", (wait > 0 ? wait : 0) }')
        sleep "$wait"
        press_trigger
    done
    log "race of $# laps run"
}

# --- saving -------------------------------------------------------------------------------------

# The program's windows open beside the main window (the track windows, the viewer), which the
# dialogs of the save are none of.
open_windows=()

# File > Save, OK in the details dialog, FILE typed into the save dialog, the command BEFORE_RETURN
# if given, and Return. Leaves the program with whatever follows the save dialog.
save_report_as() {
    local file=$1 before_return=${2:-} menu details dialog
    focus "$main_window"
    xdotool mousemove --window "$main_window" 15 10 click 1
    menu=$(wait_window '.*' "$main_window" "${open_windows[@]}")
    menu_opened=$EPOCHREALTIME
    xdotool key Down Down Return
    wait_window_gone "$menu"
    details=$(wait_window '^Zentavo File Save$' "$main_window" "${open_windows[@]}")
    keys_to "$details" Return
    wait_window_gone "$details"
    dialog=$(wait_window '.*' "$main_window" "${open_windows[@]}")
    log "save dialog: $dialog \"$(xdotool getwindowname "$dialog")\""
    keys_to "$dialog" ctrl+a
    xdotool type --delay 2 "$file"
    if [[ -n $before_return ]]; then
        "$before_return"
    fi
    xdotool key Return
    wait_window_gone "$dialog"
}

# Saves the report and waits until it is there.
save_report() {
    local file=$1 waited=0
    save_report_as "$file"
    until [[ -s $file ]]; do
        ((waited++ < 10 * step_timeout)) || fail "no report was saved as $file"
        sleep 0.1
    done
    log "report saved as $file"
}

# --- checks -------------------------------------------------------------------------------------

check_report() {
    local report=$1
    shift
    "$tool" check-report "$report" --circuit "Ossanby RC Circuit" --driver "Marvask, 太郎" "$@" ||
        fail "the report $report is not what the race gave: $(cat -A "$report" | head -n 40)"
}

check_speech() {
    local report=$1
    shift
    [[ -s $work/out.raw ]] || fail "no audio was rendered"
    "$tool" check-speech "$work/out.raw" "$work/voice.txt" "$report" "$@" ||
        fail "the program did not say what the race gave"
}

# --- the cases ----------------------------------------------------------------------------------

# Laps at chosen moments, one of them over ten seconds: the report lists each at its measured
# time, and the program says the greeting, the start call and every lap by the clip rules.
case_race() {
    make_voice
    mkdir "$work/run" "$work/reports"
    write_settings "$work/run"
    cp "$work/run/zentavo.conf" "$work/settings.before"
    start_program "$work/run"
    start_up
    sleep 0.5
    run_race 1.35 2.1 1.2 10.3 1.75
    sleep 1.5
    save_report "$work/reports/race.txt"
    quit_program
    check_report "$work/reports/race.txt" --presses "$work/presses" --tolerance "$tolerance"
    check_speech "$work/reports/race.txt" --style 2 --call-lap-count 1 --target 15 --race-time 480
    cmp -s "$work/settings.before" "$work/run/zentavo.conf" ||
        fail "OK in the configuration dialog rewrote the settings differently: $(cat -A \
            "$work/run/zentavo.conf")"
}

# A lap sensor gone wild: 1,000 laps as fast as xdotool clicks, with no bounce time set; the X
# server may stamp two of them in one millisecond. Every lap is listed and the program still
# announces the last one.
case_thousand() {
    make_voice
    mkdir "$work/run"
    write_settings "$work/run"
    printf 'sensor.bounceMs=0\n' >"$work/run/zentavo-extra.conf"
    start_program "$work/run"
    start_up
    sleep 0.3
    # shellcheck disable=SC2046
    xdotool mousemove --window "$main_window" $(trigger_point)
    local started sent
    started=$EPOCHREALTIME
    xdotool click --repeat 1001 --delay 1 3
    sent=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { print to - from }')
    log "1001 clicks sent"
    # The menu click of the save waits in line behind the clicks, so the save dialog comes up
    # only once every lap is in; the last announcement goes on behind the dialogs.
    save_report "$work/race.txt"
    local taken
    taken=$(awk -v from="$started" -v to="$menu_opened" 'BEGIN { print to - from }')
    sleep 1.5
    quit_program
    check_report "$work/race.txt" --laps 1000
    check_speech "$work/race.txt" --style 2 --call-lap-count 1 --tail
    # The menu opens once the program has taken in every click before it.
    log "$(awk -v sent="$sent" -v taken="$taken" 'BEGIN {
        printf "xdotool sent the 1001 clicks in %.2f s; the program had taken them in after %.2f s (%.1f ms a press)",
            sent, taken, 1000 * taken / 1001 }')"
}

# No audio device at all: the program runs silently and saves its report.
case_no_audio() {
    make_voice
    mkdir "$work/run"
    write_settings "$work/run"
    start_program "$work/run" SDL_AUDIODRIVER=no-such-driver
    start_up
    run_race 0.6 0.9 0.7
    sleep 0.5
    save_report "$work/race.txt"
    quit_program
    check_report "$work/race.txt" --presses "$work/presses" --tolerance "$tolerance"
}

# A voice with holes: 075 is missing but has its second alternate, 013 is no WAV, the start
# call 077 is an empty file. Announcements stop at a clip that does not open; the rest plays.
case_broken_voice() {
    make_voice 075=missing 013=garbage 077=empty 110=missing +075-2
    mkdir "$work/run"
    write_settings "$work/run"
    start_program "$work/run"
    start_up
    sleep 0.5
    run_race 1.3 1.6 1.4 1.5
    sleep 1.5
    save_report "$work/race.txt"
    quit_program
    check_report "$work/race.txt" --presses "$work/presses" --tolerance "$tolerance"
    check_speech "$work/race.txt" --style 2 --call-lap-count 1 --target 15 --race-time 480
}

# A working folder the settings cannot be written to: OK warns, the program goes on with the
# settings in force (Silent, a race time of 3 s, so only the finish calls sound) and the settings
# file stays as it was.
case_read_only() {
    make_voice
    mkdir "$work/run" "$work/reports"
    write_settings "$work/run" style=3 race_time=3
    cp "$work/run/zentavo.conf" "$work/settings.before"
    chmod 444 "$work/run/zentavo.conf"
    chmod 555 "$work/run"
    WITHOUT_OVERRIDE=1 start_program "$work/run"
    WARNING_EXPECTED=1 start_up
    run_race 1.4 2.4 1.3
    sleep 1
    save_report "$work/reports/race.txt"
    quit_program
    cmp -s "$work/settings.before" "$work/run/zentavo.conf" ||
        fail "the settings file changed: $(cat -A "$work/run/zentavo.conf")"
    check_report "$work/reports/race.txt" --presses "$work/presses" --tolerance "$tolerance"
    check_speech "$work/reports/race.txt" --style 3 --call-lap-count 1 --target 15 --race-time 3
}

# The calls: a race time of 35 s with marks at 30 and 10 s before its end, a new best lap, and
# the finish call after the last lap's announcement; the voice has the best-lap clip, both marks'
# clips and three whole numbers. The marks fall inside the announcements of laps 2 and 4, so each
# call must follow its announcement, and the finish call must follow lap 5's: any two sounding
# together would not decode as the clips in that order.
case_calls() {
    make_voice +120 +126 +127 +202 +204 +210
    mkdir "$work/run"
    write_settings "$work/run" race_time=35
    printf '%s\n' calls.bestLap=1 calls.finishAfterLap=1 calls.marks=30,10 \
        >"$work/run/zentavo-extra.conf"
    start_program "$work/run"
    start_up
    sleep 0.5
    run_race_at 3.0 4.6 15.0 24.65 36.0
    sleep 1.5
    save_report "$work/race.txt"
    quit_program
    check_report "$work/race.txt" --presses "$work/presses" --tolerance "$tolerance"
    check_speech "$work/race.txt" --style 2 --call-lap-count 1 --target 15 --race-time 35 \
        --best-lap 1 --finish-after-lap 1 --marks 30,10
}

remove_second_folder() { rm -rf "$work/second"; }

# A report saved into a folder removed while the save dialog was open: a warning, no crash, and
# the report saved before elsewhere is intact; a later save still works.
case_gone_folder() {
    make_voice
    mkdir "$work/run" "$work/first" "$work/second"
    write_settings "$work/run"
    start_program "$work/run"
    start_up
    run_race 0.8 0.9
    save_report "$work/first/race.txt"
    cp "$work/first/race.txt" "$work/first.saved"
    head -n 3 "$work/presses" >"$work/first.presses"

    sleep 0.7
    press_trigger
    save_report_as "$work/second/race.txt" remove_second_folder
    local warning
    warning=$(wait_window '.*' "$main_window")
    log "warning: $warning \"$(xdotool getwindowname "$warning")\""
    keys_to "$warning" Return
    wait_window_gone "$warning"
    [[ ! -e $work/second ]] || fail "the removed folder came back: $(ls -la "$work/second")"

    sleep 0.6
    press_trigger
    save_report "$work/first/later.txt"
    quit_program
    cmp -s "$work/first.saved" "$work/first/race.txt" || fail "the first report changed"
    check_report "$work/first/race.txt" --presses "$work/first.presses" --tolerance "$tolerance"
    check_report "$work/first/later.txt" --presses "$work/presses" --tolerance "$tolerance"
}

# --- the lap sensors ----------------------------------------------------------------------------

# Without a window manager the full-screen track display covers the rest; a click on a window's
# title would bring it up, as this does.
raise() { xdotool windowraise "$1"; }

# A right-button click at X Y of WINDOW, raised first; appends the moment of the press to
# $work/presses as press_trigger does.
press_on() {
    local window=$1 x=$2 y=$3
    raise "$window"
    xdotool mousemove --window "$window" "$x" "$y" click 3
    echo "$EPOCHREALTIME" >>"$work/presses"
}

# The lap key pressed on whichever window has the focus; appends the moment as press_on does.
press_key() {
    xdotool key "$1"
    echo "$EPOCHREALTIME" >>"$work/presses"
}

# Opens the View menu's item number ITEM (1 Track display, 2 Lap chart; -1 the last, Export
# CSV) and prints its window, none of the windows given after ITEM: from File, Left wraps round
# to View, the last menu, which opens with its first item lit; Up wraps round to its last.
open_view_item() {
    local item=$1
    shift
    raise "$main_window"
    focus "$main_window"
    xdotool mousemove --window "$main_window" 15 10 click 1
    wait_window '.*' "$main_window" "$@" >/dev/null
    xdotool key Left
    sleep 0.2
    local keys=()
    for ((; item > 1; item--)); do keys+=(Down); done
    for ((; item < 0; item++)); do keys+=(Up); done
    xdotool key "${keys[@]}" Return
    wait_window '.*' "$main_window" "$@"
}

# A window held still across a press (the process stopped for 0.4 s, as a stall of the disk or
# a long redraw would): the lap is still the interval of the presses, to the hundredth.
case_busy_window() {
    make_voice
    mkdir "$work/run"
    write_settings "$work/run"
    start_program "$work/run"
    start_up
    sleep 0.5
    press_trigger
    local laps
    for ((laps = 0; laps < 2; laps++)); do
        sleep 3
        kill -STOP "$program_pid"
        sleep 0.1
        press_trigger
        sleep 0.3
        kill -CONT "$program_pid"
    done
    sleep 1
    save_report "$work/race.txt"
    quit_program
    # Timed when the window is free again, a lap would be at least 0.3 s off; the tolerance,
    # the other cases', covers only how late xdotool itself gets going on a loaded machine.
    check_report "$work/race.txt" --laps 2 --presses "$work/presses" --tolerance "$tolerance"
}

# Right presses on the track display, the lap chart, the main window beside the trigger, the
# blocked main window and the dialogs of File > Save, the configuration dialog, Export CSV's
# and File > Open's file dialogs and the viewer: each is a lap at the moment of its press, and
# the last is announced. The left button keeps its use.
case_every_window() {
    make_voice
    mkdir "$work/run"
    write_settings "$work/run"
    start_program "$work/run"
    start_up
    sleep 0.3
    local track chart menu details dialog viewer
    track=$(open_view_item 1)
    log "track display: $track"
    chart=$(open_view_item 2 "$track")
    log "lap chart: $chart"
    open_windows=("$track" "$chart")
    press_trigger
    sleep 0.6
    press_on "$track" 40 40
    sleep 0.6
    press_on "$chart" 60 60
    sleep 0.6
    # The lists' corner of the main window, no part of the trigger.
    press_on "$main_window" 20 100
    sleep 0.6
    xdotool mousemove --window "$chart" 60 60 click 1
    raise "$main_window"
    save_report "$work/first.txt"

    # The details dialog of File > Save is modal: the main window under it and the dialog
    # itself still take passes.
    sleep 0.6
    raise "$main_window"
    focus "$main_window"
    xdotool mousemove --window "$main_window" 15 10 click 1
    menu=$(wait_window '.*' "$main_window" "$track" "$chart")
    xdotool key Down Down Return
    wait_window_gone "$menu"
    details=$(wait_window '^Zentavo File Save$' "$main_window" "$track" "$chart")
    sleep 0.3
    raise "$main_window"
    press_trigger
    sleep 0.6
    press_on "$details" 30 30
    sleep 0.6
    press_on "$chart" 60 60
    keys_to "$details" Return
    wait_window_gone "$details"
    # The save's file dialog follows the details' OK; Escape ends the save there.
    dialog=$(wait_window '.*' "$main_window" "$track" "$chart")
    sleep 0.6
    press_on "$dialog" 30 30
    keys_to "$dialog" Escape
    wait_window_gone "$dialog"

    # The configuration dialog, modal too.
    sleep 0.6
    raise "$main_window"
    keys_to "$main_window" ctrl+u
    dialog=$(wait_window '^Zentavo Config\. Set\.$' "$main_window" "$track" "$chart")
    sleep 0.3
    press_on "$dialog" 30 30
    keys_to "$dialog" Escape
    wait_window_gone "$dialog"

    # The file dialog of Export CSV.
    sleep 0.6
    dialog=$(open_view_item -1 "$track" "$chart")
    log "export dialog: $dialog \"$(xdotool getwindowname "$dialog")\""
    sleep 0.3
    press_on "$dialog" 30 30
    keys_to "$dialog" Escape
    wait_window_gone "$dialog"

    # File > Open's file dialog, then the viewer of the report it opens.
    sleep 0.6
    raise "$main_window"
    focus "$main_window"
    xdotool mousemove --window "$main_window" 15 10 click 1
    sleep 0.3
    xdotool key Down Return
    dialog=$(wait_window '.*' "$main_window" "$track" "$chart")
    sleep 0.3
    press_on "$dialog" 30 30
    keys_to "$dialog" ctrl+a
    xdotool type --delay 2 "$work/first.txt"
    xdotool key Return
    wait_window_gone "$dialog"
    # By its title: the file dialog's own short-lived popups may still be mapping as it goes.
    viewer=$(wait_window '^Zentavo Data Read$' "$main_window" "$track" "$chart")
    log "viewer: $viewer \"$(xdotool getwindowname "$viewer")\""
    [[ $(xdotool getwindowname "$viewer") == "Zentavo Data Read" ]] || fail "no viewer came up"
    open_windows+=("$viewer")
    sleep 0.6
    press_on "$viewer" 80 80
    # The right button keeps its use too: the viewer's text menu is up, and goes.
    sleep 0.6
    xdotool key Escape
    raise "$main_window"
    save_report "$work/race.txt"
    quit_program
    check_report "$work/race.txt" --laps 11 --presses "$work/presses" --tolerance "$tolerance"
    check_speech "$work/race.txt" --style 2 --call-lap-count 1 --tail
}

# The lap key of the second settings file (Space, as many foot switches send), on the main
# window and on a dialog; a held key's repeats and every other key do nothing. The lap key is
# no longer typed, so it must not be in the paths the save types.
case_lap_key() {
    make_voice
    mkdir "$work/run"
    write_settings "$work/run"
    printf 'sensor.key=Space\n' >"$work/run/zentavo-extra.conf"
    cp "$work/run/zentavo.conf" "$work/settings.before"
    start_program "$work/run"
    start_up
    sleep 0.3
    focus "$main_window"
    press_key space
    sleep 0.7
    press_key space
    sleep 0.7
    xdotool keydown space
    sleep 0.6
    xdotool keyup space
    # The keydown above was the press; its moment is close enough to the key's going down.
    sed -i '$d' "$work/presses" 2>/dev/null || true
    sleep 0.5
    xdotool key c 3 b
    focus "$main_window"
    xdotool key ctrl+u
    local config
    config=$(wait_window '^Zentavo Config\. Set\.$' "$main_window")
    sleep 0.6
    press_key space
    keys_to "$config" Escape
    wait_window_gone "$config"
    sleep 0.5
    save_report "$work/race.txt"
    quit_program
    check_report "$work/race.txt" --laps 3
    cmp -s "$work/settings.before" "$work/run/zentavo.conf" || fail "zentavo.conf changed"
}

# shellcheck source-path=SCRIPTDIR source=installed_first_start_case.sh
source "$(dirname "${BASH_SOURCE[0]}")/installed_first_start_case.sh"
# shellcheck source-path=SCRIPTDIR source=web_display_case.sh
source "$(dirname "${BASH_SOURCE[0]}")/web_display_case.sh"

declare -F "case_$test_case" >/dev/null || fail "no case named $test_case"
# Time-outs of the test runner may kill this script outright, leaving the X server behind; stop
# in time to clean up instead.
(
    trap 'kill "$sleeper"; exit' TERM
    sleep "$case_timeout" &
    sleeper=$!
    wait "$sleeper"
    kill -TERM $$
) &
watchdog_pid=$!
start_display
"case_$test_case"
log "passed"
