#!/usr/bin/env bash
# install in a real terminal: tmux at 80x25 runs it with the terminal display over the sample
# disks, once from one directory and once from a seven-disk changer turned with the host's
# Ctrl-F4. The dialogs and prompts as a user sees them, the closing message left in the shell,
# status 0, a sane terminal, and the installed files as the sample's sums have them.
# Usage: install_terminal.sh INSTALL SAMPLE_DIR
set -euo pipefail
install=$(realpath "$1")
sample=$(realpath "$2")
# shellcheck source=tmux_pane.sh
source "$(dirname "$0")/tmux_pane.sh"

# The installed product: the sample's files and the swap file, nothing else.
check_installed() {
    local dir=$1/ZEPH
    [ -d "$dir" ] || { fail "$2: no C:\\ZEPH"; return; }
    (cd "$dir" && sha256sum --quiet -c "$sample/SHA256SUMS") ||
        fail "$2: the installed files do not match SHA256SUMS"
    [ "$(stat -c %s "$dir/SWAP.DAT" 2>/dev/null)" = 2621440 ] ||
        fail "$2: SWAP.DAT is not 2,621,440 bytes"
    local names
    names=$( (awk '{ print $2 }' "$sample/SHA256SUMS" && echo SWAP.DAT) | sort)
    [ "$(ls "$dir" | sort)" = "$names" ] ||
        fail "$2: C:\\ZEPH holds other files than the product's"
}

# The drive dialog, the directory dialog and the first disk prompt, each taken with Enter.
answer_dialogs() {
    wait_for "Enter the Floppy Disk Drive (A:  or  B:)" || fail "$1: no drive dialog"
    shows "║ A: ║" || fail "$1: the drive dialog does not offer A:"
    tm send-keys -t e2e Enter
    wait_for "where you would like to install Zeph" || fail "$1: no directory dialog"
    shows "║ C:\\ZEPH " || fail "$1: the directory dialog does not offer C:\\ZEPH"
    tm send-keys -t e2e Enter
    wait_for "Insert Zeph disk number  1  in drive A:" || fail "$1: no prompt for disk 1"
    tm send-keys -t e2e Enter
}

# The end: the closing message left in the shell, status 0, the files in place.
check_installation() {
    wait_for "Installation of Zeph complete." 30 || fail "$1: the installation did not complete"
    check_end "$1" 0
    shows "Installation of Zeph complete." || fail "$1: the closing message not left in the shell"
    shows "To run Zeph type ZEPH and press the Enter key." || fail "$1: no hint to run Zeph"
    if shows "Zeph Hard Disk Install Program"; then
        fail "$1: the installer's screen left on the main screen"
    fi
    check_installed "$2" "$1"
}

start_shell 80 25 ZEPH_AUDIO=none ZEPH_DISPLAY=terminal

# 1. Every disk in one directory.
mkdir "$work/c1"
run "ZEPH_DRIVE_A=$sample/all ZEPH_DRIVE_C=$work/c1 $install"
answer_dialogs "one directory"
check_installation "one directory" "$work/c1"

# 2. A changer of seven disks: after the first, each prompt is answered with Ctrl-F4 and Enter.
# The display takes Ctrl-F4 as xterm sends it, ESC [1;5S; that is what tmux 3 sends for C-F4,
# else the bytes go in as they are.
tm send-keys -t e2e -l "clear; printf '%s\\n' 'Press Ctrl-F4'; IFS= read -rsn6 -t2 k; printf %s \"\$k\" | od -An -tx1 > $work/ctrlf4"
tm send-keys -t e2e Enter
prompted() { screen | grep -qxF "Press Ctrl-F4"; }
wait_until prompted || fail "the shell did not run the key probe"
tm send-keys -t e2e C-F4
wait_file "$work/ctrlf4" || fail "Ctrl-F4 not read in the shell"
disk_change=(C-F4)
if [ "$(tr -d ' \n' <"$work/ctrlf4")" != 1b5b313b3553 ]; then
    echo "tmux sends $(cat "$work/ctrlf4") for C-F4: sending ESC [1;5S as bytes"
    disk_change=(-H 1b 5b 31 3b 35 53)
fi
title_is() { [ "$(tm display-message -p -t e2e '#{pane_title}')" = "$1" ]; }
shell_title=$(tm display-message -p -t e2e '#{pane_title}')
mkdir "$work/c2"
disks=$sample/disk1
for n in 2 3 4 5 6 7; do disks+=":$sample/disk$n"; done
run "ZEPH_DRIVE_A=$disks ZEPH_DRIVE_C=$work/c2 $install"
answer_dialogs "changer"
titles=yes
wait_until title_is "A: disk1 (1 of 7)" ||
    { fail "changer: the title does not name disk 1"; titles=no; }
