#!/usr/bin/env bash
# The bash completion of brelin-cli, brelin-monitor and brelin-sim, as bash-completion runs it
# at <Tab>: commands, each command's own options, the values of an option or argument (every
# value offered is one the program accepts), file names for a FILE.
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
failed() { echo "FAIL $*"; failures=$((failures + 1)); }
complete_words() {   # complete_words WORD... : COMPREPLY for the last word, sorted, one line
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local function
    function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$function"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
words_of() {   # the words of $1, a last empty one when it ends with a blank
    read -r -a words <<<"$1"
    [[ $1 == *" " ]] && words+=("")
}
expect() {   # expect "WORDS" "EXPECTED" : EXPECTED is a sorted, space-separated list
    local got
    words_of "$1"
    got=$(complete_words "${words[@]}")
    [[ $got == "$2" ]] || failed "'$1': got '$got', expected '$2'"
}
includes() {   # includes "WORDS" WORD... : each WORD is among the completions
    local got w
    words_of "$1"
    got=" $(complete_words "${words[@]}") "
    shift
    for w in "$@"; do [[ $got == *" $w "* ]] || failed "'${words[*]}': no $w in '$got'"; done
}
excludes() {   # excludes "WORDS" WORD... : no WORD is among the completions
    local got w
    words_of "$1"
    got=" $(complete_words "${words[@]}") "
    shift
    for w in "$@"; do [[ $got != *" $w "* ]] || failed "'${words[*]}': $w offered"; done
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
# Each command only its own options.
excludes "brelin-cli signal --" --interval --mode --listen --broker
excludes "brelin-cli serve --" --json --password-stdin --broker --interval
includes "brelin-cli serve --" --listen --password-file --device --timeout
excludes "brelin-cli mqtt --" --json --password-stdin --listen
expect "brelin-cli --device http://127.0.0.1:1 data " "off on"
expect "brelin-cli data o" "off on"
expect "brelin-cli watch --csv " "readings.csv"
expect "brelin-cli watch --csv=rea" "readings.csv"
expect "brelin-cli capture " "readings.csv"
expect "brelin-cli history " "import"
expect "brelin-cli history import " "readings.csv"
includes "brelin-cli history --" --since --until --store
expect "brelin-cli history --store " "readings.csv"
expect "brelin-cli capture --with-scan r" "readings.csv"
expect "brelin-cli mqtt --cafile " "readings.csv"
expect "brelin-cli serve --password-file " "readings.csv"
expect "brelin-cli --device " ""
expect "brelin-cli get " ""
expect "brelin-cli --login " "new old"
expect "brelin-cli --language " "en zh"
expect "brelin-cli lock --mode " "1x 2g 3g 3g-2g 3g-4g auto evdo evdo-1x lte lte-2g lte-3g"
expect "brelin-cli lock --mode=l" "lte lte-2g lte-3g"
expect "brelin-cli lock --lte 3,7,2" "3,7,2 3,7,20 3,7,21 3,7,22 3,7,23 3,7,24 3,7,25 3,7,26 3,7,27 3,7,28 3,7,29"
includes "brelin-cli lock --band " gsm900 dcs1800 umts-b1 none
expect "brelin-cli lock --band gsm900,umts-b1" "gsm900,umts-b1 gsm900,umts-b19"

# Every value offered is one brelin-cli accepts: with a device that is not there, a value it
# takes fails for want of the device (1), one it refuses as wrong usage (2).
accepted() {   # accepted ARGUMENTS... : brelin-cli does not call them wrong usage
    local status=0
    BRELIN_PASSWORD=x brelin-cli --device http://127.0.0.1:1 --timeout 200 "$@" >/dev/null 2>&1 || status=$?
    [ "$status" -ne 2 ] || failed "brelin-cli $* is wrong usage, but the completion offers it"
}
words_of "brelin-cli lock --mode "
for mode in $(complete_words "${words[@]}"); do accepted lock --mode "$mode"; done
words_of "brelin-cli --login "
for login in $(complete_words "${words[@]}"); do accepted --login "$login" status; done
words_of "brelin-cli --language "
for language in $(complete_words "${words[@]}"); do accepted --language "$language" status; done
words_of "brelin-cli lock --band "
for band in $(complete_words "${words[@]}"); do accepted lock --mode auto --band "$band"; done
words_of "brelin-cli lock --lte "
for band in $(complete_words "${words[@]}"); do accepted lock --mode lte --lte "$band"; done
status=0
brelin-cli --device http://127.0.0.1:1 lock --mode warp >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || failed "brelin-cli lock --mode warp: status $status, not 2 (the check above proves nothing)"

# brelin-monitor and brelin-sim: options, their values, files.
includes "brelin-monitor -" --device --demo --csv --auto-refresh --language --version -V
expect "brelin-monitor --language " "en zh"
expect "brelin-monitor --csv " "readings.csv"
expect "brelin-monitor --device " ""
includes "brelin-sim --" --port --profile --bands --fault --replay --version
expect "brelin-sim --profile " "2g 3g lte none"
expect "brelin-sim --bands " "all-lte shifted standard"
expect "brelin-sim --replay " "readings.csv"
expect "brelin-sim --fault " ""
# Each offered profile and band set is one brelin-sim serves with (all tried at once).
pids=() tried=()
for profile in $(complete_words brelin-sim --profile ""); do
  for bands in $(complete_words brelin-sim --bands ""); do
    timeout 1 brelin-sim --port 0 --profile "$profile" --bands "$bands" >/dev/null 2>&1 &
    pids+=($!) tried+=("--profile $profile --bands $bands")
  done
done
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[i]}" || status=$?
  [ "$status" -eq 124 ] || failed "brelin-sim ${tried[i]}: status $status (it should serve)"
done

if [ "$failures" -ne 0 ]; then echo "$failures completion checks failed"; exit 1; fi
echo "completion: all checks passed"
