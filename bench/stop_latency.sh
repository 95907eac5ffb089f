#!/usr/bin/env bash
# How long launchsvc -d takes to end after Ctrl-C, without the time the
# application's cleanup() takes itself. The hosted class is
# java/fixtures/scenarios/stop-marker: main prints "main-waiting" and waits
# for cleanup(), which prints "cleanup-start <ns>" when it is entered and
# "cleanup-end <ns>" just before it returns. bench/stop_timer (built with
# the benchmarks) starts the run, sends SIGINT 300 ms after "main-waiting"
# (the console handler is in place by then, and start-up work has settled)
# and takes the time the process has ended. For each run
#   stop latency = (exit - SIGINT) - (cleanup-end - cleanup-start)
# and, of it, the way in (SIGINT to cleanup-start) and the way out
# (cleanup-end to exit). Writes medians, smallest and largest values as
# "<key> <ns>" lines to the results file (bench/run makes bench/RESULTS.md
# of them).
#
#   bench/stop_latency.sh [runs [results file]]
#       15 runs by default, 10 at least;
#       build/host-bench/bench/stop_latency.txt by default
#
# Not a test: ctest never runs it, and nothing here passes or fails on speed.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

runs=${1:-15}
results=${2:-$bench_build_dir/bench/stop_latency.txt}
if ! [[ $runs =~ ^[0-9]+$ ]] || [ "$runs" -lt 10 ]; then
  echo "usage: bench/stop_latency.sh [runs [results file]]   (runs >= 10)" >&2
  exit 2
fi

bench_build
work=$PWD/$bench_build_dir/bench/stop-latency
bench_install "$work" "$bench_build_dir/java/fixtures/scenario-stop-marker.jar"

samples=$work/samples.txt
: >"$samples"

# value <name>: the number of the output line "<name> <number>".
value() { sed -n "s/^$1 \([0-9]*\)\$/\1/p" "$work/out.txt"; }

# One run; appends "stop <latency> <way in> <way out> <cleanup>" in ns.
run() {
  HOME=$bench_home "$bench_build_dir/bin/stop_timer" main-waiting 300 "$install/bin/launchsvc" -d \
    >"$work/out.txt" 2>"$work/err.txt" || true
  local signal exit_at start end status
  signal=$(value stop-signal) exit_at=$(value stop-exit) status=$(value stop-status)
  start=$(value cleanup-start) end=$(value cleanup-end)
  if [ -z "$signal" ] || [ -z "$exit_at" ] || [ -z "$start" ] || [ -z "$end" ] || [ "$status" != 0 ]; then
    echo "bench: the stop run did not go as planned (exit status ${status:-none}); its output:" >&2
    cat "$work/out.txt" "$work/err.txt" >&2
    exit 1
  fi
  echo "stop $((exit_at - signal - (end - start))) $((start - signal)) $((exit_at - end)) $((end - start))" >>"$samples"
}

echo "stop latency: $runs runs, after 2 of warm-up"
run
run
: >"$samples"
for ((i = 1; i <= runs; ++i)); do run; done

mkdir -p "$(dirname "$results")"
{
  echo "stop.runs $runs"
  column=2
  for measure in latency in out cleanup; do
    echo "stop.$measure $(median "$samples" stop $column)"
    echo "stop.$measure.least $(least "$samples" stop $column)"
    echo "stop.$measure.most $(most "$samples" stop $column)"
    column=$((column + 1))
  done
} >"$results"
cat "$results"
