# Which Windows architectures this host can run, and where each one's build lands. Sourced by the
# scripts; sets nothing until a function is called.
#   pl_probe_i686          0 when this host's kernel starts 32-bit programs (reason in pl_i686_why)
#   pl_runnable_arches     the architectures to run: PL_ARCH when set, else x86_64 and, where the
#                          host can, i686 (prints one line saying why i686 is left out)
#   pl_build_dir ARCH      the build folder of an architecture: ${PL_BUILD_DIR:-build}/ARCH
#   pl_configure ARCH      configures that build (quietly)
#   pl_use_host_cores      builds and test runs use every core of the host

pl_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
pl_i686_why=""

# A complete 32-bit Linux program of 93 bytes that only calls exit(0): whether the kernel starts it
# is exactly whether 32-bit Wine can start, whatever packages are installed.
pl_probe_i686() {
    local probe status
    probe=$(mktemp "${TMPDIR:-/tmp}/pl-i686-probe.XXXXXX")
    printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000'`
          `'\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000'`
          `'\000\000\000\000\000\000\000\000\064\000\040\000\001\000\050\000\000\000\000\000'`
          `'\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010'`
          `'\135\000\000\000\135\000\000\000\005\000\000\000\000\020\000\000'`
          `'\270\001\000\000\000\061\333\315\200' >"$probe"
    chmod +x "$probe"
    status=0
    "$probe" 2>/dev/null || status=$?
    rm -f "$probe"
    if [ "$status" -eq 0 ]; then
        pl_i686_why=""
        return 0
    fi
    if [ "$status" -eq 126 ]; then
        pl_i686_why="this host's kernel does not start 32-bit programs (Exec format error: 32-bit emulation is off)"
    else
        pl_i686_why="a 32-bit test program could not run on this host (exit status $status)"
    fi
    return 1
}

pl_runnable_arches() {
    case "${PL_ARCH:-}" in
        i686)
            if ! pl_probe_i686; then
                echo "PL_ARCH=i686, but $pl_i686_why" >&2
                return 1
            fi
            echo i686 ;;
        x86_64) echo x86_64 ;;
        "")
            echo x86_64
            if pl_probe_i686; then echo i686; else echo "32-bit (i686) suite skipped: $pl_i686_why" >&2; fi ;;
        *) echo "PL_ARCH must be i686 or x86_64, not '$PL_ARCH'" >&2; return 1 ;;
    esac
}

pl_build_dir() {
    echo "${PL_BUILD_DIR:-$pl_root/build}/$1"
}

pl_configure() {
    cmake -S "$pl_root" -B "$(pl_build_dir "$1")" -DCMAKE_TOOLCHAIN_FILE="$pl_root/cmake/mingw-$1.cmake" >/dev/null
}

# The one architecture scripts/run and scripts/bench use: PL_ARCH when set, else x86_64, which
# every host of ours runs. Fails with a line saying why when this host cannot run it.
pl_pick_arch() {
    local arch=${PL_ARCH:-x86_64}
    case "$arch" in
        i686)
            if ! pl_probe_i686; then
                echo "cannot run the 32-bit build: $pl_i686_why; use PL_ARCH=x86_64" >&2
                return 1
            fi ;;
        x86_64)
            if ! /usr/lib/wine/wine64 --version >/dev/null 2>&1; then
                echo "cannot run the 64-bit build: the wine64 loader (/usr/lib/wine/wine64) does not start on this host" >&2
                return 1
            fi ;;
        *) echo "PL_ARCH must be i686 or x86_64, not '$arch'" >&2; return 1 ;;
    esac
    echo "$arch"
}

# cmake --build and ctest read CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL themselves;
# where the caller has not set them, they become the number of cores this process may use. The
# tests' resource locks keep the suite correct at any number.
pl_use_host_cores() {
    local cores
    cores=$(nproc)
    export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$cores}
    export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$cores}
}
