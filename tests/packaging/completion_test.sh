#!/usr/bin/env bash
# The bash completion of brelin-cli, as bash-completion runs it at <Tab>: commands, options of
# the command typed, the choices of an argument, file names for a FILE value.
#   completion_test.sh BUILD_DIR COMPLETION_FILE
set -uo pipefail
build=$1 completion=$2
[ -f /usr/share/bash-completion/bash_completion ] && source /usr/share/bash-completion/bash_completion
source "$completion"
PATH=$build:$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch readings.csv

failures=0
complete_words() {   # complete_words WORD... : COMPREPLY for the last word, sorted, one line
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _brelin_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {   # expect "WORDS" "EXPECTED" : EXPECTED is a sorted, space-separated list
    local got
    read -r -a words <<<"$1"
    [[ $1 == *" " ]] && words+=("")
    got=$(complete_words "${words[@]}")
    if [[ $got != "$2" ]]; then
        echo "FAIL '$1': got '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}
includes() {   # includes "WORDS" WORD... : each WORD is among the completions
    local got w
    read -r -a words <<<"$1"
    [[ $1 == *" " ]] && words+=("")
    got=" $(complete_words "${words[@]}") "
    shift
    for w in "$@"; do
        [[ $got == *" $w "* ]] || { echo "FAIL '${words[*]}': no $w in '$got'"; failures=$((failures + 1)); }
    done
}

# Every command of the program's general help, read here independently of the completion.
commands=$(brelin-cli --help | awk '/^Commands:/ {f=1; next} f && /^  [a-z]/ {print $1; next} f {exit}' | sort | tr '\n' ' ' | sed 's/ $//')
[ -n "$commands" ] || { echo "FAIL no commands in brelin-cli --help"; exit 1; }
expect "brelin-cli " "$commands"
expect "brelin-cli help " "$commands"
expect "brelin-cli --json " "$commands"
includes "brelin-cli s" signal status shutdown
includes "brelin-cli --" --device --json --password-stdin --help --version
includes "brelin-cli watch --" --interval --csv --count --device --json
includes "brelin-cli lock --mode lte --l" --lte --login
expect "brelin-cli --device http://127.0.0.1:1 data " "off on"
expect "brelin-cli data o" "off on"
expect "brelin-cli watch --csv " "readings.csv"
expect "brelin-cli watch --csv=rea" "readings.csv"
expect "brelin-cli --device " ""
expect "brelin-cli get " ""

if [ "$failures" -ne 0 ]; then echo "$failures completion checks failed"; exit 1; fi
echo "completion: all checks passed"
