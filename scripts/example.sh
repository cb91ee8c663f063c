#!/usr/bin/env bash
# Builds the library and its example client, and runs the client on an
# analysis folder. Without a folder it first writes a sample analysis.
# Usage: scripts/example.sh [analysis-folder]
set -euo pipefail
usage="usage: scripts/example.sh [analysis-folder]"
case "${1:-}" in -h | --help)
  echo "$usage"
  exit 0
  ;;
esac
[[ $# -le 1 ]] || { echo "$usage" >&2; exit 2; }
# A folder given relative to where the script was started from.
folder="${1:-}"
[[ -z "$folder" || "$folder" == /* ]] || folder="$PWD/$folder"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# KOVA_PRESET picks another build preset (CI reuses its own build).
preset="${KOVA_PRESET:-release}"
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kovadata kova_example kova_make_sample >/dev/null
bin="build/$preset/bin"
if [[ -z "$folder" ]]; then
  folder="build/$preset/sample"
  if [[ ! -f "$folder/analysis.mox" ]]; then
    echo "Writing a sample analysis to $folder"
    "$bin/kova_make_sample" "$folder"
  fi
fi
"$bin/kova_example" "$folder" "build/$preset/heatmap_rt_mz.pgm"
