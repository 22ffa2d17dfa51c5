#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# them side by side, each for SECONDS (default 5), from the committed seed corpus in fuzz/corpus/<target>/
# (real packaged files among the seeds, so inputs of several kilobytes are tried from the start, up to
# 64 KB). New inputs the fuzzer finds go to build/fuzz/corpus/, never into the repo; a crash or hang
# stops that target, and its input is left in build/fuzz/findings/ to be fixed and added to the seeds.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# DOORBEAT_FUZZ_SEED fixes the fuzzer's random seed (the test command's short run uses 1, so it tries the
# same inputs in the same order every time); unset, each run explores afresh.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

findings=build/fuzz/findings
mkdir -p "$findings"
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  # The seeds are copied in, and the fuzzer is given the work folder alone: nothing it writes can land
  # in the repo's seed folder.
  cp "fuzz/corpus/${target}"/* "$work"/
  (
    code=0
    ASAN_OPTIONS=detect_leaks=1 "build/fuzz/fuzz/fuzz_${target}" "$work" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/${target}-" -print_final_stats=1 -seed="${DOORBEAT_FUZZ_SEED:-0}" \
      >"build/fuzz/${target}.log" 2>&1 || code=$?
    echo "$code" >"build/fuzz/${target}.status"
  ) &
done
echo "== fuzz ${targets[*]}: ${seconds} s side by side"
wait
status=0
for target in "${targets[@]}"; do
  log=build/fuzz/${target}.log
  if [ "$(cat "build/fuzz/${target}.status")" != 0 ]; then
    echo "fuzz ${target} found a fault; its input is in ${findings}/ and its report below" >&2
    tail -n 60 "$log" >&2
    status=1
  else
    execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    added=$(grep -E '^stat::new_units_added' "$log" | awk '{print $2}')
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1)
    echo "fuzz ${target}: ${execs:-?} runs, ${cov:-cov: ?}, ${added:-?} new inputs, no findings"
  fi
done
exit $status
