#!/usr/bin/env bash
# Start-up in a real window (Xvfb), as whole processes: the game until the mode selection's first frame
# is presented, against the minimal SDL2 program presenting one frame, run in turn so that a load on
# the machine weighs on both alike. Prints each run's wall time, the medians and their ratio, then one
# run's start-up trace (the time of each step since the process started).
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
game=("$build/doorbeat" --channel overseas --first-frame-of ModeSelect)
peer=("$build/bench/first_frame_peer")
wall_ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
"${game[@]}" >/dev/null 2>&1 && "${peer[@]}" >/dev/null 2>&1  # warm the file cache
: >"$scratch/game" && : >"$scratch/peer"
for _ in $(seq 1 "$runs"); do
    wall_ms "${game[@]}" >>"$scratch/game"
    wall_ms "${peer[@]}" >>"$scratch/peer"
done
median() { sort -n "$1" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
g=$(median "$scratch/game")
p=$(median "$scratch/peer")
echo "game, mode selection's first frame: median $((g / 1000)).$(((g % 1000) / 100)) ms over $runs runs"
echo "minimal SDL2 program, one frame:    median $((p / 1000)).$(((p % 1000) / 100)) ms"
awk -v g="$g" -v p="$p" 'BEGIN {printf "ratio %.2f (goal 1.2)\n", g / p}'
"${game[@]}" --verbose 2>&1 | grep -E "Start-up|First frame" || true
