#!/usr/bin/env bash
# Start-up in a real window (Xvfb): the game until the mode selection's first frame is presented,
# against the minimal SDL2 program presenting one frame, run in turn so that a load on the machine
# weighs on both alike. Each is timed as a whole process (its teardown included: the game's closes an
# audio device, whose thread ends only after its buffer's sleep) and by its own clock from main to the
# frame's present. Prints the medians and ratios, then one run's start-up trace (each step's time).
#   bash bench/window/start_up.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build/release}
runs=${2:-15}
display=:96
Xvfb $display -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
scratch=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy HOME="$scratch" DOORBEAT_DATA_DIR="$scratch/data"
game=("$build/doorbeat" --channel overseas --first-frame-of ModeSelect --verbose)
peer=("$build/bench/first_frame_peer")
# Runs the command; appends its wall time and the frame time it printed (both in ms) to FILE.
run() {
    local file=$1 start end shown
    shift
    start=$(date +%s%N)
    shown=$("$@" 2>&1 | sed -nE "s/.*(Start-up: frame presented at|Frame presented) ([0-9.]+) ms.*/\2/p" | tail -1)
    end=$(date +%s%N)
    echo "$(((end - start) / 1000))e-3 ${shown:-nan}" >>"$file"
}
run "$scratch/warm" "${game[@]}" && run "$scratch/warm" "${peer[@]}"  # the file cache warmed
: >"$scratch/game" && : >"$scratch/peer"
for _ in $(seq 1 "$runs"); do
    run "$scratch/game" "${game[@]}"
    run "$scratch/peer" "${peer[@]}"
done
median() { awk -v c="$2" '{print $c + 0}' "$1" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
gw=$(median "$scratch/game" 1) gf=$(median "$scratch/game" 2)
pw=$(median "$scratch/peer" 1) pf=$(median "$scratch/peer" 2)
awk -v gw="$gw" -v gf="$gf" -v pw="$pw" -v pf="$pf" -v n="$runs" 'BEGIN {
    printf "medians over %d runs each, ms      game (mode selection)  minimal SDL2 program  ratio (goal 1.2)\n", n
    printf "whole process                     %8.1f               %8.1f              %5.2f\n", gw, pw, gw / pw
    printf "from main to the frame presented  %8.1f               %8.1f              %5.2f\n", gf, pf, gf / pf
}'
"${game[@]}" 2>&1 | grep -E "Start-up|First frame" || true
