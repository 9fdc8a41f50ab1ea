#!/usr/bin/env bash
# Remakes the program's sounds in sound/: the spoken numbers 1.wav to 10.wav and "ぜんぶで"
# (all.wav) with espeak-ng's Japanese voice, and the right- and wrong-answer chimes (maru.wav,
# batu.wav) with sox. Every file is 22050 Hz mono 16-bit, trimmed of silence at both ends,
# faded over a few milliseconds so that neither end clicks, and normalised.
set -euo pipefail
cd "$(dirname "$0")/.."
out=sound
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

format=(-r 22050 -c 1 -b 16 -e signed-integer)
# Silence below 0.5 % is cut from the start, then (reversed) from the end. The voice stops
# abruptly, so the end fades out over 20 ms and the start in over 5 ms: no click, no padding.
trim=(silence 1 0.01 0.5% reverse silence 1 0.01 0.5% fade 0.02 reverse fade 0.005)

speak() { # file, word
  espeak-ng -v ja -s 150 -w "$work/raw.wav" "$2"
  sox -R "$work/raw.wav" "${format[@]}" "$out/$1" "${trim[@]}" norm -1
}

words=(いち に さん よん ご ろく なな はち きゅう じゅう)
for i in "${!words[@]}"; do
  speak "$((i + 1)).wav" "${words[$i]}"
done
speak all.wav ぜんぶで

# maru: two bright rising tones with a soft end.
sox -R -n "${format[@]}" "$work/a.wav" synth 0.12 sine 1047 fade 0.005 0.12 0.03
sox -R -n "${format[@]}" "$work/b.wav" synth 0.25 sine 1568 fade 0.005 0.25 0.15
sox -R "$work/a.wav" "$work/b.wav" "${format[@]}" "$out/maru.wav" "${trim[@]}" norm -1
# batu: a short low buzz, two pulses.
sox -R -n "${format[@]}" "$work/c.wav" synth 0.18 square 131 fade 0.005 0.18 0.03 vol 0.6
sox -R -n "${format[@]}" "$work/d.wav" synth 0.06 sine 100 vol 0
sox -R "$work/c.wav" "$work/d.wav" "$work/c.wav" "${format[@]}" "$out/batu.wav" lowpass 1200 "${trim[@]}" norm -1

for f in "$out"/*.wav; do
  printf '%-16s %ss\n' "$f" "$(soxi -D "$f")"
done
