#!/usr/bin/env bash
# Measures the real program, as built by the default preset, under an X server of its own:
# start-up to the main window against a plain Qt window started the same way, the CPU of a
# waiting and a running race, the CPU a lap press costs at lap 30, 1,000 and 10,000, with the
# lap chart open (at lap 190 and 11,200) and with the track display open, each beside the X
# server's share, resident memory at start and after 10,000 laps, File > Save of 10,000 laps
# from the save dialog's OK to the file written, and how long a lap press takes to reach the
# first rendered sample of its announcement. Every burst of presses is checked: a report saved
# after it must hold the laps it should, or the measure fails.
#
#   bench/measure_program.sh [RUNS [PRESSES [BASELINE_BUILD]]]
#
# (defaults: 5 runs, 5 timed presses per run). With BASELINE_BUILD, a build folder of another
# version (say a worktree of an earlier commit built by the default preset), every run measures
# that version's zentavo first and then this one's, one after the other on the same X server,
# and the medians of both are printed side by side.
#
# Every run starts the program afresh in a temporary folder of its own, with the bundled
# Japanese voice, the voice style Simple, the lap number called and no short-lap rejection (so
# that 10,000 laps can be clicked in quickly). It prints each run's figures, then their
# medians, then each target beside its median. Installs what it needs (Xvfb, xdotool, python3,
# strace).
set -euo pipefail
# A "." in $EPOCHREALTIME, and UTF-8 for the program's texts.
export LC_ALL=C.UTF-8

script=$(realpath "${BASH_SOURCE[0]}")
readonly script
readonly source_dir=${script%/bench/*}
readonly build_dir=$source_dir/build/default
zentavo=$build_dir/zentavo
readonly plain_window=$build_dir/bench/plain_qt_window
readonly press_floor_window=$build_dir/bench/press_floor_window
readonly voice_dir=$build_dir/voices/ja
readonly english_voice_dir=$build_dir/voices/en

readonly runs=${1:-5}
readonly presses=${2:-5}
readonly baseline_build=${3:-}
[[ $runs =~ ^[1-9][0-9]*$ && $presses =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: ${0##*/} [RUNS [PRESSES [BASELINE_BUILD]]]" >&2
    exit 2
}
[[ -z $baseline_build || -x $baseline_build/zentavo ]] || {
    echo "${0##*/}: no zentavo in $baseline_build" >&2
    exit 2
}

readonly step_timeout=20     # seconds any one window may take to appear
readonly greeting_seconds=3  # the greeting clip has ended by then
readonly waiting_cpu_seconds=10
readonly race_cpu_seconds=30 # the running race whose CPU is measured
readonly press_spacing=5     # seconds between timed presses: each announcement has ended
readonly short_race_laps=30
readonly long_race_laps=10000
# The format the program asks of the audio device: 44.1 kHz, 16-bit stereo, 512-frame buffers.
readonly audio_rate=44100
readonly buffer_frames=512

"$source_dir/scripts/setup" bench
for tool in Xvfb xdotool python3 strace; do
    command -v "$tool" >/dev/null || {
        echo "${0##*/}: $tool is missing" >&2
        exit 1
    }
done
[[ -x $zentavo && -x $plain_window && -x $press_floor_window && -d $voice_dir ]] || {
    echo "${0##*/}: build the default preset first:" \
        "cmake --preset default && cmake --build --preset default" >&2
    exit 1
}

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zentavo-measure.XXXXXX")")
readonly work
# The rendered audio goes to memory: SDL's disk driver writes it all the time, and on the same
# file system its pages would ride along in every fsync of the program's own files, which no
# sound card makes the program do.
audio_dir=$(mktemp -d "/dev/shm/zentavo-measure-audio.XXXXXX" 2>/dev/null || echo "$work")
readonly audio_dir
poller_pid=
watcher_pid=
watcher_fd=

# Whatever is still running when the script ends is killed.
cleanup() {
    local pid
    for pid in "$poller_pid" "$watcher_pid"; do
        if [[ -n $pid ]]; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    stop_program_and_display
    rm -rf "$work" "$audio_dir"
}
trap cleanup EXIT

