#!/usr/bin/env bash
# The CPU time the window host spends while the game waits for a key.
#
#   bench/idle_cpu.sh BUILD_DIR [prompt|terminal] [SECONDS]
#
# prompt (the default): the game in a window on a private X server (Xvfb),
# waiting at the level-start prompt. terminal: the missing-files message on a
# pseudo-terminal, waiting for its key. Prints the user + system time of the
# game (all its threads) over SECONDS (default 10) as a share of one core.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR [prompt|terminal] [SECONDS]}" && pwd)
mode=${2:-prompt}
seconds=${3:-10}
game="$build/game/kelvarin"
folder=$(mktemp -d /tmp/kelvarin-idle-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$folder"
}
trap cleanup EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The share of one core that the process uses over the next $seconds.
share() {
  local before after
  before=$(ticks "$1")
  sleep "$seconds"
  after=$(ticks "$1")
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%.2f%%", 100 * t / hz / s }'
}

case "$mode" in
  prompt)
    cp "$build"/game/KELVAR*.* "$folder"/
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$folder/display" > /dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
    display=":$(cat "$folder/display")"
    (cd "$folder" && DISPLAY="$display" XDG_CONFIG_HOME="$folder" exec "$game" > "$folder/output.txt" 2>&1) &
    pids+=($!)
    game_pid=$!
    for _ in $(seq 100); do
      DISPLAY="$display" xwininfo -name Kelvarin > /dev/null 2>&1 && break
      sleep 0.1
    done
    sleep 6  # the title, then the play screen and its prompt
    echo "at the level-start prompt in a window: $(share "$game_pid") of one core over $seconds s"
    ;;
  terminal)
    (cd "$folder" && exec script -q -c "$game" /dev/null < <(sleep $((seconds + 10))) > /dev/null 2>&1) &
    pids+=($!)
    sleep 2
    for pid in $(pgrep -x -f "$game"); do
      [ "$(readlink "/proc/$pid/cwd")" = "$folder" ] && game_pid=$pid
    done
    pids+=("$game_pid")
    echo "at the missing-files message on a terminal: $(share "$game_pid") of one core over $seconds s"
    ;;
  *)
    echo "unknown mode $mode (prompt or terminal)" >&2
    exit 2
    ;;
esac
