#!/bin/sh
# The browser build's music: every layer of every score rendered by the native game's
# synthesizer (nestbox render-stems) and compressed to Ogg Vorbis in OUT/music/, scores in
# parallel. A score whose stems are newer than its file and the game is skipped.
# usage: tools/web_stems.sh NESTBOX OUT JOBS     (WEB_SCORES="NAME ..." for only those)
set -e
if [ "$1" = "--one" ]; then
  bin=$2 out=$3 score=$4
  name=$(basename "$score" .txt)
  stamp="$out/music/$name.stamp"
  if [ -f "$stamp" ] && [ "$stamp" -nt "$score" ] && [ "$stamp" -nt "$bin" ]; then exit 0; fi
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  "$bin" render-stems --out "$tmp" "$name" >/dev/null
  for wav in "$tmp"/*.wav; do
    oggenc -Q -q 0 "$wav" -o "$out/music/$(basename "$wav" .wav).ogg"
  done
  touch "$stamp"
  exit 0
fi
bin=$1 out=$2 jobs=${3:-2}
mkdir -p "$out/music"
# WEB_SCORES, when set, names the only scores to render (the browser test needs few).
if [ -n "$WEB_SCORES" ]; then
  for s in $WEB_SCORES; do echo "data/music/$s.txt"; done
else
  ls data/music/*.txt
fi | xargs -P "$jobs" -n 1 "$0" --one "$bin" "$out"
