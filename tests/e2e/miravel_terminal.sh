#!/usr/bin/env bash
# miravel in a real terminal: tmux at 80x25 runs it with the terminal display, keys go in with
# send-keys, and capture-pane shows what a user would see. The bars and the bundled manual after
# the real intro; the status bar through page and line moves; a search, a colour change and a
# print; the credits left in the shell; the terminal sane after Esc, kill -TERM and Ctrl-C;
# the manual's screens with TERM=xterm-256color (REP) as with tmux's own entry.
# Usage: miravel_terminal.sh MIRAVEL MANUAL
set -euo pipefail
miravel=$(realpath "$1")
manual=$(realpath "$2")
# shellcheck source=tmux_pane.sh
source "$(dirname "$0")/tmux_pane.sh"

# The intro is skipped with its one line unless a case asks for the VGA.
viewer="ZEPH_VIDEO=ega $miravel"

for n in $(seq 100); do
    if [ $((n % 30)) = 7 ]; then text="the comet passes"; else text="of the hundred"; fi
    printf 'Line %d %s\r\n' "$n" "$text"
done >"$work/D100.LEF"
head -n 21 "$work/D100.LEF" >"$work/D21.LEF"

# The rows the viewer lays its screen out for: the pane's (25 until a case says otherwise).
height=25

# The status bar (the screen's row before last) reads PERCENT %, LINE / TOTAL, and the
# progress bar in columns 19-38 holds CELLS full blocks, blanks after them.
status_shows() {
    local r want="" i
    r=$(row $((height - 1)))
    [[ $r =~ ▌\ +$1\ ▐\ %.*▌\ +$2\ ▐\ /\ ▌\ +$3\ ▐ ]] || return 1
    for ((i = 0; i < 20; i++)); do
        if [ "$i" -lt "$4" ]; then want+="█"; else want+=" "; fi
    done
    [ "${r:18:20}" = "$want" ]
}
expect_status() {
    local what=$1
    shift
    wait_until status_shows "$@" || fail "$what: status bar is not $1 %, $2 / $3, $4 cells"
}

# The page (rows 2 to the screen's fifth last) shows the document's lines up to BOTTOM, as
# CP437 in Unicode.
page_shows() {
    local bottom=$1 doc=$2
    [ "$(screen | sed -n "2,$((height - 4))p" | sed 's/ *$//')" = \
        "$(sed -n "$((bottom - height + 6)),${bottom}p" "$doc" | iconv -f CP437 -t UTF-8 |
            tr -d '\r' | sed 's/ *$//')" ]
}
expect_page() {
    wait_until page_shows "$2" "$3" || fail "$1: the page does not end at line $2 of $3"
}

# The credits left in the shell after the viewer, and nothing of its screen.
check_credits() {
    local line
    for line in "Coded by Umberquill" "Doc. Viewer 1993" "Version 2.00b" \
        "Last Compilation : 08/24/93"; do
        wait_for "$line" || fail "$1: \"$line\" not left in the shell"
    done
    if shows "Percent Read"; then fail "$1: the viewer's screen left on the main screen"; fi
}

start_shell 80 25 ZEPH_AUDIO=none ZEPH_DISPLAY=terminal

# The braille patterns the intro's picture is drawn with at 80x25, which no bar of the viewer
# holds.
intro_shown() { screen | grep -qP '[\x{2801}-\x{28FF}]'; }

# 1. The real intro, its key, then the bars and the first page of the bundled manual.
run "ZEPH_VIDEO=vga $miravel $manual"
wait_until intro_shown || fail "the intro's picture is not shown"
tm send-keys -t e2e Space
wait_for "F1 Print" || fail "the viewer did not come up after the intro's key"
[ "$(row 1 | sed 's/ *$//')" = \
    "      F1 Print         F2 Search        F3 Search Options        F4 Colors" ] ||
    fail "function-key bar: $(row 1)"
