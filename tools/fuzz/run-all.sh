#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build at once, each for a bounded time,
# from the seeds it writes itself; fails when any target finds a crash, a
# hang or a sanitizer report (the finding and the target's log are kept in
# BUILD_DIR/findings/TARGET/).
# Usage: tools/fuzz/run-all.sh BUILD_DIR [SECONDS]   (SECONDS per target, default 60)
set -euo pipefail
# Absolute paths: a target may change its working folder (useSampleGameFolder).
build=$(cd "${1:?usage: run-all.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
corpus="$build/corpus"
findings="$build/findings"

targets=()
for binary in "$build"/fuzz/fuzz_*; do
  [ -x "$binary" ] && targets+=("$(basename "$binary")")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz" >&2
  exit 1
fi

# Every target's seeds first: a target that fails there stops the run before
# any fuzzing has started, so none is left running without its report.
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t" "$findings/$t"
  # Writing the seeds is quick; a target that hangs there fails the run.
  QM_FUZZ_WRITE_SEEDS="$corpus/$t" timeout 300 "$build/fuzz/$t" >"$findings/$t/seeds.log" 2>&1 || {
    echo "$t: writing its seeds failed (status $?); see $findings/$t/seeds.log" >&2
    tail -n 20 "$findings/$t/seeds.log" >&2
    exit 1
  }
done

pids=()
for t in "${targets[@]}"; do
  options=()
  if [ -f "$corpus/$t.options" ]; then
    read -r -a options <"$corpus/$t.options"
  fi
  # stderr of the target (its debug lines) is closed; libFuzzer and the
  # sanitizers keep their own reports, in the target's log.
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${options[@]}" \
      -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$findings/$t/" "$corpus/$t" \
      >"$findings/$t/log" 2>&1 &
  pids+=($!)
done
echo "== ${#targets[@]} fuzz targets, ${seconds}s each, at once: ${targets[*]}"

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    # -a: a log holds the bytes of the inputs it reports.
    runs=$(grep -a -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$findings/$t/log" | grep -o '[0-9]*$' || true)
    echo "   $t: ok (${runs:-?} inputs)"
  else
    echo "fuzz target $t failed: see $findings/$t/" >&2
    tail -n 40 "$findings/$t/log" >&2
    status=1
  fi
done
exit $status
