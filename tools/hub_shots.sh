#!/bin/sh
# Every hub area as a player arriving at its top sees it, with everything unlocked:
#   tools/hub_shots.sh OUTDIR      writes OUTDIR/AREA-1280x720.png and -1280x800.png, and
#                                  prints the player's level line of `run --dump` per area
set -e
out=${1:-/tmp/hub_shots}
mkdir -p "$out"
here=$(dirname "$0")
nb="$here/../build/nestbox"
for area in $(grep -o 'Area_[A-Za-z]*$' "$here/../data/levels/hub.txt" | sort -u); do
  dir=$(mktemp -d)
  printf 'version 6\nrecent_area %s\nunlock_puzzles 1\n' "$area" > "$dir/save0.txt"
  for size in 1280x720 1280x800; do
    SDL_VIDEODRIVER=offscreen "$nb" screenshot hub --user-dir "$dir" --size $size --out "$out/$area-$size.png" >/dev/null
  done
  # the player's block line: block ID LEVEL X Y SUBLEVEL 1 FLIP
  printf '%s: ' "$area"
  "$nb" run hub --user-dir "$dir" --dump | awk '$1 == "block" && $7 == 1 { print "player in level " $3 " at " $4 "," $5 }'
  rm -rf "$dir"
done
