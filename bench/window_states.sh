#!/usr/bin/env bash
# The game in a real 1280 x 960 window, each on a private X server (Xvfb),
# through the states of a first level: the CPU time of the whole process (all
# threads, user + system from /proc/PID/stat) in each state as a share of one
# core, its threads and resident memory at the prompt, and for a build that
# logs its presents (KELVARIN_PRESENT_LOG) the presents a second in each
# state, the start-up to the first title frame and virtual time against real
# time over the level.
#
#   bench/window_states.sh BUILD_DIR [OTHER_BUILD_DIR] [SECONDS]
#
# With OTHER_BUILD_DIR both games run side by side, through the same input at
# the same moments. SECONDS (default 10) is the length of each measured state.
set -euo pipefail

usage="usage: $0 BUILD_DIR [OTHER_BUILD_DIR] [SECONDS]"
builds=("$(cd "${1:?$usage}" && pwd)")
if [ $# -ge 2 ] && [ -d "$2" ]; then builds+=("$(cd "$2" && pwd)"); shift; fi
seconds=${2:-10}
work=$(mktemp -d /tmp/kelvarin-states-XXXXXX)
cleanup() {
  for pid in $(cat "$work"/*/pids 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
lines() { if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi; }

# Starts a game of one build on its own X server; sets display and game_pid.
start() {
  local build=$1 folder=$2
  mkdir -p "$folder"
  cp "$build"/game/KELVAR*.* "$folder"/
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$folder/display" > /dev/null 2>&1 &
  echo $! >> "$folder/pids"
  for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  display=":$(cat "$folder/display")"
  date +%s%6N > "$folder/started"
  (cd "$folder" && DISPLAY="$display" KELVARIN_PRESENT_LOG="$folder/presents" exec "$build/game/kelvarin" \
    > "$folder/output.txt" 2>&1) &
  game_pid=$!
  echo "$game_pid" >> "$folder/pids"
}

# Pointer moves about 60 times a second for $2 seconds, over the board.
wander() {
  local display=$1 window=$2 steps=$(($3 * 60)) args=()
  for i in $(seq "$steps"); do
    args+=(mousemove --window "$window" $((200 + (i * 7) % 800)) $((200 + (i * 5) % 500)) sleep 0.016)
  done
  DISPLAY="$display" xdotool "${args[@]}"
}

# Measures one state for $seconds while the command in the rest runs.
measure() {
  local folder=$1 name=$2 before_t before_p after_t after_p
  shift 2
  before_t=$(ticks "$game_pid")
  before_p=$(lines "$folder/presents")
  "$@" &
  local helper=$!
  sleep "$seconds"
  wait "$helper" 2>/dev/null || true
  after_t=$(ticks "$game_pid")
  after_p=$(lines "$folder/presents")
  awk -v n="$name" -v t=$((after_t - before_t)) -v p=$((after_p - before_p)) -v hz="$(getconf CLK_TCK)" \
    -v s="$seconds" 'BEGIN { printf "%-38s %6.2f%% of one core  %6.1f presents/s\n", n, 100 * t / hz / s, p / s }' \
    >> "$folder/result"
}

still() { sleep "$seconds"; }

# The whole first level of one game; its figures go to folder/result.
play() {
  local build=$1 folder=$2 window returned
  start "$build" "$folder"
  for _ in $(seq 100); do
    window=$(DISPLAY="$display" xdotool search --name '^Kelvarin$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  echo "$build" > "$folder/result"
  sleep 6  # the title, then the play screen and its prompt
  grep -E 'VmRSS|Threads' "/proc/$game_pid/status" | tr -s '\t ' ' ' >> "$folder/result"
  measure "$folder" "level prompt, mouse still" still
  measure "$folder" "level prompt, mouse moving" wander "$display" "$window" "$seconds"
  DISPLAY="$display" xdotool key --window "$window" Return
  returned=$(date +%s)
  sleep 1
  measure "$folder" "countdown, no input" still
  # The bottom piece of the queue, picked up at screen (40, 166).
  DISPLAY="$display" xdotool mousemove --window "$window" 80 455 click 1
  measure "$folder" "countdown holding a piece, mouse moving" wander "$display" "$window" "$seconds"
  # The countdown ends 40 s after the prompt; with no pipe laid the water
  # runs from the well to its dead end and the level ends.
  sleep $((returned + 39 - $(date +%s)))
  local state=$seconds
  seconds=4
  measure "$folder" "the water to its dead end, the level end" still
  seconds=$state
  grep -E 'VmRSS|Threads' "/proc/$game_pid/status" | tr -s '\t ' ' ' >> "$folder/result"
}

# What the present log tells: the start-up to the first title frame (the
# second present: the first is the blank page shown before the title picture
# loads), and virtual time against real time from the title to the level's
# end, which is the water's pace against the tick's.
from_log() {
  local folder=$1
  [ -s "$folder/presents" ] || return 0
  awk -v started="$(cat "$folder/started")" '
    NR == 2 { printf "start-up to the first title frame: %.0f ms\n", ($1 - started) / 1000 }
    { wall[NR] = $1; now[NR] = $2; w[NR] = $5; h[NR] = $6 }
    END {
      # From the title to the end of the flow.
      first = 2
      if (NR > first) printf "virtual time against real time over the level: %.4f\n", (now[NR] - now[first]) / (wall[NR] - wall[first])
    }' "$folder/presents" >> "$folder/result"
}

i=0
for build in "${builds[@]}"; do
  (play "$build" "$work/$i"; from_log "$work/$i") &
  i=$((i + 1))
done
wait
for j in $(seq 0 $((i - 1))); do cat "$work/$j/result"; echo; done
