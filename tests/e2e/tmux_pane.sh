# shellcheck shell=bash
# Sourced by the end-to-end scripts that drive a built program in a tmux pane: a server of
# their own, a clean shell, waits on what the pane shows, and the checks after the program ends.
# Sets up $work (removed at exit) and counts failures; a script ends with `finish NAME`.
# Everything of a run stays in $work, the tmux server's socket and the pane's working folder
# too, so that the scripts run side by side and leave nothing behind.
export LC_ALL=C.UTF-8 # the pane and the checks count characters, not bytes
if ! command -v tmux >/dev/null; then
    echo "skipped: tmux is not installed"
    exit 0
fi

work=$(mktemp -d)
shells=0
sock="$work/tmux-0"
tm() { tmux -u -S "$sock" "$@"; }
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

screen() { tm capture-pane -p -t e2e; }
# The same with colours and attributes as escape sequences.
screen_colours() { tm capture-pane -p -e -t e2e; }
row() { screen | sed -n "$1p"; }

# Runs a command until it succeeds; false after SECONDS (10 unless given).
wait_until() {
    local seconds=10
    [[ $1 =~ ^[0-9]+$ ]] && { seconds=$1; shift; }
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
shows() { screen | grep -qF -- "$1"; }
# Waits until the pane shows text (a fixed string).
wait_for() { wait_until "${2:-10}" shows "$1"; }
wait_file() { wait_until test -s "$1"; }
main_screen() { [ "$(tm display-message -p -t e2e '#{alternate_on}')" = 0 ]; }

# A fresh shell in a pane of COLS x ROWS with no settings of its own; more environment after,
# TERM=... among it taking the place of tmux-256color.
start_shell() {
    local cols=$1 rows=$2
    shift 2
    tm kill-server 2>/dev/null || true
    # A server of its own each time: a new one on the socket of one exiting can fail.
    shells=$((shells + 1))
    sock="$work/tmux-$shells"
    tm -f /dev/null new-session -d -s e2e -c "$work" -x "$cols" -y "$rows" \
        "env -i PATH=$PATH HOME=$work TERM=tmux-256color $* PS1='$ ' bash --norc --noprofile"
    tm set-option -t e2e status off >/dev/null
    wait_for '$' || fail "no shell prompt"
}

# Runs a command line (environment assignments, program, arguments) in the pane; its pid, exit
# status and the terminal settings afterwards go to files.
run() {
    rm -f "$work/pid" "$work/status" "$work/stty"
    # Inside a subshell that waits for it, so that the program stays the foreground job.
    tm send-keys -t e2e -l "clear; (sh -c 'echo \$\$ > $work/pid; exec env $*'; exit \$?); echo \$? > $work/status.tmp; stty -a > $work/stty; mv $work/status.tmp $work/status"
    tm send-keys -t e2e Enter
    wait_file "$work/pid" || fail "$* did not start"
}

# After the program ended: its status, a sane terminal, the main screen back.
check_end() {
    local what=$1 want=$2
    wait_file "$work/status" || { fail "$what: the program did not end"; return; }
    local got
    got=$(cat "$work/status")
    [ "$got" = "$want" ] || fail "$what: exit status $got, wanted $want"
    grep -qw -- 'icanon' "$work/stty" && grep -qw -- 'echo' "$work/stty" &&
        ! grep -qw -- '-icanon' "$work/stty" && ! grep -qw -- '-echo' "$work/stty" ||
        fail "$what: terminal not restored: $(grep -o -- '-\?icanon\|-\?echo ' "$work/stty" | tr '\n' ' ')"
    main_screen || fail "$what: still on the alternate screen"
}

finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "$1: all checks passed"
}
