#!/usr/bin/env bash
# Makes a voice pack: NNN.wav for every clip of a word table, spoken by a speech synthesiser
# (espeak-ng for Japanese, flite's awb voice for English) and shaped by sox into one format.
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
# Every clip starts with a short fade-in, so that a clip that begins inside a sound cannot click.
readonly head_fade=0.003
# flite's speech decays by itself; a short fade at the cut end only smooths the last samples.
readonly en_tail_fade=0.015
# espeak-ng stops a vowel at full level; a longer fade lets it die away as speech does, the last
# 20 ms well below the clip's own level.
readonly ja_tail_fade=0.060
# flite's awb voice a fifth slower than its own pace: digits chained one after another stay
# apart. Of the voices and paces measured (voice/packs/README.md), the recogniser understands this
# one best, in noise too.
readonly flite_settings=(-voice awb --setf duration_stretch=1.2)
# A gentle compander lifts the quiet consonants that tell "two" from "zero", "four" from "five".
readonly en_compander=(compand 0.002,0.05 6:-70,-70,-50,-30,-30,-15,0,-5 -3 -90 0.002)
# Before it, the number words' highs are lifted by 6 dB: the hiss of "z" and "s" and the burst
# of "t" stand out of a track's noise, which is loudest in the lows ("zero" is then less often
# heard as "two"). The other words are left as they are: lifted too, they were understood less
# well clean (voice/packs/README.md).
readonly en_number_treble=(treble +6 2000)
# The English digit, tens and hundreds clips (010-056) and the whole numbers (200-299) are cut
# out of running speech: each number word is spoken between two carrier words, so it keeps the
# sound it has inside an announcement, not the lengthened, falling one of a word said alone.
readonly carrier_first=010 carrier_last=056
readonly whole_first=200 whole_last=299
readonly carrier_before='one,' carrier_after='one'
# A whole number is followed by "point" (or "lap"), never by a digit: carried before "point", a
# word ending in "-ty" keeps its plain end and is not heard as "-teen", as it is before "one".
# Whole numbers are said at flite's own pace and cut at the end of their last phone, which makes
# announcements shorter than the digit words do; the round tens keep the pack's slower pace, at
# which "eighty" is not heard as "eighteen" (voice/packs/README.md).
readonly whole_carrier_after='point'
readonly whole_flite_settings=(-voice awb --setf duration_stretch=1.0)
readonly whole_release=0
# The round tens are cut 50 ms before the end of their last vowel and end in a 50 ms fade: the
# vowel's end already glides towards the next word, and that glide, lifted by the compander, is
# what a recogniser takes for the "n" of "-teen" in noise.
readonly round_tens_release=-0.050
readonly round_tens_tail_fade=0.050
# A carried word is cut this long (seconds) after the end of its last phone, so that its release
# is not clipped; the fade at the tail covers it.
readonly carried_release=0.005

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
            flite -lv | grep -qw awb || die "flite has no built-in awb voice"
            ;;
    esac
}

