#!/usr/bin/env bash
# The bash completion of tarvik-cli: a table of command lines and what they
# complete to, then every command and option of the program's --help.
# Usage: completion_test.sh TARVIK_CLI COMPLETION BASH_COMPLETION
TARVIK_CLI=$(realpath "$1")
source "$3" || exit 1
source "$2" || exit 1
source "$(dirname "$0")/../support/cli_help.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Completes the end of a command line as bash would ("=" is a word of its
# own) and leaves the completions in $got, sorted, space separated.
complete_line() {
    local line=$1
    local -a COMP_WORDS
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *" " || $line == *= ]] && COMP_WORDS+=("")
    local COMP_LINE=$line COMP_POINT=${#line} COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tarvik_cli tarvik-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    sorted "${COMPREPLY[*]}"
    got=$sorted
}

# Leaves the words of $1 in $sorted, sorted and space separated.
sorted() {
    local -a words
    read -ra words <<<"$1"
    ((${#words[@]} > 0)) && mapfile -t words < <(printf '%s\n' "${words[@]}" | LC_ALL=C sort)
    sorted="${words[*]}"
}

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir roms
touch game.gb patch.ips

# command line | expected completions (in any order)
cases='
tarvik-cli he|header
tarvik-cli -q header r|remove
tarvik-cli header |add remove
tarvik-cli ips |apply
tarvik-cli -|--help --quiet --version -h -q
tarvik-cli header add -|--help --pad --quiet -h -q
tarvik-cli info --j|--json
tarvik-cli info |game.gb patch.ips roms
tarvik-cli info game.gb |game.gb patch.ips roms
tarvik-cli scan |roms
tarvik-cli list --html |roms
tarvik-cli list --sort |file licensee megabit rom type
tarvik-cli list --sort=m|megabit
tarvik-cli list --sort rom --rom|--rom-type
tarvik-cli list -o |roms
tarvik-cli list --output=|roms
tarvik-cli list --login |
tarvik-cli rename |game.gb patch.ips roms
tarvik-cli rename game.gb |
tarvik-cli rename -- -|
tarvik-cli ips apply patch.ips |game.gb patch.ips roms
tarvik-cli ips apply patch.ips game.gb |
tarvik-cli da|dat
tarvik-cli dat |check missing rename
tarvik-cli dat check --dat |game.gb patch.ips roms
tarvik-cli dat check --dat gb.dat |game.gb patch.ips roms
tarvik-cli dat check --system |all auto gb gbc
tarvik-cli dat missing --system=g|gb gbc
tarvik-cli dat rename --sys|--system
tarvik-cli dat missing -o |game.gb patch.ips roms
tarvik-cli hash |game.gb patch.ips roms
tarvik-cli patch |apply create info
tarvik-cli patch create --format |bps ips
tarvik-cli patch create --format=b|bps
tarvik-cli patch create -o |game.gb patch.ips roms
tarvik-cli patch apply -o new.gb patch.ips |game.gb patch.ips roms
tarvik-cli patch apply --ex|--exact
tarvik-cli patch info |game.gb patch.ips roms
tarvik-cli patch info patch.ips |
'
while IFS='|' read -r line expected; do
    [[ -z $line ]] && continue
    complete_line "$line"
    sorted "$expected"
    [[ $got == "$sorted" ]] || fail "'$line' completes to '$got', not '$expected'"
done <<<"$cases"

# Every command of --help, word by word, and exactly its options (the
# program's --quiet is accepted after any command too).
commands=$(cli_help_commands) || fail "tarvik-cli --help could not be read"
while IFS='|' read -r words options; do
    if [[ -n $words ]]; then
        read -ra command <<<"$words"
        for ((i = 0; i < ${#command[@]}; i++)); do
            prefix="tarvik-cli ${command[*]:0:i} "
            prefix=${prefix//  / }
            complete_line "$prefix"
            [[ " $got " == *" ${command[i]} "* ]] || fail "'$prefix' does not offer '${command[i]}'"
        done
        expected="$options -q --quiet"
    else
        expected=$options
    fi
    complete_line "tarvik-cli $words -"
    sorted "$expected"
    [[ $got == "$sorted" ]] || fail "'tarvik-cli $words -' offers '$got', --help has '$sorted'"
done <<<"$commands"

# Only the commands of --help are offered.
complete_line "tarvik-cli "
first=$(cut -d'|' -f1 <<<"$commands" | cut -d' ' -f1 | sort -u | tr '\n' ' ')
sorted "$first"
[[ $got == "$sorted" ]] || fail "'tarvik-cli ' offers '$got', --help has '$sorted'"

((failures == 0)) && echo "completion: all cases pass"
exit $((failures > 0))
