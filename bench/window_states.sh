#!/usr/bin/env bash
# The game in a real window on a private X server (Xvfb), one or two builds
# one after the other on the same display, through the states of a first
# level: the CPU time of the whole process (all threads, user + system from
# /proc/PID/stat) in each state as a share of one core, its wake-ups a second
# (the context switches of all its threads), its threads and resident
# memory, and for a build that logs its presents (KELVARIN_PRESENT_LOG) the
# presents a second in each state, the start-up to the first title frame and
# the water's pace.
#
#   bench/window_states.sh [--size WxH ...] BUILD_DIR [OTHER_BUILD_DIR] [SECONDS]
#
# Each --size (default 1280x960) is a window size to measure at; the screen
# is made large enough for the largest. SECONDS (default 10) is the length of
# each measured state. KELVARIN_DISPLAY (a number) names the X display to run
# on; by default a free one. SDL_AUDIODRIVER=dummy gives the game a sound
# device where the machine has no sound card.
#
# The prompt, the countdown, the options menu and the score board are played
# through xdotool. The water runs in two replays of a bot's first level
# (kelvarin_bot of BUILD_DIR, cut where it first presses the space bar): one with
# no input after the countdown, where the water steps at the tick's pace, and
# one that presses the space bar, where it runs at full speed.
set -euo pipefail

