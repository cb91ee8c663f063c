#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources under src/,
# with the compile commands of a build, and prints only the findings, which
# are errors.
# Usage: scripts/tidy.sh [run-clang-tidy options]   (KOVA_PRESET picks the build; default release)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset="${KOVA_PRESET:-release}"
build="build/$preset"
[[ -f "$build/compile_commands.json" ]] || cmake --preset "$preset" >/dev/null
# clang does not know GCC's vectoriser options; the commands it reads go without them.
commands="$build/tidy"
mkdir -p "$commands"
sed -e 's/ -fvect-cost-model=[a-z]*//g' "$build/compile_commands.json" >"$commands/compile_commands.json"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
set +e
run-clang-tidy -quiet -p "$commands" -j "$jobs" "$@" "$PWD/src/" 2>&1 | sed -e 's/\x1b\[[0-9;]*m//g' |
  grep -v -e '^clang-tidy' -e 'warnings generated\.$' -e '^Suppressed [0-9]* warnings' -e '^Use -header-filter'
status=${PIPESTATUS[0]}
set -e
[[ $status -eq 0 ]] && echo "clang-tidy found nothing" || echo "clang-tidy found problems" >&2
exit "$status"
