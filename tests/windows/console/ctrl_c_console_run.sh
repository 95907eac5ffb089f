#!/usr/bin/env bash
# Ctrl-C in a console run of launchsvc under Wine, driven from the Linux
# side: Wine turns SIGINT to the program's process into CTRL_C_EVENT on a
# new thread, which a Windows test program cannot send to another process.
#
#   ctrl_c_console_run.sh --wine-run SCRIPT --prefix DIR --launchsvc EXE
#                         --double JVM_DLL --work DIR --case CASE
#
# Lays out an installation below the work folder with the JVM double as
# its private runtime, starts `launchsvc.exe -d`, waits until the double's
# main runs, presses Ctrl-C as often as the case says (each press once the
# previous one has reached the double), and checks the output, the record
# and the exit code. Every wait has a limit (together below the test's
# timeout); leftovers are killed by PID.
#
# Cases:
#   once        waits-for-cleanup, one press
#   twice       wait-for-two-cleanups, two presses
#   no-cleanup  a main class without cleanup(), one press: it says so and
#               goes on to the system's default handling, which ends the
#               process while main still waits
set -uo pipefail

while [ $# -gt 0 ]; do
  case "$1" in
    --wine-run) wine_run=$2 ;;
    --prefix) prefix=$2 ;;
    --launchsvc) launchsvc=$2 ;;
    --double) double=$2 ;;
    --work) work=$2 ;;
    --case) case_name=$2 ;;
    *) echo "ctrl_c_console_run: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done

wait_ms=20000
case "$case_name" in
  once) scenario=waits-for-cleanup presses=1 ;;
  twice) scenario=wait-for-two-cleanups presses=2 ;;
  no-cleanup) scenario=no-cleanup-method presses=1 wait_ms=3000 ;;
  *) echo "ctrl_c_console_run: unknown case $case_name" >&2; exit 2 ;;
esac

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work"
root=$(mktemp -d "$work/ctrl-c-$case_name.XXXXXX")
record=$root/double-record.txt
started=""
program=""

finish() {
  local pid
  for pid in $program $started; do
    kill -KILL "$pid" 2>/dev/null
  done
  if [ "$failures" -ne 0 ]; then
    echo "--- standard output"; cat -A "$root/stdout" 2>/dev/null
    echo "--- standard error"; cat "$root/stderr" 2>/dev/null
    echo "--- record"; cat "$record" 2>/dev/null
  fi
  rm -rf "$root"
}
trap finish EXIT

# Until the command succeeds, for at most $1 seconds.
wait_for() {
  local limit=$1 deadline
  shift
  deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

record_count() { grep -c -x -- "$1" "$record" 2>/dev/null || true; }
main_running() { grep -q '^main args=' "$record" 2>/dev/null; }
cleanups_reached() { [ "$(record_count cleanup)" -ge "$1" ]; }
ended() { ! kill -0 "$started" 2>/dev/null; }
main_running_or_ended() { main_running || ended; }

# The Linux process of the program: named after the executable, started
# from this installation.
find_program() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x launchsvc.exe); do
    if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF "$root/bin/launchsvc.exe"; then
      program=$pid
      return 0
    fi
  done
  return 1
}

mkdir -p "$root/bin" "$root/config" "$root/jars" "$root/privatejre/bin/server"
cp "$launchsvc" "$root/bin/launchsvc.exe"
cp "$double" "$root/privatejre/bin/server/jvm.dll"
echo "# written by the Ctrl-C test" >"$root/config/TalvikViewerLaunchService.properties"
windows_record=$("$wine_run" --prefix "$prefix" winepath -w "$record" 2>/dev/null | tr -d '\r')
[ -n "$windows_record" ] || { fail "winepath gave no Windows path for $record"; exit 1; }

JVM_DOUBLE_SCENARIO=$scenario JVM_DOUBLE_RECORD=$windows_record JVM_DOUBLE_WAIT_MS=$wait_ms \
  "$wine_run" --prefix "$prefix" "$root/bin/launchsvc.exe" -d \
  </dev/null >"$root/stdout" 2>"$root/stderr" &
started=$!

wait_for 30 main_running_or_ended || { fail "main did not start within 30 s"; exit 1; }
main_running || { fail "launchsvc ended before main ran"; exit 1; }
wait_for 10 find_program || { fail "no launchsvc.exe process of $root"; exit 1; }
for press in $(seq "$presses"); do
  kill -INT "$program"
  if [ "$scenario" != no-cleanup-method ]; then
    wait_for 20 cleanups_reached "$press" || { fail "press $press reached no cleanup()"; exit 1; }
  fi
done
wait_for 20 ended || { fail "launchsvc did not end within 20 s of the last press"; exit 1; }
wait "$started"
exit_code=$?

if [ "$scenario" = no-cleanup-method ]; then
  # Wine's default handling of Ctrl-C ends the process with 0, newer Wine
  # with STATUS_CONTROL_C_EXIT (0xC000013A), whose low byte Linux shows.
  [ "$exit_code" -eq 0 ] || [ "$exit_code" -eq $((0xC000013A & 0xFF)) ] ||
    fail "exit code $exit_code, expected that of the default handling of Ctrl-C"
else
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code, expected 0"
fi

banner=$'ORBENT started. Type Ctrl-C to exit, Ctrl-Break to display process info.\r\n\r\n'
initiated=$'ORBENT Shutdown initiated. Please wait for all processes to terminate.\r\n'
closing=$'ORBENT Shutdown complete.\r\n'
output=$(cat "$root/stdout"; printf x)
output=${output%x}
grep -q '^fault' "$record" && fail "the JVM double aborted"
grep -q '^warning' "$record" && fail "the JVM double warned of JNI misuse"

passed_on=$'ORBENT The Java application has no cleanup() method. Ctrl-C is passed on to end the process.\r\n'
if [ "$scenario" = no-cleanup-method ]; then
  [ "$output" = "$banner$initiated$passed_on" ] ||
    fail "standard output is not the banner, the shutdown line and the line that the press goes on"
  [ "$(record_count cleanup)" -eq 0 ] || fail "cleanup() ran, but the class has none"
  [ "$(record_count 'GetStaticMethodID com/talvik/service/ServiceShell cleanup ()V -> null')" \
    -eq 1 ] || fail "cleanup() was not looked up once"
  grep -q '^main waited out' "$record" && fail "main waited out: the press did not end the process"
else
  expected=$banner
  for _ in $(seq "$presses"); do expected+=$initiated; done
  expected+=$closing
  [ "$output" = "$expected" ] || fail "standard output is not the banner, $presses shutdown line(s) and the closing line"
  [ -s "$root/stderr" ] && fail "standard error is not empty"
  [ "$(record_count cleanup)" -eq "$presses" ] || fail "cleanup() ran $(record_count cleanup) times, expected $presses"
  [ "$(record_count 'main returns')" -eq 1 ] || fail "main did not return after its cleanups"
  sed -n '/^main returns$/,$p' "$record" | grep -qx cleanup && fail "cleanup() ran after main returned"
fi
attaches=$(grep -c '^AttachCurrentThread ' "$record")
detaches=$(record_count DetachCurrentThread)
# The application thread of a process ended under it never detaches.
undetached=0
[ "$scenario" = no-cleanup-method ] && undetached=1
[ "$attaches" -eq $((detaches + undetached)) ] ||
  fail "$attaches attaches but $detaches detaches, expected $undetached still attached"

[ "$failures" -eq 0 ] && echo "PASS: Ctrl-C $case_name"
exit $((failures != 0))
