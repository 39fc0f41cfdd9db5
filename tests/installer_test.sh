#!/usr/bin/env bash
# PLUtil's installer as a user meets it, in a Wine prefix of its own made for the test: CPack
# builds the installer and the zip of this build, and an installer of an older version that
# shipped one file more. The older version installs silently; with its PLUtil running, a silent
# upgrade and a silent uninstall are refused with their own exit code and change nothing; once
# PLUtil has ended, the upgrade runs the older version's uninstaller, so its extra file is gone;
# the older installer is then refused as a downgrade unless /ALLOWDOWNGRADE is given. The
# installed PLUtil connects to a reference server and refreshes it from its menu, /S uninstalls
# silently; then the installed files, the Start-menu entry and the uninstall entry are gone while
# the user's stored account and PLUtil's window positions are still there. The zip holds the
# installed files. The prefix is 64-bit, so a 32-bit installer shows that it goes to the 32-bit
# Program Files and registry view. Usage: installer_test.sh SOURCE_DIR BUILD_DIR ARCH
set -euo pipefail
export LC_ALL=C
source_dir=$1
build_dir=$2
arch=$3
work=$build_dir/installer-test
prefix=$work/prefix
bin=$build_dir/bin
pipe='\\.\pipe\PLInstallerTest'
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")

fail() {
    echo "installer test: $*" >&2
    exit 1
}
win() { "$source_dir/scripts/wine-run" --arch x86_64 --prefix "$prefix" "$@"; }
ctl() { win "$bin/plsrvctl.exe" --pipe "$pipe" "$@" 2>/dev/null | tr -d '\r'; }
# Waits up to $1 tenths of a second for the command after it to succeed.
within() {
    local tenths=$1
    shift
    for _ in $(seq 1 "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
stop_all() {
    ctl quit >/dev/null 2>&1 || true
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
}
trap stop_all EXIT

case "$arch" in
    x86_64) program_files="Program Files" view_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PLUtil' bits=64 ;;
    i686) program_files="Program Files (x86)" view_key='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\PLUtil' bits=32 ;;
    *) fail "unknown architecture $arch" ;;
esac
[ -n "$version" ] || fail "no version in $build_dir/CPackConfig.cmake"

# The exit codes the installer and the uninstaller end with when they refuse (cmake/nsis/).
exit_plutil_runs=3
exit_newer_installed=4
installed_files="LICENSE PL2DLL.dll PLUtil.exe THIRD-PARTY-NOTICES.txt Uninstall.exe plcheck.exe plutil.txt plutil_en.txt "
old_version=$(( ${version%%.*} - 1 )).9.0
[ "${version%%.*}" -ge 1 ] || fail "no older version below $version to build"

