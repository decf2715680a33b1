#!/usr/bin/env bash
# miravel's intro in a real terminal: tmux at 160x50 and at 80x25 runs miravel with the
# terminal display; the intro's picture must show in block characters, a key must end it and
# bring up the viewer, Esc must end the viewer, and the terminal must be sane afterwards. A
# machine without a sound device plays silently under ZEPH_AUDIO=auto, with no word on the
# screen.
# Usage: intro_terminal.sh MIRAVEL
set -euo pipefail
export LC_ALL=C.UTF-8
miravel=$(realpath "$1")
if ! command -v tmux >/dev/null; then
    echo "skipped: tmux is not installed"
    exit 0
fi

work=$(mktemp -d)
shells=0
sock="zeph-intro-e2e-$$-0"
tm() { tmux -L "$sock" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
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
wait_for() {
    for _ in $(seq 100); do
        if tm capture-pane -p -t e2e | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    return 1
}
wait_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# The quadrant and half blocks the picture is drawn with.
blocks='[▘▝▀▖▌▞▛▗▚▐▜▄▙▟█]'

printf 'Line one of the document\r\nLine two\r\n' >"$work/DOC.LEF"

run_size() {
    local cols=$1 rows=$2 audio=${3:-ZEPH_AUDIO=none}
    tm kill-server 2>/dev/null || true
    shells=$((shells + 1))
    sock="zeph-intro-e2e-$$-$shells"
    tm -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" \
        "env -i PATH=$PATH HOME=$work TERM=screen-256color COLORTERM=truecolor $audio PS1='$ ' bash --norc --noprofile"
    tm set-option -t e2e status off >/dev/null
    wait_for '$' || fail "${cols}x$rows: no shell prompt"
    rm -f "$work/status" "$work/stty"
    tm send-keys -t e2e -l "clear; $miravel $work/DOC.LEF; echo \$? > $work/status.tmp; stty -a > $work/stty; mv $work/status.tmp $work/status"
    tm send-keys -t e2e Enter
    local shown=""
    for _ in $(seq 100); do
        if tm capture-pane -p -t e2e | grep -q "$blocks"; then shown=yes; break; fi
        sleep 0.1
    done
    [ -n "$shown" ] || fail "${cols}x$rows: the intro's picture is not shown"
    # Stars move: the picture changes from one look to the next.
    local a b
    a=$(tm capture-pane -p -e -t e2e)
    sleep 0.3
    b=$(tm capture-pane -p -e -t e2e)
    [ "$a" != "$b" ] || fail "${cols}x$rows: the picture stands still"
    tm send-keys -t e2e Space
    wait_for "F1 Print" || fail "${cols}x$rows: the viewer did not come up after the key"
    wait_for "Line one of the document" || fail "${cols}x$rows: the document is not shown"
    # The viewer's empty page rows, and all beyond its 80x25, hold nothing of the picture.
    local left="" line n=0
    while IFS= read -r line; do
        n=$((n + 1))
        if [ "$n" -ge 4 ] && [ "$n" -le 21 ] || [ "$n" -gt 25 ]; then
            left+="$line"$'\n'
        else
            left+="${line:80}"$'\n'  # characters, in the UTF-8 locale
        fi
    done < <(tm capture-pane -p -t e2e)
    grep -q "$blocks" <<<"$left" && fail "${cols}x$rows: picture cells left on the viewer's screen"
    tm capture-pane -p -t e2e | grep -qiE 'alsa|sdl|audio' && fail "${cols}x$rows: sound messages on the screen"
    tm send-keys -t e2e Escape
    wait_file "$work/status" || { fail "${cols}x$rows: miravel did not end"; return; }
    [ "$(cat "$work/status")" = 0 ] || fail "${cols}x$rows: exit status $(cat "$work/status")"
    grep -qw -- 'icanon' "$work/stty" && ! grep -qw -- '-icanon' "$work/stty" ||
        fail "${cols}x$rows: terminal not restored"
    wait_for "Coded by Umberquill" || fail "${cols}x$rows: credits not left in the shell"
}

run_size 160 50
run_size 80 25
run_size 80 25 "ZEPH_AUDIO=auto SDL_AUDIODRIVER=dummy"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "intro on the terminal display: all checks passed"
