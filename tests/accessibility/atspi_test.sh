#!/usr/bin/env bash
# Starts an X server, a session bus and the accessibility bus of their own, runs the
# accessibility_window program with Qt's AT-SPI bridge on, and reads it with atspi_check.py.
# Usage: atspi_test.sh ACCESSIBILITY_WINDOW. Debian's Python, which has python3-pyatspi.
set -euo pipefail
window_program=$1
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n ${DBUS_SESSION_BUS_PID:-} ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec {display_fd}>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
# Qt looks for the accessibility bus once, at its start: the bus is up first.
bus_is_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 200); do bus_is_up && break; sleep 0.1; done
bus_is_up || { echo "the accessibility bus did not start: $(cat "$work/bus.log")"; exit 1; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
(cd "$work" && exec "$window_program") >"$work/window.log" 2>&1 &
pids+=($!)

if ! timeout 120 /usr/bin/python3 "$here/atspi_check.py" "$(basename "$window_program")"; then
  echo "--- the window's output:"; cat "$work/window.log"
  echo "--- the accessibility bus:"; cat "$work/bus.log"
  exit 1
fi
