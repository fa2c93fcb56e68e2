#!/usr/bin/env bash
# CPU share of the client standing still in the game: one core's percentage
# over each run, then the median of the runs. Goal: at most 1.5 %.
# usage: bench/game/cpu-idle.sh [build-dir] [seconds] [runs]
# On the offscreen platform unless QT_QPA_PLATFORM says otherwise (xcb with
# DISPLAY set measures it on X).
set -euo pipefail
build=${1:-build}
secs=${2:-20}
runs=${3:-1}
bin="$build/bin"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TOLVAR_AUDIO_DRIVER=${TOLVAR_AUDIO_DRIVER:-none}

results=$(mktemp)
peer=""
client=""
cache=""
peer_out=""
cleanup() {
  [ -n "$client" ] && kill "$client" 2>/dev/null || true
  [ -n "$peer" ] && kill "$peer" 2>/dev/null || true
  rm -rf "$results" "$cache" "$peer_out"
}
trap cleanup EXIT

for run in $(seq "$runs"); do
  cache=$(mktemp -d)
  peer_out=$(mktemp)
  "$bin/tolvar-idle-peer" >"$peer_out" &
  peer=$!
  for _ in $(seq 50); do grep -q ready "$peer_out" && break; sleep 0.1; done
  port=$(awk '/ready/ {print $2}' "$peer_out")

  XDG_CONFIG_HOME="$cache/config" TOLVAR_PASSWORD=bench "$bin/tolvar" --server "127.0.0.1:$port" \
    --cache-dir "$cache" --user bench --character 1 >/dev/null 2>&1 &
  client=$!
  # Give it time to log in and enter the game.
  sleep 3
  hz=$(getconf CLK_TCK)
  read -r u0 s0 < <(awk '{print $14, $15}' /proc/$client/stat)
  t0=$(date +%s.%N)
  sleep "$secs"
  read -r u1 s1 < <(awk '{print $14, $15}' /proc/$client/stat)
  t1=$(date +%s.%N)
  awk -v u0="$u0" -v s0="$s0" -v u1="$u1" -v s1="$s1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v run="$run" 'BEGIN {
    cpu = (u1 + s1 - u0 - s0) / hz; wall = t1 - t0;
    printf "run %d: client CPU: %.3f s over %.1f s wall = %.2f %% of one core\n", run, cpu, wall, 100 * cpu / wall }' |
    tee -a "$results"
  kill "$client" "$peer" 2>/dev/null || true
  wait "$client" "$peer" 2>/dev/null || true
  client=""
  peer=""
  rm -rf "$cache" "$peer_out"
done
awk '{print $(NF - 4)}' "$results" | sort -n | awk '{v[NR] = $1} END {
  m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "median of %d runs: %.2f %% of one core (goal <= 1.5)\n", NR, m }'
