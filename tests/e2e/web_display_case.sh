# shellcheck shell=bash
# The web display's whole-program case, sourced by the driver: a headless Chromium opens the
# page of the running program on the loopback address and follows the race; it uses the
# driver's $work, $probe, log, fail, start_up, press_trigger and quit_program.
# shellcheck disable=SC2154 # the driver's variables

readonly web_token=0123456789abcdef0123456789abcdef
chromium_pid=
web_port=

stop_chromium() {
    if [[ -n $chromium_pid ]]; then
        kill "$chromium_pid" 2>/dev/null || true
        wait "$chromium_pid" 2>/dev/null || true
        chromium_pid=
    fi
}

# The web display on, on 127.0.0.1 only, with the address kept.
write_web_settings() {
    printf '%s\n' web.on=1 web.address=127.0.0.1 web.port=18717 "web.token=$web_token" \
        >"$1/zentavo-extra.conf"
}

# The port the program says it listens on.
wait_web_port() {
    local waited=0
    web_port=
    until [[ -n $web_port ]]; do
        ((waited++ < 10 * step_timeout)) || fail "the program did not start its web display"
        sleep 0.1
        web_port=$(sed -n 's/^Web display: listening on 127\.0\.0\.1 port \([0-9]*\)$/\1/p' \
            "$work/program.log" | tail -n 1)
    done
    log "web display on port $web_port"
}

# The status line of a GET of PATH from the program's web display.
http_status() {
    local path=$1 line
    exec {http_fd}<>"/dev/tcp/127.0.0.1/$web_port"
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "$path" >&"$http_fd"
    IFS= read -r -t 5 line <&"$http_fd" || line="no answer"
    exec {http_fd}>&-
    printf '%s\n' "${line%$'\r'}"
}

# What the feed sends in its first second.
feed_sample() {
    exec {feed_fd}<>"/dev/tcp/127.0.0.1/$web_port"
    printf 'GET /%s/feed HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "$web_token" >&"$feed_fd"
    timeout 1 cat <&"$feed_fd" | tr '\r\n' '  ' || true
    exec {feed_fd}>&-
}

page() { "$probe" "$devtools_port" "$@"; }

# Waits until the page's JavaScript EXPRESSION is true.
wait_page() {
    local expression=$1 what=$2 waited=0
    until [[ $(page eval "$expression") == true ]]; do
        ((waited++ < 10 * step_timeout)) || fail "the page never showed $what"
        sleep 0.1
    done
}

start_chromium() {
    local url=$1
    mkdir -p "$work/chromium"
    chromium --headless=new --no-sandbox --disable-gpu --no-first-run --mute-audio \
        --user-data-dir="$work/chromium" --remote-debugging-port=0 --window-size=390,844 \
        "$url" >"$work/chromium.log" 2>&1 &
    chromium_pid=$!
    local waited=0
    until [[ -s $work/chromium/DevToolsActivePort ]]; do
        ((waited++ < 10 * step_timeout)) || fail "chromium did not start: $(tail "$work/chromium.log")"
        sleep 0.1
    done
    devtools_port=$(head -n 1 "$work/chromium/DevToolsActivePort")
    log "chromium on DevTools port $devtools_port"
}

# One press, timed from just before xdotool sends it to the page's change of its last lap.
timed_lap_press() {
    local watch=$work/watch.out
    # Emptied here, so that the wait below never reads the previous press's "ready".
    : >"$watch"
    page watch last >>"$watch" &
    local watcher=$!
    local waited=0
    until grep -qx ready "$watch"; do
        ((waited++ < 10 * step_timeout)) || fail "the page's watch did not start"
        sleep 0.05
    done
    local before=$EPOCHREALTIME
    press_trigger
    wait "$watcher" || fail "the page's last lap did not change after a press; it shows $(page eval \
        "document.body.className + ' ' + document.getElementById('last').textContent + ' ' + document.getElementById('clock').textContent") and the feed gives $(feed_sample)"
    local changed text
    read -r changed text < <(tail -n 1 "$watch")
    [[ $text != *"(polled)" ]] || log "the page's change was found by polling, not observed"
    text=${text% (polled)}
    awk -v before="$before" -v changed="$changed" \
        'BEGIN { printf "%.0f\n", changed - before * 1000 }' >>"$work/latencies"
    last_lap_text=$text
}

