#!/usr/bin/env bash
# Measures the real program's lap error on each input path with the window held still across
# every closing pass: the program is stopped (SIGSTOP) for 0.4 s around the moment of the
# pass, as a stalled disk or a long redraw would hold it, and resumed. The paths: a right press
# on the trigger, on the lap chart, on the main window while File > Save's modal dialog blocks
# it, the lap key, and a board on a pseudo-terminal sending plain "PASS" lines and lines with
# its microsecond counter. The presses and keys are made with the X test extension from one
# process, which reads the clock right before each, so the true moments are known to well
# under a millisecond; each lap is 1.105 s, in the middle of a hundredth, so being right means
# listing "1.1".
#
#   bench/measure_lap_inputs.sh [LAPS]     (default: 5 laps a path)
#
# Prints each path's laps, the most hundredths any was off (target 0) and the mean of listed
# minus true lap in ms, where the floor to the hundredth alone gives -5. The X server stamps
# each press when it takes it; its share (and the X test client's) is the gap between the
# clock's reading and the stamp, under a millisecond, and the rest is the program's.
#
# A stopped process stops its serial reader too, and a terminal keeps no time of its bytes: a
# plain "PASS" line that arrives during the stop is read, and timed, when the process runs
# again. That is what the counter form is for. A window that is merely busy leaves the reader
# running (bench/lap_input_bench.cpp holds the window's thread alone, and there the plain line
# is 0 hundredths off too).
set -euo pipefail
export LC_ALL=C.UTF-8

script=$(realpath "${BASH_SOURCE[0]}")
readonly source_dir=${script%/bench/*}
readonly build_dir=$source_dir/build/default
readonly zentavo=$build_dir/zentavo
readonly laps=${1:-5}
[[ $laps =~ ^[1-9][0-9]*$ ]] || { echo "usage: ${0##*/} [LAPS]" >&2; exit 2; }
readonly step_timeout=20

"$source_dir/scripts/setup" bench
[[ -x $zentavo ]] || { echo "${0##*/}: build the default preset first" >&2; exit 1; }

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zentavo-lap-inputs.XXXXXX")")
readonly work
cleanup() { stop_program_and_display; [[ -n ${KEEP:-} ]] || rm -rf "$work"; }
trap cleanup EXIT
log() { printf '[%s] %s\n' "$(date +%T)" "$*" >&2; }
fail() { log "FAIL: $*"; exit 1; }

# shellcheck source=scripts/lib/x_driver.sh
source "$source_dir/scripts/lib/x_driver.sh"
# shellcheck source=scripts/lib/settings_file.sh
source "$source_dir/scripts/lib/settings_file.sh"

# One path's laps: the opening pass, then LAPS closing passes each 1.105 s after the one
# before, each inside a 0.4 s stop of the program. Appends "path moment" lines to
# $work/passes. KIND is press X Y (screen point), key, serial or serial-counter.
drive() {
    python3 - "$program_pid" "$laps" "$work/passes" "$work/board" "$@" <<'PYTHON'
import ctypes, os, pty, signal, sys, time, tty
pid, laps, passes, board = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
kind = sys.argv[5]
label = os.environ.get("PASS_LABEL", kind)
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
for name in ("XFlush", "XSync"):
    getattr(x11, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if name == "XSync" else [])
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
master = None
if kind.startswith("serial"):
    master, slave = pty.openpty()
    tty.setraw(slave)
    name = os.ttyname(slave)
    os.close(slave)
    if os.path.lexists(board):
        os.remove(board)
    os.symlink(name, board)
    time.sleep(1.5)  # the program opens the port at its next try
elif kind == "press":
    xtst.XTestFakeMotionEvent(display, -1, int(sys.argv[6]), int(sys.argv[7]), 0)
    x11.XSync(display, 0)
keycode = x11.XKeysymToKeycode(display, 0x20)  # space
start = time.monotonic()

def signal_pass():
    moment = time.time()
    if kind == "press":
        xtst.XTestFakeButtonEvent(display, 3, 1, 0)
        xtst.XTestFakeButtonEvent(display, 3, 0, 0)
        x11.XFlush(display)
    elif kind == "key":
        xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
        xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
        x11.XFlush(display)
    elif kind == "serial":
        os.write(master, b"PASS\n")
    else:
        os.write(master, b"PASS %d\n" % int((time.monotonic() - start) * 1e6 + 1000))
    with open(passes, "a") as out:
        out.write("%s %.6f\n" % (label, moment))

signal_pass()
base = time.monotonic()
for lap in range(1, laps + 1):
    closing = base + lap * 1.105
    time.sleep(max(0, closing - 0.2 - time.monotonic()))
    os.kill(pid, signal.SIGSTOP)
    time.sleep(max(0, closing - time.monotonic()))
    signal_pass()
    time.sleep(max(0, closing + 0.2 - time.monotonic()))
    os.kill(pid, signal.SIGCONT)
time.sleep(0.6)
if master is not None:
    os.close(master)
PYTHON
}

