#!/usr/bin/env bash
# The release check (check\check-release.cmd of the release package) under
# Wine's cmd.exe and sc.exe, with the JVM double as the Java runtime it is
# given: makes the package with cpack, unpacks it into a folder whose name
# holds blanks, and runs the check from there.
#
#   check_release_under_wine.sh --wine-run SCRIPT --prefix DIR --cmake CMAKE
#       --cpack CPACK --config CPackConfig.cmake --version X.Y.Z
#       --double JVM_DLL --without-create JVM_DLL --work DIR --case CASE
#
# Cases:
#   passes     the double's waits-for-cleanup: every step passes or says
#              why Wine cannot do it; the double's record shows the console
#              run and the service run, cleanup() called by the stop
#   fails      a jvm.dll without JNI_CreateJavaVM: -d and sc start fail, the
#              check exits with 1 and still removes the service
#   installed  the service is registered already: the check refuses to
#              begin (exit code 2) and leaves that registration alone
# Every case ends with no service TalvikViewerLaunchServiceJ registered and
# without the check's temporary installation.
set -uo pipefail

. "$(dirname "$0")/test_common.sh"
read_options check_release_under_wine "wine-run prefix cmake cpack config version double without-create work case:case_name" "$@"

service=TalvikViewerLaunchServiceJ

mkdir -p "$work"
root=$(mktemp -d "$work/check-release-$case_name.XXXXXX")
finish() {
  # A registration left behind goes, whatever the case found.
  if in_wine sc query "$service" >/dev/null 2>&1; then
    in_wine sc stop "$service" >/dev/null 2>&1
    sleep 2
    in_wine sc delete "$service" >/dev/null 2>&1
  fi
  if [ "$failures" -ne 0 ]; then
    echo "--- output of check-release.cmd"; cat "$root/output" 2>/dev/null
    echo "--- record of the JVM double"; cat "$root/record.txt" 2>/dev/null
  fi
  rm -rf "$root"
}
trap finish EXIT

in_wine() { "$wine_run" --prefix "$prefix" "$@" </dev/null; }
windows_path() { in_wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# The release package, unpacked. No certificate, whatever the build tree
# configures (an empty variable takes precedence): the check needs none.
export LAUNCHSVC_SIGN_PKCS12=
"$cpack" --config "$config" -B "$root/package" >"$root/cpack.log" 2>&1 ||
  { cat "$root/cpack.log"; fail "cpack failed"; exit 1; }
release="$root/unpacked release"
mkdir -p "$release"
(cd "$release" && "$cmake" -E tar xf "$root/package/launchsvc-$version-win64.zip") ||
  { fail "the release package does not unpack"; exit 1; }
[ -f "$release/check/check-release.cmd" ] || { fail "the package holds no check/check-release.cmd"; exit 1; }

# The Java runtime: a folder holding bin\server\jvm.dll, here the double
# (or a jvm.dll that is none), scripted by jvm_double.scenario beside it,
# since the service does not inherit this environment.
runtime="$root/java runtime"
mkdir -p "$runtime/bin/server"
record="$root/record.txt"
windows_record=$(windows_path "$record")
[ -n "$windows_record" ] || { fail "winepath gave no Windows path for $record"; exit 1; }
if [ "$case_name" = fails ]; then
  cp "$without_create" "$runtime/bin/server/jvm.dll"
else
  cp "$double" "$runtime/bin/server/jvm.dll"
fi
printf 'JVM_DOUBLE_SCENARIO=waits-for-cleanup\r\nJVM_DOUBLE_RECORD=%s\r\n' "$windows_record" \
  >"$runtime/bin/server/jvm_double.scenario"

if [ "$case_name" = installed ]; then
  in_wine sc create "$service" binPath= 'C:\windows\system32\notepad.exe' >/dev/null 2>&1 ||
    { fail "sc create of the service the check must leave alone failed"; exit 1; }
fi

# The console run (-d) inherits this environment: its main waits 4 s for a
# cleanup() that nothing in Wine's console can send, then returns.
# Started from its folder by its bare name: cmd /c takes a command line that
# opens with a quote and holds more of them for one quoted command.
started=$SECONDS
windows_runtime=$(windows_path "$runtime")
(cd "$release/check" &&
  JVM_DOUBLE_WAIT_MS=4000 in_wine cmd /c check-release.cmd "$windows_runtime") >"$root/output" 2>&1
exit_code=$?
echo "check-release.cmd ran $((SECONDS - started)) s, exit code $exit_code"
tr -d '\r' <"$root/output" >"$root/lines"

# The verdict lines of the steps, with the step's name ("PASS  -h").
steps=$(sed -n 's/^\(PASS\|FAIL\|SKIP\|NOTE\)  \([^:]*\):.*/\1  \2/p' "$root/lines")
case "$case_name" in
  passes)
    expected_steps="PASS  layout