# A screenshot of the page at WIDTH × HEIGHT in FILE, each figure whole inside its box and the
# window, in type of at least MIN pixels.
shoot_and_check_figures() {
    local width=$1 height=$2 min=$3 file=$4
    local rows
    rows=$(page shot "$width" "$height" "$file" "(() => ['lap', 'last', 'best', 'clock', 'remaining'].map((id) => {
        const element = document.getElementById(id);
        const box = element.getBoundingClientRect();
        const frame = element.parentElement.getBoundingClientRect();
        const inside = frame.left >= 0 && frame.top >= 0 && frame.right <= innerWidth + 0.5 &&
            frame.bottom <= innerHeight + 0.5 && box.left >= frame.left - 0.5 &&
            box.right <= frame.right + 0.5 && box.top >= frame.top - 0.5 &&
            box.bottom <= frame.bottom + 0.5;
        return id + ' ' + inside + ' ' +
            Math.round(parseFloat(getComputedStyle(element).fontSize)) + ' ' + element.textContent;
    }).join(';') + ';' + innerWidth + 'x' + innerHeight)()")
    log "figures at ${width}x$height: $rows"
    [[ $rows == *"${width}x$height\"" ]] || fail "the page is not ${width}x$height: $rows"
    local row id inside size
    IFS=';' read -ra figures <<<"${rows//\"/}"
    for row in "${figures[@]:0:5}"; do
        read -r id inside size _ <<<"$row"
        [[ $inside == true ]] || fail "the $id figure is not whole on the ${width}x$height page"
        ((size >= min)) || fail "the $id figure is $size px on the ${width}x$height page"
    done
}

case_web() {
    make_voice
    mkdir "$work/run"
    write_settings "$work/run"
    write_web_settings "$work/run"
    start_program "$work/run"
    start_up
    wait_web_port
    local base="/$web_token/"
    for path in / /favicon.ico "/$web_token" "/0123456789abcdef0123456789abcdee/" \
        "${base}feed/x" "${base}../zentavo.conf" /zentavo.conf; do
        [[ $(http_status "$path") == "HTTP/1.1 404 Not Found" ]] ||
            fail "GET $path gave \"$(http_status "$path")\", not 404"
    done
    [[ $(http_status "$base") == "HTTP/1.1 200 OK" ]] || fail "the page is not served"

    start_chromium "http://127.0.0.1:$web_port$base"
    wait_page "document.body.classList.contains('live')" "live figures"
    [[ $(page eval "document.getElementById('last').textContent") == '"—"' ]] ||
        fail "the page shows a last lap before the race"

    press_trigger
    local interval lap
    : >"$work/latencies"
    for interval in 1.2 1.6 1.1 1.4 1.3; do
        sleep "$interval"
        timed_lap_press
        # The lap between the last two presses, as measured here.
        lap=$(tail -n 2 "$work/presses" | awk 'NR == 1 { a = $1 } NR == 2 { printf "%.2f", $1 - a }')
        log "the page's last lap reads $last_lap_text after a lap of $lap s"
        awk -v shown="$last_lap_text" -v lap="$lap" -v tolerance="$tolerance" \
            'BEGIN { exit !(shown + 0 > 0 && shown - lap < tolerance && lap - shown < tolerance) }' ||
            fail "the page's last lap $last_lap_text is not the lap of $lap s"
    done
    log "press to the page's new last lap, ms: $(paste -sd ' ' "$work/latencies")"
    [[ $(page eval "document.getElementById('lap').textContent") == '"5"' ]] ||
        fail "the page's lap number is not 5"

    shoot_and_check_figures 390 844 40 "$work/web-390x844.png"
    shoot_and_check_figures 844 390 35 "$work/web-844x390.png"
    if [[ -n ${ZENTAVO_WEB_SHOTS:-} ]]; then
        cp "$work"/web-*.png "$ZENTAVO_WEB_SHOTS/"
    fi

    # The laptop goes away: the page says so, and comes back by itself with the program.
    quit_program
    wait_page "!document.body.classList.contains('live') &&
        !document.getElementById('state').hidden" "\"connection lost\""
    mv "$work/program.log" "$work/program-1.log"
    rm -rf "$work/home"
    # A race of 3 s this time, so the page comes to "Finish".
    write_settings "$work/run" race_time=3
    start_program "$work/run"
    start_up
    wait_web_port
    wait_page "document.body.classList.contains('live') &&
        document.getElementById('lap').textContent === '—'" "the new race after reconnecting"
    press_trigger
    wait_page "document.getElementById('remaining').textContent === 'Finish' &&
        document.getElementById('remainingBox').classList.contains('finish')" "\"Finish\""
    stop_chromium
    quit_program
}
