#!/usr/bin/env bash
# Builds the library and the benchmark (release preset), writes the benchmark
# run once under build/benchmark-run/, and prints the table of ratios, then
# the rows of the conversion team on a quiet and on a loaded machine.
# Usage: scripts/benchmark.sh [--fresh] [--team] [kova_benchmark options: --repeats N --threads N]
#   --fresh  writes the run again.
#   --team   only the rows of the conversion team.
# OMP_NUM_THREADS, when set, is the "default team" of the conversion rows.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=release
fresh=0
team_only=0
while [[ "${1:-}" == "--fresh" || "${1:-}" == "--team" ]]; do
  [[ "$1" == "--fresh" ]] && fresh=1
  [[ "$1" == "--team" ]] && team_only=1
  shift
done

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

if [[ $team_only -eq 1 ]]; then
  "$bin/kova_benchmark" "$run/zstd" "$run/lzf" --team-only "$@"
else
  "$bin/kova_benchmark" "$run/zstd" "$run/lzf" "$@"
fi

# The loaded rows: one busy process per hardware thread, each ending by itself
# after at most ten minutes and all stopped when this script ends, however it
# ends.
busy=()
stop_busy() {
  if [[ ${#busy[@]} -gt 0 ]]; then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
    busy=()
  fi
}
trap stop_busy EXIT
hardware=$(getconf _NPROCESSORS_ONLN)
for ((i = 0; i < hardware; i++)); do
  timeout 600 bash -c 'while :; do :; done' &
  busy+=("$!")
done
sleep 1
"$bin/kova_benchmark" "$run/zstd" "$run/lzf" --loaded "$hardware"
stop_busy
