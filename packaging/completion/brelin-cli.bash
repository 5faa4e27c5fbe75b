# bash completion for brelin-cli. Commands, options, and the choices of an argument such as
# "on|off" are read from the program's own help (`brelin-cli --help` and
# `brelin-cli COMMAND --help`, once a shell), so every command and option the program has is
# completed without a list kept here. Values named FILE or DIR complete file names.

# The help of the program $1 (for command $2, or the general one), kept for the shell's life
# (global: bash-completion sources this file inside a function). It is read in the C locale,
# where the program speaks its source language whatever the user's language is, so that the
# headings and option lines parsed below are always the same.
declare -gA _brelin_cli_help_cache
_brelin_cli_help() {
    local key="$1|$2"
    if [[ -z ${_brelin_cli_help_cache[$key]+set} ]]; then
        _brelin_cli_help_cache[$key]=$(env -u LANGUAGE LC_ALL=C "$1" ${2:+"$2"} --help 2>/dev/null)
    fi
    _brelin_cli_reply=${_brelin_cli_help_cache[$key]}
}

# The commands of the general help's "Commands:" list, with their argument synopsis:
# one "NAME ARGUMENTS" line each.
_brelin_cli_commands() {
    local line head in_list=0
    _brelin_cli_help "$1" ""
    while IFS= read -r line; do
        if [[ $line == Commands:* ]]; then in_list=1; continue; fi
        [[ $in_list == 1 ]] || continue
        [[ $line == "  "[a-z]* ]] || break
        head=${line#  }
        head=${head%%  *}
        printf '%s\n' "$head"
    done <<<"$_brelin_cli_reply"
}

# The options of a help text: one "--name VALUE" (or "--name") line each.
_brelin_cli_options() {
    local line head
    _brelin_cli_help "$1" "$2"
    while IFS= read -r line; do
        [[ $line == "  --"* ]] || continue
        head=${line#  }
        head=${head%%  *}
        printf '%s\n' "$head"
    done <<<"$_brelin_cli_reply"
}

_brelin_cli() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return
    else
        cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    fi
    local prog=${words[0]} command="" synopsis="" line name value i
    local -a commands=() options=() positional=()

    while IFS= read -r line; do commands+=("$line"); done < <(_brelin_cli_commands "$prog")

    # The command is the first word that names one; the words after it that are not options
    # or their values are its arguments.
    local expects_value=0
    for ((i = 1; i < cword; i++)); do
        if [[ $expects_value == 1 ]]; then expects_value=0; continue; fi
        case ${words[i]} in
            --*=*) ;;
            --*)
                while IFS= read -r line; do
                    [[ ${line%% *} == "${words[i]}" && $line == *" "* ]] && expects_value=1
                done < <(_brelin_cli_options "$prog" "$command")
                ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    for line in "${commands[@]}"; do
                        if [[ ${line%% *} == "${words[i]}" ]]; then
                            command=${words[i]}
                            synopsis=${line#"$command"}
                            synopsis=${synopsis# }
                        fi
                    done
                else
                    positional+=("${words[i]}")
                fi
                ;;
        esac
    done

    while IFS= read -r line; do options+=("$line"); done < <(_brelin_cli_options "$prog" "$command")

    # The value of the option before the cursor (or after its "=").
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*} cur=${cur#*=}
    elif [[ $expects_value == 0 ]]; then
        prev=""
    fi
    if [[ -n $prev ]]; then
        for line in "${options[@]}"; do
            name=${line%% *}
            [[ $name == "$prev" && $line == *" "* ]] || continue
            value=${line#* }
            case $value in
                FILE) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")) ;;
                DIR) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
                *"|"*) COMPREPLY=($(compgen -W "${value//|/ }" -- "$cur")) ;;
                *) COMPREPLY=() ;;
            esac
            return
        done
    fi

    if [[ $cur == -* ]]; then
        local -a names=()
        for line in "${options[@]}"; do names+=("${line%% *}"); done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
        return
    fi
    if [[ -z $command ]]; then
        local -a names=()
        for line in "${commands[@]}"; do names+=("${line%% *}"); done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
        return
    fi
    # An argument of the command: the choices its synopsis lists at this place ("on|off"),
    # the commands for "[COMMAND]"; nothing for a free value such as PATH or INDEX.
    local -a args
    read -r -a args <<<"$synopsis"
    local arg=${args[${#positional[@]}]:-}
    arg=${arg#[}
    arg=${arg%]}
    if [[ $arg == COMMAND ]]; then
        local -a names=()
        for line in "${commands[@]}"; do names+=("${line%% *}"); done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
    elif [[ $arg == *"|"* ]]; then
        COMPREPLY=($(compgen -W "${arg//|/ }" -- "$cur"))
    else
        COMPREPLY=()
    fi
}
complete -F _brelin_cli brelin-cli
