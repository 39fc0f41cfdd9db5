#!/usr/bin/env bash
# Installs PL2DLL from the build, builds the example application against the installed package
# with find_package(PL2DLL), and runs its C and C++ programs against a reference server.
set -euo pipefail
source_dir=$1
build_dir=$2
root=$build_dir/package-test
rm -rf "$root"
cmake --install "$build_dir" --prefix "$root/install" --component Unspecified >/dev/null
cmake -S "$source_dir/examples/app" -B "$root/build" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
    -DCMAKE_PREFIX_PATH="$root/install" >/dev/null
cmake --build "$root/build" >/dev/null

win() { "$source_dir/scripts/wine-run" --prefix "$build_dir/wineprefix" "$@"; }
pipe='\\.\pipe\PLPackageTest'
win "$build_dir/bin/PLServer.exe" --pipe "$pipe" --version 4711 >/dev/null &
server=$!
trap 'win "$build_dir/bin/plsrvctl.exe" --pipe "$pipe" quit >/dev/null 2>&1 || true; wait $server || true' EXIT
for _ in $(seq 1 50); do
    win "$build_dir/bin/plsrvctl.exe" --pipe "$pipe" ping >/dev/null 2>&1 && break
    sleep 0.2
done

c_out=$(win "$root/build/hello_c.exe" | tr -d '\r')
cpp_out=$(win "$root/build/hello_cpp.exe" | tr -d '\r')
echo "$c_out"
echo "$cpp_out"
grep -q '^server version: 4711$' <<<"$c_out"
grep -q '^refresh: 0 OK$' <<<"$c_out"
grep -q '^server version: 4711$' <<<"$cpp_out"
grep -q '^connect: 0 OK$' <<<"$cpp_out"
echo "package test: passed"
