#!/usr/bin/env bash
# Makes a voice pack: NNN.wav for every clip of a word table, spoken by a speech synthesiser
# (espeak-ng for Japanese, flite's slt voice for English) and shaped by sox into one format.
#
# Usage: make_voice_pack.sh ja|en WORD_TABLE OUTPUT_FOLDER
#
# A word table holds one clip a line: three digits, a TAB, the words. Blank lines and lines
# starting with "#" are skipped. Running it again gives the same files; any clip that cannot be
# made stops the run with a message and a non-zero exit, leaving no half-written clip behind.
set -euo pipefail

readonly sample_rate=22050
# Peak level of every clip, below full scale so that an announcement and a finish call sounding
# together on two players rarely clip.
readonly peak_db=-3
# The ends of a clip quieter than this (relative to full scale, after levelling) count as
# silence and are cut, so that chained clips follow each other without gaps.
readonly silence_db=-50
# Speech from either synthesiser peaks within a few dB of full scale; a raw clip whose peak stays
# below this holds no speech, only the synthesiser's pause.
readonly speech_peak_db=-30
# Signal must stay above the silence level this long (seconds) to count as speech.
readonly speech_onset=0.005
# A short fade at the cut end keeps the tail natural and free of clicks.
readonly tail_fade=0.015

program=${0##*/}

die() {
    printf '%s: %s\n' "$program" "$*" >&2
    exit 1
}

usage() {
    printf 'usage: %s ja|en WORD_TABLE OUTPUT_FOLDER\n' "$program" >&2
    exit 2
}

need_tool() {
    command -v "$1" >/dev/null 2>&1 || die "$1 is not installed (scripts/setup installs it)"
}

check_synthesiser() {
    case "$language" in
        ja)
            need_tool espeak-ng
            espeak-ng --voices=ja | awk 'NR > 1 { print $2 }' | grep -qx ja ||
                die "espeak-ng has no Japanese voice"
            ;;
        en)
            need_tool flite
            flite -lv | grep -qw slt || die "flite has no built-in slt voice"
            ;;
    esac
}

# Speaks the words in text_file into raw_wav, in the synthesiser's own format.
synthesise() {
    local -r number=$1 text_file=$2 raw_wav=$3
    case "$language" in
        ja)
            # espeak-ng reads kana; text it cannot read in Japanese (kanji, Latin letters) it
            # reads in another language, which shows as a "(xx)" switch in its phonemes.
            local phonemes
            phonemes=$(espeak-ng -v ja -q -x -f "$text_file") ||
                die "clip $number: espeak-ng failed"
            [[ $phonemes != *'('* ]] ||
                die "clip $number: espeak-ng cannot read these words in Japanese (use kana): $phonemes"
            espeak-ng -v ja -f "$text_file" -w "$raw_wav" || die "clip $number: espeak-ng failed"
            ;;
        en)
            flite -voice slt -f "$text_file" -o "$raw_wav" || die "clip $number: flite failed"
            ;;
    esac
}

# Brings a raw clip to the pack's format: mono, 16-bit PCM, one sample rate, one peak level,
# silence cut from both ends, a short fade at the tail.
shape() {
    local -r number=$1 raw_wav=$2 trimmed_wav=$3 clip_wav=$4
    # Levelling lifts a pause's faint noise to full scale, so the raw clip is judged first.
    local peak
    peak=$(sox "$raw_wav" -n stats 2>&1 | awk '$1 == "Pk" && $2 == "lev" { print $4 }') ||
        die "clip $number: sox could not measure the speech"
    [[ -n $peak ]] || die "clip $number: sox could not measure the speech"
    awk -v peak="$peak" -v least="$speech_peak_db" 'BEGIN { exit !(peak != "-inf" && peak + 0 > least) }' ||
        die "clip $number: the synthesiser gave only silence (peak $peak dB)"
    # The fade needs the clip's length, known only once the silence is cut: two passes.
    sox -R -V1 "$raw_wav" -b 16 -e signed-integer "$trimmed_wav" \
        channels 1 rate "$sample_rate" norm "$peak_db" \
        silence 1 "$speech_onset" "${silence_db}d" \
        reverse silence 1 "$speech_onset" "${silence_db}d" reverse ||
        die "clip $number: sox could not shape the speech"
    local samples
    samples=$(soxi -s "$trimmed_wav") || die "clip $number: sox could not read the shaped clip"
    ((samples > 0)) || die "clip $number: the synthesiser gave only silence"
    sox -R -V1 "$trimmed_wav" -b 16 -e signed-integer "$clip_wav" \
        fade h 0 -0 "$tail_fade" norm "$peak_db" ||
        die "clip $number: sox could not fade the tail"
}

make_clip() {
    local -r number=$1 words=$2
    local -r text_file="$work/$number.txt" raw_wav="$work/$number.raw.wav"
    local -r trimmed_wav="$work/$number.trimmed.wav" clip_wav="$work/$number.wav"
    printf '%s\n' "$words" >"$text_file"
    synthesise "$number" "$text_file" "$raw_wav"
    [[ -s $raw_wav ]] || die "clip $number: the synthesiser wrote nothing"
    shape "$number" "$raw_wav" "$trimmed_wav" "$clip_wav"
    mv -f -- "$clip_wav" "$output/$number.wav" || die "clip $number: cannot write $output/$number.wav"
}

# Reads the table into the parallel arrays numbers and phrases, checking every line.
read_table() {
    local line line_number=0 number words
    local -A seen=()
    while IFS= read -r line || [[ -n $line ]]; do
        line_number=$((line_number + 1))
        line=${line%$'\r'}
        [[ -z ${line//[[:space:]]/} || $line == '#'* ]] && continue
        [[ $line == *$'\t'* ]] || die "$table:$line_number: no TAB between clip number and words"
        number=${line%%$'\t'*}
        words=${line#*$'\t'}
        [[ $number =~ ^[0-9]{3}$ ]] || die "$table:$line_number: '$number' is not a three-digit clip number"
        [[ -n ${words//[[:space:]]/} ]] || die "$table:$line_number: clip $number has no words"
        [[ -z ${seen[$number]:-} ]] || die "$table:$line_number: clip $number is listed twice"
        seen[$number]=1
        numbers+=("$number")
        phrases+=("$words")
    done <"$table"
    ((${#numbers[@]} > 0)) || die "$table holds no clips"
}

[[ $# -eq 3 ]] || usage
language=$1
table=$2
output=$3
[[ $language == ja || $language == en ]] || usage
[[ -f $table && -r $table ]] || die "cannot read the word table $table"

need_tool sox
need_tool soxi
check_synthesiser

numbers=()
phrases=()
read_table

mkdir -p -- "$output" || die "cannot make the folder $output"
work=$(mktemp -d "$output/.making.XXXXXX") || die "cannot make a work folder in $output"
trap 'rm -rf -- "$work"' EXIT

for index in "${!numbers[@]}"; do
    make_clip "${numbers[$index]}" "${phrases[$index]}"
done
