#!/usr/bin/env bash
# Installs what is missing, builds the library and its tests, and runs them.
# Usage: scripts/test.sh [preset [ctest arguments...]]   (default preset: release)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset="${1:-release}"
shift || true
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)" "$@"
