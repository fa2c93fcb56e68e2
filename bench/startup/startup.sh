#!/usr/bin/env bash
# Start-up to the first window mapped: the client against a bare Qt Widgets
# window, in pairs (one of each, alternately, so that both see the same
# machine load), on an Xvfb display of its own unless DISPLAY is set.
#
#   bench/startup/startup.sh [build-dir] [pairs]
#
# Prints each pair, then the medians of wall time, CPU time (all threads)
# and resident memory at the moment of the first map, and the client's
# ratios to the bare window. Goal: wall ratio <= 1.3. TOLVAR_BENCH_ARGS
# adds arguments to the client's command line (for example "--scale 1").
set -euo pipefail
build=${1:-build}
pairs=${2:-17}
bin="$build/bin"
probe="$bin/bench-first-map"
[ -x "$probe" ] || { echo "no $probe (built only with the XCB headers)" >&2; exit 2; }

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi
export QT_QPA_PLATFORM=xcb
# The client's settings and cache stay in the scratch folder.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$work/run"
export TOLVAR_AUDIO_DRIVER=${TOLVAR_AUDIO_DRIVER:-none}

client=("$bin/tolvar" --cache-dir "$work/maps" ${TOLVAR_BENCH_ARGS:-})
bare=("$bin/bench-bare-window")
# One unmeasured run of each, so both start from a warm file cache.
"$probe" -- "${client[@]}" >/dev/null
"$probe" -- "${bare[@]}" >/dev/null

: >"$work/client" ; : >"$work/bare"
for i in $(seq "$pairs"); do
  c=$("$probe" -- "${client[@]}")
  b=$("$probe" -- "${bare[@]}")
  echo "$c" >>"$work/client"
  echo "$b" >>"$work/bare"
  echo "pair $i: client $c | bare $b   (wall ms, cpu ms, rss KiB)"
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
col() { awk -v c="$2" '{print $c}' "$work/$1" | median; }
cw=$(col client 1); cc=$(col client 2); cr=$(col client 3)
bw=$(col bare 1); bc=$(col bare 2); br=$(col bare 3)
awk -v cw="$cw" -v cc="$cc" -v cr="$cr" -v bw="$bw" -v bc="$bc" -v br="$br" -v n="$pairs" 'BEGIN {
  printf "median of %d pairs: client %.1f ms wall, %.1f ms CPU, %.1f MiB; bare %.1f ms wall, %.1f ms CPU, %.1f MiB\n", n, cw, cc, cr / 1024, bw, bc, br / 1024
  printf "ratio: %.2fx wall, %.2fx CPU, %.2fx memory (goal: wall <= 1.3)\n", cw / bw, cc / bc, cr / br }'