total=$(wc -l <"$manual")
percent=$(((2000 + total / 2) / total)) # 20 lines of the total, rounded
expect_page "manual" 20 "$manual"
expect_status "manual" "$percent" 20 "$total" $((percent / 5))
[ "$(row 22)" = "" ] || fail "row 22 is not blank: $(row 22)"
[[ $(row 23) =~ ^█▀+▄\ +█▀+▄$ && $(row 24) =~ ^█\ \ Percent\ Read\ \ ▌.*█$ &&
    $(row 25) =~ ^▀▄+█\ +▀▄+█$ ]] || fail "status bar not framed in rows 23-25"
tm send-keys -t e2e Escape
check_end "manual" 0
check_credits "manual"
shows "This intro requires" && fail "the VGA intro refused"

# 2. A 100-line document: page moves and the status bar.
run "$viewer $work/D100.LEF"
wait_for "F1 Print" || fail "D100: the viewer did not come up"
expect_page "D100 first page" 20 "$work/D100.LEF"
expect_status "D100 first page" 20 20 100 4
for bottom in 40 60 80 100; do
    tm send-keys -t e2e PgDn
    expect_status "PgDn to $bottom" "$bottom" "$bottom" 100 $((bottom / 5))
    expect_page "PgDn to $bottom" "$bottom" "$work/D100.LEF"
done
tm send-keys -t e2e Home
expect_status "Home" 20 20 100 4
expect_page "Home" 20 "$work/D100.LEF"
tm send-keys -t e2e End
expect_status "End" 100 100 100 20
expect_page "End" 100 "$work/D100.LEF"
tm send-keys -t e2e PgUp
expect_status "PgUp from the end" 80 80 100 16
expect_page "PgUp from the end" 80 "$work/D100.LEF"

# 3. Search: F2, a word, Enter, each find with Space, then the total.
tm send-keys -t e2e Home
expect_status "Home before the search" 20 20 100 4
tm send-keys -t e2e F2
wait_for "Search for" || fail "F2: no search field"
tm send-keys -t e2e -l comet
tm send-keys -t e2e Enter
for found in 1 2 3 4; do
    wait_for "▌     $found ▐  Occurrences" || fail "search: find $found not counted"
    line=$((found * 30 - 23))
    grep -qF "Line $line the comet passes" <<<"$(screen)" || fail "search: line $line not shown"
    tm send-keys -t e2e Space
done
wait_for "Search Complete!  ▌     4 ▐  Total Occurrences" || fail "search: no total of 4"
tm send-keys -t e2e Escape
wait_for "Percent Read" || fail "search: the status bar did not come back"

# 4. Colours: F4, Up (grey to dark grey), F10 keeps it for the pages after.
text_colour_is() { screen_colours | sed -n 2p | grep -qF $'\e[38;5;'"$1"m; }
tm send-keys -t e2e Home
expect_status "Home before the colours" 20 20 100 4
text_colour_is 248 || fail "colours: the page is not grey at first"
tm send-keys -t e2e F4
wait_for "F10 Save" || fail "F4: no colour bar"
tm send-keys -t e2e Up
wait_until text_colour_is 240 || fail "colours: Up did not make the page dark grey"
tm send-keys -t e2e F10
wait_for "Percent Read" || fail "F10: the status bar did not come back"
tm send-keys -t e2e PgDn
expect_status "PgDn after F10" 40 40 100 8
wait_until text_colour_is 240 || fail "colours: the next page is not dark grey after F10"
tm send-keys -t e2e Escape
check_end "D100" 0
check_credits "D100"
grep -qF "This intro requires a VGA card" <<<"$(row 1)" ||
    fail "the EGA's line is not in the shell: $(row 1)"

