#!/usr/bin/env bash
# Start-up cost of launchsvc's console run against the java launcher, both
# running the same class: a ServiceShell whose main prints
# "main-running <ns since the epoch>" and returns (java/fixtures/scenarios/
# start-marker). For each run it takes
#   - the time from the start of the process to main running (the marker),
#   - the whole process's time, start to exit,
#   - the peak resident set size (/usr/bin/time's %M),
# runs both programs interleaved (the order swapped every round, after two
# rounds of warm-up), and writes the medians and their ratios to
# bench/RESULTS.md.
#
#   bench/console_start.sh [runs]      # 15 runs of each by default, 10 at least
#
# Not a test: ctest never runs it, and nothing here passes or fails on speed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
if ! [[ $runs =~ ^[0-9]+$ ]] || [ "$runs" -lt 10 ]; then
  echo "usage: bench/console_start.sh [runs]   (runs >= 10)" >&2
  exit 2
fi

if [ ! -x /usr/bin/time ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends time
fi

scripts/bootstrap
cmake --preset host >/dev/null
cmake --build --preset host -j"$(nproc)" --target launchsvc scenario_start_marker >/dev/null
jdk=$(sed -n 's/^JDK_HOME:PATH=//p' build/host/CMakeCache.txt)
java=$jdk/bin/java

# An installation of its own, laid out as scripts/demo does it.
work=$PWD/build/bench
install=$work/install
rm -rf "$work"
mkdir -p "$install/bin" "$install/config" "$install/jars" "$work/home"
cp build/host/bin/launchsvc build/host/bin/libwinstandin.so "$install/bin/"
cp build/host/java/fixtures/scenario-start-marker.jar "$install/jars/vorda-common.jar"
ln -s "$jdk" "$install/privatejre"
properties=$install/config/TalvikViewerLaunchService.properties
touch "$properties"
# The class path launchsvc gives its JVM, for the launcher too.
class_path=$install/jars/vorda-common.jar:$install/jars/log4j-1.2.17.jar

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
  HOME=$work/home /usr/bin/time -f '%M' -o "$work/time.txt" "${command[@]}" >"$work/out.txt" 2>"$work/err.txt"
  end=$(date +%s%N)
  marker=$(sed -n 's/^main-running \([0-9]*\)$/\1/p' "$work/out.txt")
  if [ -z "$marker" ]; then
    echo "bench: $label printed no marker; its output:" >&2
    cat "$work/out.txt" "$work/err.txt" >&2
    exit 1
  fi
  echo "$label $((marker - start)) $((end - start)) $(tail -n 1 "$work/time.txt")" >>"$samples"
}

echo "bench: $runs runs of each, interleaved, after 2 rounds of warm-up"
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

# median <label> <column>: the median of a column of that program's samples.
median() {
  awk -v label="$1" -v column="$2" '$1 == label { print $column }' "$samples" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# range <label> <column>: "min to max" of a column of that program's samples.
range() {
  awk -v label="$1" -v column="$2" '$1 == label { print $column }' "$samples" | sort -n |
    awk -v scale="$3" 'NR == 1 { min = $1 } { max = $1 } END { printf "%.1f to %.1f", min / scale, max / scale }'
}
ms() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }
mib() { awk -v kib="$1" 'BEGIN { printf "%.1f", kib / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

l_main=$(median launchsvc 2) j_main=$(median java 2)
l_all=$(median launchsvc 3) j_all=$(median java 3)
l_rss=$(median launchsvc 4) j_rss=$(median java 4)

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
jdk_version=$("$java" -version 2>&1 | head -n 1)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' build/host/CMakeCache.txt)

cat >bench/RESULTS.md <<RESULTS
# Console start-up: launchsvc -d against the java launcher

Written by \`bench/console_start.sh\`; to measure again:

    bench/console_start.sh $runs

Both programs run the same class, a ServiceShell whose main prints a time
stamp and returns at once, from the same jar and JDK: \`launchsvc -d\` in an
installation laid out as scripts/demo does it (privatejre linked to the
JDK), against \`java -cp <the same two jars> com.talvik.service.ServiceShell
<properties>\`. $runs runs of each, interleaved, order swapped every round,
after two rounds of warm-up. Medians; a ratio is launchsvc / java.

| measure | launchsvc -d | java | ratio |
|---|---:|---:|---:|
| start to main running | $(ms "$l_main") ms | $(ms "$j_main") ms | $(ratio "$l_main" "$j_main") |
| whole process, start to exit | $(ms "$l_all") ms | $(ms "$j_all") ms | $(ratio "$l_all" "$j_all") |
| peak resident set | $(mib "$l_rss") MiB | $(mib "$j_rss") MiB | $(ratio "$l_rss" "$j_rss") |

The spread of the same runs, smallest to largest:

| measure | launchsvc -d | java |
|---|---:|---:|
| start to main running | $(range launchsvc 2 1e6) ms | $(range java 2 1e6) ms |
| whole process, start to exit | $(range launchsvc 3 1e6) ms | $(range java 3 1e6) ms |
| peak resident set | $(range launchsvc 4 1024) MiB | $(range java 4 1024) MiB |

Machine: $(nproc) CPUs ($cpu), $(uname -sr); JVM: $jdk_version.
Build: the host preset, CMAKE_BUILD_TYPE ${build_type:-none} (launchsvc and the
stand-in; the JVM is the JDK's own).
RESULTS

cat bench/RESULTS.md