# The screen point at X Y of WINDOW.
screen_point() {
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=')"
    echo "$((X + $2)) $((Y + $3))"
}

start_display
mkdir "$work/run"
write_settings_file "$work/run/zentavo.conf" "$build_dir/voices/ja" no_count=False style=3
printf 'sensor.key=Space\nsensor.port=%s\n' "$work/board" >"$work/run/zentavo-extra.conf"
start_program "$work/run"
splash=$(wait_window '.*')
keys_to "$splash" z
wait_window_gone "$splash"
config=$(wait_window '^Zentavo Config\. Set\.$')
keys_to "$config" Return
main_window=$(wait_window 'Wyxo Ver\.2\.2 Type B')
sleep 0.5

trigger() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$main_window" | grep -E '^(WIDTH|HEIGHT)=')"
    screen_point "$main_window" $((WIDTH * 78 / 100)) $((HEIGHT * 60 / 100))
}
# shellcheck disable=SC2046
PASS_LABEL=trigger drive press $(trigger)
log "trigger done"

xdotool mousemove --window "$main_window" 15 10 click 1
sleep 0.3
xdotool key Left
sleep 0.2
xdotool key Down Return
chart=$(wait_window 'Lap Chart' "$main_window")
sleep 0.5
# shellcheck disable=SC2046
PASS_LABEL=chart drive press $(screen_point "$chart" 60 60)
log "lap chart done"

xdotool windowraise "$main_window"
xdotool mousemove --window "$main_window" 15 10 click 1
sleep 0.3
xdotool key Down Down Return
details=$(wait_window '^Zentavo File Save$' "$main_window" "$chart")
sleep 0.3
import -window root "$work/blocked.png"
# The lists' corner of the main window, which the dialog leaves uncovered.
# shellcheck disable=SC2046
PASS_LABEL=blocked drive press $(screen_point "$main_window" 20 100)
keys_to "$details" Return
wait_window_gone "$details"
# The save's file dialog follows the details' OK; Escape ends the save there.
dialog=$(wait_window '.*' "$main_window" "$chart")
keys_to "$dialog" Escape
wait_window_gone "$dialog"
log "blocked main window done"

focus "$main_window"
drive key
log "lap key done"
drive serial
drive serial-counter
log "serial board done"

# The race's report, saved as File > Save does.
xdotool windowraise "$main_window"
focus "$main_window"
xdotool mousemove --window "$main_window" 15 10 click 1
sleep 0.3
xdotool key Down Down Return
details=$(wait_window '^Zentavo File Save$' "$main_window" "$chart")
keys_to "$details" Return
wait_window_gone "$details"
dialog=$(wait_window '.*' "$main_window" "$chart")
keys_to "$dialog" ctrl+a
xdotool type --delay 2 "$work/race.txt"
xdotool key Return
for _ in $(seq 100); do [[ -s $work/race.txt ]] && break; sleep 0.1; done
[[ -s $work/race.txt ]] || fail "no report was saved"

# Lap i closes at pass i+1; only the laps whose both passes belong to one path are that path's.
grep -aE '^[0-9]+ +[0-9.]+' "$work/race.txt" | tr -d '\r' | awk '{ print $2 }' >"$work/listed"
awk 'NR == FNR { listed[NR] = $1; next }
     { path[FNR] = $1; moment[FNR] = $2; count = FNR }
     END {
         for (i = 2; i <= count; i++) {
             if (path[i] != path[i - 1]) continue
             truth = moment[i] - moment[i - 1]
             got = listed[i - 1]
             off = int(got * 100 + 0.5) - int(truth * 100)
             if (off < 0) off = -off
             n[path[i]]++
             if (off > worst[path[i]]) worst[path[i]] = off
             error[path[i]] += got - truth
         }
         printf "%-16s %5s %16s %22s\n", "path", "laps", "hundredths off", "listed - true (ms)"
         split("trigger chart blocked key serial serial-counter", order, " ")
         label["trigger"] = "trigger"; label["chart"] = "lap chart"
         label["blocked"] = "blocked window"; label["key"] = "lap key"
         label["serial"] = "serial plain"; label["serial-counter"] = "serial counter"
         for (k = 1; k <= 6; k++) {
             p = order[k]
             if (n[p] == 0) { printf "%-16s %5d %16s %22s\n", label[p], 0, "-", "-"; continue }
             printf "%-16s %5d %16d %22.1f\n", label[p], n[p], worst[p], 1000 * error[p] / n[p]
         }
     }' "$work/listed" "$work/passes"
