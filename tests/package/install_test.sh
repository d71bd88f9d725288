#!/usr/bin/env bash
# The Debian packages as a player and an operator get them: built by CPack
# from this build tree, installed into a fresh dpkg root, and run from there,
# outside the source tree.
#
#   install_test.sh CPACK CPACK_CONFIG PNG_PROBE VERSION WORK
set -euo pipefail

cpack=$1 config=$2 probe=$3 version=$4 work=$5
fail() { echo "install test: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/debs" "$work/root" "$work/run"

# The packages (gzip: quicker to make than the release packages' xz).
"$cpack" --config "$config" -B "$work/debs" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
game=$work/debs/atoll_${version}_amd64.deb
data=$work/debs/atoll-data_${version}_all.deb
server=$work/debs/atoll-server_${version}_amd64.deb
for deb in "$game" "$data" "$server"; do [ -f "$deb" ] || fail "no package $(basename "$deb")"; done

# Their dependencies: the shared libraries' packages as dpkg-shlibdeps found
# them, and the data package of the same version.
depends=$(dpkg-deb -f "$game" Depends)
for want in "atoll-data (= $version)" "libsdl2-2.0-0" "libsdl2-image-2.0-0" "libsdl2-ttf-2.0-0" "libc6"; do
  [[ $depends == *"$want"* ]] || fail "atoll does not depend on $want: $depends"
done
depends=$(dpkg-deb -f "$server" Depends)
for want in "atoll-data (= $version)" "adduser" "libsqlite3-0"; do
  [[ $depends == *"$want"* ]] || fail "atoll-server does not depend on $want: $depends"
done
[[ $depends != *libsdl2* ]] || fail "the server pulls in SDL: $depends"
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "atoll-data is not Architecture: all"
dpkg-deb --ctrl-tarfile "$server" | tar -xO ./conffiles | grep -qx /etc/atoll/server.toml ||
  fail "/etc/atoll/server.toml is not a conffile"

# A fresh root with an empty dpkg database. The game and the data install as
# on a player's machine (their libraries are the host's); the server's
# maintainer scripts make a system user, which only a real system can have,
# so its files are unpacked alone.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends -i "$data" "$game" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package} ${Status}\n' atoll atoll-data >"$work/installed"
grep -qx "atoll install ok installed" "$work/installed" || fail "atoll not installed: $(cat "$work/installed")"
dpkg -x "$server" "$root"

for file in usr/bin/atoll usr/bin/atoll-tables usr/bin/atoll-server \
            usr/share/applications/atoll.desktop usr/share/metainfo/invalid.atoll.atoll.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/atoll.svg usr/share/icons/hicolor/48x48/apps/atoll.png \
            usr/share/icons/hicolor/256x256/apps/atoll.png \
            usr/share/man/man6/atoll.6.gz usr/share/man/man1/atoll-tables.1.gz usr/share/man/man8/atoll-server.8.gz \
            usr/share/atoll/tables/constanttile.csv usr/share/atoll/UI \
            usr/share/doc/atoll/copyright usr/share/doc/atoll/changelog.gz usr/share/lintian/overrides/atoll \
            etc/atoll/server.toml lib/systemd/system/atoll-server.service; do
  [ -e "$root/$file" ] || fail "missing /$file"
done
desktop-file-validate "$root/usr/share/applications/atoll.desktop" || fail "the desktop file is not valid"
grep -qx "MimeType=x-scheme-handler/atoll;" "$root/usr/share/applications/atoll.desktop" && grep -q "^Exec=atoll %u$" "$root/usr/share/applications/atoll.desktop" ||
  fail "the desktop file does not open atoll:// links"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/invalid.atoll.atoll.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "the metainfo file is not valid"; }
for page in man6/atoll.6.gz man1/atoll-tables.1.gz man8/atoll-server.8.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page" 2>&1 >/dev/null) ||
    fail "man cannot show $page"
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# Every program says its version, from outside the source tree.
cd "$work/run"
for program in atoll atoll-tables atoll-server; do
  said=$("$root/usr/bin/$program" --version)
  [[ $said == "$program $version"* ]] || fail "$program --version said: $said"
  "$root/usr/bin/$program" --help >/dev/null || fail "$program --help failed"
done

# The game, headless: the terms panel of a first start, drawn from the
# installed assets.
SDL_AUDIODRIVER=dummy "$root/usr/bin/atoll" --headless --fast --frames 120 --screenshot shot.png \
  --dump-state end.json --data-dir "$work/run/data" >"$work/atoll.log" 2>&1 ||
  { cat "$work/atoll.log" >&2; fail "the installed game failed"; }
grep -q "debug: atoll: assets from $root/usr/share/atoll\$" "$work/run/data/atoll.log" ||
  fail "the game did not read the installed assets: $(grep 'assets from' "$work/run/data/atoll.log")"