log() { printf '[%s] %s\n' "$(date +%T)" "$*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}

# shellcheck source=scripts/lib/x_driver.sh
source "$source_dir/scripts/lib/x_driver.sh"
# shellcheck source=scripts/lib/settings_file.sh
source "$source_dir/scripts/lib/settings_file.sh"

# --- windows ------------------------------------------------------------------------------------

# Writes a line "moment map|unmap window name" for every top-level window mapped or unmapped
# on the display (there is no window manager, so the program's windows are the root's
# children), after a first line "ready". The moment is the wall clock when the event arrived.
window_watcher() {
    python3 - <<'PYTHON'
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
# A window may be gone by the time its title is asked for; that error is no reason to stop.
error_handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = error_handler_type(lambda display, error: 0)
x11.XSetErrorHandler.argtypes = [error_handler_type]
x11.XSetErrorHandler(ignore_errors)
net_wm_name = x11.XInternAtom(display, b"_NET_WM_NAME", 0)
utf8_string = x11.XInternAtom(display, b"UTF8_STRING", 0)

def title_of(window):
    """The window's UTF-8 title, which Qt sets before it maps the window."""
    kind, size_format, items, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, net_wm_name, 0, 1024, 0, utf8_string,
                              ctypes.byref(kind), ctypes.byref(size_format), ctypes.byref(items),
                              ctypes.byref(left), ctypes.byref(data)) != 0 or not data:
        return ""
    title = ctypes.string_at(data, items.value).decode("utf-8", "replace")
    x11.XFree(data)
    return title

substructure_notify_mask = 1 << 19
unmap_notify, map_notify = 18, 19
x11.XSelectInput(display, x11.XDefaultRootWindow(display), substructure_notify_mask)
x11.XFlush(display)
print("ready", flush=True)
event = (ctypes.c_long * 24)()  # an XEvent; the window of a map or unmap event is its sixth long
while True:
    x11.XNextEvent(display, event)
    moment = time.time()
    kind = event[0] & 0xFFFFFFFF
    if kind not in (map_notify, unmap_notify):
        continue
    window = event[5] & 0xFFFFFFFFFFFFFFFF
    print(f"{moment:.6f} {'map' if kind == map_notify else 'unmap'} {window} {title_of(window)}",
          flush=True)
PYTHON
}

start_watcher() {
    exec {watcher_fd}< <(window_watcher)
    watcher_pid=$!
    local line
    if ! read -r -t "$step_timeout" -u "$watcher_fd" line || [[ $line != ready ]]; then
        fail "the window watcher did not start"
    fi
}

# Reads the watcher's lines until a window whose name matches the extended regular expression
# PATTERN is mapped (KIND map) or the window PATTERN is unmapped (KIND unmap); sets
# event_moment and event_window.
wait_window_event() {
    local kind=$1 pattern=$2 moment event window name
    while true; do
        program_alive || fail "the program ended while waiting to $kind a window /$pattern/"
        IFS=' ' read -r -t "$step_timeout" -u "$watcher_fd" moment event window name ||
            fail "no window /$pattern/ had a ${kind} in $step_timeout s"
        [[ $event == "$kind" ]] || continue
        if [[ $kind == map && $name =~ $pattern ]] ||
            [[ $kind == unmap && $window == "$pattern" ]]; then
            event_moment=$moment
            event_window=$window
            return
        fi
    done
}

# Answers the opening screen with a key and the configuration dialog with Return as soon as
# each is mapped; prints the start-up figures (ms from STARTED) and sets main_window.
answer_start_up() {
    local started=$1 event_moment event_window splash_shown splash_gone config_shown config_gone
    wait_window_event map '^Zentavo$'
    splash_shown=$event_moment
    keys_to "$event_window" z
    wait_window_event unmap "$event_window"
    splash_gone=$event_moment
    wait_window_event map '^Zentavo Config\. Set\.$'
    config_shown=$event_moment
    keys_to "$event_window" Return
    wait_window_event unmap "$event_window"
    config_gone=$event_moment
    wait_window_event map '^Zentavo.'
    main_window=$event_window
    awk -v started="$started" -v splash_shown="$splash_shown" -v splash_gone="$splash_gone" \
        -v config_shown="$config_shown" -v config_gone="$config_gone" -v main="$event_moment" '
        function ms(from, to) { return (to - from) * 1000 }
        BEGIN {
            answers = ms(splash_shown, splash_gone) + ms(config_shown, config_gone)
            printf "startup_ms %.1f\n", ms(started, main)
            printf "startup_without_answers_ms %.1f\n", ms(started, main) - answers
            printf "startup_answers_ms %.1f\n", answers
            printf "startup_to_opening_screen_ms %.1f\n", ms(started, splash_shown)
            printf "startup_dialog_to_main_ms %.1f\n", ms(config_gone, main)
        }'
}

# --- the program --------------------------------------------------------------------------------

