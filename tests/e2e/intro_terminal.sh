#!/usr/bin/env bash
# miravel's intro in a real terminal: tmux at 160x50 and at 80x25 runs miravel with the
# terminal display; the intro's picture must show in block or braille characters, a key must end it and
# bring up the viewer, Esc must end the viewer, and the terminal must be sane afterwards. A
# machine without a sound device plays silently under ZEPH_AUDIO=auto, with no word on the
# screen.
# Usage: intro_terminal.sh MIRAVEL
set -euo pipefail
miravel=$(realpath "$1")
# shellcheck source=tmux_pane.sh
source "$(dirname "$0")/tmux_pane.sh"

# The quadrant blocks (160x50) and braille patterns (80x25) the picture is drawn with.
blocks='[▘▝▀▖▌▞▛▗▚▐▜▄▙▟█\x{2801}-\x{28FF}]'

printf 'Line one of the document\r\nLine two\r\n' >"$work/DOC.LEF"

picture_shown() { screen | grep -qP "$blocks"; }

run_size() {
    local cols=$1 rows=$2
    shift 2
    start_shell "$cols" "$rows" TERM=screen-256color COLORTERM=truecolor "${@:-ZEPH_AUDIO=none}"
    run "$miravel $work/DOC.LEF"
    wait_until picture_shown || fail "${cols}x$rows: the intro's picture is not shown"
    # Stars move: the picture changes from one look to the next.
    local a b
    a=$(screen_colours)
    sleep 0.3
    b=$(screen_colours)
    [ "$a" != "$b" ] || fail "${cols}x$rows: the picture stands still"
    tm send-keys -t e2e Space
    wait_for "F1 Print" || fail "${cols}x$rows: the viewer did not come up after the key"
    wait_for "Line one of the document" || fail "${cols}x$rows: the document is not shown"
    # The viewer's empty page rows, and all beyond its screen (80 columns, the terminal's rows
    # from 20 to 60, else 25), hold nothing of the picture.
    local left="" line n=0 height=$rows
    [ "$height" -lt 20 ] && height=25
    [ "$height" -gt 60 ] && height=60
    while IFS= read -r line; do
        n=$((n + 1))
        if [ "$n" -ge 4 ] && [ "$n" -le $((height - 3)) ] || [ "$n" -gt "$height" ]; then
            left+="$line"$'\n'
        else
            left+="${line:80}"$'\n'  # characters, in the UTF-8 locale
        fi
    done < <(screen)
    grep -qP "$blocks" <<<"$left" && fail "${cols}x$rows: picture cells left on the viewer's screen"
    screen | grep -qiE 'alsa|sdl|audio' && fail "${cols}x$rows: sound messages on the screen"
    tm send-keys -t e2e Escape
    check_end "${cols}x$rows" 0
    wait_for "Coded by Umberquill" || fail "${cols}x$rows: credits not left in the shell"
}

run_size 160 50
run_size 80 25
run_size 80 25 ZEPH_AUDIO=auto SDL_AUDIODRIVER=dummy

finish "intro on the terminal display"
