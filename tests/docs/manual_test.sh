#!/usr/bin/env bash
# The manual pages: groff reads them without a warning, they name the
# program's version, and tarvik-cli's page has a subsection for every command
# of --help that names each of its options, and none for a command that is
# not there.
# Usage: manual_test.sh TARVIK_CLI VERSION CLI_PAGE [OTHER_PAGE...]
TARVIK_CLI=$(realpath "$1")
version=$2
cli_page=$3
shift 2
source "$(dirname "$0")/../support/cli_help.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for page in "$@"; do
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "$page: groff warns: $warnings"
    grep -q "^\.TH .* \"Tarvik $version\"" "$page" || fail "$page: the .TH line does not name Tarvik $version"
done

# As plain text, wide and unhyphenated, so that option names stay whole.
text=$(groff -man -Tascii -P-cbou -rLL=400n -rHY=0 "$cli_page") || fail "$cli_page does not render"

# The text of section $1 (or, with $2, of its subsection starting with those words).
section() {
    awk -v sec="$1" -v want="$2" '
        /^[^ ]/ { insec = ($0 == sec); insub = 0; next }
        insec && /^   [^ ]/ { line = substr($0, 4); insub = (line == want || index(line, want " ") == 1); next }
        insec && (want == "" || insub) { print }
    ' <<<"$text"
}

mentions() {  # mentions TEXT OPTION
    grep -Eq -- "(^|[^-[:alnum:]])$2([^-[:alnum:]]|\$)" <<<"$1"
}

commands=$(cli_help_commands) || fail "tarvik-cli --help could not be read"
expected_headings=0
while IFS='|' read -r words options; do
    if [[ -z $words ]]; then
        body=$(section OPTIONS)
    else
        expected_headings=$((expected_headings + 1))
        body=$(section COMMANDS "$words")
        [[ -n $body ]] || fail "COMMANDS has no subsection for '$words'"
        options=$(tr ' ' '\n' <<<"$options" | grep -vx -e -h -e --help | tr '\n' ' ')
    fi
    for option in $options; do
        mentions "$body" "$option" || fail "the text of '${words:-tarvik-cli}' does not name $option"
    done
done <<<"$commands"

headings=$(awk '/^[^ ]/ { insec = ($0 == "COMMANDS") } insec && /^   [^ ]/' <<<"$text" | wc -l)
((headings == expected_headings)) ||
    fail "COMMANDS has $headings subsections, --help $expected_headings commands"

for status in 0 1 2; do
    section "EXIT STATUS" | grep -Eq "^ +$status +[[:alpha:]]" || fail "EXIT STATUS does not explain $status"
done

((failures == 0)) && echo "manual pages: all checks pass"
exit $((failures > 0))