# Starts the program in FOLDER with its audio rendered into $audio_dir and the bundled
# Japanese voice in the style Simple, the lap number called, no short-lap rejection and no
# bounce time, so that clicks 1 ms apart are laps; sets started to the moment just before.
start_measured_program() {
    local folder=$1
    write_settings_file "$folder/zentavo.conf" "$voice_dir" no_count=False
    printf 'sensor.bounceMs=0\n' >"$folder/zentavo-extra.conf"
    start_poller "$(rendered_audio "$folder")" "$folder/growth"
    program_files=$folder start_program "$folder" \
        SDL_DISKAUDIOFILE="$(rendered_audio "$folder").fifo"
}

rendered_audio() { echo "$audio_dir/${1##*/}.raw"; }

# Starts the plain Qt window in FOLDER the same way, times it to its window mapped and ends
# it; prints "plain_window_startup_ms".
measure_plain_window() {
    local folder=$1 event_moment event_window started
    local -a program_command=("$plain_window")
    mkdir "$folder/plain"
    program_files=$folder/plain start_program "$folder"
    wait_window_event map '^Plain Qt window$'
    awk -v started="$started" -v mapped="$event_moment" \
        'BEGIN { printf "plain_window_startup_ms %.1f\n", (mapped - started) * 1000 }'
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}

# Prints "plain_window_press_ms" and its X server's share: the main thread's CPU a right-button
# press costs the press floor window, measured as the program's presses are, for each way it
# takes a press (bench/press_floor_window.cpp): delivered by Qt and counted only (no suffix),
# shown in a label it repaints ("label"), taken before Qt ("taken"), shown in one of the
# program's clocks, whose frames go straight to the screen ("painted"), that and written to a
# journal flushed to the disk ("journal"), and shown so in two windows ("painted_twice"); and
# the CPU of a window that shows one running clock as the program's clocks show a running race
# ("plain_window_frames_cpu_percent"). The count the window prints at the end must be the
# presses made, the journal must hold them all, and the clocks must have gone straight to the
# screen.
measure_plain_window_presses() {
    local folder=$1 mode name event_moment event_window started main_window counted journalled
    local -A names=([count]=plain_window_press_ms [show]=plain_window_label_press_ms
        [take]=plain_window_taken_press_ms [paint]=plain_window_painted_press_ms
        [journal]=plain_window_journal_press_ms [twice]=plain_window_painted_twice_press_ms)
    local -A arguments=([count]=--count-presses [show]=--show-presses [take]=--take-presses
        [paint]=--paint-presses [journal]=--journal-presses [twice]=--paint-presses-twice)
    for mode in count show take paint journal twice; do
        name=${names[$mode]}
        local -a program_command=("$press_floor_window" "${arguments[$mode]}")
        mkdir "$folder/plain-$mode"
        program_files=$folder/plain-$mode start_program "$folder"
        wait_window_event map '^Press floor window$'
        main_window=$event_window
        sleep 1
        press_point="230 150" measure_press_cpu "$name" 4 40
        keys_to "$main_window" q
        wait "$program_pid" 2>/dev/null || true
        program_pid=
        counted=$(awk '$1 == "presses" { print $2 }' "$folder/plain-$mode/program.log")
        [[ $counted == 160 ]] ||
            fail "the press floor window ($mode) counted ${counted:-no} presses, not 160"
        check_straight_clocks "$folder/plain-$mode/program.log"
        if [[ $mode == journal ]]; then
            journalled=$(awk '$1 == "journalled" { print $2 }' "$folder/plain-$mode/program.log")
            [[ $journalled == 160 ]] ||
                fail "the press floor window's journal holds ${journalled:-no} presses, not 160"
        fi
    done
    local -a program_command=("$press_floor_window" --paint-frames)
    mkdir "$folder/plain-frames"
    program_files=$folder/plain-frames start_program "$folder"
    wait_window_event map '^Press floor window$'
    main_window=$event_window
    sleep 1
    measure_cpu plain_window_frames_cpu_percent "$race_cpu_seconds"
    keys_to "$main_window" q
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    counted=$(awk '$1 == "frames" { print $2 }' "$folder/plain-frames/program.log")
    local interval
    interval=$(awk '$1 == "frame_interval_ms" { print $2 }' "$folder/plain-frames/program.log")
    check_straight_clocks "$folder/plain-frames/program.log"
    # At least nine in ten of the frames its interval gives over the measured span.
    ((${counted:-0} * ${interval:-1000} * 10 >= race_cpu_seconds * 1000 * 9)) ||
        fail "the press floor window showed ${counted:-no} frames in ${race_cpu_seconds} s"
}

# Fails unless the press floor window's clocks, whose log is LOG, took only their first paints
# from Qt: every new number went straight to the screen, as the measure names it.
check_straight_clocks() {
    local paints
    paints=$(awk '$1 == "clock_paints" { print $2 }' "$1")
    ((${paints:-99} < 10)) ||
        fail "the press floor window's clocks took ${paints:-no count of} paints from Qt"
}

