#!/usr/bin/env bash
# The Windows lane's tests, under Wine, through real COM:
#   tests/windows/run-wine-tests.sh BUILD_DIR_NATIVE BUILD_DIR_WIN [BUILD_DIR_WIN_DEVELOPER]
# BUILD_DIR_WIN is a 32-bit or a 64-bit build; the prefix, under BUILD_DIR_WIN, is of the same
# bitness (win32 or win64), and so are its regsvr32 and cscript. In it: the version resources;
# the per-user registration of both DLLs (only the user's classes change, a client creates the
# objects from them, unregistering restores them); regsvr32 of Corvane.dll and CorvaneSim.dll;
# the COM checks (type library, registration, by-reference calls, late binding, 10000 objects,
# calls from another apartment, allocation failures in an address space nearly used up);
# every session script and sample session through corvane-host.exe, whose output must equal
# NAME.expected and the native tool's output; the VBScript host, whose recording must replay to
# what it got, natively and through the DLL, as must two of the tool's own recordings and every
# recording of the native recorded-session table; the fuzz targets' seed corpora and a bounded
# run of the Invoke fuzzer; the dialog's window on a virtual screen (Xvfb), driven by a host
# program, with a screenshot of each tab (and, given a build with the developer test panel, its
# panel);
# the sessions, the VBScript host and one example case with the server out of process
# (CorvaneSimServer.exe, of the expected bitness), a server process that is killed and one
# that cannot be started; the unregistration; and then, with nothing registered, a host with an
# application manifest that loads Corvane.dll registration-free. For a 64-bit BUILD_DIR_WIN,
# CORVANE_WIN32_BUILD names a 32-bit build whose DLLs are registered beside (the type library
# for both platforms; removing either bitness's link leaves the other's calls between
# apartments working) and whose CorvaneSimServer.exe is the server out of process: the 64-bit
# link drives a 32-bit server.
set -u

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BUILD_DIR_NATIVE BUILD_DIR_WIN [BUILD_DIR_WIN_DEVELOPER]" >&2
  exit 2
fi
native=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)
developer=""
if [ $# -eq 3 ]; then developer=$(cd "$3" && pwd); fi
# The virtual screen of the dialog's checks.
display=${CORVANE_TEST_DISPLAY:-:91}
win32=""
if [ -n "${CORVANE_WIN32_BUILD:-}" ]; then win32=$(cd "$CORVANE_WIN32_BUILD" && pwd); fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
started=$(date +%s)

# The bitness of the build, from the machine field of Corvane.dll's PE header.
pe_machine() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$header" ] && od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}
# The loader of that bitness: Wine's own programs (regsvr32, reg, cscript) then run as the
# 64-bit or the 32-bit ones, as on Windows from System32 or SysWOW64.
if [ "$(pe_machine "$win/win/Corvane.dll")" = 8664 ]; then
  bits=64
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
  export WINEPREFIX="$win/wineprefix64"
else
  bits=32
  wine=wine
  export WINEPREFIX="$win/wineprefix"
fi
export WINEARCH=win$bits
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
export LANG=en_US.UTF-8
unset LC_ALL DISPLAY WAYLAND_DISPLAY
logs="$win/wine-tests"
# A server left running on an old prefix (a manual run) would outlive its deleted prefix.
if [ -d "$WINEPREFIX" ]; then timeout 30 wineserver -k >/dev/null 2>&1 </dev/null; fi
rm -rf "$WINEPREFIX" "$logs"
mkdir -p "$logs/sessions"
# Every program runs in the logs folder unless it is given another: what one writes under a
# relative name (the results file "sample.mbr" that the link names by default and the Invoke
# fuzzer's SIMULATIONFINISHED saves, a fuzzer's crash input) stays there, never in the folder
# the script was called from (the repository's root under scripts/test.sh).
cd "$logs"

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1${2:+: $2}"; }

# Windows path of a file on the Unix side (Wine's drive Z: is /).
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# Every Wine process draws on a virtual screen: the desktop process that the first one starts
# serves the windows of all later ones, so the screen is there from the start.
xvfb=""
start_screen() {
  if [ -e "/tmp/.X${display#:}-lock" ]; then
    fail "virtual screen $display" "already in use (set CORVANE_TEST_DISPLAY)"
    return 1
  fi
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 </dev/null &
  xvfb=$!
  local i
  for i in $(seq 50); do
    [ -S "/tmp/.X11-unix/X${display#:}" ] && return 0
    sleep 0.1
  done
  fail "virtual screen $display" "Xvfb did not start; see $logs/xvfb.log"
  kill "$xvfb" 2>/dev/null
  xvfb=""
  return 1
}
start_screen && export DISPLAY=$display

# Wine's service processes inherit the output of whoever starts the server: start it once,
# detached from every pipe, and stop it at the end whatever happens.
wineserver -p >/dev/null 2>&1 </dev/null
# The screen is waited for, so that its display is free again for the next lane.
trap 'wineserver -k >/dev/null 2>&1 </dev/null; [ -z "$xvfb" ] || { kill "$xvfb"; wait "$xvfb"; } 2>/dev/null' EXIT

# wine_run SECONDS LOG COMMAND...: a Wine command with a time limit, output to LOG.
wine_run() {
  local limit=$1 log=$2
  shift 2
  timeout "$limit" "$wine" "$@" >"$log" 2>&1 </dev/null
}

bin="$win/win"
for file in Corvane.dll CorvaneSim.dll CorvaneSimServer.exe corvane-host.exe corvane-com-checks.exe \
  corvane-dialog-checks.exe corvane-server-process-checks.exe corvane-regfree-checks.exe \
  fuzz-invoke-replay.exe; do
  if [ ! -f "$bin/$file" ]; then
    fail "build: $file" "missing in $bin"
  fi
done
fuzz_targets=(session model case)
for target in "${fuzz_targets[@]}"; do
  if [ ! -f "$win/fuzz/fuzz-$target-replay.exe" ]; then
    fail "build: fuzz-$target-replay.exe" "missing in $win/fuzz"
  fi
done

if wine_run 300 "$logs/wineboot.log" wineboot --init; then
  pass "fresh $bits-bit prefix"
else
  fail "fresh $bits-bit prefix" "see $logs/wineboot.log"
fi
# Without a window manager Wine still treats top-level windows as managed (each hide then waits
# about 2 s, and no frame is drawn): it manages them itself. A crash fails the test at once
# instead of waiting in a crash dialog.
wine_run 60 "$logs/reg.log" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
wine_run 60 "$logs/reg.log" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
  /t REG_DWORD /d 0 /f

# The first start of the RPC service in a new prefix takes many seconds, and a client that asks
# for an out-of-process server meanwhile can wait for ever: start it now, beside the tests that
# do not need it, and wait for it before those that do.
# On a small, busy machine the first start can take minutes: each answer goes to the log.
start_rpc_service() {
  local deadline=$(($(date +%s) + 300)) answer
  while [ "$(date +%s)" -lt "$deadline" ]; do
    answer=$(timeout 120 "$wine" net start RpcSs 2>&1 </dev/null | tr -d '\r')
    echo "$(date +%T) ${answer:-(no answer)}"
    case "$answer" in *"started successfully"* | *"already been started"*) return 0 ;; esac
    sleep 1
  done
  return 1
}
start_rpc_service >"$logs/rpc-service.log" 2>&1 &
rpc_service=$!

