#!/usr/bin/env bash
# Clients and servers of different architectures: a 32-bit client against the 64-bit reference
# server and a 64-bit client against the 32-bit server, in one 64-bit Wine prefix that runs both.
# Each client connects, asks the version, refreshes and receives a notification and a relay
# message, which crosses every shared layout (hello record, request block, notification block).
# The server of the pair writes its settings (--install) and the client of the other architecture
# reads them, in the one registry view both use: an error text from the folder the server named,
# a value through PL_GetRegKeys, and the trace level at load, seen as a trace line.
# Usage: mixed_arch_test.sh SOURCE_DIR I686_BUILD_DIR X86_64_BUILD_DIR
set -euo pipefail
source_dir=$1
declare -A bin=([i686]=$2/bin [x86_64]=$3/bin)
prefix=$3/wineprefix
win() { "$source_dir/scripts/wine-run" --arch x86_64 --prefix "$prefix" "$@"; }
pipe='\\.\pipe\PLMixedArchTest'

server=""
stop_server() {
    [ -n "$server" ] || return 0
    win "${bin[$1]}/plsrvctl.exe" --pipe "$pipe" quit >/dev/null 2>&1 || true
    wait "$server" || true
    server=""
}

settings='HKLM\Software\Torvane\Pellorin2'
# The server of the given architecture writes "Local" and "Server"; the key of both views goes
# first, so that only what it wrote can be read. "protocol" (trace output on) and a value for
# PL_GetRegKeys are written in the 32-bit view, as a 32-bit installer writes them.
write_settings() {
    local view
    for view in 32 64; do win reg delete "$settings" /f /reg:$view >/dev/null 2>&1 || true; done
    win "${bin[$1]}/PLServer.exe" --install >/dev/null
    win "${bin[$1]}/PLServer.exe" --uninstall >/dev/null
    win reg add "$settings" /v protocol /d 1 /f /reg:32 >/dev/null
    win reg add "$settings" /v PLMixedProbe /d "written for $2" /f /reg:32 >/dev/null
}
remove_probe_values() {
    local name
    for name in protocol PLMixedProbe; do
        win reg delete "$settings" /v $name /f /reg:32 >/dev/null 2>&1 || true
    done
}

pair() {
    local server_arch=$1 client_arch=$2 out
    write_settings "$server_arch" "$client_arch"
    # The server's folder as Wine names it (drive Z: is the root).
    local folder
    folder="Z:$(cd "${bin[$server_arch]}" && pwd | tr / '\\')"
    win "${bin[$server_arch]}/PLServer.exe" --console --pipe "$pipe" --version 5150 >/dev/null &
    server=$!
    trap "stop_server $server_arch" EXIT
    for _ in $(seq 1 50); do
        win "${bin[$server_arch]}/plsrvctl.exe" --pipe "$pipe" ping >/dev/null 2>&1 && break
        sleep 0.2
    done
    # plctl's exit code tells less than its lines, which are checked below.
    out=$(win "${bin[$client_arch]}/plctl.exe" version refresh text -102 reg PLMixedProbe reg Local |
        tr -d '\r') || true
    grep -q '^server version: 5150$' <<<"$out" && grep -q '^refresh: 0 ' <<<"$out" || {
        echo "mixed: $client_arch client with $server_arch server: $out" >&2
        return 1
    }
    grep -q '^-102: Server n' <<<"$out" && grep -qxF "PLMixedProbe: written for $client_arch" <<<"$out" &&
        grep -qxF "Local: $folder" <<<"$out" || {
        echo "mixed: $client_arch client did not read what the $server_arch server stored: $out" >&2
        return 1
    }

    local trace=$(mktemp)
    win "${bin[x86_64]}/tracecon.exe" --log "Z:${trace//\//\\}" >/dev/null 2>&1 &
    local console=$!
    win "${bin[x86_64]}/wincmd.exe" wait StdOut1 >/dev/null
    local listen=$(mktemp)
    win "${bin[$client_arch]}/plctl.exe" listen 4 >"$listen" 2>&1 &
    local listener=$! client=""
    for _ in $(seq 1 30); do
        client=$(win "${bin[$server_arch]}/plsrvctl.exe" --pipe "$pipe" clients | tr -d '\r' | awk '{print $2}')
        [ -n "$client" ] && break
        sleep 0.2
    done
    win "${bin[$server_arch]}/plsrvctl.exe" --pipe "$pipe" notify "$client" 1 42 >/dev/null
    win "${bin[$server_arch]}/plsrvctl.exe" --pipe "$pipe" relay "$client" 7 9 >/dev/null
    wait "$listener" || true
    win "${bin[x86_64]}/wincmd.exe" close StdOut1 >/dev/null || true
    wait "$console" || true
    out=$(tr -d '\r' <"$listen")
    rm -f "$listen"
    grep -q '^notification: slot 1, value 42$' <<<"$out" && grep -q '^relay message: 7, 9$' <<<"$out" || {
        echo "mixed: $client_arch client with $server_arch server missed a delivery: $out" >&2
        return 1
    }
    out=$(tr -d '\r' <"$trace")
    rm -f "$trace"
    remove_probe_values
    grep -q '^DLL32:init (' <<<"$out" || {
        echo "mixed: $client_arch client wrote no trace line: $out" >&2
        return 1
    }
    echo "mixed: $client_arch client with $server_arch server: version, refresh, notification," \
         "relay, error text, registry value, trace line"
    stop_server "$server_arch"
    trap - EXIT
}

pair x86_64 i686
pair i686 x86_64