# The CPU the program has used so far, in clock ticks (user + system): the whole process
# (WHAT all), threads that have ended included (an audio device closed after a quiet spell takes
# its thread with it), or its main thread alone (WHAT main).
cpu_ticks() {
    local what=$1 stat fields
    if [[ $what == all ]]; then
        stat=$(<"/proc/$program_pid/stat")
    else
        stat=$(<"/proc/$program_pid/task/$program_pid/stat")
    fi
    # The fields after the command name, which is in parentheses and may hold blanks.
    read -ra fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
}

# Prints "NAME percent", "NAME_other_threads percent" and "NAME_x_server percent": the CPU the
# program used over SECONDS seconds, in percent of one core, and the X server's meanwhile.
# Threads that end meanwhile are counted too.
measure_cpu() {
    local name=$1 seconds=$2 from to all_before main_before all_after main_after x0 x1
    from=$EPOCHREALTIME
    all_before=$(cpu_ticks all)
    main_before=$(cpu_ticks main)
    x0=$(x_server_ns)
    sleep "$seconds"
    all_after=$(cpu_ticks all)
    main_after=$(cpu_ticks main)
    x1=$(x_server_ns)
    to=$EPOCHREALTIME
    awk -v all=$((all_after - all_before)) \
        -v others=$((all_after - all_before - (main_after - main_before))) \
        -v x=$((x1 - x0)) -v hz="$(getconf CLK_TCK)" -v from="$from" -v to="$to" \
        -v name="$name" 'BEGIN {
            printf "%s %.2f\n", name, 100 * all / hz / (to - from)
            printf "%s_other_threads %.2f\n", name, 100 * others / hz / (to - from)
            printf "%s_x_server %.2f\n", name, 100 * x / 1e9 / (to - from)
        }'
}

# The CPU time the program's main thread, which handles every press, has used so far, in ns.
main_thread_ns() {
    local ns rest
    read -r ns rest <"/proc/$program_pid/task/$program_pid/schedstat"
    echo "$ns"
}

# The CPU time the X server has used so far, in ns: what drawing the program's windows costs it.
x_server_ns() {
    local task ns rest total=0
    for task in "/proc/$xvfb_pid/task/"*; do
        read -r ns rest <"$task/schedstat" || continue
        total=$((total + ns))
    done
    echo "$total"
}

# Waits until the main thread has taken in every click sent to it: less than 5 % of a core
# over a whole second.
wait_until_idle() {
    local before after waited=0
    while true; do
        before=$(main_thread_ns)
        sleep 1
        after=$(main_thread_ns)
        ((after - before < 50000000)) && return
        ((waited++ < 300)) || fail "the program is still busy after 300 s"
    done
}

# Prints "NAME ms": the main thread's CPU per lap press, over ROUNDS rounds of PRESSES clicks
# on the trigger 20 ms apart from one xdotool process, each round after as long a span without
# presses; the press spans' CPU less the quiet spans' rate over the same time (the running
# race's tick), divided by the presses. Alternating cancels the drift of a loaded machine;
# many quick presses lift the presses' share above its noise. Each press is a real click
# through the X server, with its repaint and the preparation of its announcement (which the
# next press cuts).
# The X server's share is measured the same way and printed as "NAME_x_server ms". The pointer
# is put back on the trigger first: a burst that clicked anything else would measure no press.
measure_press_cpu() {
    local name=$1 rounds=$2 presses_per_round=$3 round quiet_ns=0 quiet_s=0 busy_ns=0 busy_s=0
    local span t0 t1 t2 n0 n1 n2 x0 x1 x2 quiet_x=0 busy_x=0
    point_at_trigger
    span=$(awk -v n="$presses_per_round" 'BEGIN { s = n * 0.021; print (s < 2) ? 2 : s }')
    for ((round = 0; round < rounds; ++round)); do
        t0=$EPOCHREALTIME
        n0=$(main_thread_ns)
        x0=$(x_server_ns)
        sleep "$span"
        t1=$EPOCHREALTIME
        n1=$(main_thread_ns)
        x1=$(x_server_ns)
        xdotool click --repeat "$presses_per_round" --delay 20 3
        sleep 0.2
        t2=$EPOCHREALTIME
        n2=$(main_thread_ns)
        x2=$(x_server_ns)
        quiet_ns=$((quiet_ns + n1 - n0))
        busy_ns=$((busy_ns + n2 - n1))
        quiet_x=$((quiet_x + x1 - x0))
        busy_x=$((busy_x + x2 - x1))
        quiet_s=$(awk -v a="$quiet_s" -v from="$t0" -v to="$t1" 'BEGIN { print a + to - from }')
        busy_s=$(awk -v a="$busy_s" -v from="$t1" -v to="$t2" 'BEGIN { print a + to - from }')
    done
    awk -v name="$name" -v presses=$((rounds * presses_per_round)) -v quiet_ns="$quiet_ns" \
        -v quiet_s="$quiet_s" -v busy_ns="$busy_ns" -v busy_s="$busy_s" -v quiet_x="$quiet_x" \
        -v busy_x="$busy_x" 'BEGIN {
            printf "%s %.3f\n", name, (busy_ns - quiet_ns / quiet_s * busy_s) / presses / 1e6
            printf "%s_x_server %.3f\n", name, (busy_x - quiet_x / quiet_s * busy_s) / presses / 1e6
        }'
}

