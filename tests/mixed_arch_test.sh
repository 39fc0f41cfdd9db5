#!/usr/bin/env bash
# Clients and servers of different architectures: a 32-bit client against the 64-bit reference
# server and a 64-bit client against the 32-bit server, in one 64-bit Wine prefix that runs both.
# Each client connects, asks the version, refreshes and receives a notification and a relay
# message, which crosses every shared layout (hello record, request block, notification block).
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

pair() {
    local server_arch=$1 client_arch=$2 out
    win "${bin[$server_arch]}/PLServer.exe" --console --pipe "$pipe" --version 5150 >/dev/null &
    server=$!
    trap "stop_server $server_arch" EXIT
    for _ in $(seq 1 50); do
        win "${bin[$server_arch]}/plsrvctl.exe" --pipe "$pipe" ping >/dev/null 2>&1 && break
        sleep 0.2
    done
    out=$(win "${bin[$client_arch]}/plctl.exe" version refresh | tr -d '\r')
    grep -q '^server version: 5150$' <<<"$out" && grep -q '^refresh: 0 ' <<<"$out" || {
        echo "mixed: $client_arch client with $server_arch server: $out" >&2
        return 1
    }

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
    out=$(tr -d '\r' <"$listen")
    rm -f "$listen"
    grep -q '^notification: slot 1, value 42$' <<<"$out" && grep -q '^relay message: 7, 9$' <<<"$out" || {
        echo "mixed: $client_arch client with $server_arch server missed a delivery: $out" >&2
        return 1
    }
    echo "mixed: $client_arch client with $server_arch server: version, refresh, notification, relay"
    stop_server "$server_arch"
    trap - EXIT
}

pair x86_64 i686
pair i686 x86_64
