# bash completion for brelin-cli, brelin-monitor and brelin-sim (installed under each name;
# bash-completion loads a program's file by its name). Commands, options, and the values an
# option or argument takes are read from the programs' own help (`PROGRAM --help`, and
# `brelin-cli COMMAND --help`, once a shell), so every command and option a program has is
# completed without a list kept here:
#   - a value named FILE or DIR completes file or folder names;
#   - a choice written in the help as "on|off", or as a list of words in an option's text
#     ("Radio profile: lte, 3g, 2g or none.", "login method: new (...) or old (...)") offers
#     those words;
#   - brelin-cli's band lists (lock --lte, --band) offer band numbers and names, one item
#     after each comma.
# zsh runs it through bashcompinit (autoload -U bashcompinit && bashcompinit, then source it).

# The help of the program $1 (for command $2, or the general one), kept for the shell's life
# (global: bash-completion sources this file inside a function). It is read in the C locale,
# where the programs speak their source language whatever the user's language is, so that the
# headings and option lines parsed below are always the same; without a display.
declare -gA _brelin_help_cache
_brelin_help() {
    local key="$1|$2"
    if [[ -z ${_brelin_help_cache[$key]+set} ]]; then
        _brelin_help_cache[$key]=$(env -u LANGUAGE -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C \
            "$1" ${2:+"$2"} --help 2>/dev/null)
    fi
    _brelin_reply=${_brelin_help_cache[$key]}
}

