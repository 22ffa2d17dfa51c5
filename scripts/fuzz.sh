#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each for SECONDS (default 5) from the committed seed corpus in fuzz/corpus/<target>/. New inputs the
# fuzzer finds go to build/fuzz/corpus/, never into the repo; a crash or hang stops the run, and its
# input is left in build/fuzz/findings/ to be fixed and added to the seed corpus.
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
status=0
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  echo "== fuzz ${target}: ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=1 "build/fuzz/fuzz/fuzz_${target}" "$work" "fuzz/corpus/${target}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/${target}-" -print_final_stats=1 -seed="${DOORBEAT_FUZZ_SEED:-0}" >"build/fuzz/${target}.log" 2>&1; then
    echo "fuzz ${target} found a fault; its input is in ${findings}/ and its report below" >&2
    tail -n 60 "build/fuzz/${target}.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "build/fuzz/${target}.log" | tr '\n' ' '
    echo
  fi
done
exit $status