turned=1
# While a disk is asked for, the title names the key that changes it.
hint="  Ctrl-F4: next disk"
for n in 2 3 4 5 6 7; do
    wait_for "Insert Zeph disk number  $n  in drive A:" 20 ||
        { fail "changer: no prompt for disk $n"; break; }
    if [ "$titles" = yes ] && ! wait_until title_is "A: disk$((n - 1)) ($((n - 1)) of 7)$hint"; then
        fail "changer: the title at the prompt for disk $n does not name Ctrl-F4"
        titles=no
    fi
    tm send-keys -t e2e "${disk_change[@]}"
    # The keys are read in turn, so Enter finds the disk changed; the title only shows it.
    if [ "$titles" = yes ] && ! wait_until title_is "A: disk$n ($n of 7)$hint"; then
        fail "changer: the title does not name disk $n"
        titles=no
    fi
    tm send-keys -t e2e Enter
    turned=$n
done
if [ "$titles" = yes ] && [ "$turned" = 7 ] && ! wait_until title_is "A: disk7 (7 of 7)"; then
    fail "changer: the Ctrl-F4 hint stays in the title after the last prompt"
fi
if [ "$turned" = 7 ]; then check_installation "changer" "$work/c2"; fi
title_is "$shell_title" || fail "changer: the shell's title \"$shell_title\" not back"

# 3. At 80x24: the dialogs' prompts and the error box (rows 21-23) in view; Esc at the drive
# dialog ends with the not-complete screen.
start_shell 80 24 ZEPH_AUDIO=none ZEPH_DISPLAY=terminal
mkdir "$work/c4"
run "ZEPH_DRIVE_A=$sample/all ZEPH_DRIVE_C=$work/c4 $install"
wait_for "Enter the Floppy Disk Drive (A:  or  B:)" || fail "80x24: no drive dialog"
shows "Press ENTER to continue or ESC to quit installation" || fail "80x24: no prompt line"
shows "Install program licensed from" || fail "80x24: the box on rows 21-23 not in view"
tm send-keys -t e2e Escape
check_end "80x24 Esc" 1
shows "Installation of Zeph not complete." || fail "80x24: no not-complete screen after Esc"
mkdir "$work/c5"
run "ZEPH_DRIVE_A=$work/nodisk ZEPH_DRIVE_C=$work/c5 $install"
answer_dialogs "80x24 error box"
wait_for "Make sure the disk is firmly in the drive" || fail "80x24: the error box not in view"
shows "═ Error ═" || fail "80x24: the error box's top edge not in view"
tm send-keys -t e2e Escape
check_end "80x24 error box" 4

# 4. The screen while it works: with every read and write of the program slowed down, the copy's
# percentage and spinner move while the disk is copied, and the decompression's percentage and
# the swap file's line show, as the installer writes them.
if strace -o /dev/null true 2>/dev/null; then
    mkdir "$work/c3"
    # The leak check of a sanitizer build cannot run under ptrace.
    run "ASAN_OPTIONS=detect_leaks=0 ZEPH_DRIVE_A=$sample/all ZEPH_DRIVE_C=$work/c3 strace -o /dev/null -e trace=read,write,pread64,pwrite64" \
        "-e inject=read,pread64:delay_exit=1000 -e inject=write,pwrite64:delay_exit=10000 $install"
    answer_dialogs "slowed"
    copying() { screen | grep -o 'Copying files, *[0-9]*% complete *.' | tr -s ' '; }
    wait_until 20 eval '[ -n "$(copying)" ]' || fail "slowed: no copy percentage"
    first=$(copying)
    wait_until 20 eval '[ -n "$(copying)" ] && [ "$(copying)" != "$first" ]' ||
        fail "slowed: the copy's percentage and spinner stand still at \"$first\""
    wait_for "Uncompressing files," 30 || fail "slowed: \"Uncompressing files\" never shown"
    wait_until 30 eval 'screen | grep -q "Uncompressing files, *[1-9][0-9]*% complete"' ||
        fail "slowed: the decompression's percentage never shown above 0"
    wait_for "Creating Swap File ..." 30 || fail "slowed: \"Creating Swap File ...\" never shown"
    check_installation "slowed" "$work/c3"
else
    echo "skipped the slowed run: strace cannot trace here"
fi

finish "install on the terminal display"
