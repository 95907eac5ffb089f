# What the release tests share; sourced, not run.
#
# read_options SCRIPT "NAME[:VARIABLE] ..." ARGS...: reads "--NAME value"
# pairs into shell variables, NAME with its dashes as underscores unless a
# VARIABLE is given (build-tree -> build_tree, case:case_name -> case_name).
# An option not listed, or one without its value, ends the script with 2.
read_options() {
  local script=$1 known=$2 option entry variable
  shift 2
  while [ $# -gt 0 ]; do
    option=${1#--}
    variable=
    for entry in $known; do
      if [ "${entry%%:*}" = "$option" ] && [ "--$option" = "$1" ]; then
        variable=${entry#*:}
        [ "$variable" = "$entry" ] && variable=${option//-/_}
      fi
    done
    if [ -z "$variable" ] || [ $# -lt 2 ]; then
      echo "$script: unknown argument $1" >&2
      exit 2
    fi
    printf -v "$variable" '%s' "$2"
    shift 2
  done
}

# fail TEXT: one failure of the test, said on standard error and counted
# in $failures.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
