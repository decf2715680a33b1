#!/usr/bin/env bash
# The terminal display in a real terminal: tmux at 80x25 runs the console demo, keys go in with
# send-keys, and capture-pane shows what a user would see. Checks glyphs, colours, keys, the
# rows left in the shell, the resize notice, and that the terminal is sane after every ending.
# Usage: terminal.sh CONSOLE_DEMO
set -euo pipefail
demo=$(realpath "$1")
export LC_ALL=C.UTF-8  # the pane and the checks count characters, not bytes
# Forced onto something that is not a terminal: one line and status 2.
refusal=$(ZEPH_DISPLAY=terminal "$demo" </dev/null 2>&1 >/dev/null) && status=0 || status=$?
if [ "$status" != 2 ] || [ "$(wc -l <<<"$refusal")" != 1 ]; then
    echo "FAIL: ZEPH_DISPLAY=terminal without a terminal gave status $status: $refusal"
    exit 1
fi

if ! command -v tmux >/dev/null; then
    echo "skipped: tmux is not installed"
    exit 0
fi

work=$(mktemp -d)
shells=0
sock="zeph-e2e-$$-0"
tm() { tmux -u -L "$sock" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    # The pane's shell may still be writing its last file.
    rm -rf "$work" 2>/dev/null || { sleep 0.5; rm -rf "$work"; }
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    tm capture-pane -p -t e2e || true
    failures=$((failures + 1))
}

# Waits until the pane shows text (a fixed string); false after 10 s.
wait_for() {
    for _ in $(seq 100); do
        if tm capture-pane -p -t e2e | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    return 1
}
# Waits until a file exists; false after 10 s.
wait_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# A fresh shell in a pane of the given size (and TERM, and more environment), with no settings
# of its own.
start_shell() {
    tm kill-server 2>/dev/null || true
    # A server of its own each time: a new one on the socket of one exiting can fail.
    shells=$((shells + 1))
    sock="zeph-e2e-$$-$shells"
    tm -f /dev/null new-session -d -s e2e -x "$1" -y "$2" \
        "env -i PATH=$PATH HOME=$work TERM=${3:-tmux-256color} ${4:-} PS1='$ ' bash --norc --noprofile"
    tm set-option -t e2e status off >/dev/null
    wait_for '$' || fail "no shell prompt"
}

# Runs the demo in the pane; its pid, exit status and the terminal settings afterwards go to files.
run_demo() {
    rm -f "$work/pid" "$work/status" "$work/stty"
    # Inside a subshell that waits for it, so that a stopped demo stays the foreground job.
    tm send-keys -t e2e -l "clear; (sh -c 'echo \$\$ > $work/pid; exec $demo'; exit \$?); echo \$? > $work/status.tmp; stty -a > $work/stty; mv $work/status.tmp $work/status"
    tm send-keys -t e2e Enter
    wait_file "$work/pid" || fail "demo did not start"
}

# After the demo ended: its status, a sane terminal, the main screen back.
check_end() {
    local what=$1 want=$2
    wait_file "$work/status" || { fail "$what: demo did not end"; return; }
    local got
    got=$(cat "$work/status")
    [ "$got" = "$want" ] || fail "$what: exit status $got, wanted $want"
    grep -qw -- 'icanon' "$work/stty" && grep -qw -- 'echo' "$work/stty" &&
        ! grep -qw -- '-icanon' "$work/stty" && ! grep -qw -- '-echo' "$work/stty" ||
        fail "$what: terminal not restored: $(grep -o -- '-\?icanon\|-\?echo ' "$work/stty" | tr '\n' ' ')"
    [ "$(tm display-message -p -t e2e '#{alternate_on}')" = 0 ] ||
        fail "$what: still on the alternate screen"
}

# 1. Glyphs, colours, keys, Esc, and the final rows left in the shell.
start_shell 80 25
run_demo
wait_for "Zeph console demo" || fail "full screen not shown"
screen=$(tm capture-pane -p -t e2e)
grep -qF '╔══════' <<<"$screen" || fail "double box corner not drawn"
grep -qF '║' <<<"$screen" || fail "box side not drawn"
row6=$(sed -n 6p <<<"$screen")
grep -qF '║  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ ⌂░▒▓█▄▀■' <<<"$row6" ||
    fail "control-code pictures not drawn: $row6"
[ "$(printf '%s' "$row6" | wc -m)" = 80 ] && [ "${row6: -1}" = '║' ] ||
    fail "a picture took more than one cell: $row6"
