# shellcheck shell=bash
# The caller sets work, zentavo and step_timeout, and reads started, main_window and the rest:
# shellcheck disable=SC2154,SC2034
# Drives the real Zentavo under an X server of its own, as a user would: the whole-program tests
# (tests/e2e/zentavo_e2e.sh) and the program measurements (bench/measure_program.sh) source it.
#
# The caller defines log MESSAGE and fail MESSAGE (which must not return), sets step_timeout
# (seconds any one window may take) and zentavo (the program), and keeps its files in the folder
# $work. The program's home, its output (program.log) and its rendered audio (out.raw) go into
# $program_files, $work unless set. The driver sets DISPLAY, xvfb_pid, program_pid and, once
# start_up or the caller has found it, main_window.

xvfb_pid=
program_pid=
collector_pid=
main_window=
program_command=()

# --- the X server -------------------------------------------------------------------------------

# Starts Xvfb on a display it picks itself, so that any number of runs go side by side.
start_display() {
    local display_file=$work/display display_fd
    exec {display_fd}>"$display_file"
    Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp -noreset \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec {display_fd}>&-
    local waited=0
    until [[ -s $display_file ]]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        ((waited++ < 100)) || fail "Xvfb gave no display number"
        sleep 0.1
    done
    DISPLAY=":$(head -n1 "$display_file")"
    export DISPLAY
    log "X server on $DISPLAY"
}

# Ends the program, if it still runs, and the X server; for the caller's exit trap.
stop_program_and_display() {
    if [[ -n $program_pid ]] && kill -0 "$program_pid" 2>/dev/null; then
        kill -KILL "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    stop_collector
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# --- the program --------------------------------------------------------------------------------

# Starts the program in FOLDER with any extra VAR=value environment, its audio rendered by SDL's
# disk driver; as root, WITHOUT_OVERRIDE=1 drops the capabilities that would let it write into a
# read-only folder. The command is $zentavo, or the array program_command when set (the desktop
# entry's Exec line, say). Sets started to the moment just before.
start_program() {
    local folder=$1 files=${program_files:-$work}
    shift
    local -a command=("$zentavo")
    if ((${#program_command[@]})); then
        command=("${program_command[@]}")
    fi
    local -a wrapper=()
    if [[ ${WITHOUT_OVERRIDE:-0} == 1 && $(id -u) -eq 0 ]]; then
        wrapper=(setpriv "--bounding-set=-dac_override,-dac_read_search,-fowner")
    fi
    mkdir -m 700 "$files/home"
    start_collector "$files/out.raw"
    started=$EPOCHREALTIME
    (
        cd "$folder" || exit
        exec env HOME="$files/home" XDG_CONFIG_HOME="$files/home/.config" \
            XDG_STATE_HOME="$files/home/.local/state" XDG_DATA_HOME="$files/home/.local/share" \
            XDG_RUNTIME_DIR="$files/home" QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 NO_AT_BRIDGE=1 \
            DBUS_SESSION_BUS_ADDRESS=disabled: \
            SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$files/out.raw.fifo" "$@" \
            "${wrapper[@]}" "${command[@]}"
    ) >"$files/program.log" 2>&1 &
    program_pid=$!
    log "program started (pid $program_pid) in $folder"
}

program_alive() { kill -0 "$program_pid" 2>/dev/null; }

# The program closes its audio device while nothing sounds, and SDL's disk driver starts its file
# afresh at every opening: the driver writes into a FIFO instead, and what each opening writes is
# appended to FILE, so that it holds everything the program played, its quiet spells left out.
start_collector() {
    local file=$1
    stop_collector
    rm -f "$file" "$file.fifo"
    mkfifo "$file.fifo"
    : >"$file"
    # Held open for reading and writing, the FIFO never blocks an opening and never ends; the
    # collector goes when this script has gone.
    python3 - "$file.fifo" "$file" "$$" <<'PYTHON' &
import os, select, sys
fifo, path, script = sys.argv[1], sys.argv[2], int(sys.argv[3])
descriptor = os.open(fifo, os.O_RDWR)
with open(path, "ab", buffering=0) as out:
    while True:
        if select.select([descriptor], [], [], 0.5)[0]:
            out.write(os.read(descriptor, 65536))
            continue
        try:
            os.kill(script, 0)
        except OSError:
            break
PYTHON
    collector_pid=$!
}

# Ends the collector once the program has gone: what it wrote last is in FILE by then.
stop_collector() {
    [[ -n $collector_pid ]] || return 0
    kill -TERM "$collector_pid" 2>/dev/null || true
    wait "$collector_pid" 2>/dev/null || true
    collector_pid=
}

# Quits with Ctrl+Q and checks that the program ends at once, by itself and cleanly.
quit_program() {
    focus "$main_window"
    xdotool key ctrl+q
    local waited=0
    while program_alive; do
        ((waited++ < 10 * step_timeout)) || fail "the program did not end after Ctrl+Q"
        sleep 0.1
    done
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    sleep 0.2  # the collector appends the program's last buffers
    stop_collector
    ((status == 0)) || fail "the program ended with status $status"
    log "program ended"
}

# --- windows ------------------------------------------------------------------------------------

visible_windows() {
    xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true
}

describe_windows() {
    local window
    for window in $(xdotool search --onlyvisible --name '' 2>/dev/null || true); do
        printf '%s "%s"; ' "$window" "$(xdotool getwindowname "$window" 2>/dev/null)"
    done
}

# Waits for a visible window of the program whose name matches the extended regular expression
# NAME and that is none of the windows given after it; prints its id.
wait_window() {
    local name=$1
    shift
    local waited=0 window
    while true; do
        program_alive || fail "the program ended while waiting for a window named /$name/"
        for window in $(visible_windows); do
            [[ " $* " == *" $window "* ]] && continue
            if [[ $(xdotool getwindowname "$window" 2>/dev/null) =~ $name ]]; then
                echo "$window"
                return
            fi
        done
        ((waited++ < 20 * step_timeout)) || fail "no window named /$name/ appeared"
        sleep 0.05
    done
}

wait_window_gone() {
    local window=$1 waited=0
    while visible_windows | grep -qx "$window"; do
        program_alive || fail "the program ended while a window was closing"
        ((waited++ < 20 * step_timeout)) || fail "window $window \"$(xdotool getwindowname \
            "$window" 2>/dev/null)\" did not close"
        sleep 0.05
    done
}

focus() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || fail "cannot focus window $1"
}

# Presses KEYS on the window.
keys_to() {
    local window=$1
    shift
    focus "$window"
    xdotool key "$@"
}

# --- the trigger --------------------------------------------------------------------------------

# The point in the middle of the trigger button, which takes the right part of the main window.
trigger_point() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$main_window" | grep -E '^(WIDTH|HEIGHT)=')"
    echo "$((WIDTH * 78 / 100)) $((HEIGHT * 60 / 100))"
}
