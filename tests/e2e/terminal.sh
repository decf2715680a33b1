#!/usr/bin/env bash
# The terminal display in a real terminal: tmux at 80x25 runs the console demo, keys go in with
# send-keys, and capture-pane shows what a user would see. Checks glyphs, colours, keys, the
# rows left in the shell, a terminal too small and resized, and that the terminal is sane after every ending.
# Usage: terminal.sh CONSOLE_DEMO
set -euo pipefail
demo=$(realpath "$1")
# Forced onto something that is not a terminal: one line and status 2.
refusal=$(ZEPH_DISPLAY=terminal "$demo" </dev/null 2>&1 >/dev/null) && status=0 || status=$?
if [ "$status" != 2 ] || [ "$(wc -l <<<"$refusal")" != 1 ]; then
    echo "FAIL: ZEPH_DISPLAY=terminal without a terminal gave status $status: $refusal"
    exit 1
fi

# shellcheck source=tmux_pane.sh
source "$(dirname "$0")/tmux_pane.sh"

# 1. Glyphs, colours, keys, Esc, and the final rows left in the shell.
start_shell 80 25
run "$demo"
wait_for "Zeph console demo" || fail "full screen not shown"
page=$(screen)
grep -qF '╔══════' <<<"$page" || fail "double box corner not drawn"
grep -qF '║' <<<"$page" || fail "box side not drawn"
row6=$(sed -n 6p <<<"$page")
grep -qF '║  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ ⌂░▒▓█▄▀■' <<<"$row6" ||
    fail "control-code pictures not drawn: $row6"
[ "$(printf '%s' "$row6" | wc -m)" = 80 ] && [ "${row6: -1}" = '║' ] ||
    fail "a picture took more than one cell: $row6"
colours=$(screen_colours)
grep -qF '[48;5;19m' <<<"$colours" || fail "blue background not in 256 colours"
grep -qF '[5m' <<<"$colours" || fail "blink not shown"
tm send-keys -t e2e Up
wait_for "got 0 72" || fail "Up not read as 0 72"
tm send-keys -t e2e F2
wait_for "got 0 60" || fail "F2 not read as 0 60"
tm send-keys -t e2e Home End PgDn
wait_for "got 0 81" || fail "PgDn not read as 0 81"
shows "got 0 71" || fail "Home not read as 0 71"
tm send-keys -t e2e a
wait_for "got 97" || fail "a not read as 97"
tm send-keys -t e2e Escape
check_end "Esc" 0
page=$(screen)
grep -qF "console demo: a plain line" <<<"$page" || fail "plain line not kept"
grep -qF "Goodbye from the console demo." <<<"$page" || fail "final rows not left in the shell"
grep -qF "Zeph console demo" <<<"$page" && fail "full screen left on the main screen"

# 2. 24-bit colour when the terminal says so.
start_shell 80 25 COLORTERM=truecolor
run "$demo"
wait_for "Zeph console demo" || fail "full screen not shown (truecolor)"
grep -qF '[48;2;0;0;170m' <<<"$(screen_colours)" || fail "blue not as exact RGB"
tm send-keys -t e2e x
check_end "exit status 7" 7

# 3. 16 colours on a plain TERM; Ctrl-C is Ctrl-Break: ^C and status 255.
start_shell 80 25 TERM=screen
run "$demo"
wait_for "Zeph console demo" || fail "full screen not shown (Ctrl-C)"
grep -qF '[44m' <<<"$(screen_colours)" || fail "blue not as ANSI 4 on TERM=screen"
tm send-keys -t e2e C-c
check_end "Ctrl-C" 255
shows "^C" || fail "^C not shown"

# 4. kill -TERM: restored, and the status is the signal's.
run "$demo"
wait_for "Zeph console demo" || fail "full screen not shown (TERM)"
kill -TERM "$(cat "$work/pid")"
check_end "SIGTERM" 143

# 5. Stopped (SIGTSTP): the shell's terminal back; continued: raw mode and the screen again.
run "$demo"
wait_for "Zeph console demo" || fail "full screen not shown (stop)"
pid=$(cat "$work/pid")
kill -TSTP "$pid"
wait_until 5 main_screen || fail "stopped: still on the full screen"
stty -a -F "$(tm display-message -p -t e2e '#{pane_tty}')" | grep -qw icanon ||
    fail "stopped: terminal left in raw mode"
kill -CONT "$pid"
wait_for "Zeph console demo" || fail "continued: screen not drawn again"
tm send-keys -t e2e a
wait_for "got 97" || fail "continued: keys not read"
tm send-keys -t e2e Escape
check_end "stop and continue" 0

# 6. A crash (abort): restored, and the status is SIGABRT's.
run "$demo"
wait_for "Zeph console demo" || fail "full screen not shown (crash)"
tm send-keys -t e2e '!'
check_end "crash" 134

# 7. Every other signal that ends a process: restored, and the status is the signal's.
tm send-keys -t e2e "ulimit -c 0" Enter
for sig in QUIT ILL TRAP SYS USR1 USR2 ALRM VTALRM PROF XCPU XFSZ PIPE IO PWR STKFLT RTMIN; do
    run "$demo"
    wait_for "Zeph console demo" || fail "full screen not shown ($sig)"
    kill -"$sig" "$(cat "$work/pid")"
    check_end "SIG$sig" $((128 + $(kill -l "$sig")))
    tm display-message -p -t e2e '#{cursor_flag}' | grep -qx 1 || fail "SIG$sig: cursor hidden"
done

# 8. Standard error while the full screen is up is shown in the shell after it, whole.
run "$demo"
wait_for "Zeph console demo" || fail "full screen not shown (standard error)"
tm send-keys -t e2e e a
wait_for "got 97" || fail "key after the standard error line not read"
shows "on standard error" && fail "standard error written over the full screen"
tm send-keys -t e2e Escape
check_end "standard error" 0
shows "console demo: a line on standard error" || fail "standard error not shown after the end"
[ "$(screen | grep -n 'on standard error' | cut -d: -f1)" -gt \
    "$(screen | grep -n 'Goodbye from the console demo' | cut -d: -f1)" ] ||
    fail "standard error not after the final rows"

# 9. Smaller than 80x25: the part that holds the text and the cursor, keys read, a note in the
# title; resized larger: the whole screen at the top-left, the shell's title back.
start_shell 70 20
shell_title=$(tm display-message -p -t e2e '#{pane_title}')
run "$demo"
wait_for "Keys are listed above; Esc ends." || fail "70x20: the bottom text not in view"
shows "Zeph console demo" && fail "70x20: rows above the view drawn"
tm send-keys -t e2e a
wait_for "got 97" || fail "70x20: key not read"
[ "$(tm display-message -p -t e2e '#{pane_title}')" = \
    "screen cut to 70x20: rows 3-22, columns 1-70 of 80x25" ] || fail "70x20: no note in the title"
tm resize-window -t e2e -x 100 -y 30  # larger than needed: drawn at the top-left
wait_for "Zeph console demo" || fail "screen not drawn after the resize"
[ "$(row 1 | wc -m)" = 81 ] || fail "after the resize: the screen is not at the top-left"
shows "got 97" || fail "after the resize: the key's line lost"
wait_until eval '[ "$(tm display-message -p -t e2e "#{pane_title}")" = "$shell_title" ]' ||
    fail "after the resize: the shell's title not back"
tm send-keys -t e2e Escape
check_end "after resize" 0
shows "Zeph console demo" && fail "full screen left on the main screen after the resize"

finish "terminal display"