colours=$(tm capture-pane -p -e -t e2e)
grep -qF '[48;5;19m' <<<"$colours" || fail "blue background not in 256 colours"
grep -qF '[5m' <<<"$colours" || fail "blink not shown"
tm send-keys -t e2e Up
wait_for "got 0 72" || fail "Up not read as 0 72"
tm send-keys -t e2e F2
wait_for "got 0 60" || fail "F2 not read as 0 60"
tm send-keys -t e2e Home End PgDn
wait_for "got 0 81" || fail "PgDn not read as 0 81"
grep -qF "got 0 71" <<<"$(tm capture-pane -p -t e2e)" || fail "Home not read as 0 71"
tm send-keys -t e2e a
wait_for "got 97" || fail "a not read as 97"
tm send-keys -t e2e Escape
check_end "Esc" 0
screen=$(tm capture-pane -p -t e2e)
grep -qF "console demo: a plain line" <<<"$screen" || fail "plain line not kept"
grep -qF "Goodbye from the console demo." <<<"$screen" || fail "final rows not left in the shell"
grep -qF "Zeph console demo" <<<"$screen" && fail "full screen left on the main screen"

# 2. 24-bit colour when the terminal says so.
start_shell 80 25 tmux-256color "COLORTERM=truecolor"
run_demo
wait_for "Zeph console demo" || fail "full screen not shown (truecolor)"
grep -qF '[48;2;0;0;170m' <<<"$(tm capture-pane -p -e -t e2e)" || fail "blue not as exact RGB"
tm send-keys -t e2e x
check_end "exit status 7" 7

# 3. 16 colours on a plain TERM; Ctrl-C is Ctrl-Break: ^C and status 255.
start_shell 80 25 screen
run_demo
wait_for "Zeph console demo" || fail "full screen not shown (Ctrl-C)"
grep -qF '[44m' <<<"$(tm capture-pane -p -e -t e2e)" || fail "blue not as ANSI 4 on TERM=screen"
tm send-keys -t e2e C-c
check_end "Ctrl-C" 255
grep -qF "^C" <<<"$(tm capture-pane -p -t e2e)" || fail "^C not shown"

# 4. kill -TERM: restored, and the status is the signal's.
run_demo
wait_for "Zeph console demo" || fail "full screen not shown (TERM)"
kill -TERM "$(cat "$work/pid")"
check_end "SIGTERM" 143

# 5. Stopped (SIGTSTP): the shell's terminal back; continued: raw mode and the screen again.
run_demo
wait_for "Zeph console demo" || fail "full screen not shown (stop)"
pid=$(cat "$work/pid")
kill -TSTP "$pid"
for _ in $(seq 50); do [ "$(tm display-message -p -t e2e '#{alternate_on}')" = 0 ] && break; sleep 0.1; done
[ "$(tm display-message -p -t e2e '#{alternate_on}')" = 0 ] || fail "stopped: still on the full screen"
stty -a -F "$(tm display-message -p -t e2e '#{pane_tty}')" | grep -qw icanon ||
    fail "stopped: terminal left in raw mode"
kill -CONT "$pid"
wait_for "Zeph console demo" || fail "continued: screen not drawn again"
tm send-keys -t e2e a
wait_for "got 97" || fail "continued: keys not read"
tm send-keys -t e2e Escape
check_end "stop and continue" 0

# 6. A crash (abort): restored, and the status is SIGABRT's.
run_demo
wait_for "Zeph console demo" || fail "full screen not shown (crash)"
tm send-keys -t e2e '!'
check_end "crash" 134

# 7. Too small: the notice, keys wait; resized larger: the screen at the top-left and the key.
start_shell 70 20
run_demo
wait_for "Please enlarge the terminal to 80x25 (now 70x20)" || fail "no notice at 70x20"
tm send-keys -t e2e a
sleep 0.3
grep -qF "got 97" <<<"$(tm capture-pane -p -t e2e)" && fail "key taken while too small"
tm resize-window -t e2e -x 100 -y 30  # larger than needed: drawn at the top-left
wait_for "Zeph console demo" || fail "screen not drawn after the resize"
wait_for "got 97" || fail "the waiting key was lost"
tm send-keys -t e2e Escape
check_end "after resize" 0
grep -qF "Zeph console demo" <<<"$(tm capture-pane -p -t e2e)" &&
    fail "full screen left on the main screen after the resize"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "terminal display: all checks passed"
