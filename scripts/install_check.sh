#!/usr/bin/env bash
# Installs the library as the README tells a user to, by running the README's
# own lines for a private prefix and for /usr/local from an empty environment,
# and checks what a client gets: the files (every file that a header names
# among them), the exported functions, the CMake package and the pkg-config
# file (each building the example as strict C99), and the Python example.
# Every installed library must give the same output as the one in the build
# tree, and the README's lines must leave the clone as they found it.
#
# The /usr/local lines need root: they run as root, or through sudo when it
# asks for no password, and are skipped with a message otherwise. The README's
# removal lines take the install away again, and the check fails unless
# /usr/local is left as it was. Its own clean-up removes only what lies under
# /usr/local, and a system install whose manifest names a path elsewhere stops
# the check before the removal lines run. The README's lines write over the
# user's install manifest, which is put back as it was found, or removed when
# there was none, however the check ends.
# Usage: scripts/install_check.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scratch="$(mktemp -d)"

manifest=build/release/install_manifest.txt
users_manifest="$scratch/users-install-manifest.txt"
[[ ! -e "$manifest" ]] || cp -p "$manifest" "$users_manifest"
restore_manifest() {
  rm -f "$manifest"
  [[ ! -e "$users_manifest" ]] || cp -p "$users_manifest" "$manifest"
}

# Set while /usr/local holds this check's install, which must go again.
system_installed=false
finish() {
  local status=$?
  if $system_installed; then uninstall || status=1; fi
  restore_manifest || status=1
  rm -rf "$scratch"
  exit "$status"
}
trap finish EXIT

scripts/setup.sh

# The environment of a new login: nothing of this shell's own.
clean_env=(env -i "PATH=/usr/local/bin:/usr/bin:/bin" "LANG=C.UTF-8")

# The fenced block after the README's line "<!-- install-check: $1 -->".
readme_lines() {
  awk -v marker="<!-- install-check: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' README.md
}

# Runs the README's lines marked $1, echoed as they run, in the clone with a
# home of its own and in the clean environment; $2 is that home.
run_readme_lines() {
  local lines
  lines="$(readme_lines "$1")"
  [[ -n "$lines" ]] || { echo "README has no lines marked '$1'" >&2; exit 1; }
  mkdir -p "$2"
  echo "Running the README's lines for the $1, as a user would"
  "${clean_env[@]}" "HOME=$2" ${3:+"PATH=$3:/usr/local/bin:/usr/bin:/bin"} bash -euv -o pipefail -c "$lines"
}

echo "Configuring a build without tests"
# Refusing GoogleTest makes the configure step fail if anything outside the
# tests asks for it. The variable is not read when nothing does, so CMake's
# note about unused variables is turned off.
cmake -S . -B "$scratch/no-tests" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  --no-warn-unused-cli >/dev/null

echo "Building the library and the example as the README does"
scripts/example.sh >/dev/null
sample=build/release/sample
# Each run writes its heat map to the same path in one home, so that the
# texts compare whole; the images must be the same too.
home="$scratch/home"
mkdir -p "$home"
"${clean_env[@]}" "HOME=$home" build/release/bin/kova_example "$sample" "$home/heatmap.pgm" >"$scratch/in-tree.txt"
mv "$home/heatmap.pgm" "$scratch/in-tree.pgm"

# Runs a client in the clean environment with $home as its home, and compares
# its text and image with the build tree's.
expect_in_tree_output() {
  local name="$1"
  shift
  "${clean_env[@]}" "HOME=$home" "$@" "$sample" "$home/heatmap.pgm" >"$scratch/$name.txt"
  diff -u "$scratch/in-tree.txt" "$scratch/$name.txt"
  cmp "$scratch/in-tree.pgm" "$home/heatmap.pgm"
  rm "$home/heatmap.pgm"
}

# A newcomer's home holds the clone as ~/kovadata: the README's lines must
# leave it as they found it.
ln -s "$PWD" "$home/kovadata"
# Outside a git work tree there is nothing to compare.
clone_status() { git status --porcelain --untracked-files=all 2>/dev/null || true; }
status_before="$(clone_status)"
expect_clone_as_before() {
  local now
  now="$(clone_status)"
  [[ "$now" == "$status_before" ]] ||
    { echo "the README's lines for the $1 wrote into the clone:" >&2; diff <(echo "$status_before") <(echo "$now") >&2; exit 1; }
}
run_readme_lines "private prefix" "$home"
expect_in_tree_output private-pkg-config "$home/my_tool"
expect_in_tree_output private-cmake "$home/my_tool-build/kova_client"
expect_clone_as_before "private prefix"