# The commands of brelin-cli's "Commands:" list, with their argument synopsis: one
# "NAME ARGUMENTS" line each.
_brelin_cli_commands() {
    local line head in_list=0
    _brelin_help "$1" ""
    while IFS= read -r line; do
        if [[ $line == Commands:* ]]; then in_list=1; continue; fi
        [[ $in_list == 1 ]] || continue
        [[ $line == "  "[a-z]* ]] || break
        head=${line#  }
        head=${head%%  *}
        printf '%s\n' "$head"
    done <<<"$_brelin_reply"
}

# The options of a help text (brelin-cli's "  --name VALUE   text" and Qt's
# "  -h, --help   text" / "  --port <N>   text"), one line each: the names (a short one
# first), a tab, the value's name or nothing, a tab, the option's text on one line.
_brelin_options() {
    local line head text names value word entry=""
    _brelin_help "$1" "$2"
    while IFS= read -r line; do
        if [[ $line == "  -"* ]]; then
            [[ -n $entry ]] && printf '%s\n' "$entry"
            head=${line#  }
            text=""
            if [[ $head == *"  "* ]]; then
                text=${head#*  }
                head=${head%%  *}
            fi
            names="" value=""
            for word in ${head//,/ }; do
                if [[ $word == -* ]]; then names+="${names:+ }$word"; else value=$word; fi
            done
            value=${value#<} value=${value%>}
            entry="$names"$'\t'"$value"$'\t'"${text#"${text%%[! ]*}"}"
        elif [[ -n $entry && $line == "    "* ]]; then
            line=${line#"${line%%[! ]*}"}
            entry+=" $line"
        else
            [[ -n $entry ]] && printf '%s\n' "$entry"
            entry=""
        fi
    done <<<"$_brelin_reply"
    [[ -n $entry ]] && printf '%s\n' "$entry"
}

# The words an option's text offers as its values: after the text's first colon (when it has
# one; asides in parentheses left out) up to the end of the sentence, a list such as
# "lte, 3g, 2g or none" or "zh or en" whose first item is one word; nothing otherwise.
_brelin_text_values() {
    local text=$1 item
    local -a items words=()
    while [[ $text == *"("*")"* ]]; do
        local before=${text%%"("*} rest=${text#*"("}
        text="$before${rest#*")"}"
    done
    [[ $text == *:* ]] && text=${text#*:}
    text=${text%%;*}
    text=${text%%". "*}
    text=${text%.}
    text=${text//" or "/,}
    IFS=, read -r -a items <<<"$text"
    for item in "${items[@]}"; do
        item=${item#"${item%%[! ]*}"}
        item=${item%"${item##*[! ]}"}
        if [[ $item =~ ^[a-z0-9][a-z0-9-]*$ ]]; then
            words+=("$item")
        elif [[ ${#words[@]} == 0 ]]; then
            return
        fi
    done
    [[ ${#words[@]} -ge 2 ]] && printf '%s\n' "${words[@]}"
}

# COMPREPLY for the value of option $2 (value name $3, text $4) of program $1, word $5.
_brelin_value() {
    local prog=$1 option=$2 value=$3 text=$4 cur=$5 prefix="" word
    local -a words=()
    case $value in
        FILE|*=FILE|"[NAME=]FILE"|CAPTURE)
            compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")); return ;;
        DIR) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")); return ;;
        *"|"*) COMPREPLY=($(compgen -W "${value//|/ }" -- "$cur")); return ;;
    esac
    # brelin-cli's band lists: an item after each comma.
    if [[ ${prog##*/} == brelin-cli && $value == LIST ]]; then
        case $option in
            --lte) words=(none $(seq 1 48)) ;;
            --band) words=(none gsm850 gsm900 gsm1800 gsm1900 egsm900 pgsm900 dcs1800 pcs1900
                           umts-b1 umts-b2 umts-b4 umts-b5 umts-b6 umts-b8 umts-b9 umts-b19) ;;
        esac
        [[ $cur == *,* ]] && prefix=${cur%,*},
        COMPREPLY=()
        for word in $(compgen -W "${words[*]}" -- "${cur##*,}"); do COMPREPLY+=("$prefix$word"); done
        [[ ${#COMPREPLY[@]} -gt 1 || $prefix != "" ]] && compopt -o nospace 2>/dev/null
        return
    fi
    while IFS= read -r word; do words+=("$word"); done < <(_brelin_text_values "$text")
    COMPREPLY=($(compgen -W "${words[*]}" -- "$cur"))
}

# Fills `options` (lines of _brelin_options) and sets expects_value for a word given before
# the cursor.
_brelin_option_line() {   # _brelin_option_line NAME : the line of option NAME in `options`
    local line name
    for line in "${options[@]}"; do
        for name in ${line%%$'\t'*}; do
            [[ $name == "$1" ]] && { printf '%s\n' "$line"; return; }
        done
    done
}

_brelin_cli() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return
    else
        cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    fi
    local prog=${words[0]} command="" synopsis="" line value i
    local -a commands=() options=() positional=()

    while IFS= read -r line; do commands+=("$line"); done < <(_brelin_cli_commands "$prog")

    # The command is the first word that names one; the words after it that are not options
    # or their values are its arguments.
    local expects_value=0
    for ((i = 1; i < cword; i++)); do
        if [[ $expects_value == 1 ]]; then expects_value=0; continue; fi
        case ${words[i]} in
            --*=*) ;;
            -*)
                options=()
                while IFS= read -r line; do options+=("$line"); done < <(_brelin_options "$prog" "$command")
                line=$(_brelin_option_line "${words[i]}")
                value=${line#*$'\t'} value=${value%%$'\t'*}
                [[ -n $line && -n $value ]] && expects_value=1
                ;;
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

    options=()
    while IFS= read -r line; do options+=("$line"); done < <(_brelin_options "$prog" "$command")

    # The value of the option before the cursor (or after its "=").
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*} cur=${cur#*=}
    elif [[ $expects_value == 0 ]]; then
        prev=""
    fi
    if [[ -n $prev ]]; then
        line=$(_brelin_option_line "$prev")
        if [[ -n $line ]]; then
            local rest=${line#*$'\t'}
            _brelin_value "$prog" "$prev" "${rest%%$'\t'*}" "${rest#*$'\t'}" "$cur"
            return
        fi
    fi

    local -a names=()
    if [[ $cur == -* ]]; then
        for line in "${options[@]}"; do names+=(${line%%$'\t'*}); done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
        return
    fi
    if [[ -z $command ]]; then
        for line in "${commands[@]}"; do names+=("${line%% *}"); done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
        return
    fi
    # An argument of the command: the choices its synopsis lists at this place ("on|off"),
    # a word in lower case, the commands for "[COMMAND]", file names for FILE; nothing for a
    # free value such as PATH or INDEX.
    local -a args
    read -r -a args <<<"$synopsis"
    local arg=${args[${#positional[@]}]:-}
    arg=${arg#[}
    arg=${arg%]}
    if [[ $arg == COMMAND ]]; then
        for line in "${commands[@]}"; do names+=("${line%% *}"); done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
    elif [[ $arg == FILE ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    elif [[ $arg == *"|"* ]]; then
        COMPREPLY=($(compgen -W "${arg//|/ }" -- "$cur"))
    elif [[ $arg =~ ^[a-z]+$ ]]; then   # a word to type as it is ("history [import FILE]")
        COMPREPLY=($(compgen -W "$arg" -- "$cur"))
    else
        COMPREPLY=()
    fi
}

# brelin-monitor and brelin-sim: options and their values only.
_brelin_program() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return
    else
        cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    fi
    local prog=${words[0]} line
    local -a options=() names=()
    while IFS= read -r line; do options+=("$line"); done < <(_brelin_options "$prog" "")
    if [[ $cur == --*=* ]]; then prev=${cur%%=*} cur=${cur#*=}; fi
    line=$(_brelin_option_line "$prev")
    if [[ $prev == -* && -n $line ]]; then
        local rest=${line#*$'\t'}
        if [[ -n ${rest%%$'\t'*} ]]; then
            _brelin_value "$prog" "$prev" "${rest%%$'\t'*}" "${rest#*$'\t'}" "$cur"
            return
        fi
    fi
    for line in "${options[@]}"; do names+=(${line%%$'\t'*}); done
    COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
}

complete -F _brelin_cli brelin-cli
complete -F _brelin_program brelin-monitor brelin-sim