# 5. A 21-line document: a line down and back; then a print to a file.
run "ZEPH_LPT1=$work/LPT1.PRN $viewer $work/D21.LEF"
wait_for "F1 Print" || fail "D21: the viewer did not come up"
expect_status "D21 first page" 95 20 21 19
tm send-keys -t e2e Down
expect_status "Down" 100 21 21 20
expect_page "Down" 21 "$work/D21.LEF"
tm send-keys -t e2e Up
expect_status "Up" 95 20 21 19
expect_page "Up" 20 "$work/D21.LEF"
tm send-keys -t e2e F1
{ cat "$work/D21.LEF"; printf '\f\r\n'; } >"$work/expected.prn"
printed_all() { cmp -s "$work/LPT1.PRN" "$work/expected.prn"; }
wait_until printed_all || fail "print: the file is not the document and form feed, CR, LF"
wait_for "Percent Read" || fail "print: the viewer did not come back"
tm send-keys -t e2e Escape
check_end "D21" 0

# 5b. A print command that takes the job and does not end: the status stays shown and current,
# and Esc brings the viewer back while the command is still running.
run "ZEPH_LPT1=\\|sleep\\ 60 $viewer $work/D21.LEF"
wait_for "F1 Print" || fail "stuck print: the viewer did not come up"
tm send-keys -t e2e F1
wait_for "▌   21 ▐  of  ▌   21 ▐" || fail "stuck print: the status does not show the last line"
tm send-keys -t e2e Escape
wait_for "Percent Read" || fail "stuck print: Esc did not bring the viewer back"
tm send-keys -t e2e Escape
check_end "stuck print" 0

# 6. kill -TERM while viewing: the signal's status, the terminal restored.
run "$viewer $work/D100.LEF"
wait_for "F1 Print" || fail "TERM: the viewer did not come up"
kill -TERM "$(cat "$work/pid")"
check_end "kill -TERM" 143

# 7. The help screen waits for a key after 24 lines; Ctrl-C there is Ctrl-Break.
run "$viewer"
wait_for " 15 - White" || fail "help: no colour list"
shows "Examples:" && fail "help: did not wait after 24 lines"
tm send-keys -t e2e C-c
check_end "help and Ctrl-C" 255
shows "^C" || fail "help: ^C not shown"

# 8. The screen follows the terminal's height: the page is its rows less five, PgDn moves by
# that, the status bar is whole on the last three rows, and the search, its options and the
# colours work there; a resize lays it out again, keeping the page's top line. At 60x20 the
# 20-row screen is cut to 60 columns.
tall_viewer() {
    local cols=$1 rows=$2 page=$(($2 - 5))
    height=$rows
    start_shell "$cols" "$rows" ZEPH_AUDIO=none ZEPH_DISPLAY=terminal
    run "$viewer $work/D100.LEF"
    wait_for "F1 Print" || fail "${cols}x$rows: the function-key bar not shown"
    [ "$cols" -lt 80 ] && return
    expect_page "${cols}x$rows first page" "$page" "$work/D100.LEF"
    expect_status "${cols}x$rows first page" "$page" "$page" 100 $((page / 5))
    [ "$(row $((rows - 3)))" = "" ] || fail "${cols}x$rows: the row above the status bar"
    [[ $(row $((rows - 2))) =~ ^█▀+▄\ +█▀+▄$ && $(row "$rows") =~ ^▀▄+█\ +▀▄+█$ ]] ||
        fail "${cols}x$rows: status bar not framed in its last three rows"
    tm send-keys -t e2e PgDn
    expect_status "${cols}x$rows PgDn" $((2 * page)) $((2 * page)) 100 $((2 * page / 5))
    expect_page "${cols}x$rows PgDn" $((2 * page)) "$work/D100.LEF"
    tm send-keys -t e2e Home F2
    wait_until eval 'row $((height - 1)) | grep -q "Search for"' ||
        fail "${cols}x$rows: no search field on the status bar's rows"
    tm send-keys -t e2e -l comet
    tm send-keys -t e2e Enter
    wait_until eval 'row $((height - 1)) | grep -qF "▌     1 ▐  Occurrences"' ||
        fail "${cols}x$rows: the first find not counted on the status bar's rows"
    tm send-keys -t e2e Space Space Space Space
    wait_until eval 'row $((height - 1)) | grep -qF "▌     4 ▐  Total Occurrences"' ||
        fail "${cols}x$rows: no total on the status bar's rows"
    tm send-keys -t e2e Escape F2
    wait_for "Search for" || fail "${cols}x$rows: no second search field"
    tm send-keys -t e2e -l nowhere
    tm send-keys -t e2e Enter
    wait_until eval 'row $((height - 1)) | grep -qF "String not found..."' ||
        fail "${cols}x$rows: String not found not on the status bar's rows"
    tm send-keys -t e2e Space F3
    local label
    for label in "Case sensitivity" "Search from beginning to end" "Search entire word" \
        "Space" "Exit & save all changes"; do
        wait_for "$label" || fail "${cols}x$rows: the search options lack \"$label\""
    done
    tm send-keys -t e2e Escape F4
    wait_until eval 'row $((height - 1)) | grep -qF "Change Foreground Color"' ||
        fail "${cols}x$rows: the colours bar not on the status bar's rows"
    tm send-keys -t e2e Escape Home
    expect_status "${cols}x$rows after the functions" "$page" "$page" 100 $((page / 5))
}
for size in "80 40" "80 24" "80 20"; do
    # shellcheck disable=SC2086
    tall_viewer $size
    tm send-keys -t e2e Escape
    check_end "${size/ /x}" 0
    check_credits "${size/ /x}"