is_carried() {
    local -r number=$1
    [[ $language == en ]] &&
        (((10#$number >= 10#$carrier_first && 10#$number <= 10#$carrier_last) ||
            (10#$number >= 10#$whole_first && 10#$number <= 10#$whole_last)))
}

# The whole numbers 20, 30, ... 90 (clips 220, 230, ... 290).
is_round_ten() {
    local -r number=$1
    ((10#$number >= 220 && 10#$number <= 10#$whole_last && 10#$number % 10 == 0))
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
            flite "${flite_settings[@]}" -f "$text_file" -o "$raw_wav" ||
                die "clip $number: flite failed"
            ;;
    esac
}

# Speaks "one, WORDS one" (a whole number: "one, WORDS point") into raw_wav and prints the
# start and end (seconds) of WORDS in it, taken from flite's own segment times: WORDS begin where
# the pause after the first carrier word ends and end just after their last phone (a round ten
# a little before its end). The phones found there must be those flite gives WORDS said alone;
# a flite that says the carrier differently stops the run instead of cutting a wrong clip.
synthesise_carried() {
    local -r number=$1 words=$2 raw_wav=$3
    local alone carried after=$carrier_after release=$carried_release
    local -a settings=("${flite_settings[@]}")
    if ((10#$number >= 10#$whole_first)); then
        after=$whole_carrier_after
        release=$whole_release
        is_round_ten "$number" && release=$round_tens_release
        is_round_ten "$number" || settings=("${whole_flite_settings[@]}")
    fi
    alone=$(flite "${settings[@]}" -ps -t "$words" -o none) ||
        die "clip $number: flite failed"
    carried=$(flite "${settings[@]}" -psdur -t "$carrier_before $words $after" \
        -o "$raw_wav") || die "clip $number: flite failed"
    awk -v number="$number" -v alone="$alone" -v carried="$carried" -v release="$release" '
        BEGIN {
            n = split(alone, phones, " ")
            wanted = 0
            for (i = 1; i <= n; ++i) {
                if (phones[i] != "pau") {
                    want[++wanted] = phones[i]
                }
            }
            m = split(carried, segments, " ")
            pauses = 0
            for (i = 1; i <= m && pauses < 2; ++i) {
                split(segments[i], part, ":")
                if (part[1] == "pau") {
                    ++pauses
                    start = part[2]
                    first = i + 1
                }
            }
            if (pauses < 2 || wanted == 0) {
                printf "clip %s: flite makes no pause after the first carrier word\n",
                    number > "/dev/stderr"
                exit 1
            }
            found = ""
            expected = ""
            for (k = 1; k <= wanted; ++k) {
                expected = expected (k > 1 ? " " : "") want[k]
                split(segments[first + k - 1], part, ":")
                found = found (k > 1 ? " " : "") part[1]
                if (part[1] != want[k]) {
                    mismatch = 1
                }
                end = part[2]
            }
            if (mismatch) {
                printf "clip %s: inside the carrier flite says \"%s\" where \"%s\" was expected\n",
                    number, found, expected > "/dev/stderr"
                exit 1
            }
            printf "%s %.3f\n", start, end + release
        }' || die "clip $number: cannot find the words in the carrier phrase"
}

measure_peak() {
    local -r number=$1 raw_wav=$2
    # Levelling lifts a pause's faint noise to full scale, so the raw clip is judged first.
    local peak
    peak=$(sox "$raw_wav" -n stats 2>&1 | awk '$1 == "Pk" && $2 == "lev" { print $4 }') ||
        die "clip $number: sox could not measure the speech"
    [[ -n $peak ]] || die "clip $number: sox could not measure the speech"
    awk -v peak="$peak" -v least="$speech_peak_db" 'BEGIN { exit !(peak != "-inf" && peak + 0 > least) }' ||
        die "clip $number: the synthesiser gave only silence (peak $peak dB)"
}

# Brings a raw clip to the pack's format: mono, 16-bit PCM, one sample rate, one peak level;
# the effects given (a cut, or a silence trim on the levelled clip) come first.
level() {
    local -r number=$1 raw_wav=$2 levelled_wav=$3
    shift 3
    sox -R -V1 "$raw_wav" -b 16 -e signed-integer "$levelled_wav" \
        "$@" channels 1 rate "$sample_rate" norm "$peak_db" ||
        die "clip $number: sox could not shape the speech"
    local samples
    samples=$(soxi -s "$levelled_wav") || die "clip $number: sox could not read the shaped clip"
    ((samples > 0)) || die "clip $number: the synthesiser gave only silence"
}

# The ends of a levelled clip: a fade-in, the tail fade, the English compander, the peak level.
# The tail fade needs the clip's length, known once the clip is cut: a pass of its own.
finish() {
    local -r number=$1 levelled_wav=$2 clip_wav=$3
    local effects
    case "$language" in
        ja) effects=(fade h "$head_fade" -0 "$ja_tail_fade") ;;
        en)
            local tail_fade=$en_tail_fade
            is_round_ten "$number" && tail_fade=$round_tens_tail_fade
            effects=()
            is_carried "$number" && effects=("${en_number_treble[@]}")
            effects+=(fade h "$head_fade" -0 "$tail_fade" "${en_compander[@]}")
            ;;
    esac
    sox -R -V1 "$levelled_wav" -b 16 -e signed-integer "$clip_wav" \
        "${effects[@]}" norm "$peak_db" || die "clip $number: sox could not fade the clip"
}

make_clip() {
    local -r number=$1 words=$2
    local -r text_file="$work/$number.txt" raw_wav="$work/$number.raw.wav"
    local -r levelled_wav="$work/$number.levelled.wav" clip_wav="$work/$number.wav"
    if is_carried "$number"; then
        local span
        span=$(synthesise_carried "$number" "$words" "$raw_wav")
        [[ -s $raw_wav ]] || die "clip $number: the synthesiser wrote nothing"
        measure_peak "$number" "$raw_wav"
        level "$number" "$raw_wav" "$levelled_wav" trim "${span% *}" "=${span#* }"
    else
        printf '%s\n' "$words" >"$text_file"
        synthesise "$number" "$text_file" "$raw_wav"
        [[ -s $raw_wav ]] || die "clip $number: the synthesiser wrote nothing"
        measure_peak "$number" "$raw_wav"
        level "$number" "$raw_wav" "$levelled_wav" norm "$peak_db" \
            silence 1 "$speech_onset" "${silence_db}d" \
            reverse silence 1 "$speech_onset" "${silence_db}d" reverse
    fi
    finish "$number" "$levelled_wav" "$clip_wav"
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