# register_with LOADER LOG NAME ARGS...: one regsvr32 call, its words in LOG (regsvr32 writes
# them to a redirected output, no message box); a failure shows what it said. regsvr32's own
# failures are 3 (the DLL does not load), 4 (no such entry point) and 5 (the DLL's entry point
# failed). An exit 1, which none of those gives for these arguments, was seen once on a loaded
# 2-core machine: that call is made once more, and the log keeps both answers.
register_with() {
  local loader=$1 log=$2 name=$3 said status attempt
  shift 3
  for attempt in 1 2; do
    status=0
    timeout 60 "$loader" regsvr32 "$@" >"$log.last" 2>&1 </dev/null || status=$?
    { echo "== $name (exit $status)"; cat "$log.last"; } >>"$log"
    [ $status -eq 1 ] && [ $attempt -eq 1 ] || break
    echo "   $name: exit 1, not one of regsvr32's own answers; once more"
  done
  said=$(tr -d '\r' <"$log.last" | grep -v '^$' | tail -n 1)
  rm -f "$log.last"
  if [ $status -eq 0 ]; then pass "$name"; else fail "$name" "exit $status${said:+, $said}"; fi
}
regsvr() { register_with "$wine" "$logs/regsvr32.log" "$@"; }  # regsvr NAME ARGS...
# count LOG: each "ok NAME" or "FAIL NAME" line of a test program's output is one test.
count() {
  while IFS= read -r line; do
    case "$line" in
      "ok "*) pass "${line#ok }" ;;
      "FAIL "*) fail "${line#FAIL }" ;;
    esac
  done < <(tr -d '\r' <"$1")
}
# checks_of LOADER BIN LOGNAME ARGS...: BIN's corvane-com-checks.exe, run by LOADER.
checks_of() {
  local loader=$1 dir=$2 log="$logs/$3.log"
  shift 3
  timeout 300 "$loader" "$dir/corvane-com-checks.exe" "$@" >"$log" 2>"$log.stderr" </dev/null
  local status=$?
  count "$log"
  if [ $status -ne 0 ] && ! grep -q '^FAIL' "$log"; then fail "corvane-com-checks $*" "exit $status"; fi
}
checks() { checks_of "$wine" "$bin" "$@"; }  # checks LOGNAME ARGS...: this build's

checks version version "$(winpath "$bin")"
# The tool says the same version as its resource and as the native tool.
if [ -x "$native/tools/corvane-host/corvane-host" ]; then
  said=$(timeout 60 "$wine" "$bin/corvane-host.exe" --version 2>&1 </dev/null)
  if [ "$said" = "$("$native/tools/corvane-host/corvane-host" --version)" ]; then
    pass "corvane-host.exe --version"
  else
    fail "corvane-host.exe --version" "$said"
  fi
fi

# reg_values ROOT OUT: the registry below ROOT as sorted "key|value" lines in OUT, what
# registration adds or removes (keys without values are left out: the containers CLSID, TypeLib
# and so on may stay), and the whole export, empty keys too, in OUT.reg.
reg_values() {
  local file="$logs/export.reg"
  rm -f "$file"
  : >"$2.reg"
  timeout 60 "$wine" reg export "$1" "$(winpath "$file")" /y >/dev/null 2>&1 </dev/null
  [ -f "$file" ] && iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' >"$2.reg"
  awk '/^\[/ { key = $0; next } NF && !/^Windows Registry/ { print key "|" $0 }' "$2.reg" |
    sort >"$2"
}
ours='F8A02B4A-D7E9-4E03-BF08-1EC340C717C2|BA288122-DF7A-407F-979A-D319A309B0B8|6141E0BC-C509-4992-8821-EF4C5E173139|73CDDB72-AADD-4E3E-9BBB-B281BF818142|Corvane\.CorvaneInterface|Corvane\.SimulatedServer|PX32\.OpenServer\.1'
# 64-bit oleaut32 of Wine also writes a dual interface's key in the 32-bit view of the machine's
# classes, which no redirection reaches; registration on Windows does not, and unregistering
# removes it again (checked below).
wine_mirror='^$'
if [ $bits = 64 ]; then
  wine_mirror='^\[HKEY_LOCAL_MACHINE\\Software\\Classes\\(Wow6432Node\\)?Interface\\\{6141E0BC-C509-4992-8821-EF4C5E173139\}'