PASS  -h
NOTE  -d
PASS  -d
PASS  -i
PASS  sc start
PASS  sc query
SKIP  sc control 128
PASS  sc stop
PASS  -r"
    expected_code=0
    expected_last="check-release: all 9 steps passed."
    ;;
  fails)
    expected_steps="PASS  layout
PASS  -h
NOTE  -d
FAIL  -d
PASS  -i
FAIL  sc start
PASS  -r"
    expected_code=1
    expected_last="check-release: 2 of 6 steps failed."
    ;;
  installed)
    expected_steps=""
    expected_code=2
    expected_last="The check installs and removes it: run it where the service is not installed."
    ;;
  *) fail "unknown case $case_name"; exit 1 ;;
esac
[ "$steps" = "$expected_steps" ] ||
  fail "the steps were
$steps
expected
$expected_steps"
[ "$exit_code" -eq "$expected_code" ] || fail "exit code $exit_code, expected $expected_code"
last=$(tail -n 1 "$root/lines")
[ "$last" = "$expected_last" ] || fail "the last line is \"$last\", expected \"$expected_last\""

# What the steps say Wine cannot do, in their own words.
if [ "$case_name" != installed ]; then
  grep -qxF "NOTE  -d: this console cannot send Ctrl-Break or Ctrl-C to the run (no PowerShell runs here); waiting up to 30 s for the run to end by itself" "$root/lines" ||
    fail "the -d step does not say that no Ctrl-Break or Ctrl-C can be sent"
fi
if [ "$case_name" = passes ]; then
  grep -qxF "SKIP  sc control 128: Wine's sc.exe has no control command, so no user control code can be sent; the service goes on RUNNING" "$root/lines" ||
    fail "the sc control step does not say that Wine's sc.exe cannot send it"
  # Two runs of the application: -d, whose main waited out its 4 s, and the
  # service, which the stop ended through one cleanup().
  [ "$(grep -c '^main args=1 ' "$record")" -eq 2 ] || fail "the double did not run main twice"
  grep -q '^main gave up waiting for cleanup after ' "$record" ||
    fail "the console run's main did not wait out its 4 s"
  [ "$(grep -cx 'main returns' "$record")" -eq 1 ] || fail "the service's main did not return once"
  [ "$(grep -cx cleanup "$record")" -eq 1 ] || fail "cleanup() ran $(grep -cx cleanup "$record") times, expected once"
  grep -q '^fault' "$record" && fail "the JVM double aborted"
fi

# The temporary installation is gone.
installation=$(sed -n 's/^PASS  layout: a temporary installation in //p' "$root/lines")
if [ -n "$installation" ]; then
  linux_installation=$(in_wine winepath -u "$installation" 2>/dev/null | tr -d '\r')
  [ -n "$linux_installation" ] && [ ! -e "$linux_installation" ] ||
    fail "the temporary installation $installation is still there"
elif [ "$case_name" != installed ]; then
  fail "no layout line names the temporary installation"
fi

# The registration: none after the check, but the one the check refused.
if [ "$case_name" = installed ]; then
  # Wine's sc.exe has no qc: the registration's program is read from the registry.
  in_wine reg query "HKLM\\System\\CurrentControlSet\\Services\\$service" /v ImagePath \
    >"$root/image-path" 2>&1 || fail "the check removed a registration it had not made"
  grep -qi 'notepad.exe' "$root/image-path" || fail "the check changed a registration it had not made"
else
  in_wine sc query "$service" >/dev/null 2>&1 && fail "the check left the service registered"
fi

[ "$failures" -eq 0 ] && echo "PASS: check-release.cmd, case $case_name"
exit $((failures != 0))
