# Reads tarvik-cli's own --help, so that the tests of its manual page and its
# completion follow the commands as the program defines them.
# Source this file; it needs $TARVIK_CLI (the program to ask).

# Prints one line per command that takes no further command: the command's
# words, a bar (|), and its options (short and long, space separated). The
# program itself comes first, with no words.
cli_help_commands() {
    _cli_help_walk
}

_cli_help_walk() {
    local -a words=("$@")
    local help section="" line name options="" subcommands=()
    help=$("$TARVIK_CLI" "${words[@]}" --help) || return 1
    while IFS= read -r line; do
        case $line in
            Options:) section=options ;;
            Subcommands:) section=subcommands ;;
            Positionals:) section="" ;;
            [!\ ]*) section="" ;;
            "  -"*)
                [[ $section == options ]] || continue
                read -r name _ <<<"$line"
                options+=" ${name//,/ }"
                ;;
            "  "[!\ ]*)
                [[ $section == subcommands ]] || continue
                read -r name _ <<<"$line"
                subcommands+=("$name")
                ;;
        esac
    done <<<"$help"
    if ((${#words[@]} == 0 || ${#subcommands[@]} == 0)); then
        printf '%s|%s\n' "${words[*]}" "${options# }"
    fi
    for name in "${subcommands[@]}"; do
        _cli_help_walk "${words[@]}" "$name" || return 1
    done
}
