#!/usr/bin/env bash
# Start-up cost of launchsvc's console run against the java launcher, both
# running the same class: a ServiceShell whose main prints
# "main-running <ns since the epoch>" and returns (java/fixtures/scenarios/
# start-marker). For each run it takes
#   - the time from the start of the process to main running (the marker),
#   - the whole process's time, start to exit,
#   - the peak resident set size (/usr/bin/time's %M).
# Each round runs launchsvc, java and, for reference, bench/BareHost.c in
# both its forms (main on an attached thread of its own, as launchsvc runs
# it; main on the thread that created the JVM, as java runs it), one after
# the other, the order turned by one every round, after two rounds of
# warm-up. Then as many rounds of launchsvc and java with
# bench/StartPhases.c preloaded, which split the time to main into phases:
# loading the program, its own work before it opens libjvm, opening libjvm,
# getting from there to JNI_CreateJavaVM, creating the JVM, and from there
# to main. Writes "<key> <value>" lines to the results file (bench/run
# makes bench/RESULTS.md of them), times in ns, sizes in KiB:
#   - medians, and of the first rounds the smallest and largest values;
#   - paired figures, from the runs of one round, which share the machine's
#     load of the moment: the median of launchsvc's (or a bare host's) time
#     to main over java's in the same round, with the quartiles of those
#     ratios (console.main.<label>.paired, .paired.low, .paired.high), and
#     for each phase the median of launchsvc's time less java's in the same
#     round (console.phase.<phase>.paired).
#
#   bench/console_start.sh [runs [results file]]
#       15 rounds by default, 10 at least;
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
bare_host=$bench_build_dir/bin/bare_host
jvm_library=$install/privatejre/lib/server/libjvm.so
bare_attached_command=("$bare_host" attached "$jvm_library" "$class_path" com/talvik/service/ServiceShell "$properties")
bare_same_command=("$bare_host" same "$jvm_library" "$class_path" com/talvik/service/ServiceShell "$properties")

# command_of <label>: sets command to that program's command line.
command_of() {
  case "$1" in
    launchsvc) command=("${launchsvc_command[@]}") ;;
    java) command=("${java_command[@]}") ;;
    bare-attached) command=("${bare_attached_command[@]}") ;;
    bare-same) command=("${bare_same_command[@]}") ;;
  esac
}

samples=$work/samples.txt
: >"$samples"

# run <label> <round>: one run of that program; appends
# "<label> <ns to main> <ns in all> <peak RSS KiB> <round>" to the samples.
run() {
  local label=$1 round=$2 command
  command_of "$label"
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
  echo "$label $((marker - start)) $((end - start)) $(tail -n 1 "$work/time.txt") $round" >>"$samples"
}

# in_turn <round> <function> <label>...: calls the function for each label,
# starting with a different one every round.
in_turn() {
  local round=$1 function=$2
  shift 2
  local labels=("$@") count=$# k
  for ((k = 0; k < count; ++k)); do
    "$function" "${labels[$(((round + k) % count))]}" "$round"
  done
}

labels=(launchsvc java bare-attached bare-same)
echo "console start: $runs rounds of ${labels[*]}, after 2 rounds of warm-up"
for round in 1 2; do in_turn "$round" run "${labels[@]}"; done
: >"$samples"
for ((i = 1; i <= runs; ++i)); do in_turn "$i" run "${labels[@]}"; done

# phase_run <label> <round>: one run with the phase stamps; appends
# "<label> <ns of each phase> <round>" to the phase samples, the phases in
# the order of phase_names.
phase_names=(load before-jvm jvm-open to-create create to-main)
phases=$work/phases.txt
phase_samples=$work/phase-samples.txt
phase_run() {
  local label=$1 round=$2 command
  command_of "$label"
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
    "$((stamp[create-end] - stamp[create-start])) $((main - stamp[create-end])) $round" >>"$phase_samples"
}

echo "console start: $runs rounds of launchsvc and java again, with the phase stamps"
: >"$phase_samples"
for ((i = 1; i <= runs; ++i)); do in_turn "$i" phase_run launchsvc java; done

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
  for label in launchsvc bare-attached bare-same; do
    [ "$label" = launchsvc ] || echo "console.main.$label $(median "$samples" "$label" 2)"
    read -r paired low high < <(paired_ratio "$samples" "$label" java 2 5)
    echo "console.main.$label.paired $paired"
    echo "console.main.$label.paired.low $low"
    echo "console.main.$label.paired.high $high"
  done
  column=2
  for phase in "${phase_names[@]}"; do
    for label in launchsvc java; do
      echo "console.phase.$phase.$label $(median "$phase_samples" $label $column)"
    done
    echo "console.phase.$phase.paired $(paired_difference "$phase_samples" launchsvc java $column 8)"
    column=$((column + 1))
  done
} >"$results"
cat "$results"
