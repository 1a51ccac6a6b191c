#!/usr/bin/env bash
# Builds the fuzz targets and runs every one for FUZZ_SECONDS (default 15),
# FUZZ_JOBS at once (default: the processors, at most 8, since each sanitized
# target may take a few hundred megabytes), each from its seeds (fuzzseeds) in
# a fresh corpus; exits non-zero when a target finds a crash, leaving the
# input as $1/fuzz_NAME-crash-* and the run's output as $1/logs/fuzz_NAME.log.
# The mutation seed is FUZZ_SEED (default 1), so a run repeats what an earlier
# run on the same tree explored; FUZZ_SEED=0 draws a new seed each run, for
# longer searches by hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-15}
seed=${FUZZ_SEED:-1}
jobs=${FUZZ_JOBS:-$(nproc)}
[ -n "${FUZZ_JOBS:-}" ] || [ "$jobs" -le 8 ] || jobs=8
bash "$root/tests/fuzz/build.sh" "$out"
shopt -s nullglob
targets=()
for t in "$out"/bin/fuzz_*; do [ -x "$t" ] && targets+=("$t"); done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets built, nothing run"
  exit 0
fi
mkdir -p "$out/logs"
rm -f "$out"/logs/*.failed

runone() {
  local target=$1 out=$2 seconds=$3 seed=$4
  local name corpus status=0
  name=$(basename "$target")
  corpus=$(mktemp -d)
  RINK_FUZZ_SEEDS="$corpus" "$target" -max_total_time="$seconds" -seed="$seed" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$out/$name-" -print_final_stats=1 "$corpus" >"$out/logs/$name.log" 2>&1 || status=1
  rm -rf "$corpus"
  if [ $status -ne 0 ]; then
    touch "$out/logs/$name.failed"
    echo "fuzz: $name FAILED (see $out/logs/$name.log)"
  else
    echo "fuzz: $name $(grep -E 'stat::number_of_executed_units' "$out/logs/$name.log" | awk '{print $2}') runs"
  fi
}
export -f runone
echo "== ${#targets[@]} fuzz targets, ${seconds}s each, $jobs at a time"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'runone "$@"' _ {} "$out" "$seconds" "$seed"
failed=0
for f in "$out"/logs/*.failed; do
  name=$(basename "$f" .failed)
  echo "== $name"
  tail -40 "$out/logs/$name.log"
  failed=1
done
exit $failed