done
# A resize while viewing: the page keeps its top line and takes the new height.
tall_viewer 80 40
tm send-keys -t e2e Down Down
expect_page "80x40 two lines down" 37 "$work/D100.LEF"
tm resize-window -t e2e -x 80 -y 30
height=30
expect_page "80x40 resized to 80x30" 27 "$work/D100.LEF"
expect_status "80x40 resized to 80x30" 27 27 100 5
tm resize-window -t e2e -x 80 -y 44
height=44
expect_page "80x30 resized to 80x44" 41 "$work/D100.LEF"
tm send-keys -t e2e Escape
check_end "80x40 resized" 0
tall_viewer 60 20
wait_for "Line 15 of the hundred" || fail "60x20: the page's last line not shown"
wait_until eval 'row 19 | grep -q "▌  *15 ▐ %"' || fail "60x20: the percentage not shown"
tm send-keys -t e2e PgDn
wait_for "Line 30 of the hundred" || fail "60x20: PgDn did not move the page"
wait_until eval 'row 19 | grep -q "▌  *30 ▐ %"' || fail "60x20: the percentage did not follow"
tm send-keys -t e2e Escape
check_end "60x20" 0
check_credits "60x20"
height=25

# 9. Esc while the print waits for a slow command (its pipe full) stops it there: the line on
# screen when Esc was pressed is, within a few, the last one printed (the one that waited for
# room is dropped). Then a command that never reads: Esc stops that print all the same.
start_shell 80 25 ZEPH_AUDIO=none ZEPH_DISPLAY=terminal
for n in $(seq 5000); do printf 'Line %d of five thousand\r\n' "$n"; done >"$work/D5000.LEF"
run "\"ZEPH_LPT1=|sleep 3; cat >$work/SLOW.TMP; mv $work/SLOW.TMP $work/SLOW.PRN\" $viewer $work/D5000.LEF"
wait_for "F1 Print" || fail "slow print: the viewer did not come up"
tm send-keys -t e2e F1
on_screen() { row 6 | grep -o '▌ *[0-9]* ▐  of' | tr -dc 0-9; }
settled() {
    local a
    a=$(on_screen)
    sleep 0.3
    [ -n "$a" ] && [ "$a" = "$(on_screen)" ]
}
wait_until settled || fail "slow print: the line count on screen did not settle"
shown=$(on_screen)
tm send-keys -t e2e Escape
wait_for "Percent Read" || fail "slow print: Esc did not end the print"
wait_file "$work/SLOW.PRN" || fail "slow print: the command did not finish"
printed=$(grep -c '^Line' "$work/SLOW.PRN" || true)
[ -n "$shown" ] && [ "$printed" -ge $((shown - 1)) ] && [ "$printed" -le $((shown + 3)) ] ||
    fail "slow print: Esc at line ${shown:-?} on screen, $printed lines printed"
