#!/usr/bin/env bash
# Runs every fuzz target for a short, bounded time from a generated seed
# corpus; fails on the first crash, hang or sanitizer report.
# Usage: tools/fuzz/run-all.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?usage: run-all.sh BUILD_DIR [SECONDS]}
seconds=${2:-20}
corpus="$build/corpus"
targets=(fuzz_decompress fuzz_archive fuzz_decode_file fuzz_nml fuzz_fmf)
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t" "$build/findings/$t"
done
"$build/fuzz_seeds" "$corpus"
status=0
for t in "${targets[@]}"; do
  # The decoder works through its input in 8 KiB windows: give it inputs
  # long enough to cross several.
  max_len=8192
  [ "$t" = fuzz_decompress ] && max_len=65536
  echo "== $t (${seconds}s)"
  # stderr of the target (its debug lines) is closed; libFuzzer and the
  # sanitizers keep their own reports.
  if ! "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=$max_len \
      -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" "$corpus/$t"; then
    echo "fuzz target $t failed: see $build/findings/$t/" >&2
    status=1
  fi
done
exit $status
