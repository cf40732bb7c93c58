#!/usr/bin/env bash
# Takes the pictures of the main window, the track display, the lap chart and the configuration
# dialog for the README: the real program under Xvfb, a race of ten laps clicked with xdotool.
# Usage: docs/take_track_pictures.sh [build folder]   (default build/default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/default}" && pwd)"
# The voice sits in the build folder, so the directory tree shows the project's own folders.
work="$build/pictures"
rm -rf "$work"
mkdir -p "$work"
trap 'kill "${program_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

export DISPLAY=:$((90 + RANDOM % 100))
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

# Silent voice style, 2.5 s target, a race of 0.5 min, laps of 3 s or more left out of the average.
cp -r "$build/voices/ja" "$work/voice"
printf '%s\r\nFalse\r\nTrue\r\n 2.5 \r\n 3 \r\n 30 \r\n3\r\nKestrow Park\r\nMarvask\r\n' \
  "$work/voice" >"$work/zentavo.conf"
(cd "$work" && SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" \
    exec "$build/zentavo") &
program_pid=$!

wait_window() {
  local name=$1 window
  for _ in $(seq 200); do
    for window in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
      [[ $(xdotool getwindowname "$window") =~ $name ]] && { echo "$window"; return; }
    done
    sleep 0.05
  done
  echo "no window /$name/" >&2
  exit 1
}

# The picture of one window, cut out of the screen.
shoot() {
  local window=$1 picture=$2 X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$root/docs/$picture"
  echo "docs/$picture: ${WIDTH}x${HEIGHT}"
}

splash=$(wait_window '.*')
xdotool windowfocus --sync "$splash" key z
config=$(wait_window '^Zentavo Config\. Set\.$')
sleep 1.5  # the directory tree fills in the background
sleep 0.3
shoot "$config" config-dialog.png
xdotool windowfocus --sync "$config" key Return
main=$(wait_window 'Wyxo Ver\.2\.2 Type B')
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(WIDTH|HEIGHT)=')"
xdotool mousemove --window "$main" $((WIDTH * 78 / 100)) $((HEIGHT * 60 / 100))
xdotool click 3
laps=0
for lap in 2.31 2.12 2.47 3.35 2.05 2.18 1.96 2.22 4.10 2.08; do
  sleep "$lap"
  xdotool click 3
  if ((++laps == 6)); then
    sleep 0.3
    shoot "$main" main-window.png
  fi
done
sleep 0.3
shoot "$main" main-window-race.png

# View is the last menu: open File, then step left onto View; its second item is the chart.
xdotool mousemove --window "$main" 15 10 click 1
sleep 0.3
xdotool key Left Down Return
chart=$(wait_window 'Lap Chart')
sleep 0.5
shoot "$chart" lap-chart.png

xdotool windowfocus --sync "$main" key F11
display=$(wait_window 'Track Display')
sleep 0.5
shoot "$display" track-display.png
xdotool windowfocus --sync "$main" key ctrl+q 2>/dev/null || true
