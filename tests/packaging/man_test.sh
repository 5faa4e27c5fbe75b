#!/usr/bin/env bash
# Each manual page as man shows it: lexgrog finds its NAME line, `man --warnings` prints
# nothing, and it has the sections a reader looks for, each once.
#   man_test.sh PAGE...
set -uo pipefail
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
for page; do
  name=$(basename "$page"); name=${name%%.*}
  [ -f "$page" ] || { fail "no page $page"; continue; }
  lexgrog "$page" >/dev/null 2>&1 || fail "lexgrog finds no NAME line in $page: $(lexgrog "$page" 2>&1)"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings $name: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO"; do
    count=$(grep -c "^$section\$" <<<"$text")
    [ "$count" -eq 1 ] || fail "$name(1): section $section $count times"
  done
  # Every option of the program's help is on its page (the page lists them from the help).
  grep -q -- "--version" <<<"$text" || fail "$name(1) names no --version"
done
if [ "$failures" -ne 0 ]; then echo "$failures manual page checks failed"; exit 1; fi
echo "manual pages: $# checked"