# Moved after the install, so nothing may depend on the prefix given then.
private_prefix="$home/.local/opt/kovadata"
mv "$private_prefix" "$scratch/prefix"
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
lib/pkgconfig/kovadata.pc
share/doc/kovadata/formats.md"
diff -u <(echo "$expected_files") <(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
library="$prefix/lib/libkovadata.so"
readelf -d "$library" | grep -q 'Library soname: \[libkovadata.so.0\]'

echo "Checking that every file the installed headers name is installed"
# A header names a file of the package by its path under the prefix
# (share/doc/...), by the path it is included by, or by the name of a header
# beside it; the names of an analysis folder's files are not the package's.
for header in "$prefix"/include/kovadata/*.h; do
  while read -r name; do
    [[ -f "$prefix/$name" || -f "$prefix/include/$name" || -f "$(dirname "$header")/$name" ]] ||
      { echo "$header names $name, which is not installed" >&2; exit 1; }
  done < <(grep -v '^#include <' "$header" | grep -oE '[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*\.(h|md)\b' | sort -u)
done

echo "Checking the exported functions"
# Every function the public headers declare, and nothing else.
declared="$(grep -ho '^KOVA_API [^(]*(' "$prefix"/include/kovadata/*.h | sed -E 's/.*[^A-Za-z0-9_]([A-Za-z0-9_]+)\($/\1/' |
  LC_ALL=C sort)"
exported="$(nm -D --defined-only "$library" | awk '{ print $2, $3 }' | LC_ALL=C sort -k2)"
diff -u <(echo "$declared" | sed 's/^/T /') <(echo "$exported")
count="$(echo "$declared" | wc -l)"
[[ "$count" -eq 55 ]] || { echo "the headers declare $count functions, not 55" >&2; exit 1; }

echo "Building the example through the moved CMake package and pkg-config file, as strict C99"
cmake -S examples/client -B "$scratch/cmake-client" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-client" >/dev/null
flags="$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs kovadata sqlite3)"
# shellcheck disable=SC2086 # the flags are words
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror examples/example.c $flags -Wl,-rpath,"$prefix/lib" \
  -o "$scratch/pkg-config-client"
expect_in_tree_output moved-pkg-config "$scratch/pkg-config-client"
expect_in_tree_output moved-cmake "$scratch/cmake-client/kova_client"

# The Python example's first line is the C example's, and its strongest peak
# is the first row of the C example's table.
python3 examples/read_frame.py "$library" "$sample" >"$scratch/python.txt"
diff -u <(head -1 "$scratch/in-tree.txt") <(head -1 "$scratch/python.txt")
read -r index scan intensity mz _ < <(sed -n 3p "$scratch/in-tree.txt")
grep -qx "strongest peak: index $index, scan $scan, intensity $intensity, m/z $mz" "$scratch/python.txt" ||
  { echo "the Python example disagrees with the C example:" >&2; cat "$scratch/python.txt" >&2; exit 1; }
cat "$scratch/python.txt"

# A wrong command line: the usage on stderr, nothing on stdout, status 2.
expect_usage() {
  local status=0
  "$@" >"$scratch/usage.out" 2>"$scratch/usage.err" || status=$?
  if [[ $status -ne 2 || -s "$scratch/usage.out" ]] || ! grep -q '^usage: ' "$scratch/usage.err"; then
    echo "$* answers a wrong command line with status $status:" >&2
    cat "$scratch/usage.out" "$scratch/usage.err" >&2
    exit 1
  fi
}
expect_usage "$scratch/pkg-config-client"
expect_usage python3 examples/read_frame.py

# The README shows the Python example whole; it must be the file that ran.
diff -u examples/read_frame.py <(awk '/^```python/{f=1; next} /^```/{f=0} f' README.md) ||
  { echo "README's Python lines differ from examples/read_frame.py" >&2; exit 1; }

# The system install, where this user may make one. The check's own commands
# run as root find what is in the sbin folders, as under sudo.
root_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
as_root=(env "PATH=$root_path")
shim=""
if [[ $(id -u) -ne 0 ]]; then
  if ! sudo -n true 2>/dev/null; then
    echo "Skipping the README's lines for /usr/local: they need root, or sudo without a password"
    echo "Install check passed"
    exit 0
  fi
  as_root=(sudo -n)
else
  # Root types the README's lines without sudo, on the PATH of the clean
  # environment, which holds no sbin folder (as a root shell of su has none):
  # the shim only runs the command.
  shim="$scratch/bin"
  mkdir -p "$shim"
  printf '#!/bin/sh\nexec "$@"\n' >"$shim/sudo"
  chmod +x "$shim/sudo"
fi

# One system install at a time on this machine, and none over another one.
# A file of one makes the check stop; the empty folders that an earlier
# removal may have left do not.
holds_kovadata() {
  local file
  compgen -G "/usr/local/lib/libkovadata.so*" >/dev/null && return 0
  while read -r file; do
    [[ -e "/usr/local/$file" || -L "/usr/local/$file" ]] && return 0
  done <<<"$expected_files"
  return 1
}
exec 9>"${TMPDIR:-/tmp}/kovadata-install-check.lock"
flock 9
if holds_kovadata; then
  echo "/usr/local already holds a kovadata: not checking the README's lines for it" >&2
  exit 1
fi
before="$(find /usr/local | LC_ALL=C sort)"
# Mode, owner, group and path of each folder below /usr/local's own that
# holds no file, not even deeper down, parents first.
fileless_before="$(find /usr/local -mindepth 1 -printf '%y %m %u %g %p\n' | awk '
  { path = substr($0, index($0, "/")) }
  $1 == "d" && split(path, parts, "/") > 4 { folder[path] = $2 " " $3 " " $4 }
  $1 != "d" { while (sub("/[^/]*$", "", path) && path != "") holds[path] = 1 }
  END { for (path in folder) if (!(path in holds)) print folder[path], path }' | LC_ALL=C sort -k4)"

# Makes again, as they were, the folders that held no file before and are gone.
remake_fileless_folders() {
  local now mode user group path
  now="$(find /usr/local | LC_ALL=C sort)"
  while read -r mode user group path; do
    if [[ -n "$path" ]] && ! grep -qxF "$path" <<<"$now"; then
      "${as_root[@]}" install -d -m "$mode" -o "$user" -g "$group" "$path"
    fi
  done <<<"$fileless_before"
}

# The manifest's paths under /usr/local ($1 = 1) or elsewhere ($1 = 0), which
# an install into another prefix lists: a file there may have been there
# before it. A path with a . or .. part counts as elsewhere.
manifest_paths() {
  [[ ! -f "$manifest" ]] || awk -v inside="$1" '
    (index($0, "/usr/local/") == 1 && $0 !~ /\/\.\.?(\/|$)/) == inside' "$manifest"
}

# Removes what the install put under /usr/local and the folders it made, for a
# check that stops before the README's removal lines have done so, then checks
# that /usr/local is as it was; it names what the manifest lists elsewhere and
# leaves it where it is. An install that stopped half-way wrote no manifest,
# so the package's own files go too: none of them was there before.
uninstall() {
  local outside
  outside="$(manifest_paths 0)"
  [[ -z "$outside" ]] ||
    echo "the system install wrote outside /usr/local, where the check removes nothing:"$'\n'"$outside" >&2
  manifest_paths 1 | "${as_root[@]}" xargs -r -d '\n' rm -f
  awk '{ print "/usr/local/" $0 }' <<<"$expected_files" | "${as_root[@]}" xargs -d '\n' rm -f
  LC_ALL=C comm -13 <(echo "$before") <(find /usr/local -type d | LC_ALL=C sort) | sort -r |
    "${as_root[@]}" xargs -r -d '\n' rmdir
  remake_fileless_folders
  "${as_root[@]}" ldconfig
  expect_usr_local_as_before && [[ -z "$outside" ]]
}

expect_usr_local_as_before() {
  diff -u <(echo "$before") <(find /usr/local | LC_ALL=C sort) ||
    { echo "/usr/local is not as it was before the install" >&2; return 1; }
}

# The README's removal lines must take away all that the install added, and
# besides may take only folders below /usr/local's own that held no file
# before; the check makes those again.
expect_readme_removal() {
  local added
  added="$(LC_ALL=C comm -13 <(echo "$before") <(find /usr/local | LC_ALL=C sort))"
  [[ -z "$added" ]] || { echo "the README's removal lines left: $added" >&2; return 1; }
  remake_fileless_folders
  expect_usr_local_as_before
  # grep reads the whole list: one that stopped at a match could end ldconfig
  # by SIGPIPE, which pipefail would count as no match.
  if "${as_root[@]}" ldconfig -p | grep 'libkovadata.* => /usr/local/' >/dev/null; then
    echo "the loader still lists the removed library" >&2
    return 1
  fi
}

rm -f "$manifest"
system_installed=true

# The same home with the private install back in place, as for a user who
# types both blocks: the programs the /usr/local lines build must load the
# library from /usr/local all the same.
mv "$prefix" "$private_prefix"
run_readme_lines "system prefix" "$home" "$shim"
# Stop before the README's removal lines would remove files that the manifest
# lists outside /usr/local; the clean-up names them.
[[ -z "$(manifest_paths 0)" ]] || exit 1
for client in "$home/my_tool" "$home/my_tool-system-build/kova_client"; do
  [[ "$(ldd "$client")" == *"libkovadata.so.0 => /usr/local/lib/"* ]] ||
    { echo "$client does not load the library from /usr/local" >&2; exit 1; }
done
expect_in_tree_output system-pkg-config "$home/my_tool"
expect_in_tree_output system-cmake "$home/my_tool-system-build/kova_client"
[[ -f "$manifest" ]] || { echo "the system install wrote no $manifest" >&2; exit 1; }
expect_clone_as_before "system prefix"

run_readme_lines "system removal" "$home" "$shim"
expect_readme_removal
system_installed=false
echo "Removed the /usr/local install again with the README's lines"
echo "Install check passed"
