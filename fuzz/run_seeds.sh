#!/usr/bin/env bash
# Builds the fuzzers (preset "fuzz", clang 14) and runs each once over its
# seeds in fuzz/seeds/<driver>, under the address and undefined-behaviour
# sanitizers. A longer search: build/fuzz/bin/fuzz_<driver> -rss_limit_mb=2048
# -max_total_time=600 <corpus folder> fuzz/seeds/<driver>.
# Set CMAKE_BUILD_PARALLEL_LEVEL to limit the compile jobs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

passed=0
failed=0
for seeds in fuzz/seeds/*/; do
  driver="build/fuzz/bin/fuzz_$(basename "$seeds")"
  log="$(mktemp)"
  if "$driver" -rss_limit_mb=2048 -timeout=60 -runs=0 "$seeds" >"$log" 2>&1; then
    echo "PASS $(basename "$seeds"): $(find "$seeds" -type f | wc -l) seeds"
    passed=$((passed + 1))
  else
    echo "FAIL $(basename "$seeds")"
    tail -n 40 "$log"
    failed=$((failed + 1))
  fi
  rm -f "$log"
done
echo "fuzz seeds: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
