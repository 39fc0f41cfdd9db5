#!/usr/bin/env bash
# Installs PL2DLL from the build, and from the other architecture's build beside it when that one
# is built, into one prefix; builds the example application against it with find_package(PL2DLL)
# and the kit's toolchain files for each architecture installed, checks that each got the DLL and
# import names of its own architecture, and runs this architecture's C and C++ programs against a
# reference server. The developer kit's part of this build carries the project's licence and the
# third-party notices and a README of the server of its own, and its module-definition file makes
# (with GNU dlltool, as another toolchain makes its own from it) an import library that links the
# C example, which runs as well.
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
# The kit's README of the server speaks of the kit, not of this source tree.
if grep -nE 'wire/|tests/support|scripts/|build/bin' "$root/kit/server/README.md" >&2; then
    echo "package test: the kit's server/README.md names parts of the source tree" >&2
    exit 1
fi

installed=()
for a in i686 x86_64; do
    [ -f "${builds[$a]}/bin/PL2DLL.dll" ] && [ -f "${builds[$a]}/cmake_install.cmake" ] || continue
    cmake --install "${builds[$a]}" --prefix "$root/install" --component Unspecified >/dev/null
    installed+=("$a")
done

for a in "${installed[@]}"; do
    cmake -S "$source_dir/examples/app" -B "$root/build-$a" \
        -DCMAKE_TOOLCHAIN_FILE="$root/kit/toolchain/mingw-$a.cmake" \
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

from_def=$root/from-def
mkdir -p "$from_def"
case "$arch" in
    i686) def=$root/kit/lib/PL2DLL.def dlltool_options=(--no-leading-underscore) ;;
    x86_64) def=$root/kit/lib64/PL2DLL.def dlltool_options=() ;;
esac
"$arch-w64-mingw32-dlltool" "${dlltool_options[@]}" -d "$def" -l "$from_def/libPL2DLL.a"
"$arch-w64-mingw32-gcc-posix" -Wall -Werror -I"$root/install/include" -static \
    "$source_dir/examples/app/hello.c" "$from_def/libPL2DLL.a" -o "$from_def/hello_c.exe"
cp "$build_dir/bin/PL2DLL.dll" "$from_def/"
# Read whole before the match: grep -q stops reading at the first match, and under pipefail the
# objdump it leaves writing into a closed pipe would fail the check.
from_def_imports=$(x86_64-w64-mingw32-objdump -p "$from_def/hello_c.exe")
if ! grep -Eq "\s${init_import[$arch]}$" <<<"$from_def_imports"; then
    echo "package test: the program linked with the import library from $def does not import ${init_import[$arch]}" >&2
    exit 1
fi
echo "package test: an import library made by dlltool from the kit's PL2DLL.def links the C example"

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
from_def_out=$(win "$from_def/hello_c.exe" | tr -d '\r')
cpp_out=$(win "$root/build-$arch/hello_cpp.exe" | tr -d '\r')
echo "$c_out"
echo "$cpp_out"
grep -q '^server version: 4711$' <<<"$c_out"
grep -q '^refresh: 0 OK$' <<<"$c_out"
echo "$from_def_out"
grep -q '^server version: 4711$' <<<"$from_def_out"
grep -q '^refresh: 0 OK$' <<<"$from_def_out"
grep -q '^server version: 4711$' <<<"$cpp_out"
grep -q '^connect: 0 OK$' <<<"$cpp_out"
grep -q '^refresh: 0 OK$' <<<"$cpp_out"
echo "package test: passed"
