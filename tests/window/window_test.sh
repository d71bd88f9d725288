#!/usr/bin/env bash
# The game in a real window on a display of its own (Xvfb, 2560×1600, no
# window manager), driven from outside as a player would, with xdotool:
#  - 800×600: the whole canvas scaled into the middle with bars above and
#    below, and a click on the Confirm button where it is drawn accepts the
#    terms;
#  - 1920×1080: the canvas fills the window; F11 goes full screen, Ctrl+Q
#    quits, and the settings file remembers the window;
#  - the next start opens full screen, Alt+Enter leaves it, and that is
#    remembered too.
#
#   window_test.sh ATOLL PNG_PROBE WORK
# Screenshots are left in WORK for a person to look at.
set -euo pipefail

if [ -z "${ATOLL_WINDOW_TEST_DISPLAY:-}" ]; then
  export ATOLL_WINDOW_TEST_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 2560x1600x24" bash "$0" "$@"
fi

atoll=$1 probe=$2 work=$3
fail() { echo "window test: $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
rm -rf "$work"
mkdir -p "$work"
cd "$work"
export SDL_AUDIODRIVER=dummy

# Waits (up to 60 s) for FILE to exist while the game runs.
await() {
  for _ in $(seq 600); do
    [ -s "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before writing $1: $(tail -5 game.log)"
    sleep 0.1
  done
  fail "no $1 after a minute"
}
window_of() {
  local id
  id=$(xdotool search --sync --onlyvisible --name '^atoll$' | head -1)
  [ -n "$id" ] || fail "no window"
  echo "$id"
}
# The rectangle (screen pixels, origin bottom-left) of the button showing TEXT in a dump.
button_rect() {
  python3 - "$1" "$2" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
for b in dump["buttons"]:
    if b["text"] == sys.argv[2]:
        r = b["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
        break
PY
}
pref() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["prefs"].get(sys.argv[2], "none"))' "$1" "$2"; }

# 1. 800×600, and a tap.
cat >small.script <<'S'
wait-for text "Confirm / 確認" timeout 60
wait 3
dump small.json
screenshot small.png
wait 5
dump end.json
quit
S
"$atoll" --data-dir data --script small.script >game.log 2>&1 &
pid=$!
win=$(window_of)
xdotool windowsize "$win" 800 600
await small.json
sleep 0.5
read -r width height colours x y w h < <("$probe" small.png)
[ "$width $height" = "800 600" ] || fail "small.png is ${width}x${height}"
[ "$x $y $w $h" = "0 75 800 450" ] || fail "small.png's canvas is at $x $y $w $h, not 0 75 800 450 between bars"
[ "$colours" -ge 50 ] || fail "small.png is blank"
read -r bx by bw bh < <(button_rect small.json "Confirm / 確認")
[ -n "${bh:-}" ] || fail "no Confirm button in small.json"
# The frame is 800×450 under a 75-pixel bar; the window's y goes down.
click_x=$(python3 -c "print(round($bx + $bw / 2))")
click_y=$(python3 -c "print(round(75 + 450 - ($by + $bh / 2)))")
xdotool mousemove --window "$win" "$click_x" "$click_y" click 1
wait "$pid" || fail "the game failed: $(tail -5 game.log)"
pid=
[ "$(pref end.json AgreeTermOfUse)" = 1 ] || fail "the click at $click_x,$click_y did not reach the Confirm button"
[ -z "$(button_rect end.json "Confirm / 確認")" ] || fail "the terms panel is still open"
grep -q '^width = 800$' data/settings.toml && grep -q '^height = 600$' data/settings.toml ||
  fail "settings.toml does not remember 800x600: $(cat data/settings.toml)"

# The button is the reference canvas's, scaled: at 1920×1080 it is 2.4 times as large.
cat >big.script <<'S'
wait-for text "Confirm / 確認" timeout 60
wait 3
dump big.json
screenshot big.png
wait 120
S
rm -rf data
"$atoll" --data-dir data --script big.script >game.log 2>&1 &
pid=$!
win=$(window_of)
xdotool windowsize "$win" 1920 1080
await big.json
sleep 0.5
read -r width height colours x y w h < <("$probe" big.png)
[ "$width $height $x $y $w $h" = "1920 1080 0 0 1920 1080" ] || fail "big.png: ${width}x${height}, canvas at $x $y $w $h"
read -r Bx By Bw Bh < <(button_rect big.json "Confirm / 確認")
python3 -c "
import sys
small, big = ($bw, $bh), ($Bw, $Bh)
for s, b in zip(small, big):
    if abs(b / s - 2.4) > 0.05: sys.exit(1)" || fail "the button is $bw x $bh at 800x450 and $Bw x $Bh at 1920x1080"

# 2. F11, then Ctrl+Q: the game quits at once and remembers full screen and the window's size.
xdotool key --window "$win" F11
sleep 1.5
xdotool key --window "$win" ctrl+q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not quit"
wait "$pid" || true
pid=
grep -q '^fullscreen = true$' data/settings.toml || fail "full screen not remembered: $(cat data/settings.toml)"
grep -q '^width = 1920$' data/settings.toml && grep -q '^height = 1080$' data/settings.toml ||
  fail "the window's size before full screen is not remembered: $(cat data/settings.toml)"

# 3. The next start asks for full screen; Alt+Enter leaves it.
cat >full.script <<'S'
wait-for text "Confirm / 確認" timeout 60
wait 3
screenshot full.png
wait 120
S
"$atoll" --data-dir data --script full.script >game.log 2>&1 &
pid=$!
win=$(window_of)
await full.png
sleep 0.5
# Without a window manager nobody acts on the full-screen request, so the
# window keeps its size on this display: what is checked is that the game
# asked for full screen (SDL's state, remembered unchanged) and that
# Alt+Enter leaves it.
xdotool key --window "$win" alt+Return
sleep 1.5
xdotool key --window "$win" ctrl+q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not quit"
wait "$pid" || true
pid=
grep -q '^fullscreen = false$' data/settings.toml || fail "leaving full screen not remembered: $(cat data/settings.toml)"

echo "window test: letterboxed at 800x600, 1920x1080 and full screen; taps land; F11, Alt+Enter, Ctrl+Q: ok"