fi
machine_key='HKLM\Software\Classes'
user_key='HKCU\Software\Classes'

# Per user, without administrator rights: nothing of the machine's changes.
reg_values "$machine_key" "$logs/machine-before"
reg_values "$user_key" "$logs/user-before"
regsvr "regsvr32 /n /i:user Corvane.dll" /n /i:user "$(winpath "$bin/Corvane.dll")"
regsvr "regsvr32 /n /i:user,openserver CorvaneSim.dll" /n /i:user,openserver \
  "$(winpath "$bin/CorvaneSim.dll")"
reg_values "$machine_key" "$logs/machine-user-registered"
if grep -Ev "$wine_mirror" "$logs/machine-user-registered" | cmp -s "$logs/machine-before" -; then
  pass "per-user registration leaves the machine's classes alone"
else
  fail "per-user registration leaves the machine's classes alone" \
    "diff $logs/machine-before $logs/machine-user-registered"
fi
checks user-registration user
regsvr "regsvr32 /u /n /i:user Corvane.dll" /u /n /i:user "$(winpath "$bin/Corvane.dll")"
regsvr "regsvr32 /u /n /i:user,openserver CorvaneSim.dll" /u /n /i:user,openserver \
  "$(winpath "$bin/CorvaneSim.dll")"
reg_values "$machine_key" "$logs/machine-after"
reg_values "$user_key" "$logs/user-after"
if cmp -s "$logs/machine-before" "$logs/machine-after" &&
  cmp -s "$logs/user-before" "$logs/user-after" &&
  ! grep -Eiq "$ours" "$logs/user-after.reg" "$logs/machine-after.reg"; then
  pass "per-user unregistration removes exactly what was written"
else
  fail "per-user unregistration removes exactly what was written" \
    "diff $logs/user-before $logs/user-after; diff $logs/machine-before $logs/machine-after"
fi
# The containers the registration created under the user's classes (CLSID, Interface, TypeLib)
# go with their last entry; the user's classes key itself is the system's.
user_keys() { grep '^\[' "$1" | grep -vx '\[HKEY_CURRENT_USER\\Software\\Classes\]' || true; }
if [ "$(user_keys "$logs/user-before.reg")" = "$(user_keys "$logs/user-after.reg")" ]; then
  pass "per-user unregistration removes the empty containers it created"
else
  fail "per-user unregistration removes the empty containers it created" \
    "$(user_keys "$logs/user-after.reg" | tr '\n' ' ')"
fi
# Removing what is not there is no failure.
regsvr "regsvr32 /u /n /i:user Corvane.dll, not registered" /u /n /i:user "$(winpath "$bin/Corvane.dll")"
regsvr "regsvr32 /u /n /i:user,openserver CorvaneSim.dll, not registered" /u /n /i:user,openserver \
  "$(winpath "$bin/CorvaneSim.dll")"

regsvr "regsvr32 Corvane.dll" "$(winpath "$bin/Corvane.dll")"
regsvr "regsvr32 CorvaneSim.dll" "$(winpath "$bin/CorvaneSim.dll")"
checks plain-registration absent PX32.OpenServer.1  # never taken without the explicit step
regsvr "regsvr32 /i:openserver CorvaneSim.dll" /i:openserver "$(winpath "$bin/CorvaneSim.dll")"

# Both bitnesses on one system: each DLL registers the library for its own platform, and
# removing the 32-bit DLLs leaves the 64-bit registration whole, the shared ProgIDs and the
# reservoir server's name too (the checks below create both classes by them).
if [ $bits = 64 ] && [ -n "$win32" ]; then
  dll32=$(winpath "$win32/win/Corvane.dll")
  sim32=$(winpath "$win32/win/CorvaneSim.dll")
  library='HKCR\TypeLib\{BA288122-DF7A-407F-979A-D319A309B0B8}'
  platforms() {  # the platform entries of the library, as "win32 PATH" lines
    timeout 60 "$wine" reg query "$library" /s 2>/dev/null </dev/null | tr -d '\r' |
      awk '/\\0\\win(32|64)$/ { n = split($0, part, "\\"); key = part[n]; next }
           key && /REG_SZ/ { sub(/^.*REG_SZ +/, ""); print key " " $0; key = "" }' | sort
  }
  # wine, the 32-bit loader, runs the 32-bit regsvr32 (SysWOW64's on Windows).
  regsvr32_32() { register_with wine "$logs/regsvr32-32.log" "$@"; }  # regsvr32_32 NAME ARGS...
  regsvr32_32 "32-bit regsvr32 Corvane.dll beside the 64-bit one" "$dll32"
  regsvr32_32 "32-bit regsvr32 /i:openserver CorvaneSim.dll beside the 64-bit one" \
    /i:openserver "$sim32"
  expected=$(printf 'win32 %s\nwin64 %s' "$dll32" "$(winpath "$bin/Corvane.dll")")
  if [ "$(platforms)" = "$expected" ]; then
    pass "type library registered for win32 and win64"
  else
    fail "type library registered for win32 and win64" "$(platforms | tr '\n' ';')"
  fi
  # Removing the 64-bit DLL leaves the 32-bit one working, the link's calls between apartments
  # too (they need the interface's keys); then the 64-bit DLL comes back and the 32-bit one goes,
  # and the 64-bit program passes the link between apartments below.
  regsvr "regsvr32 /u Corvane.dll beside the 32-bit one" /u "$(winpath "$bin/Corvane.dll")"
  checks_of wine "$win32/win" apartments-32 apartments
  regsvr "regsvr32 Corvane.dll again" "$(winpath "$bin/Corvane.dll")"
  regsvr32_32 "32-bit regsvr32 /u Corvane.dll" /u "$dll32"
  regsvr32_32 "32-bit regsvr32 /u CorvaneSim.dll" /u "$sim32"
  if [ "$(platforms)" = "win64 $(winpath "$bin/Corvane.dll")" ]; then
    pass "32-bit unregistration leaves the win64 entry"
  else
    fail "32-bit unregistration leaves the win64 entry" "$(platforms | tr '\n' ';')"
  fi