echo "== building the installer and the zip, and the installer of an older version $old_version"
rm -rf "$work"
mkdir -p "$work/old-only"
(cd "$build_dir" && cpack -G "NSIS;ZIP" -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
setup=$work/package/PLUtil-$version-$arch-setup.exe
zip=$work/package/PLUtil-$version-$arch.zip
[ -f "$setup" ] || fail "no $setup"
[ -f "$zip" ] || fail "no $zip"
# The older version shipped a file that this one does not.
echo "notes of the older version" >"$work/old-only/old-notes.txt"
(cd "$build_dir" && cpack -G NSIS -B "$work/old-package" -D CPACK_PACKAGE_VERSION="$old_version" \
    -D CPACK_PACKAGE_FILE_NAME="PLUtil-$old_version-$arch" \
    -D CPACK_INSTALLED_DIRECTORIES="$work/old-only;." >"$work/cpack-old.log" 2>&1) ||
    { cat "$work/cpack-old.log" >&2; fail "cpack of the older version failed"; }
old_setup=$work/old-package/PLUtil-$old_version-$arch-setup.exe
[ -f "$old_setup" ] || fail "no $old_setup"

install_dir=$prefix/drive_c/$program_files/Torvane/PLUtil
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/PLUtil ($bits-bit).lnk"
# The uninstall entry as reg prints it, with reg's exit code: 1 when the key is missing, and
# anything else when reg itself failed, whose own words are then in $work/reg.err.
entry() {
    local out status=0
    out=$(win reg query "$view_key" 2>"$work/reg.err") || status=$?
    tr -d '\r' <<<"$out"
    return "$status"
}
# One value of the entry. A query that failed is told as such, with reg's exit code and error
# text: read as an empty entry it once posed as an upgrade that had not written its entry yet.
value() {
    local out status=0
    out=$(entry) || status=$?
    [ "$status" -eq 0 ] ||
        echo "installer test: reg query $view_key for $1 ended with $status:" \
            "$(tr -d '\r' <"$work/reg.err") [$out]" >&2
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$out"
}
# What an installer or uninstaller may change: the files with their sizes and times, the
# Start-menu entry and the uninstall entry.
state() {
    (cd "$install_dir" 2>/dev/null && find . -type f -printf '%p %s %T@\n' | sort)
    ls -l --time-style=full-iso "$shortcut" 2>/dev/null || echo "no Start-menu entry"
    entry || echo "no uninstall entry (reg query: $?)"
}
# Runs the command after it and sets $status to its exit code.
run() {
    status=0
    "$@" || status=$?
}
# The uninstaller in place (_?=), as an installer runs it, so that its exit code is its own and not
# that of the copy it otherwise starts from the temporary folder. _?= takes the rest of the
# command line, spaces included, so a batch file passes it unquoted.
uninstall_in_place() {
    local dir="C:\\$program_files\\Torvane\\PLUtil"
    printf '@"%s\\Uninstall.exe" /S _?=%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$dir" "$dir" \
        >"$prefix/drive_c/uninstall-in-place.bat"
    win cmd /c 'C:\uninstall-in-place.bat'
}
# Gone, or only a zombie of this script (its state in /proc/<pid>/stat).
ended() {
    case "$(sed 's/.*) //' "/proc/$plutil/stat" 2>/dev/null | cut -d' ' -f1)" in
        "" | Z | X) return 0 ;;
        *) return 1 ;;
    esac
}
start_plutil() {
    win "$install_dir/PLUtil.exe" >/dev/null 2>&1 &
    plutil=$!
    win "$bin/wincmd.exe" wait "PLUtil (1)" >/dev/null || fail "no PLUtil window"
}
end_plutil() {
    win "$bin/wincmd.exe" command "PLUtil (1)" 9997 >/dev/null
    within 200 ended || fail "PLUtil did not end"
}

echo "== installing the older version silently into a fresh prefix"
# Start-menu entries of the prefix must not become menu entries of this Linux desktop.
win reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d "" /f >/dev/null
win "$old_setup" /S || fail "the silent install of $old_version failed"
[ "$(value DisplayVersion)" = "$old_version" ] || fail "uninstall entry after $old_version: $(entry)"
[ -f "$install_dir/old-notes.txt" ] || fail "$old_version did not install its own file"

echo "== with the installed PLUtil running: upgrade and uninstall refused, nothing changed"
start_plutil
before=$(state)
run win "$setup" /S
[ "$status" -eq "$exit_plutil_runs" ] || fail "the upgrade over a running PLUtil ended with $status"
[ "$(state)" = "$before" ] || fail "the refused upgrade changed: $(diff <(echo "$before") <(state))"
run uninstall_in_place
[ "$status" -eq "$exit_plutil_runs" ] || fail "the uninstall under a running PLUtil ended with $status"
[ "$(state)" = "$before" ] || fail "the refused uninstall changed: $(diff <(echo "$before") <(state))"
echo "refused with exit code $exit_plutil_runs: upgrade and uninstall; files and entries unchanged"
end_plutil

