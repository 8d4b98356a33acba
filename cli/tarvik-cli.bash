# bash completion for tarvik-cli                           -*- shell-script -*-

# One line per command: its words, its options, and its arguments.
# An option that takes a value is written OPTION=KIND, where KIND is "dir",
# "file", "text" (nothing to offer) or the values themselves joined by "|".
# The arguments are kinds of the same sort, one per argument; a last kind
# ending in "..." repeats. A line may go on after a trailing backslash.
_tarvik_cli_commands='
info          : --json -r --recursive                     : file...
verify        : -r --recursive                            : file...
fix           : --dry-run -r --recursive                  : file...
rename        : --fix-checksums                           : file text
header add    : --pad                                     : file
header remove :                                           : file
pad           :                                           : file
ips apply     : --fix-checksums                           : file file
patch apply   : --dry-run --ignore-checksums --exact --fix-checksums \
                -o=file --output=file                     : file file
patch create  : --format=ips|bps -o=file --output=file    : file file
patch info    : --json                                    : file
repair        : --copier-header --pad --fix-checksums     : file
scan          : --all                                     : dir
list          : --html --sort=file|rom|licensee|megabit|type --rom-type --all \
                --login=text --server=text --folder=dir --password-stdin \
                --link=text -o=dir --output=dir           : dir
hash          : --json -r --recursive                     : file...
dat check     : --dat=file --system=auto|gb|gbc|all --json -r --recursive    : file...
dat rename    : --dat=file --system=auto|gb|gbc|all --dry-run -r --recursive : file...
dat missing   : --dat=file --system=auto|gb|gbc|all -o=file --output=file \
                -r --recursive                            : file...
'

# Options that every command takes, and those of the program itself.
_tarvik_cli_command_options='-h --help -q --quiet'
_tarvik_cli_program_options='-h --help --version -q --quiet'

# Completes one word of the kind given (see above).
_tarvik_cli_kind() {
    case $1 in
        file) _filedir ;;
        dir) _filedir -d ;;
        text) COMPREPLY=() ;;
        *) mapfile -t COMPREPLY < <(compgen -W "${1//|/ }" -- "$cur") ;;
    esac
}

_tarvik_cli() {
    local cur prev words cword split
    _init_completion -s || return

    # The words typed so far that are not options; the first of them name
    # the command.
    local -a typed=()
    local i ended=""
    for ((i = 1; i < cword; i++)); do
        if [[ -n $ended || ${words[i]} != -* ]]; then
            typed+=("${words[i]}")
        elif [[ ${words[i]} == -- ]]; then
            ended=1
        fi
    done

    # The longest command whose words were all typed; meanwhile the next
    # words of the commands that the typed words begin.
    local line name spec args best=0 bestOptions="" bestArgs="" next=""
    local -a nameWords
    while read line; do
        [[ -z ${line//[[:space:]]/} ]] && continue
        IFS=: read -r name spec args <<<"$line"
        read -ra nameWords <<<"$name"
        for ((i = 0; i < ${#nameWords[@]}; i++)); do
            if ((i == ${#typed[@]})); then
                [[ " $next " == *" ${nameWords[i]} "* ]] || next+=" ${nameWords[i]}"
                continue 2
            fi
            [[ ${typed[i]} == "${nameWords[i]}" ]] || continue 2
        done
        if ((${#nameWords[@]} > best)); then
            best=${#nameWords[@]}
            bestOptions=$spec
            bestArgs=$args
        fi
    done <<<"$_tarvik_cli_commands"

    if ((best == 0)); then
        if [[ $cur == -* && -z $ended ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$_tarvik_cli_program_options" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$next" -- "$cur")
        fi
        return
    fi

    # The value of an option.
    local option kinds=" "
    local -a options
    read -ra options <<<"$bestOptions"
    for option in "${options[@]}"; do
        [[ $option == *=* ]] && kinds+="${option} "
    done
    if [[ -z $ended && $prev == -* && $kinds == *" $prev="* ]]; then
        local kind=${kinds#*" $prev="}
        _tarvik_cli_kind "${kind%% *}"
        return
    fi
    [[ $split == true ]] && return

    if [[ $cur == -* && -z $ended ]]; then
        local offered=$_tarvik_cli_command_options
        for option in "${options[@]}"; do
            offered+=" ${option%%=*}"
        done
        mapfile -t COMPREPLY < <(compgen -W "$offered" -- "$cur")
        return
    fi

    # An argument: count those before it, leaving out the values of options.
    local -a argKinds
    read -ra argKinds <<<"$bestArgs"
    local count=0
    ended=""
    for ((i = 1; i < cword; i++)); do
        if [[ -z $ended && ${words[i]} == -- ]]; then
            ended=1
        elif [[ -z $ended && ${words[i]} == -* ]]; then
            [[ ${words[i]} != *=* && $kinds == *" ${words[i]}="* ]] && ((i++))
        else
            ((count++))
        fi
    done
    ((count -= best))
    local last=$((${#argKinds[@]} - 1))
    if ((count > last)) && [[ ${argKinds[last]} == *... ]]; then
        count=$last
    fi
    if ((count <= last)); then
        _tarvik_cli_kind "${argKinds[count]%...}"
    fi
} && complete -F _tarvik_cli tarvik-cli