fi
checks com-checks registered
checks apartments apartments
# A reservoir server that rejects calls as busy: the client's retries (no registration needed).
checks busy busy
# Allocation failures in the link and in the COM shell, in an address space nearly used up (in
# the 32-bit lane; the 64-bit one says why not).
checks out-of-memory out-of-memory
tr -d '\r' <"$logs/out-of-memory.log" | grep '^skip ' || true

# Every session script and sample session through the DLL, compared with the expected output
# and the native tool.
run_session() {
  local script=$1
  local base=${script%.session}
  local dir
  dir=$(dirname "$script")
  local name=${base#"$source_dir/tests/sessions/"}
  name=${name#"$source_dir/"}  # examples/sessions/NAME
  local out="$logs/sessions/${name//\//__}"
  local args=() expected_status=0
  if [ -f "$base.args" ]; then
    local line
    line=$(tr -d '\r' <"$base.args")
    line=${line//@DIR@/$dir}
    read -r -a args <<<"$line"
  fi
  if [ -f "$base.status" ]; then expected_status=$(tr -d ' \r\n' <"$base.status"); fi
  (cd "$dir" && timeout 120 "$wine" "$bin/corvane-host.exe" replay "${args[@]}" "$script" \
    >"$out.wine" 2>"$out.wine.err" </dev/null)
  local status=$?
  if [ -x "$native/tools/corvane-host/corvane-host" ]; then
    (cd "$dir" && timeout 60 "$native/tools/corvane-host/corvane-host" replay "${args[@]}" \
      "$script" >"$out.native" 2>/dev/null </dev/null)
  fi
  if [ "$status" != "$expected_status" ]; then
    echo "FAIL session/$name: exit status $status, expected $expected_status ($out.wine.err)"
  elif ! cmp -s "$out.wine" "$base.expected"; then
    echo "FAIL session/$name: output differs from $name.expected (diff $out.wine $base.expected)"
  elif [ -f "$out.native" ] && ! cmp -s "$out.wine" "$out.native"; then
    echo "FAIL session/$name: output differs from the native lane's ($out.native)"
  else
    echo "ok session/$name"
  fi
}
export -f run_session
export source_dir logs bin native wine

mapfile -t sessions < <(find "$source_dir/tests/sessions" "$source_dir/examples/sessions" \
  -name '*.session' 2>/dev/null | sort)
printf '%s\n' "${sessions[@]}" | grep . |
  xargs -r -d '\n' -P "$(nproc)" -I{} bash -c 'run_session "$1"' _ {} | sort >"$logs/sessions.log"
count "$logs/sessions.log"

# One prediction, one answer: every sample case run through the DLL gives the results file and
# the table the native tool gives, byte for byte (the simulated server computes its exp, ln and
# pow with core/PortableMath, not with each platform's C library).
for case_file in "$source_dir"/examples/cases/*.case; do
  name=$(basename "$case_file" .case)
  dir="$logs/samples/$name"
  mkdir -p "$dir"
  (cd "$dir" && timeout 300 "$wine" "$bin/corvane-host.exe" run --quiet --results wine.mbr \
    --plot wine.svg "$(winpath "$case_file")" >wine.out 2>wine.err </dev/null)
  wine_status=$?
  (cd "$dir" && timeout 120 "$native/tools/corvane-host/corvane-host" run --quiet \
    --results native.mbr --plot native.svg "$case_file" >native.out 2>native.err </dev/null)
  native_status=$?
  # The table without the lines that name the files, and with the Windows line ends undone.
  table_of() { tr -d '\r' <"$dir/$1.out" | grep -v '^Case \|^Plot: \|^Results file '; }
  difference=""
  if [ $wine_status -ne 0 ] || [ $native_status -ne 0 ]; then
    difference="exit status $wine_status under Wine, $native_status natively; see $dir"
  elif ! cmp -s "$dir/wine.mbr" "$dir/native.mbr"; then
    difference=$(cmp "$dir/wine.mbr" "$dir/native.mbr" 2>&1)
  elif ! cmp -s <(table_of wine) <(table_of native); then
    difference="the tables differ; see $dir"
  fi
  if [ -z "$difference" ]; then
    pass "sample $name: results file and table as natively"
  else
    fail "sample $name: results file and table as natively" "$difference"
  fi
done

# A script host: VBScript through IDispatch, variables by reference, recorded by the DLL; the
# prefix's own cscript, 64-bit in a 64-bit prefix.
vbs="$source_dir/tests/windows/host-session.vbs"
recording="$logs/recording-vbscript"
mkdir -p "$recording"
(cd "$logs" && CORVANE_RECORD="$(winpath "$recording")" timeout 120 "$wine" cscript //nologo \
  "$(winpath "$vbs")" >vbscript.log 2>vbscript.stderr </dev/null)
status=$?
sed -i 's/^\(ok\|FAIL\) /\1 VBScript: /' "$logs/vbscript.log"
count "$logs/vbscript.log"
if [ $status -ne 0 ] && ! grep -q '^FAIL' "$logs/vbscript.log"; then
  fail "VBScript host" "exit $status; see $logs/vbscript.stderr"
elif ! grep -q '^0 failed' <(tr -d '\r' <"$logs/vbscript.log"); then
  fail "VBScript host ran to its end" "see $logs/vbscript.log"
fi

# The VBScript of the docs, run as printed: the first vbscript block of a page, whose output
# must be the text block after it.
# doc_script ID NAME PAGE.
doc_script() {
  local name=$2 page=$3 dir="$logs/doc-$1"
  mkdir -p "$dir"
  awk '/^```vbscript$/ { n++; on = n == 1; next } /^```/ { on = 0 } on' "$page" >"$dir/script.vbs"
  awk '/^```vbscript$/ { seen = 1 } seen && /^```text$/ { on = 1; next } on && /^```/ { exit } on' \
    "$page" >"$dir/expected"
  (cd "$dir" && timeout 120 "$wine" cscript //nologo script.vbs >out 2>err </dev/null)
  if [ ! -s "$dir/script.vbs" ] || [ ! -s "$dir/expected" ]; then
    fail "docs: $name" "no vbscript block with its output in $page"
  elif cmp -s <(tr -d '\r' <"$dir/out") "$dir/expected"; then
    pass "docs: $name runs as printed"
  else
    fail "docs: $name runs as printed" "diff $dir/out $dir/expected; see $dir/err"
  fi
}
doc_script readme "README's VBScript example" "$source_dir/README.md"
doc_script properties "the host loop of docs/properties.md" "$source_dir/docs/properties.md"

# The diagnostics setting as the user's value under HKCU\Software\Corvane, a number or a text:
# a name that matches no row adds its WARNING message; without the value, none.
diagnostics_session() {
  printf '%s\n' 'setstr ADDZORLAYERNAM num=1 value="A"' 'getstr GETTEXTSTRING num=1' |
    timeout 60 "$wine" "$bin/corvane-host.exe" replay --server none - 2>&1 |
    tr -d '\r' | tail -n 1
}
warned='getstr GETTEXTSTRING -> hr=0x00000000 num=1 idnum=0 result="WARNING : no property named \"ADDZORLAYERNAM\" for CorvaneSetPropertyString"'
for type in REG_DWORD REG_SZ; do
  wine_run 60 "$logs/reg.log" reg add 'HKCU\Software\Corvane' /v Diagnostics /t $type /d 1 /f
  said=$(diagnostics_session)
  if [ "$said" = "$warned" ]; then pass "Diagnostics = 1 ($type)"; else fail "Diagnostics = 1 ($type)" "$said"; fi
done
wine_run 60 "$logs/reg.log" reg delete 'HKCU\Software\Corvane' /v Diagnostics /f
said=$(diagnostics_session)
if [ "$said" = 'getstr GETTEXTSTRING -> hr=0x00000000 num=1 idnum=0 result=""' ]; then
  pass "no Diagnostics value: no message"
else
  fail "no Diagnostics value: no message" "$said"
fi

# fuzz_replay NAME LIMIT MARK EXE ARGS...: a fuzz target's replay program under Wine, which
# passes when it exits 0 with a line holding MARK; a crash, a hang or a finding fails.
fuzz_replay() {
  local name=$1 limit=$2 mark=$3 log="$logs/fuzz-${1// /-}.log"
  shift 3
  timeout "$limit" "$wine" "$@" >"$log" 2>&1 </dev/null
  local status=$?
  if [ $status -eq 0 ] && grep -q -- "$mark" "$log"; then
    pass "fuzz $name: $(tr -d '\r' <"$log" | grep -- "$mark")"
  else
    fail "fuzz $name" "exit $status; see $log"
    tr -d '\r' <"$log" | grep -E 'finding|ERROR|seed' | head -5
  fi
}

# The seed corpora of the session, model and case fuzz targets, through the Windows build of the
# link, the simulated server and the tool's readers.
corpora_started=$(date +%s%N)
for target in "${fuzz_targets[@]}"; do
  fuzz_replay "$target corpus" 120 'inputs ran' "$win/fuzz/fuzz-$target-replay.exe" \
    "$(winpath "$source_dir/fuzz/corpus/$target")"
done
echo "Fuzz corpora: $((($(date +%s%N) - corpora_started) / 1000000)) ms"

# Late-bound calls with any arguments: the seed corpus, then mutations of it for a bounded time
# (CORVANE_FUZZ_SECONDS, 60 by default); an HRESULT no caller can take is a finding too. Each
# run mutates from a seed of its own, printed; CORVANE_FUZZ_SEED runs one again.
fuzz_seconds=${CORVANE_FUZZ_SECONDS:-60}
seed_option=()
if [ -n "${CORVANE_FUZZ_SEED:-}" ]; then seed_option=("-seed=$CORVANE_FUZZ_SEED"); fi
fuzz_replay invoke $((fuzz_seconds + 120)) 'no finding' "$bin/fuzz-invoke-replay.exe" \
  "-max_total_time=$fuzz_seconds" "${seed_option[@]}" "$(winpath "$source_dir/fuzz/corpus/invoke")"

# The recording (gzip) replays to exactly what the host got, natively and through the DLL; the
# host got what .expected.gz holds after its header.
replay_recording() {  # replay_recording NAME FOLDER [WHAT_THE_HOST_PRINTED]
  local name=$1 folder=$2 printed=${3:-} sessions
  sessions=("$folder"/*.session.gz)
  if [ ${#sessions[@]} -ne 1 ] || [ ! -f "${sessions[0]}" ]; then
    fail "recording/$name" "${#sessions[@]} recordings in $folder, expected one"
    return
  fi
  local base=${sessions[0]%.session.gz}
  local expected="$folder/expected.txt"
  if ! gzip -dc "$base.expected.gz" >"$expected" 2>/dev/null ||
    ! head -n 1 "$expected" | grep -q '^# Corvane ' || [ "$(wc -l <"$expected")" -le 2 ]; then
    fail "recording/$name" "$base.expected.gz is not a whole gzip file with a header and calls"
    return
  fi
  if [ -n "$printed" ] && ! cmp -s "$printed" <(tail -n +3 "$expected"); then
    fail "recording/$name" "$base.expected.gz is not what the host got ($printed)"
  fi
  if [ -x "$native/tools/corvane-host/corvane-host" ]; then
    if timeout 60 "$native/tools/corvane-host/corvane-host" replay \
      --server "script:$base.server.gz" "$base.session.gz" >"$folder/native.out" \
      2>"$folder/native.err" </dev/null && cmp -s "$folder/native.out" "$expected"; then
      pass "recording/$name replayed natively"
    else
      fail "recording/$name replayed natively" "diff $folder/native.out $expected"
    fi
  fi
  if timeout 120 "$wine" "$bin/corvane-host.exe" replay \
    --server "script:$(winpath "$base.server.gz")" "$(winpath "$base.session.gz")" \
    >"$folder/wine.out" 2>"$folder/wine.err" </dev/null &&
    cmp -s "$folder/wine.out" "$expected"; then
    pass "recording/$name replayed through the DLL"
  else
    fail "recording/$name replayed through the DLL" "diff $folder/wine.out $expected"
  fi
}
replay_recording vbscript "$recording"

# Sessions recorded by the DLL (corvane-host.exe --record): server failures, and a dialog.
record_replay() {  # record_replay NAME FOLDER ARGS...
  local name=$1 folder=$2 recording="$logs/recording-$1"
  shift 2
  mkdir -p "$recording"
  (cd "$folder" && timeout 120 "$wine" "$bin/corvane-host.exe" replay \
    --record "$(winpath "$recording")" "$@" >"$recording/host.out" 2>"$recording/host.err" \
    </dev/null)
  replay_recording "$name" "$recording" "$recording/host.out"
}
record_replay failures "$source_dir/tests/sessions/sim" --fail-call 12 offtakes.session
record_replay dialog "$source_dir/tests/sessions/dialog" --server none rendering.session

# A prediction recorded by the DLL (corvane-host.exe run --record): five years in monthly steps.
recording="$logs/recording-run"
mkdir -p "$recording"
(cd "$source_dir/examples/cases" && timeout 300 "$wine" "$bin/corvane-host.exe" run --quiet \
  --record "$(winpath "$recording")" --results "$(winpath "$recording/run.mbr")" \
  --plot "$(winpath "$recording/run.svg")" oil-field.case >"$recording/host.out" \
  2>"$recording/host.err" </dev/null)
replay_recording run "$recording"

# Every recording of the native tests' recorded-session table (recorded/* in tests/CMakeLists.txt:
# whole example cases, server failures, a refused creation, odd names, a dialog), made anew by
# the native tool, replays through the DLL to exactly what the native host got.
table_begun=$SECONDS
mapfile -t table < <(ctest --test-dir "$native" -N -R '^recorded/' 2>/dev/null |
  sed -n 's|^ *Test *#[0-9]*: recorded/||p')
if [ ${#table[@]} -eq 0 ]; then
  fail "recorded-session table" "no recorded/ test in $native"
elif ctest --test-dir "$native" -j "$(nproc)" -R '^recorded/' >"$logs/recorded-table.log" 2>&1; then
  pass "recorded-session table recorded natively (${#table[@]} sessions)"
else
  fail "recorded-session table recorded natively" "see $logs/recorded-table.log"
fi
for name in "${table[@]}"; do
  replay_recording "table/$name" "$native/tests/recorded/$name/recording"
done
echo "recorded-session table through the DLL: $((SECONDS - table_begun)) s"

# The dialog's window: the checks program is the host and drives the window from a second
# thread; its "screenshot NAME" lines are answered with a picture of the screen.
dialog_checks() {  # dialog_checks BUILD [DPI]: BUILD user, developer or dpi
  local build=$1 log="$logs/dialog-$1.log" shots="$logs/screenshots" taken=0 name
  mkdir -p "$shots"
  local begun=$SECONDS
  : >"$log"
  timeout 300 "$wine" "$bin/corvane-dialog-checks.exe" "$build" \
    "$(winpath "$shots")" ${2:+"$2"} >"$log" 2>"$log.stderr" </dev/null &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    mapfile -t names < <(tr -d '\r' <"$log" | sed -n 's/^screenshot //p')
    while [ "$taken" -lt "${#names[@]}" ]; do
      name=${names[$taken]}
      # No picture when a step of the pipeline fails or it writes nothing, which fails the
      # program's check; .done answers either way, so that the program does not wait in vain.
      if ! (set -o pipefail && xwd -root -silent -display "$display" | xwdtopnm 2>/dev/null |
        pnmtopng >"$shots/$name.png") || [ ! -s "$shots/$name.png" ]; then
        rm -f "$shots/$name.png"
      fi
      touch "$shots/$name.done"
      taken=$((taken + 1))
    done
    sleep 0.05
  done
  wait "$pid"
  local status=$?
  sed -i 's/^\(ok\|FAIL\) /\1 dialog ('"$build"'): /' "$log"
  count "$log"
  if [ $status -ne 0 ] && ! grep -q '^FAIL' "$log"; then
    fail "dialog checks ($build)" "exit $status; see $log.stderr"
  fi
  echo "dialog checks ($build): $((SECONDS - begun)) s, screenshots in $shots"
}
if [ -n "$xvfb" ]; then
  dialog_checks user
  # Sizes and fonts follow the system's DPI, which each new process reads.
  desktop='HKCU\Control Panel\Desktop'
  wine_run 60 "$logs/reg.log" reg add "$desktop" /v LogPixels /t REG_DWORD /d 120 /f
  dialog_checks dpi 120
  wine_run 60 "$logs/reg.log" reg delete "$desktop" /v LogPixels /f
  if [ -n "$developer" ]; then
    regsvr "regsvr32 Corvane.dll (developer build)" "$(winpath "$developer/win/Corvane.dll")"
    dialog_checks developer
    regsvr "regsvr32 Corvane.dll (again the user's)" "$(winpath "$bin/Corvane.dll")"
  fi
fi

# ---- The simulated server out of process (CorvaneSimServer.exe), as the reservoir program's
# server runs: the same sessions, script host and example case, then a server that dies.
oop_started=$(date +%s)
if wait "$rpc_service"; then pass "RPC service started"; else fail "RPC service started" "see $logs/rpc-service.log"; fi
# In the 64-bit lane beside a 32-bit build, the server is the 32-bit one: a 64-bit link drives a
# 32-bit server across bitness, as with a 32-bit reservoir program.
server_exe="$bin/CorvaneSimServer.exe"
server_bits=$bits
if [ $bits = 64 ] && [ -n "$win32" ]; then
  server_exe="$win32/win/CorvaneSimServer.exe"
  server_bits=32
fi
# server_step NAME EXPECTED ARGS...: CorvaneSimServer.exe ARGS, which must succeed (EXPECTED 0)
# or fail (EXPECTED fails).
server_step() {
  local name=$1 expected=$2
  shift 2
  wine_run 60 "$logs/server-step.log" "$server_exe" "$@"
  local status=$?
  if [ "$expected" = fails ] && [ $status -ne 0 ] && [ $status -ne 124 ]; then
    pass "$name"
  elif [ "$expected" = 0 ] && [ $status -eq 0 ]; then
    pass "$name"
  else
    fail "$name" "exit $status"
  fi
}
# The Unix processes of this prefix's CorvaneSimServer.exe: the program they run is named by
# their first word, their prefix by their environment (other lanes may run their own servers).
server_unix_pids() {
  local p program
  for p in /proc/[0-9]*; do
    program=$(head -z -n 1 "$p/cmdline" 2>/dev/null | tr -d '\0') || continue
    case "${program,,}" in *corvanesimserver.exe) ;; *) continue ;; esac
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "${p#/proc/}"
  done
}
# answer_freezes PID: while PID runs, each time it writes the file freeze-request the prefix's
# server processes are stopped with SIGSTOP, and the file freeze-done tells it so. Any left
# stopped are let go at the end.
answer_freezes() {
  rm -f "$logs/freeze-request" "$logs/freeze-done"
  while kill -0 "$1" 2>/dev/null; do
    if [ -e "$logs/freeze-request" ]; then
      rm -f "$logs/freeze-request"
      server_unix_pids | xargs -r kill -STOP
      touch "$logs/freeze-done"
    fi
    sleep 0.1
  done
  server_unix_pids | xargs -r kill -CONT
}
# process_checks MODE [LABEL [ARGS...]]: corvane-server-process-checks.exe MODE ARGS, run in
# $logs; LABEL names the case in each line.
process_checks() {
  local log="$logs/server-process-${2:-$1}.log"
  (cd "$logs" && timeout 120 "$wine" "$bin/corvane-server-process-checks.exe" "$1" "${@:3}" \
    >"$log" 2>"$log.stderr" </dev/null) &
  local checks=$!
  answer_freezes "$checks"
  wait "$checks"
  local status=$?
  sed -i "s/^\(ok\|FAIL\) /\1 ${2:-$1}: /" "$log"
  count "$log"
  if [ $status -ne 0 ] && ! grep -q '^FAIL' "$log"; then fail "server-process-checks $1" "exit $status"; fi
}
without_trace() { tr -d '\r' <"$1" | grep -v '^  os: '; }

server_step "CorvaneSimServer.exe /RegServer" 0 /RegServer
server_step "CorvaneSimServer.exe /OpenServer refuses a name CorvaneSim.dll holds" fails /OpenServer
process_checks name-kept
# /n: the name only; without it regsvr32 also unregisters the whole DLL.
regsvr "regsvr32 /u /n /i:openserver CorvaneSim.dll" /u /n /i:openserver "$(winpath "$bin/CorvaneSim.dll")"
server_step "CorvaneSimServer.exe /OpenServer" 0 /OpenServer
process_checks registered
process_checks bitness bitness "$server_bits"

# The sessions on the simulated server, through the link's own COM creation of the registered
# server: every line but the tool's trace of the server calls (which it cannot see) equals the
# in-process lane's.
run_session_out_of_process() {
  local script=$1
  local base=${script%.session}
  local name=${base#"$source_dir/tests/sessions/"}
  local out="$logs/sessions/${name//\//__}"
  (cd "$(dirname "$script")" && timeout 120 "$wine" "$bin/corvane-host.exe" replay \
    --registered-server "$script" >"$out.oop" 2>"$out.oop.err" </dev/null)
  local status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL session-out-of-process/$name: exit status $status ($out.oop.err)"
  elif ! cmp -s <(without_trace "$out.oop") <(without_trace "$out.wine"); then
    echo "FAIL session-out-of-process/$name: output differs from the in-process lane's ($out.oop)"
  else
    echo "ok session-out-of-process/$name"
  fi
}
mapfile -t sim_sessions < <(grep -l -- '--server sim' "$source_dir"/tests/sessions/*/*.args | sed 's/\.args$/.session/')
# One after the other: Wine can hand a server process that clients start at the same moment to
# only one of them.
for script in "${sim_sessions[@]}"; do run_session_out_of_process "$script"; done \
  >"$logs/sessions-out-of-process.log"
count "$logs/sessions-out-of-process.log"

(cd "$logs" && timeout 120 "$wine" cscript //nologo "$(winpath "$vbs")" >vbscript-oop.log \
  2>vbscript-oop.stderr </dev/null)
if cmp -s "$logs/vbscript-oop.log" <(sed 's/^\(ok\|FAIL\) VBScript: /\1 /' "$logs/vbscript.log"); then
  pass "VBScript host out of process: output as in process"
else
  fail "VBScript host out of process: output as in process" "diff $logs/vbscript-oop.log $logs/vbscript.log"
fi

# The inflow table mode from the user's registry (HKCU\Software\Corvane\InflowTables): the
# oil-field sample in step-average through Corvane.dll gives the native tool's step-average
# results file, not the exact one.
corvane_key='HKCU\Software\Corvane'
mkdir -p "$logs/registry-mode"
wine_run 60 "$logs/reg.log" reg add "$corvane_key" /v InflowTables /t REG_SZ /d step-average /f
oil_case="$source_dir/examples/cases/oil-field.case"
(cd "$logs/registry-mode" && timeout 180 "$wine" "$bin/corvane-host.exe" run --quiet \
  --results results.csv --plot plot.svg "$(winpath "$oil_case")" >report.txt 2>report.err </dev/null)
registry_status=$?
wine_run 60 "$logs/reg.log" reg delete "$corvane_key" /v InflowTables /f
if [ -x "$native/tools/corvane-host/corvane-host" ]; then
  for mode in exact step-average; do
    (cd "$logs/registry-mode" && "$native/tools/corvane-host/corvane-host" run --quiet \
      --inflow-tables "$mode" --results "native-$mode.csv" --plot "native-$mode.svg" \
      "$oil_case" >/dev/null 2>&1)
  done
  if [ "$registry_status" != 0 ]; then
    fail "step-average from the registry" "exit status $registry_status; see $logs/registry-mode"
  elif cmp -s <(tr -d '\r' <"$logs/registry-mode/results.csv") "$logs/registry-mode/native-step-average.csv" &&
    ! cmp -s "$logs/registry-mode/native-exact.csv" "$logs/registry-mode/native-step-average.csv"; then
    pass "step-average from the registry: the native tool's step-average results"
  else
    fail "step-average from the registry: the native tool's step-average results" "see $logs/registry-mode"
  fi
fi

# One whole example case both ways: the same report (but for the tool's count of server calls,
# which it cannot make out of process) and the same results file, written by the server.
case_file="$source_dir/examples/cases/gas-condensate.case"
for lane in in-process out-of-process; do
  mkdir -p "$logs/case-$lane"
  option=()
  [ "$lane" = out-of-process ] && option=(--registered-server)
  (cd "$logs/case-$lane" && timeout 180 "$wine" "$bin/corvane-host.exe" run "${option[@]}" --quiet \
    --results results.csv --plot plot.svg "$(winpath "$case_file")" >report.txt 2>report.err </dev/null)
  echo $? >"$logs/case-$lane/status"
done
report_of() { tr -d '\r' <"$logs/case-$1/report.txt" | grep -v '^Per time step: '; }
if [ "$(cat "$logs/case-in-process/status")" != 0 ] || [ "$(cat "$logs/case-out-of-process/status")" != 0 ]; then
  fail "example case out of process" "exit status; see $logs/case-*/report.err"
elif ! cmp -s <(report_of in-process) <(report_of out-of-process) ||
  ! cmp -s "$logs/case-in-process/results.csv" "$logs/case-out-of-process/results.csv"; then
  fail "example case out of process: report and results file as in process" "see $logs/case-*"
else
  pass "example case out of process: report and results file as in process"
fi

# Which failures of a call the link's client takes for a lost server; a server that dies, then
# one that cannot be started: not registered, and registered at a file that is gone.
process_checks codes
process_checks loss
process_checks save
process_checks orphan
process_checks freeze
tr -d '\r' <"$logs/server-process-freeze.log" | grep '^notice: ' | sed 's/^/  /' || true
process_checks timing
sed 's/^/  /' "$logs/server-process-timing.log"
server_step "CorvaneSimServer.exe /UnregServer /OpenServer" 0 /UnregServer /OpenServer
checks server-process-name-gone absent PX32.OpenServer.1
process_checks no-server "not registered"
server_step "CorvaneSimServer.exe /UnregServer" 0 /UnregServer
checks server-process-unregistered absent "CLSID\\{4F0C2B8E-7D1A-4C65-9E3B-2A6D5C8F1B07}"
checks server-process-progid-gone absent Corvane.SimulatedServerProcess
mkdir -p "$logs/gone"
cp "$server_exe" "$logs/gone/"
wine_run 60 "$logs/server-step.log" "$logs/gone/CorvaneSimServer.exe" /RegServer /OpenServer
rm -f "$logs/gone/CorvaneSimServer.exe"
process_checks no-server "registered at a missing file"
server_step "CorvaneSimServer.exe /UnregServer after the file went" 0 /UnregServer
echo "Out of process: $(($(date +%s) - oop_started)) s"

regsvr "regsvr32 /u CorvaneSim.dll" /u "$(winpath "$bin/CorvaneSim.dll")"
regsvr "regsvr32 /u Corvane.dll" /u "$(winpath "$bin/Corvane.dll")"
checks com-unregistered unregistered
regsvr "regsvr32 /u Corvane.dll, not registered" /u "$(winpath "$bin/Corvane.dll")"
regsvr "regsvr32 /u CorvaneSim.dll, not registered" /u "$(winpath "$bin/CorvaneSim.dll")"

# Registration-free: with everything unregistered, a host whose application manifest names the
# assembly that Corvane.dll carries creates the link by ProgID and by class ID and runs a
# session (docs/windows.md). Its "note:" lines say what Wine does its own way.
timeout 120 "$wine" "$bin/corvane-regfree-checks.exe" >"$logs/regfree.log" 2>"$logs/regfree.log.stderr" </dev/null
status=$?
count "$logs/regfree.log"
tr -d '\r' <"$logs/regfree.log" | grep -E '^(skip|note):' || true
if [ $status -ne 0 ] && ! grep -q '^FAIL' "$logs/regfree.log"; then
  fail "corvane-regfree-checks" "exit $status"
fi

echo "Wine lane: $(($(date +%s) - started)) s; logs in $logs"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