tm send-keys -t e2e Escape
check_end "slow print" 0
run "\"ZEPH_LPT1=|sleep 60\" $viewer $work/D5000.LEF"
wait_for "F1 Print" || fail "print to a command that never reads: the viewer did not come up"
tm send-keys -t e2e F1
wait_until settled || fail "print to a command that never reads: the count did not settle"
tm send-keys -t e2e Escape
wait_for "Percent Read" 5 || fail "print to a command that never reads: Esc did not end it"
shows "Printing stopped" && fail "print to a command that never reads: a failure was shown"
tm send-keys -t e2e Down
wait_for "Line 21 of five thousand" || fail "print to a command that never reads: the viewer stopped"
tm send-keys -t e2e Escape
check_end "print to a command that never reads" 0

# 10. NO_COLOR: the terminal's own colours; the bars in reverse video, the search highlight bold
# and underlined, the selected search option underlined in reverse.
run "NO_COLOR=1 $viewer $work/D100.LEF"
wait_for "F1 Print" || fail "NO_COLOR: the viewer did not come up"
screen_colours | grep -qE $'\e\\[[0-9;]*[34]8;' && fail "NO_COLOR: colours were sent"
screen_colours | sed -n 1p | grep -qF $'\e[7m' || fail "NO_COLOR: the key bar is not reversed"
tm send-keys -t e2e F2
wait_for "Search for" || fail "NO_COLOR: F2 gave no search field"
tm send-keys -t e2e -l comet
tm send-keys -t e2e Enter
highlighted() { screen_colours | grep -qF $'Line 7 the \e[1;4mcomet\e[0m'; }
wait_until highlighted || fail "NO_COLOR: the match is not bold and underlined"
tm send-keys -t e2e Escape
wait_for "Percent Read" || fail "NO_COLOR: the status bar did not come back"
tm send-keys -t e2e F3
wait_for "Case sensitivity" || fail "NO_COLOR: F3 gave no options"
tm send-keys -t e2e Down
selected() {
    screen_colours | grep -qF $'\e[4mSearch from beginning to end' &&
        ! screen_colours | grep -qF $'\e[4mCase sensitivity'
}
wait_until selected || fail "NO_COLOR: the selected option does not stand out"
tm send-keys -t e2e Escape
wait_for "Percent Read" || fail "NO_COLOR: the options did not close"
tm send-keys -t e2e Escape
check_end "NO_COLOR" 0

# 11. A document on standard input: the keys come from the terminal all the same; the page
# follows the pipe, PgDn fifteen times reaches line 300 at 100 %, Esc leaves. Then a pipe that
# gives nothing for a minute: the viewer is up at once, says what it does not know yet, and
# Esc leaves at once.
printf '#!/bin/bash\nseq 300 | ZEPH_VIDEO=ega exec %s -\n' "$miravel" >"$work/seq.sh"
printf '#!/bin/bash\nZEPH_VIDEO=ega exec %s <(sleep 60; echo x)\n' "$miravel" >"$work/slow.sh"
chmod +x "$work/seq.sh" "$work/slow.sh"
run "$work/seq.sh"
wait_for "F1 Print" || fail "seq 300 | miravel -: the viewer did not come up"
expect_status "a pipe's first page" 7 20 300 1
for _ in $(seq 15); do tm send-keys -t e2e PgDn; done
expect_status "a pipe paged to its end" 100 300 300 20
[ "$(row 21 | sed 's/ *$//')" = 300 ] || fail "a pipe paged to its end: row 21 is $(row 21)"
tm send-keys -t e2e Escape
check_end "seq 300 | miravel -" 0
check_credits "seq 300 | miravel -"
run "$work/slow.sh"
wait_until eval 'row 24 | grep -q "▌   ? ▐ %.*▌   0+ ▐"' ||
    fail "a pipe that waits: the count is not shown as not known yet"
