#!/usr/bin/env bash
# Builds the library and its example client, and runs the client on an
# analysis folder. Without a folder it first writes a sample analysis.
# Usage: scripts/example.sh [analysis-folder]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kovadata kova_example kova_make_sample >/dev/null
folder="${1:-}"
if [[ -z "$folder" ]]; then
  folder=build/release/sample
  if [[ ! -f "$folder/analysis.mox" ]]; then
    echo "Writing a sample analysis to $folder"
    build/release/bin/kova_make_sample "$folder"
  fi
fi
build/release/bin/kova_example "$folder"
