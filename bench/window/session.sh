#!/usr/bin/env bash
# About five minutes of play in a real window under Xvfb, heard through SDL's "disk" audio driver, which
# writes exactly what the game's mixer handed the device (float32 stereo, 48 kHz). Drops, drags off the
# stage, pauses, remove-all and colour switches, driven with xdotool at the 540x960 window's pixels.
# Then checks the capture with capture_check.py and prints the game's peak memory.
#   bash bench/window/session.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=${1:-build/release}
out=${2:-/tmp/doorbeat-window}
mkdir -p "$out"
rm -rf "$out/data" && mkdir -p "$out/data"
display=:97
Xvfb $display -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/capture.raw" DOORBEAT_DATA_DIR="$out/data"
/usr/bin/time -v "$build/doorbeat" 2>"$out/game.log" &
game=$!
sleep 4
child=$(pgrep -P $game || echo $game)
window=$(xdotool search --sync --onlyvisible --pid "$child" | head -1)

# Points in window pixels, y down.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-0.5}"; }
drag() {  # from to, in six steps
    local x0=$1 y0=$2 x1=$3 y1=$4
    xdotool mousemove --window "$window" "$x0" "$y0" mousedown 1
    for i in $(seq 1 6); do
        xdotool mousemove --window "$window" $((x0 + (x1 - x0) * i / 6)) $((y0 + (y1 - y0) * i / 6))
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.3
}
icon() { echo $((65 + 92 * $1)) 765; }
role() { case $1 in 1) echo 90 420 ;; 2) echo 210 390 ;; 3) echo 330 390 ;; 4) echo 450 420 ;; 5) echo 150 580 ;; esac; }
drop() { drag $(icon "$1") $(role "$2"); }
dragoff() { read -r x y <<<"$(role "$1")"; drag "$x" "$y" "$x" $((y + 200)); }
pause() { click 490 50 "${1:-0.5}"; }
remove() { click 405 50 1; }
colour() { drag 433 857 $(role "$1"); sleep 2; }

click 142 445 4          # the mixer's tile of the mode selection, then its loading screen
click 270 845 1          # start
click 287 602 1.5        # the second theme
click 270 860 1.5        # into the game
click 270 700 0.5        # tutorial
click 310 700 1
for round in 1 2 3; do
    drop 0 1; drop 2 3; drop 4 5
    sleep 20
    dragoff 3
    sleep 9
    pause 3; pause
    sleep 12
    remove
    drop 1 2; drop 3 4
    sleep 14
    colour 1                # the night: the stage clears, loops of the Dark variant
    drop 0 1; drop 1 3; drop 2 5
    sleep 14
    pause 2; pause
    sleep 6
    dragoff 1
    sleep 6
    remove
    colour 2                # back to the day
done
kill -TERM "$child" 2>/dev/null || true
wait $game || true
grep -E "Maximum resident|Elapsed" "$out/game.log" || true
python3 "$(dirname "$0")/capture_check.py" "$out/capture.raw"