# Moves the pointer onto the middle of the trigger button, or to press_point ("X Y") in the
# window.
point_at_trigger() {
    # shellcheck disable=SC2046,SC2086
    xdotool mousemove --window "$main_window" ${press_point:-$(trigger_point)}
}

# Clicks the trigger COUNT times as fast as xdotool sends the clicks, and waits until the
# program has taken them in.
click_laps() {
    point_at_trigger
    xdotool click --repeat "$1" --delay 1 3
    wait_until_idle
}

# Saves the race as FOLDER/NAME.txt and fails unless it holds EXPECTED laps; prints
# "laps_NAME count". What a burst of presses measured is then known to be presses.
verify_laps() {
    local name=$1 expected=$2 file=$folder/$1.txt count
    save_report "$file" untimed
    count=$(grep -cE '^[0-9]+ +[0-9.]+' "$file" || true)
    echo "laps_$name $count"
    ((count == expected)) || fail "$name: the report holds $count laps, not $expected"
    rm -f "$file"
}

# Sends the window WINDOW the window manager's close request, as its close button would.
close_window() {
    python3 - "$1" <<'PYTHON'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

display = x11.XOpenDisplay(None)
window = int(sys.argv[1])
event = ClientMessage()
event.type = 33  # ClientMessage
event.window = window
event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.format = 32
event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
PYTHON
    wait_window_gone "$1"
}

# Opens View > Lap chart beside the main window (moved to the top left corner), in full view,
# so that the chart's own drawing is measured and no press lands on it; sets chart_window.
open_lap_chart() {
    xdotool windowmove "$main_window" 0 0
    # View is the last menu: open File, then step left onto View; its second item is the chart.
    xdotool mousemove --window "$main_window" 15 10 click 1
    sleep 0.3
    xdotool key Left Down Return
    chart_window=$(wait_window 'Lap Chart')
    xdotool windowmove "$chart_window" 480 0
    sleep 1
    wait_until_idle
}

# File > Save of the race as FILE: the menu, OK in the details dialog, FILE typed into the save
# dialog and its OK given with Return; unless told "untimed", prints "save_ms", the ms from the
# Return reaching the X server to FILE being there (the report is written beside it and
# renamed, so it appears whole).
measure_save() { save_report "$1" timed; }

save_report() {
    local file=$1 timing=$2 event_moment event_window trace=$work/xdotool.trace sent appeared
    local appear_fd
    xdotool mousemove --window "$main_window" 15 10 click 1
    wait_window_event map '.*'
    xdotool key Down Down Return
    wait_window_event map '^Zentavo File Save$'
    keys_to "$event_window" Return
    wait_window_event map '.*'
    keys_to "$event_window" ctrl+a
    xdotool type --delay 2 "$file"
    # The dialog lists each folder of the typed path as it goes, in the background and then
    # on the main thread in batches (the temporary folder may hold thousands of names); OK is
    # given once it has done so, as a user reads before pressing.
    sleep 3
    wait_until_idle
    # The poller says "ready" once it polls: Python takes tens of milliseconds to start, and a
    # file there at its first look would be stamped with its start.
    exec {appear_fd}< <(python3 - "$file" <<'PYTHON'
import os, sys, time
print("ready", flush=True)
while not os.path.exists(sys.argv[1]):
    time.sleep(0.0002)
print(f"{time.time():.6f}", flush=True)
PYTHON
)
    local appear_pid=$! line
    if ! read -r -t "$step_timeout" -u "$appear_fd" line || [[ $line != ready ]]; then
        fail "the file poller did not start"
    fi
    strace -ttt -e trace=write,writev -o "$trace" xdotool keydown Return
    xdotool keyup Return
    sent=$(awk '$2 ~ /^writev?\(/ { last_but_one = last; last = $1 } END { print last_but_one }' \
        "$trace")
    read -r -t "$step_timeout" -u "$appear_fd" appeared || fail "no report was saved as $file"
    exec {appear_fd}<&-
    wait "$appear_pid" 2>/dev/null || true
    if [[ $timing == timed ]]; then
        awk -v sent="$sent" -v appeared="$appeared" \
            'BEGIN { printf "save_ms %.2f\n", (appeared - sent) * 1000 }'
    fi
    wait_until_idle
}

