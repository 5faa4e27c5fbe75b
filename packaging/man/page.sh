#!/usr/bin/env bash
# Makes a manual page from its source (PROGRAM.1.in, written by hand) and the program's own
# help, so that the page's option and command lists are always the program's:
#   .\" @OPTIONS@    becomes the options of `PROGRAM --help` (brelin-cli: its global options)
#   .\" @COMMANDS@   becomes, for each command of `brelin-cli --help`, its synopsis, its text
#                    and its own options (`brelin-cli COMMAND --help`, without the global ones)
#   @VERSION@, @DATE@ in the .TH line
#   page.sh PROGRAM SOURCE OUTPUT VERSION DATE
set -euo pipefail
program=$1 source=$2 out=$3 version=$4 date=$5
# The page is in English, the programs' help in the C locale whatever the user's language; no
# display is needed for --help.
export LC_ALL=C
unset LANGUAGE DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# roff of help text: backslashes and hyphens literal, a leading dot or quote kept as text.
# Lines made here as requests start with \001 and are left as they are.
roff() {
  sed -e '/^\x01/!{s/\\/\\e/g; s/-/\\-/g; s/^\([.'"'"']\)/\\\&\1/}' -e 's/^\x01//'
}

# The option list that starts after the heading line $1 of the help text on stdin, as .TP
# entries: "  --name VALUE   text" or "  -h, --help  text", the text continued on lines
# indented further.
options() {
  awk -v heading="$1" '
    $0 == heading { f = 1; next }
    !f { next }
    /^$/ { if (n) exit; next }
    /^  -/ {
      n++
      line = substr($0, 3)
      head = line; text = ""
      if (match(line, /   */)) { head = substr(line, 1, RSTART - 1); text = substr(line, RSTART + RLENGTH) }
      print "\001.TP"
      gsub(/\\/, "\\e", head); gsub(/-/, "\\-", head)
      print "\001.B \"" head "\""
      if (text != "") print text
      next
    }
    /^    / { sub(/^ */, ""); print; next }
    { exit }'
}

commands() {
  "$program" --help | awk '/^Commands:/ {f=1; next} f && /^  [a-z]/ {print $1; next} f {exit}' |
  while read -r command; do
    [ "$command" = help ] && continue
    help=$("$program" "$command" --help)
    usage=$(sed -n '1s/^Usage: [^ ]* \[global options\] //p' <<<"$help")
    printf '\001.SS "%s"\n' "$(roff <<<"$usage")"
    # The text between the usage line and the option lists: paragraphs; an indented line
    # (a list inside the text) starts a line of its own.
    awk 'NR == 1 { next }
         /^(Options|Global options):$/ { exit }
         /^$/ { if (seen) blank = 1; next }
         { if (blank) { print "\001.PP"; blank = 0 }
           if (/^  /) { print "\001.br"; sub(/^ */, "") }
           seen = 1; print }' <<<"$help"
    if grep -qx 'Options:' <<<"$help"; then
      options 'Options:' <<<"$help"
    fi
  done | roff
}

{
  while IFS= read -r line; do
    case $line in
      '.\" @OPTIONS@')
        if [ "$(basename "$program")" = brelin-cli ]; then
          "$program" --help | options 'Global options:' | roff
        else
          "$program" --help | options 'Options:' | roff
        fi ;;
      '.\" @COMMANDS@') commands ;;
      *) line=${line//@VERSION@/$version}; printf '%s\n' "${line//@DATE@/$date}" ;;
    esac
  done <"$source"
} >"$out.tmp"
mv "$out.tmp" "$out"
