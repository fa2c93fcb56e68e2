#!/usr/bin/env bash
# The long runs of the server's fault tests, with their figures: a 25 s
# exclusive lock with players walking (reply p99), a 40 s SIGSTOP at the
# default pace (who is warned or kicked), a 15 s PostgreSQL outage (how long
# until the waiting saves are written), and the hand-over killed at each
# step (the gold in the world). The suite in tests/tools/server runs the same
# faults for a few seconds.
#
#   bench/tools/server/faults.sh [BUILD] [SERVER]
#
# BUILD is the build folder (default build); SERVER another tolvar-server to
# measure with the same tests, such as one built from an earlier commit.
# Needs the PostgreSQL server binaries for the PostgreSQL cases, and root
# for the full-disk case (a tmpfs). Takes about two and a half minutes.
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
export TOLVAR_FAULT_SERVER=${2:-}
export TOLVAR_FAULT_LOCK_SECS=${TOLVAR_FAULT_LOCK_SECS:-25}
export TOLVAR_FAULT_STOP_SECS=${TOLVAR_FAULT_STOP_SECS:-40}
export TOLVAR_FAULT_OUTAGE_SECS=${TOLVAR_FAULT_OUTAGE_SECS:-15}
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "server: ${TOLVAR_FAULT_SERVER:-$build/bin/tolvar-server}"
echo "lock ${TOLVAR_FAULT_LOCK_SECS} s, stop ${TOLVAR_FAULT_STOP_SECS} s, outage ${TOLVAR_FAULT_OUTAGE_SECS} s"
bash scripts/pg-cluster run "$build/tests/tolvar_server_tests" \
  --gtest_filter='*HandOver*:*LockedDatabase*:StoppedServer.*:PostgresGoesAway.*:FullDisk.*:*ReadOnlyDatabase*' \
  >"$log" 2>&1 || true
sed 's/, where GetParam() = [A-Za-z]*//' "$log" | grep -E '^\[ figure \]|^\[       OK \]|^\[  FAILED  \] [^ ]+\.[^ ]+ \('

