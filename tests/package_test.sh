#!/usr/bin/env bash
# Installs PL2DLL from the build, and from the other architecture's build beside it when that one
# is built, into one prefix; builds the example application against it with find_package(PL2DLL)
# for each architecture installed, checks that each got the DLL and import names of its own
# architecture, and runs this architecture's C and C++ programs against a reference server. The
# developer kit's part of this build carries the project's licence and the third-party notices.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR ARCH
set -euo pipefail
source_dir=$1
build_dir=$2
arch=$3
root=$build_dir/package-test
rm -rf "$root"

declare -A builds=([i686]="$(dirname "$build_dir")/i686" [x86_64]="$(dirname "$build_dir")/x86_64")
builds[$arch]=$build_dir
declare -A formats=([i686]=pei-i386 [x86_64]=pei-x86-64)
declare -A init_import=([i686]=_PL_Init@4 [x86_64]=PL_Init)

cmake --install "$build_dir" --prefix "$root/kit" --component SDK >/dev/null
for file in LICENSE THIRD-PARTY-NOTICES.txt; do
    if ! cmp -s "$source_dir/$file" "$root/kit/$file"; then
        echo "package test: the developer kit does not carry $file" >&2
        exit 1
    fi
done
echo "package test: the developer kit carries LICENSE and THIRD-PARTY-NOTICES.txt"

installed=()
for a in i686 x86_64; do
    [ -f "${builds[$a]}/bin/PL2DLL.dll" ] && [ -f "${builds[$a]}/cmake_install.cmake" ] || continue
    cmake --install "${builds[$a]}" --prefix "$root/install" --component Unspecified >/dev/null
    installed+=("$a")
done

for a in "${installed[@]}"; do
    cmake -S "$source_dir/examples/app" -B "$root/build-$a" \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-$a.cmake" \
        -DCMAKE_PREFIX_PATH="$root/install" >/dev/null
    cmake --build "$root/build-$a" >/dev/null
    for binary in hello_c.exe hello_cpp.exe PL2DLL.dll; do
        format=$(x86_64-w64-mingw32-objdump -f "$root/build-$a/$binary" | sed -n 's/.*file format //p')
        if [ "$format" != "${formats[$a]}" ]; then
            echo "package test: the $a example has $binary of format $format" >&2
            exit 1
        fi
    done
    imports=$(x86_64-w64-mingw32-objdump -p "$root/build-$a/hello_c.exe")
    if ! grep -Eq "\s${init_import[$a]}$" <<<"$imports"; then
        echo "package test: the $a example does not import ${init_import[$a]}" >&2
        exit 1
    fi
    echo "package test: $a example built against the package (${formats[$a]}, imports ${init_import[$a]})"
done

win() { "$source_dir/scripts/wine-run" --arch "$arch" --prefix "$build_dir/wineprefix" "$@"; }
pipe='\\.\pipe\PLPackageTest'
win "$build_dir/bin/PLServer.exe" --pipe "$pipe" --version 4711 >/dev/null &
server=$!
trap 'win "$build_dir/bin/plsrvctl.exe" --pipe "$pipe" quit >/dev/null 2>&1 || true; wait $server || true' EXIT
for _ in $(seq 1 50); do
    win "$build_dir/bin/plsrvctl.exe" --pipe "$pipe" ping >/dev/null 2>&1 && break
    sleep 0.2
done

c_out=$(win "$root/build-$arch/hello_c.exe" | tr -d '\r')
cpp_out=$(win "$root/build-$arch/hello_cpp.exe" | tr -d '\r')
echo "$c_out"
echo "$cpp_out"
grep -q '^server version: 4711$' <<<"$c_out"
grep -q '^refresh: 0 OK$' <<<"$c_out"
grep -q '^server version: 4711$' <<<"$cpp_out"
grep -q '^connect: 0 OK$' <<<"$cpp_out"
grep -q '^refresh: 0 OK$' <<<"$cpp_out"
echo "package test: passed"
