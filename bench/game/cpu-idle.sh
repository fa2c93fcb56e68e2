#!/usr/bin/env bash
# CPU share of the client standing still in the game for 20 s.
# usage: bench/game/cpu-idle.sh [build-dir] [seconds]
set -euo pipefail
build=${1:-build}
secs=${2:-20}
bin="$build/bin"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cache=$(mktemp -d)
peer_out=$(mktemp)
"$bin/tolvar-idle-peer" >"$peer_out" &
peer=$!
trap 'kill $peer $client 2>/dev/null || true; rm -rf "$cache" "$peer_out"' EXIT
client=""
for _ in $(seq 50); do grep -q ready "$peer_out" && break; sleep 0.1; done
port=$(awk '/ready/ {print $2}' "$peer_out")

TOLVAR_PASSWORD=bench "$bin/tolvar" --server "127.0.0.1:$port" --cache-dir "$cache" \
  --user bench --character 1 >/dev/null 2>&1 &
client=$!
# Give it time to log in and enter the game.
sleep 3
hz=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' /proc/$client/stat)
t0=$(date +%s.%N)
sleep "$secs"
read -r u1 s1 < <(awk '{print $14, $15}' /proc/$client/stat)
t1=$(date +%s.%N)
awk -v u0="$u0" -v s0="$s0" -v u1="$u1" -v s1="$s1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
  cpu = (u1 + s1 - u0 - s0) / hz; wall = t1 - t0;
  printf "client CPU: %.3f s over %.1f s wall = %.2f %% of one core\n", cpu, wall, 100 * cpu / wall }'
