#!/usr/bin/env bash
# Start-up cost of launchsvc's console run against the java launcher, both
# running the same class: a ServiceShell whose main prints
# "main-running <ns since the epoch>" and returns (java/fixtures/scenarios/
# start-marker). For each run it takes
#   - the time from the start of the process to main running (the marker),
#   - the whole process's time, start to exit,
#   - the peak resident set size (/usr/bin/time's %M),
# runs both programs interleaved (the order swapped every round, after two
# rounds of warm-up). Then as many runs again with bench/StartPhases.c
# preloaded, which split the time to main into phases: loading the program,
# its own work before it opens libjvm, opening libjvm, getting from there to
# JNI_CreateJavaVM, creating the JVM, and from there to main. Writes the
# medians (and of the first runs the smallest and largest values) as
# "<key> <value>" lines to the results file (bench/run makes
# bench/RESULTS.md of them), times in ns, sizes in KiB.
#
#   bench/console_start.sh [runs [results file]]
#       15 runs of each by default, 10 at least;
#       build/host-bench/bench/console_start.txt by default
#
# launchsvc is the host-bench build (Release). Not a test: ctest never runs
# it, and nothing here passes or fails on speed.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

runs=${1:-15}
results=${2:-$bench_build_dir/bench/console_start.txt}
if ! [[ $runs =~ ^[0-9]+$ ]] || [ "$runs" -lt 10 ]; then
  echo "usage: bench/console_start.sh [runs [results file]]   (runs >= 10)" >&2
  exit 2
fi

bench_build
work=$PWD/$bench_build_dir/bench/console-start
bench_install "$work" "$bench_build_dir/java/fixtures/scenario-start-marker.jar"

launchsvc_command=("$install/bin/launchsvc" -d)
java_command=("$java" -cp "$class_path" com.talvik.service.ServiceShell "$properties")

samples=$work/samples.txt
: >"$samples"

# run <label>: one run of that program; appends
# "<label> <ns to main> <ns in all> <peak RSS KiB>" to the samples.
run() {
  local label=$1 command
  if [ "$label" = launchsvc ]; then command=("${launchsvc_command[@]}"); else command=("${java_command[@]}"); fi
  local start end marker
  start=$(date +%s%N)
  HOME=$bench_home /usr/bin/time -f '%M' -o "$work/time.txt" "${command[@]}" >"$work/out.txt" 2>"$work/err.txt"
  end=$(date +%s%N)
  marker=$(sed -n 's/^main-running \([0-9]*\)$/\1/p' "$work/out.txt")
  if [ -z "$marker" ]; then
    echo "bench: $label printed no marker; its output:" >&2
    cat "$work/out.txt" "$work/err.txt" >&2
    exit 1
  fi
  echo "$label $((marker - start)) $((end - start)) $(tail -n 1 "$work/time.txt")" >>"$samples"
}

echo "console start: $runs runs of each, interleaved, after 2 rounds of warm-up"
for _ in 1 2; do
  run launchsvc
  run java
done
: >"$samples"
for ((i = 1; i <= runs; ++i)); do
  if ((i % 2)); then
    run launchsvc
    run java
  else
    run java
    run launchsvc
  fi
done

# phase_run <label>: one run with the phase stamps; appends "<label> <ns of
# each phase>" to the phase samples, in the order of phase_names.
phase_names=(load before-jvm jvm-open to-create create to-main)
phases=$work/phases.txt
phase_samples=$work/phase-samples.txt
phase_run() {
  local label=$1 command
  if [ "$label" = launchsvc ]; then command=("${launchsvc_command[@]}"); else command=("${java_command[@]}"); fi
  rm -f "$phases"
  local start main event at
  start=$(date +%s%N)
  HOME=$bench_home BENCH_PHASES_FILE=$phases LD_PRELOAD=$PWD/$bench_build_dir/bin/libstart_phases.so \
    "${command[@]}" >"$work/out.txt" 2>"$work/err.txt"
  main=$(sed -n 's/^main-running \([0-9]*\)$/\1/p' "$work/out.txt")
  local -A stamp=()
  while read -r event at; do stamp[$event]=$at; done <"$phases"
  if [ -z "$main" ] || [ ${#stamp[@]} -ne 5 ]; then
    echo "bench: $label's phase run left no whole record; its output:" >&2
    cat "$work/out.txt" "$work/err.txt" "$phases" >&2
    exit 1
  fi
  echo "$label $((stamp[loaded] - start)) $((stamp[jvm-open-start] - stamp[loaded]))" \
    "$((stamp[jvm-open-end] - stamp[jvm-open-start])) $((stamp[create-start] - stamp[jvm-open-end]))" \
    "$((stamp[create-end] - stamp[create-start])) $((main - stamp[create-end]))" >>"$phase_samples"
}

echo "console start: $runs runs of each again, with the phase stamps"
: >"$phase_samples"
for ((i = 1; i <= runs; ++i)); do
  if ((i % 2)); then
    phase_run launchsvc
    phase_run java
  else
    phase_run java
    phase_run launchsvc
  fi
done

mkdir -p "$(dirname "$results")"
{
  echo "console.runs $runs"
  column=2
  for measure in main all rss; do
    for label in launchsvc java; do
      echo "console.$measure.$label $(median "$samples" $label $column)"
      echo "console.$measure.$label.least $(least "$samples" $label $column)"
      echo "console.$measure.$label.most $(most "$samples" $label $column)"
    done
    column=$((column + 1))
  done
  column=2
  for phase in "${phase_names[@]}"; do
    for label in launchsvc java; do
      echo "console.phase.$phase.$label $(median "$phase_samples" $label $column)"
    done
    column=$((column + 1))
  done
} >"$results"
cat "$results"