# The terms panel is in front (buttons are listed back to front; on a slow
# machine the sign-in buttons behind it may be there already) and not yet
# confirmed.
python3 - end.json <<'PY' || fail "the installed game does not show the terms panel"
import json, sys
dump = json.load(open(sys.argv[1]))
front = dump["buttons"][-1] if dump["buttons"] else {}
ok = (dump["scene"] == "Scenes/LoadingScene" and front.get("text") == "Confirm / \u78ba\u8a8d"
      and front.get("interactable") and "AgreeTermOfUse" not in dump.get("prefs", {}))
if not ok:
    print("dump:", dump["scene"], dump["buttons"], dump.get("prefs"), file=sys.stderr)
sys.exit(0 if ok else 1)
PY
read -r width height colours x y w h < <("$probe" shot.png)
[ "$width $height" = "1280 720" ] || fail "the screenshot is ${width}x${height}"
[ "$colours" -ge 50 ] || fail "the screenshot has $colours colours: blank"
[ "$x $y $w $h" = "0 0 1280 720" ] || fail "the screenshot's picture covers $x $y $w $h only"

# --log-level warning: no debug line, on stderr or in the file.
SDL_AUDIODRIVER=dummy "$root/usr/bin/atoll" --headless --fast --frames 30 --log-level warning \
  --data-dir "$work/run/quiet" >"$work/quiet.log" 2>&1 || fail "the game failed with --log-level warning"
[ -f "$work/run/quiet/atoll.log" ] || fail "no log file"
! grep -q 'debug: ' "$work/quiet.log" "$work/run/quiet/atoll.log" || fail "--log-level warning still wrote debug lines"

# A planted crash in the installed (stripped) game: its last lines and a
# backtrace that names the crashing function are in the log.
status=0
ATOLL_TEST_CRASH=1 SDL_AUDIODRIVER=dummy "$root/usr/bin/atoll" --headless --fast --frames 60 \
  --data-dir "$work/run/crash" >"$work/crash.log" 2>&1 || status=$?
[ "$status" = 139 ] || fail "the planted crash ended with status $status, not SIGSEGV's 139"
crashlog=$work/run/crash/atoll.log
grep -q 'warning: atoll: ATOLL_TEST_CRASH=1' "$crashlog" || fail "the lines before the crash are not in the log"
grep -q '^error: crash: signal 11 (SIGSEGV), backtrace:$' "$crashlog" || fail "no crash line in the log: $(tail -5 "$crashlog")"
grep -q 'atoll(_ZN3atl3app12PlantedCrashEv+0x' "$crashlog" || fail "the backtrace does not name the crashing function"
grep -q '^error: crash: end of backtrace$' "$crashlog" || fail "the backtrace is cut short"

# The server's unit, as systemd would load it from this root (with the
# system's own targets beside it, as the systemd package has them).
cp -n /lib/systemd/system/*.target /lib/systemd/system/*.slice "$root/lib/systemd/system/" 2>/dev/null || true
said=$(MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" atoll-server.service 2>&1) ||
  fail "systemd-analyze verify: $said"
[ -z "$said" ] || fail "systemd-analyze verify warns: $said"
# --threshold counts tenths: 20 is an exposure of 2.0 (1.2 now).
systemd-analyze security --offline=yes --root="$root" --threshold=20 atoll-server.service >"$work/security.log" 2>&1 ||
  { tail -3 "$work/security.log" >&2; fail "the service's sandbox leaves more open than it did"; }

# The server as the unit starts it (its settings file and arguments), on a
# free port and a data folder of the test's own.
exec_start=$(sed -n 's/^ExecStart=//p' "$root/lib/systemd/system/atoll-server.service")
[ "$exec_start" = '/usr/bin/atoll-server --config /etc/atoll/server.toml $ATOLL_SERVER_OPTIONS' ] ||
  fail "ExecStart changed: $exec_start (update this test)"
"$root/usr/bin/atoll-server" --config "$root/etc/atoll/server.toml" --listen 127.0.0.1:0 \
  --data-dir "$work/run/server" --tables "$root/usr/share/atoll/tables" >"$work/server.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q 'listening on' "$work/server.log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
address=$(sed -n 's/^atoll-server: listening on \([^ ]*\).*/\1/p' "$work/server.log")
[ -n "$address" ] || { kill $pid 2>/dev/null; cat "$work/server.log" >&2; fail "the server did not start"; }
health=$(curl -sS --max-time 5 "http://$address/healthz" || true)
kill -TERM $pid
wait $pid || fail "the server did not stop cleanly on SIGTERM: $(cat "$work/server.log")"
[ "$health" = ok ] || fail "/healthz answered: $health"
[ "$(stat -c %a "$work/run/server/signing.key")" = 600 ] || fail "signing.key is not owner-only"

echo "install test: packages built, installed into $root and run: ok"
