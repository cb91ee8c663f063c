#!/usr/bin/env bash
# Builds the library and the benchmark (release preset), writes the benchmark
# run once under build/benchmark-run/, and prints the table of ratios.
# Usage: scripts/benchmark.sh [--fresh] [kova_benchmark options: --repeats N --threads N]
#   --fresh  writes the run again.
# OMP_NUM_THREADS, when set, is the "default team" of the conversion rows.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=release
fresh=0
if [[ "${1:-}" == "--fresh" ]]; then
  fresh=1
  shift
fi

scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kova_benchmark kova_benchmark_run

bin="build/$preset/bin"
run="build/benchmark-run"
write_run() {  # folder, then writer options
  local folder="$1"
  shift
  if [[ $fresh -eq 1 || ! -f "$folder/analysis.mox_bin" || ! -f "$folder/.complete" ]]; then
    echo "Writing $folder"
    rm -rf "$folder"
    "$bin/kova_benchmark_run" "$folder" "$@"
    touch "$folder/.complete"
  fi
}
write_run "$run/zstd"
write_run "$run/lzf" lzf

"$bin/kova_benchmark" "$run/zstd" "$run/lzf" "$@"
