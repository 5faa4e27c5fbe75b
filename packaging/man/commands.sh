#!/usr/bin/env bash
# Writes the help2man section "COMMANDS IN DETAIL" of brelin-cli's manual page: the help of
# each command the general help lists (`brelin-cli COMMAND --help`) without its global
# options, which the page's OPTIONS section has once.
#   commands.sh BRELIN_CLI OUTPUT
set -euo pipefail
cli=$1 out=$2
# The page is in English, the program's source texts, which it speaks in the C locale whatever
# the language of the build (help2man reads the general help in the C locale too).
export LC_ALL=C
unset LANGUAGE
roff() {   # the help text as roff lines: backslashes and a leading dot or quote kept literal
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\([.']\)/\\\\\&\1/"
}
{
  echo "[COMMANDS IN DETAIL]"
  "$cli" --help | awk '/^Commands:/ {f=1; next} f && /^  [a-z]/ {print $1; next} f {exit}' |
  while read -r command; do
    [ "$command" = help ] && continue
    echo ".SS $command"
    echo ".nf"
    # The usage line without "Usage: ", the rest up to the global options, no blank line at
    # the end.
    "$cli" "$command" --help | sed '1s/^Usage: //' |
      awk '/^Global options:/ {exit} /^$/ {blank++; next} {while (blank) {print ""; blank--} print}' | roff
    echo ".fi"
  done
} >"$out.tmp"
mv "$out.tmp" "$out"
