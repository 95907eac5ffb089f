# What the whole-process benchmarks share; sourced by bench/console_start.sh
# and bench/stop_latency.sh from the top of the source tree.
#
# bench_build: installs what is missing (Google Benchmark, GNU time), then
# configures and builds the preset host-bench (Release) into build/host-bench.
# bench_install <folder> <scenario jar>: an installation of its own below
# the folder, laid out as scripts/demo does it, with the jar as its
# vorda-common.jar and privatejre linked to the build's JDK; sets install,
# properties, class_path and bench_home (a fresh HOME for the runs).

bench_build_dir=build/host-bench

bench_build() {
  scripts/bootstrap libbenchmark-dev time
  cmake --preset host-bench >/dev/null
  cmake --build --preset host-bench -j"$(nproc)" >/dev/null
  jdk=$(sed -n 's/^JDK_HOME:PATH=//p' "$bench_build_dir/CMakeCache.txt")
  java=$jdk/bin/java
}

bench_install() {
  local folder=$1 jar=$2
  install=$folder/install
  bench_home=$folder/home
  rm -rf "$folder"
  mkdir -p "$install/bin" "$install/config" "$install/jars" "$bench_home"
  cp "$bench_build_dir/bin/launchsvc" "$bench_build_dir/bin/libwinstandin.so" "$install/bin/"
  cp "$jar" "$install/jars/vorda-common.jar"
  ln -s "$jdk" "$install/privatejre"
  properties=$install/config/TalvikViewerLaunchService.properties
  touch "$properties"
  # The class path launchsvc gives its JVM, for the java launcher too.
  class_path=$install/jars/vorda-common.jar:$install/jars/log4j-1.2.17.jar
}

# median <file> <label> <column>: the median of a column of that label's
# samples ("<label> <value>..." lines).
median() {
  awk -v label="$2" -v column="$3" '$1 == label { print $column }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.0f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# least <file> <label> <column>, most <file> <label> <column>
least() { awk -v label="$2" -v column="$3" '$1 == label { print $column }' "$1" | sort -n | head -n 1; }
most() { awk -v label="$2" -v column="$3" '$1 == label { print $column }' "$1" | sort -n | tail -n 1; }

# paired_ratio <file> <label> <base label> <column> <round column>: of the
# rounds both labels ran in, the median of the label's value over the base
# label's, and the lower and upper quartile of those ratios ("<median>
# <low> <high>", four decimals).
paired_ratio() {
  awk -v label="$2" -v base="$3" -v column="$4" -v round="$5" '
    $1 == label { a[$round] = $column }
    $1 == base { b[$round] = $column }
    END { for (r in a) if ((r in b) && b[r] > 0) printf "%.6f\n", a[r] / b[r] }
  ' "$1" | sort -n | awk '{ v[NR] = $1 }
    function at(p,   i) { i = 1 + (NR - 1) * p; return v[int(i)] + (i - int(i)) * (v[int(i) + 1] - v[int(i)]) }
    END { printf "%.4f %.4f %.4f\n", at(0.5), at(0.25), at(0.75) }'
}
# paired_difference <file> <label> <base label> <column> <round column>:
# the median, over the rounds both labels ran in, of the label's value less
# the base label's.
paired_difference() {
  awk -v label="$2" -v base="$3" -v column="$4" -v round="$5" '
    $1 == label { a[$round] = $column }
    $1 == base { b[$round] = $column }
    END { for (r in a) if (r in b) print a[r] - b[r] }
  ' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.0f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