echo "== upgrading silently to $version"
win "$setup" /S || fail "the silent upgrade failed"
installed=$(cd "$install_dir" && ls | sort | tr '\n' ' ')
[ "$installed" = "$installed_files" ] || fail "installed in $install_dir: $installed"
[ -f "$shortcut" ] || fail "no Start-menu entry $shortcut"
[ "$(value DisplayName)" = "PLUtil ($bits-bit)" ] || fail "uninstall entry: $(entry)"
[ "$(value DisplayVersion)" = "$version" ] || fail "uninstall entry version: $(entry)"
[ "$(value Publisher)" = "Torvane" ] || fail "uninstall entry publisher: $(entry)"
[ "$(value UninstallString)" = "\"C:\\$program_files\\Torvane\\PLUtil\\Uninstall.exe\"" ] ||
    fail "uninstall entry command: $(entry)"
size=$(value EstimatedSize)
[ $((size)) -gt 100 ] || fail "uninstall entry size: $(entry)"
echo "installed: $installed; uninstall entry: PLUtil ($bits-bit) $version, Torvane, $((size)) KiB"

echo "== the older version is refused as a downgrade"
before=$(state)
run win "$old_setup" /S
[ "$status" -eq "$exit_newer_installed" ] || fail "the downgrade ended with $status"
[ "$(state)" = "$before" ] || fail "the refused downgrade changed: $(diff <(echo "$before") <(state))"
echo "refused with exit code $exit_newer_installed; files and entries unchanged"

zipped=$(cmake -E tar tf "$zip" | sed -n "s|^PLUtil-$version-$arch/\([^/][^/]*\)$|\1|p" | sort | tr '\n' ' ')
[ "$zipped" = "${installed_files/Uninstall.exe /}" ] || fail "the zip holds: $zipped"

echo "== the installed PLUtil against the reference server"
win "$bin/PLServer.exe" --console --pipe "$pipe" >/dev/null 2>&1 &
server_up() { [ "$(ctl ping)" = "OK" ]; }
within 100 server_up || fail "the reference server did not come up"
start_plutil
connected() { [ "$(ctl clients)" != "OK" ] && [ -n "$(ctl clients)" ]; }
within 200 connected || fail "PLUtil did not connect (server: $(ctl clients))"
before=$(ctl count 4)
win "$bin/wincmd.exe" command "PLUtil (1)" 1002 >/dev/null
refreshed() { [ "$(ctl count 4)" != "$before" ]; }
within 200 refreshed || fail "the refresh command was not counted ($before)"
echo "server: clients $(ctl clients), refreshes $before before the command, $(ctl count 4) after"
end_plutil

# The user's own data: an account as PLUtil stores it, and the window positions PLUtil left.
win reg add 'HKCU\Software\Torvane\Pellorin2' /v USER /t REG_BINARY /d 0102030405 /f >/dev/null
win reg query 'HKCU\Software\Torvane\WPS' >/dev/null 2>&1 || fail "PLUtil stored no window positions"

echo "== the older version over this one with /ALLOWDOWNGRADE"
win "$old_setup" /S /ALLOWDOWNGRADE || fail "the allowed downgrade failed"
[ "$(value DisplayVersion)" = "$old_version" ] || fail "uninstall entry after the downgrade: $(entry)"
[ -f "$install_dir/old-notes.txt" ] || fail "the downgrade did not install the older version's file"
win reg query 'HKCU\Software\Torvane\Pellorin2' /v USER >/dev/null 2>&1 ||
    fail "the stored account is gone after the downgrade"
echo "downgraded to $old_version; the stored account kept"

echo "== uninstalling silently"
win "$install_dir/Uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself: wait for its end.
gone() { [ ! -e "$install_dir" ] && ! win reg query "$view_key" >/dev/null 2>&1; }
within 300 gone || fail "still there after the uninstall: $(ls -A "$install_dir" 2>/dev/null)"
[ ! -e "$prefix/drive_c/$program_files/Torvane" ] || fail "the Torvane folder is left"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
win reg query 'HKCU\Software\Torvane\Pellorin2' /v USER >/dev/null 2>&1 ||
    fail "the stored account is gone"
win reg query 'HKCU\Software\Torvane\WPS' >/dev/null 2>&1 || fail "the window positions are gone"
echo "uninstalled: files, Start-menu entry and uninstall entry gone; account and window positions kept"

stop_all
trap - EXIT
rm -rf "$prefix"
echo "installer test: passed"