# A field of /proc/<pid>/status in kB.
status_kb() {
    awk -v key="$1:" '$1 == key { print $2 }' "/proc/$program_pid/status"
}

# Presses the right button on the trigger button, which fills the right part of the main
# window, and releases it; appends the moment the press was sent to the X server to FILE.
# xdotool takes tens of milliseconds to start and connect, so the moment comes from its own
# system calls: the press goes out in its last write but one (the last is its closing sync).
press_trigger() {
    local file=$1 trace=$work/xdotool.trace sent
    strace -ttt -e trace=write,writev -o "$trace" xdotool mousedown 3
    sent=$(awk '$2 ~ /^writev?\(/ { last_but_one = last; last = $1 } END { print last_but_one }' \
        "$trace")
    [[ -n $sent ]] || fail "cannot tell when xdotool sent the press"
    xdotool mouseup 3
    echo "$sent" >>"$file"
}

# --- the rendered audio -------------------------------------------------------------------------

# SDL's disk driver writes into the FIFO FILE.fifo, which this reads: it appends every piece to
# FILE and logs "moment opening offset bytes" into LOG, the moment (wall clock) each arrived, the
# count of the device's openings so far and the piece's place in FILE. The program closes its
# audio device while nothing sounds, and each opening of the device opens the FIFO afresh.
start_poller() {
    rm -f "$1" "$1.fifo"
    mkfifo "$1.fifo"
    python3 - "$1" "$2" <<'PYTHON' &
import os, sys, time
path, log = sys.argv[1], sys.argv[2]
offset = 0
opening = 0
with open(path, "wb") as out, open(log, "w", buffering=1) as moments:
    while True:
        with open(path + ".fifo", "rb", buffering=0) as fifo:
            while piece := fifo.read(65536):
                moments.write(f"{time.time():.6f} {opening} {offset} {len(piece)}\n")
                out.write(piece)
                out.flush()
                offset += len(piece)
        opening += 1
PYTHON
    poller_pid=$!
}

stop_poller() {
    kill "$poller_pid" 2>/dev/null || true
    wait "$poller_pid" 2>/dev/null || true
    poller_pid=
}

