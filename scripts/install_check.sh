#!/usr/bin/env bash
# Builds the library as a user would, without tests, installs it into a scratch
# prefix, and checks what a client gets there: the files, the exported
# functions, the CMake package and the pkg-config file (each building the
# example as strict C99), and the Python example. The installed library must
# give the same output as the one in the build tree.
# Usage: scripts/install_check.sh
# KOVA_PRESET picks the preset whose build writes the sample (default release);
# KOVA_INSTALL_BUILD the build folder without tests (default build/install-check).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset="${KOVA_PRESET:-release}"
build="${KOVA_INSTALL_BUILD:-build/install-check}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

scripts/setup.sh

echo "Building without tests"
# Refusing the test and benchmark packages makes the configure step fail if
# anything outside the tests asks for them.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$build"

# Installed in one place and then moved, so nothing may depend on the prefix
# given at install time.
cmake --install "$build" --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/prefix"
prefix="$scratch/prefix"

echo "Checking the installed files"
expected_files="include/kovadata/kova_api.h
include/kovadata/kovadata.h
include/kovadata/kovavisualization.h
include/kovadata/qeldata.h
lib/cmake/kovadata/kovadataConfig.cmake
lib/cmake/kovadata/kovadataConfigVersion.cmake
lib/cmake/kovadata/kovadataTargets-relwithdebinfo.cmake
lib/cmake/kovadata/kovadataTargets.cmake
lib/libkovadata.so
lib/libkovadata.so.0
lib/libkovadata.so.0.1.0
lib/pkgconfig/kovadata.pc"
diff -u <(echo "$expected_files") <(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
library="$prefix/lib/libkovadata.so"
readelf -d "$library" | grep -q 'Library soname: \[libkovadata.so.0\]'

echo "Checking the exported functions"
# Every function the public headers declare, and nothing else.
declared="$(grep -ho '^KOVA_API [^(]*(' "$prefix"/include/kovadata/*.h | sed -E 's/.*[^A-Za-z0-9_]([A-Za-z0-9_]+)\($/\1/' |
  LC_ALL=C sort)"
exported="$(nm -D --defined-only "$library" | awk '{ print $2, $3 }' | LC_ALL=C sort -k2)"
diff -u <(echo "$declared" | sed 's/^/T /') <(echo "$exported")
count="$(echo "$declared" | wc -l)"
[[ "$count" -eq 55 ]] || { echo "the headers declare $count functions, not 55" >&2; exit 1; }

echo "Building the example through the CMake package"
cmake -S examples/client -B "$scratch/cmake-client" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-client" >/dev/null

echo "Building the example through pkg-config"
flags="$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs kovadata sqlite3)"
# shellcheck disable=SC2086 # the flags are words
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror examples/example.c $flags -o "$scratch/pkg-config-client"

echo "Running the examples against the installed library"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kova_example kova_make_sample >/dev/null
sample="build/$preset/sample"
[[ -f "$sample/analysis.mox" ]] || "build/$preset/bin/kova_make_sample" "$sample"
# Each run writes its heat map to the same path, so that the texts compare
# whole; the images must be the same too.
image="$scratch/heatmap.pgm"
"build/$preset/bin/kova_example" "$sample" "$image" >"$scratch/in-tree.txt"
mv "$image" "$scratch/in-tree.pgm"
LD_LIBRARY_PATH="$prefix/lib" "$scratch/pkg-config-client" "$sample" "$image" >"$scratch/pkg-config.txt"
mv "$image" "$scratch/pkg-config.pgm"
"$scratch/cmake-client/kova_client" "$sample" "$image" >"$scratch/cmake.txt"
mv "$image" "$scratch/cmake.pgm"
for client in pkg-config cmake; do
  diff -u "$scratch/in-tree.txt" "$scratch/$client.txt"
  cmp "$scratch/in-tree.pgm" "$scratch/$client.pgm"
done

# The Python example's first line is the C example's, and its strongest peak
# is the first row of the C example's table.
python3 examples/read_frame.py "$library" "$sample" >"$scratch/python.txt"
diff -u <(head -1 "$scratch/in-tree.txt") <(head -1 "$scratch/python.txt")
read -r index scan intensity mz _ < <(sed -n 3p "$scratch/in-tree.txt")
grep -qx "strongest peak: index $index, scan $scan, intensity $intensity, m/z $mz" "$scratch/python.txt" ||
  { echo "the Python example disagrees with the C example:" >&2; cat "$scratch/python.txt" >&2; exit 1; }
cat "$scratch/python.txt"

# The README shows the Python example whole; it must be the file that ran.
diff -u examples/read_frame.py <(awk '/^```python/{f=1; next} /^```/{f=0} f' README.md) ||
  { echo "README's Python lines differ from examples/read_frame.py" >&2; exit 1; }
echo "Install check passed"