usage="usage: $0 [--size WxH ...] BUILD_DIR [OTHER_BUILD_DIR] [SECONDS]"
sizes=()
while [ "${1:-}" = "--size" ]; do
  sizes+=("${2:?$usage}")
  shift 2
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x960)
screen_w=1280 screen_h=1024
for size in "${sizes[@]}"; do
  w=${size%x*} h=${size#*x}
  [ "$w" -gt "$screen_w" ] && screen_w=$w
  [ "$h" -gt "$screen_h" ] && screen_h=$h
done
builds=("$(cd "${1:?$usage}" && pwd)")
if [ $# -ge 2 ] && [ -d "$2" ]; then builds+=("$(cd "$2" && pwd)"); shift; fi
seconds=${2:-10}
hz=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/kelvarin-states-XXXXXX)
cleanup() {
  for pid in $(cat "$work"/pids 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Each thread's context switches so far, a thread a line; the wake-ups
# between two such lists are those of the threads in the second (a thread
# that ended meanwhile takes its own with it).
switches() {
  for task in /proc/"$1"/task/*; do
    awk -v t="${task##*/}" '/ctxt_switches/ { n += $2 } END { print t, n }' "$task/status" 2>/dev/null || true
  done
}
woken() { awk 'FNR == NR { was[$1] = $2; next } { n += $2 - was[$1] } END { print n + 0 }' "$1" "$2"; }
lines() { if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi; }
micros() { date +%s%6N; }
# Sleeps until $1 seconds after the real moment $2 (micros).
sleep_until() { sleep "$(awk -v s="$1" -v t0="$2" -v now="$(micros)" 'BEGIN { d = s - (now - t0) / 1e6; print (d > 0 ? d : 0) }')"; }

# The X server every game runs on.
if [ -n "${KELVARIN_DISPLAY:-}" ]; then
  Xvfb ":$KELVARIN_DISPLAY" -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp > /dev/null 2>&1 &
  echo $! >> "$work/pids"
  display=":$KELVARIN_DISPLAY"
  sleep 1
else
  Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
  echo $! >> "$work/pids"
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(cat "$work/display")"
fi

# The bot's first level, and the two replays cut from it at its space bar.
"${builds[0]}/bot/kelvarin_bot" --games 1 --games-per-process 1 --last-level 2 --seed 10:00:00 \
  --recordings "$work" --keep-recordings > /dev/null
bot=$(ls "$work"/*.rec | head -1)
space_ms=$(awk '/^run/ { t += $2 } /^key Space/ { print t; exit }' "$bot")
awk '/^key Space/ { exit } { print }' "$bot" > "$work/flow.rec"
echo "run 120000" >> "$work/flow.rec"
awk '{ print } /^key Space/ { exit }' "$bot" > "$work/fast.rec"
echo "run 30000" >> "$work/fast.rec"

# Starts a game of one build in folder with the rest as its options; sets
# game_pid and window.
start() {
  local build=$1 folder=$2
  shift 2
  rm -rf "$folder"
  mkdir -p "$folder/config/kelvarin"
  cp "$build"/game/KELVAR*.* "$folder"/
  printf 'width=%s\nheight=%s\nx=0\ny=0\n' "${size%x*}" "${size#*x}" > "$folder/config/kelvarin/kelvarin.ini"
  micros > "$folder/started"
  (cd "$folder" && DISPLAY="$display" HOME="$folder" XDG_CONFIG_HOME="$folder/config" \
    KELVARIN_PRESENT_LOG="$folder/presents" exec "$build/game/kelvarin" "$@" > "$folder/output.txt" 2>&1) &
  game_pid=$!
  echo "$game_pid" >> "$work/pids"
  for _ in $(seq 100); do
    window=$(DISPLAY="$display" xdotool search --pid "$game_pid" 2>/dev/null | tail -1) && [ -n "$window" ] && break
    sleep 0.05
  done
}

stop() {
  kill -TERM "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
}

# A line of the result: the state, then its figures.
say() { printf '%s\t%s\n' "$1" "$2" >> "$result"; }

# Pointer moves about 60 times a second for $1 seconds, over the board.
wander() {
  local steps=$(($1 * 60)) args=()
  for i in $(seq "$steps"); do
    args+=(mousemove --window "$window" $((200 + (i * 7) % 800)) $((200 + (i * 5) % 500)) sleep 0.016)
  done
  DISPLAY="$display" xdotool "${args[@]}"
}
still() { sleep "$1"; }

# Measures one state for $2 seconds while the command in the rest runs.
measure() {
  local name=$1 length=$2 before_t before_p after_t after_p after_w
  shift 2
  switches "$game_pid" > "$folder/switches.before"
  before_t=$(ticks "$game_pid")
  before_p=$(lines "$folder/presents")
  "$@" "$length" &
  local helper=$!
  sleep "$length"
  wait "$helper" 2>/dev/null || true
  after_t=$(ticks "$game_pid")
  switches "$game_pid" > "$folder/switches.after"
  after_w=$(woken "$folder/switches.before" "$folder/switches.after")
  after_p=$(lines "$folder/presents")
  say "$name" "$(awk -v t=$((after_t - before_t)) -v p=$((after_p - before_p)) -v hz="$hz" -v s="$length" \
    -v w="$after_w" -v logged="$([ -f "$folder/presents" ] && echo 1 || echo 0)" \
    'BEGIN { printf "%.2f%%, %.0f wake-ups/s", 100 * t / hz / s, w / s; if (logged) printf ", %.1f presents/s", p / s }')"
}

memory() {
  say "$1" "$(awk '/VmRSS/ { kb = $2 } /Threads/ { n = $2 } END { printf "%.1f MB, %d threads", kb / 1024, n }' \
    "/proc/$game_pid/status")"
}
key() { DISPLAY="$display" xdotool key --window "$window" "$1"; }

# The prompt, the countdown, the options menu and the score board.
interactive() {
  start "$1" "$folder"
  sleep 6  # the title, then the play screen and its prompt
  memory "resident memory at the prompt"
  measure "level prompt, mouse still" "$seconds" still
  measure "level prompt, mouse moving" "$seconds" wander
  key Return
  sleep 1
  measure "countdown, no input" "$seconds" still
  # The bottom piece of the queue, picked up at screen (40, 166).
  DISPLAY="$display" xdotool mousemove --window "$window" 80 455 click 1
  measure "countdown holding a piece, mouse moving" "$seconds" wander
  key o
  sleep 1
  measure "options menu, mouse still" "$seconds" still
  measure "options menu, mouse moving" "$seconds" wander
  key h
  sleep 1
  measure "score board, mouse still" "$seconds" still
  measure "score board, mouse moving" "$seconds" wander
  memory "resident memory at the score board"
  stop
  if [ -s "$folder/presents" ]; then
    # The second present: the first is the blank page shown before the title.
    say "start-up to the first title frame" "$(awk -v t0="$(cat "$folder/started")" \
      'NR == 2 { printf "%.0f ms", ($1 - t0) / 1000 }' "$folder/presents")"
  fi
}

# The water at the tick's pace, with no input.
flowing() {
  start "$1" "$folder" --replay "$work/flow.rec"
  local t0
  t0=$(cat "$folder/started")
  sleep_until $((space_ms / 1000 + 3)) "$t0"
  measure "water flowing, no input" "$seconds" still
  sleep_until $((space_ms / 1000 + 50)) "$t0"
  stop
  [ -s "$folder/presents" ] || return 0
  # The water's steps: each present from the countdown's end to the flow's
  # end (the first pause of 300 ms) but those of the clock alone, at the
  # left of the screen. The pace is taken from the second to the last.
  awk -v from="$space_ms" '
    $2 < from * 1000 { next }
    last && $2 - last > 300000 { exit }
    { last = $2 }
    $3 < 100 && $5 <= 10 { next }
    { n++; if (n == 1) { w0 = $1; v0 = $2 }; w = $1; v = $2 }
    END { printf "%d %.4f %.5f\n", n, (n - 1) / ((w - w0) / 1e6), (v - v0) / (w - w0) }' \
    "$folder/presents" > "$folder/steps"
  read -r steps pace ratio < "$folder/steps"
  say "water steps in the flow" "$steps"
  say "water steps a second of real time" "$pace"
  say "virtual time against real time over the flow" "$ratio"
}

# The water at full speed after the space bar: the CPU over the flow's real
# span, and its steps a second from the steps the flow at the tick's pace
# took.
fast() {
  start "$1" "$folder" --replay "$work/fast.rec"
  local t0
  t0=$(cat "$folder/started")
  sleep_until $((space_ms / 1000 - 1)) "$t0"
  for _ in $(seq 200); do echo "$(micros) $(ticks "$game_pid")"; sleep 0.02; done > "$folder/ticks"
  stop
  [ -s "$folder/presents" ] || return 0
  awk -v from="$space_ms" -v steps="${steps:-0}" -v hz="$hz" '
    FNR == NR { tw[FNR] = $1; tt[FNR] = $2; tn = FNR; next }
    $2 < from * 1000 { next }
    last && $2 - last > 100000 { exit }
    { if (!w0) { w0 = $1; v0 = $2 }; last = $2; w = $1; v = $2 }
    function at(moment,   i) { for (i = 1; i < tn && tw[i + 1] < moment; i++); return tt[i] }
    END {
      span = (w - w0) / 1e6
      printf "%.1f%% over %.2f s\t%.0f\t%.4f\n", 100 * (at(w) - at(w0)) / hz / span, span, steps / span, (v - v0) / (w - w0)
    }' "$folder/ticks" "$folder/presents" > "$folder/fast"
  IFS=$'\t' read -r cpu pace ratio < "$folder/fast"
  say "water at full speed (space bar)" "$cpu"
  say "full speed: water steps a second of real time" "$pace"
  say "full speed: virtual time against real time" "$ratio"
}

i=0
for build in "${builds[@]}"; do
  folder="$work/$i/game"
  result="$work/$i/result"
  mkdir -p "$work/$i"
  for size in "${sizes[@]}"; do
    steps=""
    # Each state's name says the size when there are several.
    [ ${#sizes[@]} -gt 1 ] && say() { printf '%s at %s\t%s\n' "$1" "$size" "$2" >> "$result"; }
    interactive "$build"
    flowing "$build"
    fast "$build"
  done
  i=$((i + 1))
done

# The builds' figures side by side, a state a line.
printf 'state'
for build in "${builds[@]}"; do printf '\t%s' "$build"; done
printf '\n'
awk -F '\t' -v n="$i" '
  { if (!($1 in seen)) { seen[$1] = 1; order[++count] = $1 }; value[$1, FILENAME] = $2; files[FILENAME] = 1 }
  END {
    for (k = 1; k <= count; k++) {
      line = order[k]
      for (j = 0; j < n; j++) { f = ARGV[j + 1]; line = line "\t" ((order[k], f) in value ? value[order[k], f] : "-") }
      print line
    }
  }' $(for j in $(seq 0 $((i - 1))); do echo "$work/$j/result"; done)
