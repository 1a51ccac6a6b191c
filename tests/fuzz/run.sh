#!/usr/bin/env bash
# Builds the fuzz targets and runs each for FUZZ_SECONDS (default 20) from a
# fresh corpus; exits non-zero when a target finds a crash, leaving the input
# as crash-* in the output folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-20}
bash "$root/tests/fuzz/build.sh" "$out"
shopt -s nullglob
targets=("$out"/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets built, nothing run"
  exit 0
fi
failed=0
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  echo "== $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$out/$name-" -print_final_stats=1 "$corpus" >"$out/$name.log" 2>&1; then
    echo "fuzz: $name FAILED (see $out/$name.log)"
    tail -30 "$out/$name.log"
    failed=1
  else
    grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$out/$name.log" || true
  fi
  rm -rf "$corpus"
done
exit $failed