# Prints, for each press moment in PRESSES, the ms from the press to the first non-silent
# sample of its announcement ("nan" when that cannot be told), given the rendered audio RAW
# and the log of its pieces GROWTH.
#
# SDL's disk driver mixes one buffer, writes it and sleeps one buffer's time rounded down to
# whole milliseconds, so the file runs faster than real time and a position in it is no clock.
# Its writes go through a 4096-byte stdio buffer, i.e. two 2048-byte audio buffers: piece j of
# an opening arrives right after buffer 2j+2 has been mixed, and holds buffers 2j and 2j+1. So
# buffer 2j was mixed at piece j-1, and buffer 2j+1 half-way between pieces j-1 and j; an
# opening's first two buffers were mixed two and one sleeps before its first piece. A sample's
# moment is its buffer's mixing plus its place in the buffer.
press_latencies() {
    python3 - "$1" "$2" "$3" "$audio_rate" "$buffer_frames" <<'PYTHON'
import array, sys
raw, growth_log, press_log = sys.argv[1], sys.argv[2], sys.argv[3]
rate, buffer_frames = int(sys.argv[4]), int(sys.argv[5])
buffer_bytes = buffer_frames * 4
sleep = (buffer_frames * 1000 // rate) / 1000.0
samples = array.array("h")
with open(raw, "rb") as file:
    samples.frombytes(file.read())
left = samples[0::2]
pieces = {}  # opening -> [(moment, offset)] of its 4096-byte pieces
for line in open(growth_log):
    moment, opening, offset, size = line.split()
    for chunk in range(int(size) // 4096):
        pieces.setdefault(int(opening), []).append((float(moment), int(offset) + 4096 * chunk))
mixed = {}  # buffer of the file -> the moment it was mixed
for chunks in pieces.values():
    first_buffer = chunks[0][1] // buffer_bytes
    for j, (moment, _) in enumerate(chunks):
        if j == 0:
            mixed[first_buffer] = moment - 2 * sleep
            mixed[first_buffer + 1] = moment - sleep
        else:
            mixed[first_buffer + 2 * j] = chunks[j - 1][0]
            mixed[first_buffer + 2 * j + 1] = (chunks[j - 1][0] + moment) / 2

buffers = len(left) // buffer_frames
quiet_frames = int(0.3 * rate)
for line in open(press_log):
    press = float(line)
    first_buffer = next((b for b in range(buffers) if mixed.get(b, 0) >= press), None)
    sounding = None
    if first_buffer is not None:
        start = first_buffer * buffer_frames
        sounding = next((f for f in range(start, len(left)) if left[f] != 0), None)
    # No announcement, or the one before was still sounding.
    if sounding is None or sounding // buffer_frames not in mixed or any(
            left[max(0, start - quiet_frames):start]):
        print("nan")
        continue
    buffer = sounding // buffer_frames
    moment = mixed[buffer] + (sounding - buffer * buffer_frames) / rate
    print(f"{(moment - press) * 1000:.2f}")
PYTHON
}

# Points the settings file at the English voice and confirms the configuration dialog, which
# reads it, so that the program has decoded both bundled voices; prints the memory then.
both_voices_rss() {
    local folder=$1
    printf '%s\r\n' "$english_voice_dir" True True " 15 " " 2 " " 480 " "30" "Ossanby RC Circuit" \
        "Marvask" >"$folder/zentavo.conf"
    keys_to "$main_window" ctrl+u
    wait_window_event map '^Zentavo Config\. Set\.$'
    keys_to "$event_window" Return
    wait_window_event unmap "$event_window"
    sleep "$greeting_seconds"
    echo "rss_both_voices_kb $(status_kb VmRSS)"
}

# --- one run ------------------------------------------------------------------------------------

# Prints the run's figures as "name value" lines.
measure_run() {
    local folder=$1 started event_moment event_window
    measure_plain_window "$folder"
    measure_plain_window_presses "$folder"
    start_measured_program "$folder"
    answer_start_up "$started"

    sleep "$greeting_seconds"
    echo "rss_started_kb $(status_kb VmRSS)"
    measure_cpu waiting_cpu_percent "$waiting_cpu_seconds"

    # shellcheck disable=SC2046
    xdotool mousemove --window "$main_window" $(trigger_point)
    press_trigger "$folder/start_press"
    measure_cpu race_cpu_percent "$race_cpu_seconds"

    local press
    for ((press = 0; press < presses; ++press)); do
        press_trigger "$folder/presses"
        sleep "$press_spacing"
    done
    echo "rss_raced_kb $(status_kb VmRSS)"

    # The timed presses above made laps 1 to $presses and warmed the clips of their calls.
    click_laps $((short_race_laps - presses))
    echo "rss_30_laps_kb $(status_kb VmRSS)"
    # Laps 31 to 190: the list's scroll bar handle moves at every press.
    measure_press_cpu press_cpu_lap30_ms 4 40
    # Laps 191 to 350 with the lap chart open beside the main window.
    local chart_window
    open_lap_chart
    measure_press_cpu press_cpu_chart_lap190_ms 4 40
    close_window "$chart_window"
    verify_laps after_chart_lap190 350
    # Laps 1,001 to 1,160.
    click_laps $((1000 - 350))
    measure_press_cpu press_cpu_lap1000_ms 4 40
    verify_laps after_lap1000 1160
    click_laps $((long_race_laps - 1160))
    echo "rss_10000_laps_kb $(status_kb VmRSS)"
    measure_save "$folder/race.txt"
    local saved
    saved=$(grep -cE '^[0-9]+ +[0-9.]+' "$folder/race.txt" || true)
    echo "laps_saved $saved"
    ((saved == long_race_laps)) || fail "the report holds $saved laps, not $long_race_laps"
    # Laps 10,001 to 11,200.
    measure_press_cpu press_cpu_lap10000_ms 6 200
    verify_laps after_lap10000 11200
    # Laps 11,201 to 11,360 with the lap chart open.
    open_lap_chart
    measure_press_cpu press_cpu_chart_lap11200_ms 4 40
    close_window "$chart_window"
    verify_laps after_chart_lap11200 11360
    echo "hwm_kb $(status_kb VmHWM)"
    # Laps 11,361 to 11,520 with the track display open beside the main window: out of full
    # screen, so that the presses go to the trigger and the display shows each.
    keys_to "$main_window" F11
    local display_window
    display_window=$(wait_window 'Track Display')
    sleep 1
    keys_to "$display_window" Escape
    xdotool windowsize "$display_window" 540 400 windowmove "$display_window" 480 0
    sleep 1
    wait_until_idle
    measure_press_cpu press_cpu_display_lap11360_ms 4 40
    close_window "$display_window"
    verify_laps after_display 11520
    # Last: its settings file turns the short-lap rejection on, which would reject quick presses.
    both_voices_rss "$folder"
    quit_program
    stop_poller

    local latencies
    latencies=$(press_latencies "$(rendered_audio "$folder")" "$folder/growth" "$folder/presses")
    rm -f "$(rendered_audio "$folder")" "$(rendered_audio "$folder").fifo"
    awk 'NR == 1 { print "press_to_sample_first_ms", $1 } NR > 1 { print "press_to_sample_ms", $1 }' \
        <<<"$latencies"
}

# The run's ratios from its FIGURES file.
run_ratios() {
    awk '{ v[$1] = $2 } END {
        printf "startup_ratio_to_plain_window %.2f\n",
            v["startup_without_answers_ms"] / v["plain_window_startup_ms"]
        printf "press_cpu_ratio_10000_to_30 %.2f\n",
            v["press_cpu_lap10000_ms"] / v["press_cpu_lap30_ms"]
        printf "race_cpu_with_x_server_percent %.2f\n",
            v["race_cpu_percent"] + v["race_cpu_percent_x_server"]
        printf "waiting_cpu_with_x_server_percent %.2f\n",
            v["waiting_cpu_percent"] + v["waiting_cpu_percent_x_server"]
        printf "rss_growth_10000_laps_mib %.1f\n",
            (v["rss_10000_laps_kb"] - v["rss_started_kb"]) / 1024
        printf "rss_growth_laps_30_to_10000_mib %.1f\n",
            (v["rss_10000_laps_kb"] - v["rss_30_laps_kb"]) / 1024
    }' "$1"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

start_display
start_watcher
versions=(current)
[[ -n $baseline_build ]] && versions=(baseline current)
for ((run = 1; run <= runs; ++run)); do
    for version in "${versions[@]}"; do
        log "run $run of $runs: $version"
        if [[ $version == baseline ]]; then zentavo=$baseline_build/zentavo; else zentavo=$build_dir/zentavo; fi
        figures=$work/run$run-$version.figures
        mkdir "$work/run$run-$version"
        measure_run "$work/run$run-$version" >"$figures"
        run_ratios "$figures" >>"$figures"
        sed "s/^/  run $run ($version): /" "$figures" >&2
        cat "$figures" >>"$work/results.$version"
    done
done

# The median of FIGURE in the results of VERSION, or nothing.
median_of() {
    local values
    values=$(awk -v name="$2" '$1 == name && $2 != "nan" { print $2 }' "$work/results.$1")
    [[ -n $values ]] && median <<<"$values"
}

echo "medians over $runs runs ($presses timed presses each; press_to_sample_ms leaves out the first):"
for version in "${versions[@]}"; do
    echo "$version ($([[ $version == baseline ]] && echo "$baseline_build" || echo "$build_dir")):"
    while read -r figure; do
        values=$(awk -v name="$figure" '$1 == name && $2 != "nan" { print $2 }' \
            "$work/results.$version")
        [[ -n $values ]] || continue
        printf '  %-40s %10s   (min %s, max %s, n %s)\n' "$figure" "$(median <<<"$values")" \
            "$(sort -g <<<"$values" | head -n1)" "$(sort -g <<<"$values" | tail -n1)" \
            "$(wc -l <<<"$values")"
    done < <(awk '!seen[$1]++ { print $1 }' "$work/results.$version")
done

# Each target beside the median it is judged by (and the baseline's, when measured).
echo "targets:"
while read -r figure target; do
    measured=$(median_of current "$figure")
    [[ -n $measured ]] || continue
    verdict=$(awk -v m="$measured" -v t="$target" 'BEGIN { print (m <= t) ? "met" : "NOT met" }')
    before=
    [[ -n $baseline_build ]] && before="baseline $(median_of baseline "$figure")"
    printf '  %-40s %10s   target <= %-6s %-8s %s\n' "$figure" "$measured" "$target" "$verdict" \
        "$before"
done <<'TARGETS'
race_cpu_with_x_server_percent 1
race_cpu_percent 1
waiting_cpu_percent 0.1
press_cpu_lap30_ms 0.3
press_cpu_lap1000_ms 0.3
press_cpu_lap10000_ms 0.3
press_cpu_ratio_10000_to_30 1.5
press_cpu_chart_lap190_ms 1.5
press_cpu_chart_lap11200_ms 1.5
press_cpu_display_lap11360_ms 0.5
save_ms 20
rss_growth_10000_laps_mib 5
startup_ratio_to_plain_window 2
TARGETS
