# shellcheck shell=bash
# The settings file that the scripts and the whole-program tests start Zentavo with: the nine
# CR LF ended lines the program itself writes, holding its fall-back values unless told
# otherwise. Source this file, then
#
#   write_settings_file FILE WAVE_DIR [NAME=VALUE ...]
#
# with NAME one of no_count, call_lap_count (True or False), target (seconds), style (0 to 3),
# race_time (seconds), average (seconds), circuit, driver. Numbers are whole and not negative,
# so each is written as the program writes it: a space, the digits, a space.
write_settings_file() {
    local file=$1 wave_dir=$2
    shift 2
    local no_count=True call_lap_count=True target=15 style=2 race_time=480 average=30
    local circuit="Ossanby RC Circuit" driver=Marvask setting
    for setting in "$@"; do
        case ${setting%%=*} in
            no_count | call_lap_count | target | style | race_time | average | circuit | driver)
                printf -v "${setting%%=*}" '%s' "${setting#*=}" ;;
            *)
                echo "write_settings_file: no setting named ${setting%%=*}" >&2
                return 2 ;;
        esac
    done
    printf '%s\r\n' "$wave_dir" "$no_count" "$call_lap_count" " $target " " $style " \
        " $race_time " "$average" "$circuit" "$driver" >"$file"
}