started=$(date +%s%N)
tm send-keys -t e2e Escape
check_end "Esc while the pipe waits" 0
[ $(($(date +%s%N) - started)) -lt 3000000000 ] || fail "Esc while the pipe waits: not at once"

# 12. A terminal that cannot show a full screen: one line, status 2, nothing else.
run "TERM=dumb $viewer $work/D100.LEF"
check_end "TERM=dumb" 2
wait_for "terminal: TERM=dumb has no cursor addressing: it cannot show the full screen" ||
    fail "TERM=dumb: no refusal"
shows "This intro" && fail "TERM=dumb: the program ran"

# 13. TERM=xterm-256color in the pane, as many set it inside tmux: that entry has REP, which
# tmux does for an ASCII character only. The manual's frames, boxes and progress cells stay
# whole through the page moves: each screen is the one tmux's own entry (no REP) shows.
moves=(start PgDn PgDn PgUp End Home Down)
lines=(20 40 60 40 "$total" 20 21)
reference=()
for term in tmux-256color xterm-256color; do
    run "TERM=$term $viewer $manual"
    for i in "${!moves[@]}"; do
        [ "$i" = 0 ] || tm send-keys -t e2e "${moves[i]}"
        wait_for "$(printf '▌ %4d ▐ / ▌ %4d ▐' "${lines[i]}" "$total")" ||
            fail "TERM=$term ${moves[i]}: the status bar is not at line ${lines[i]}"
        if [ "$term" = tmux-256color ]; then
            # The whole update, not the part of it tmux has read when the figure shows.
            wait_until eval 'reference[i]=$(screen); sleep 0.2; [ "$(screen)" = "${reference[i]}" ]'
        else
            wait_until 2 eval '[ "$(screen)" = "${reference[i]}" ]' ||
                fail "TERM=$term ${moves[i]}: not the screen tmux-256color shows"
        fi
    done
    tm send-keys -t e2e Escape
    check_end "TERM=$term" 0
done

# 14. Without SDL (a file that is no library under its name, first on LD_LIBRARY_PATH): the
# intro's music needs it from the start, so that run is refused in one line; without the intro
# the viewer runs, its search tone rings the bell, and the line comes after the credits.
mkdir -p "$work/nosdl"
echo "A text file under a library's name, longer than the header of a library." \
    >"$work/nosdl/libSDL2-2.0.so.0"
no_sdl="ZEPH_AUDIO=auto: cannot load the SDL 2 library: $work/nosdl/libSDL2-2.0.so.0: invalid ELF header"
start_shell 160 25 ZEPH_AUDIO=auto ZEPH_DISPLAY=terminal "LD_LIBRARY_PATH=$work/nosdl"
run "$miravel $work/D21.LEF"
check_end "no SDL for the intro's music" 2
wait_for "$no_sdl" || fail "no SDL for the intro's music: the line is not shown"
shows "F1 Print" && fail "no SDL for the intro's music: the viewer ran"
run "ZEPH_INTRO=off $miravel $work/D21.LEF"
wait_for "F1 Print" || fail "no SDL, no intro: the viewer did not come up"
tm send-keys -t e2e F2
wait_for "Search for" || fail "no SDL, no intro: F2 gave no search field"
tm send-keys -t e2e -l comet
tm send-keys -t e2e Enter
wait_for "Occurrences" || fail "no SDL, no intro: the search found nothing"
tm send-keys -t e2e Space
wait_for "Search Complete!" || fail "no SDL, no intro: no total"
tm send-keys -t e2e Escape
wait_for "Percent Read" || fail "no SDL, no intro: the status bar did not come back"
tm send-keys -t e2e Escape
check_end "no SDL, no intro" 0
check_credits "no SDL, no intro"
wait_for "$no_sdl; the sound was off" || fail "no SDL, no intro: the line is not shown at the end"

finish "miravel on the terminal display"
