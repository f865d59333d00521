#!/bin/sh
# Runs tools/fuzz/run-all.sh on a build folder of stand-in fuzz targets and
# checks what it did:
#   every target writes its seeds   -> each runs with its options and corpus,
#                                      status 0, one "ok" line each
#   the second target's seeds fail  -> status 1, the failure named, and no
#                                      target has started fuzzing
#   a target reports a finding      -> status 1, the target named
# Usage: fuzz-run-all-test.sh SOURCE_DIR WORK_DIR
set -u
source_dir=$1 work=$2
fail() {
  echo "fuzz-run-all-test: $*" >&2
  exit 1
}

# A stand-in: with QM_FUZZ_WRITE_SEEDS it writes a seed and its options
# (or fails when told to); otherwise it notes its arguments in started,
# prints libFuzzer's count line and exits with the status it was given.
make_target() { # folder name seeds_status fuzz_status
  cat > "$1/fuzz/$2" << EOF
#!/bin/sh
if [ -n "\${QM_FUZZ_WRITE_SEEDS:-}" ]; then
  [ $3 -eq 0 ] || { echo "seed failure of $2"; exit $3; }
  mkdir -p "\$QM_FUZZ_WRITE_SEEDS" && echo seed > "\$QM_FUZZ_WRITE_SEEDS/seed"
  echo "-max_len=64" > "\$QM_FUZZ_WRITE_SEEDS.options"
  exit 0
fi
echo "\$*" >> "$1/started"
echo "stat::number_of_executed_units: 42"
exit $4
EOF
  chmod +x "$1/fuzz/$2"
}

run_case() { # name status stderr_regex ("": none), then per target: name seeds_status fuzz_status
  name=$1 expected_status=$2 expected_err=$3
  shift 3
  dir=$work/$name
  rm -rf "$dir" && mkdir -p "$dir/fuzz"
  : > "$dir/started"
  while [ $# -gt 0 ]; do
    make_target "$dir" "$1" "$2" "$3"
    shift 3
  done
  bash "$source_dir/tools/fuzz/run-all.sh" "$dir" 1 > "$dir/out" 2> "$dir/err"
  status=$?
  [ "$status" -eq "$expected_status" ] ||
    fail "$name: status $status, expected $expected_status: $(cat "$dir/out" "$dir/err")"
  if [ -z "$expected_err" ]; then
    [ -s "$dir/err" ] && fail "$name: standard error: $(cat "$dir/err")"
  else
    grep -Eq "$expected_err" "$dir/err" || fail "$name: standard error does not match '$expected_err': $(cat "$dir/err")"
  fi
}

run_case all-ok 0 '' fuzz_a 0 0 fuzz_b 0 0
grep -q "fuzz_a: ok (42 inputs)" "$work/all-ok/out" || fail "all-ok: $(cat "$work/all-ok/out")"
grep -q "fuzz_b: ok (42 inputs)" "$work/all-ok/out" || fail "all-ok: $(cat "$work/all-ok/out")"
[ "$(wc -l < "$work/all-ok/started")" -eq 2 ] || fail "all-ok: started $(cat "$work/all-ok/started")"
grep -q -- "-max_total_time=1 .*-max_len=64 .*$work/all-ok/corpus/fuzz_a" "$work/all-ok/started" ||
  fail "all-ok: arguments $(cat "$work/all-ok/started")"

run_case seeds-fail 1 'fuzz_b: writing its seeds failed \(status 3\)' fuzz_a 0 0 fuzz_b 3 0 fuzz_c 0 0
grep -q "seed failure of fuzz_b" "$work/seeds-fail/err" || fail "seeds-fail: the target's output is not shown"
[ -s "$work/seeds-fail/started" ] && fail "seeds-fail: targets started fuzzing: $(cat "$work/seeds-fail/started")"

run_case finding 1 'fuzz target fuzz_b failed: see .*/findings/fuzz_b/' fuzz_a 0 0 fuzz_b 0 1
exit 0
