#!/usr/bin/python3
# The user documents name only options and commands the programs have: every `--option` in
# README.md (and the documents given after it) must be in the programs' help. In a command
# line of brelin-cli, brelin-monitor or brelin-sim (a code line, or a span in backticks that
# starts with the program or with one of brelin-cli's commands), its options must be that
# program's (for brelin-cli, the global options or those of the command named), and
# brelin-cli's command must be one of its commands; a span in backticks that starts with an
# option must name one of any program's.
#
#   readme_test.py BUILD_DIR DOCUMENT...
import os
import re
import shlex
import subprocess
import sys

PROGRAMS = ("brelin-cli", "brelin-monitor", "brelin-sim")


def help_text(build, *args):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE")}
    env["LC_ALL"] = "C"
    return subprocess.run([os.path.join(build, args[0]), *args[1:], "--help"], env=env,
                          capture_output=True, text=True, timeout=60, check=True).stdout


def options_of(text):
    """Option name -> whether it takes a value, from a help text's option lines."""
    found = {}
    for line in text.splitlines():
        m = re.match(r"  ((?:-\w, )*--[\w-]+)(?:[ =](\S+))?", line)
        if m:
            for name in re.findall(r"--[\w-]+", m.group(1)):
                found[name] = bool(m.group(2)) and not m.group(2).startswith("-")
    return found


def main(argv):
    build, documents = argv[1], argv[2:]
    general = help_text(build, "brelin-cli")
    commands = re.findall(r"^  ([a-z]+)\b", general.split("Commands:")[1].split("\n\n")[0], re.M)
    cli_global = options_of(general.split("Global options:")[1])
    cli_command = {c: options_of(help_text(build, "brelin-cli", c)) for c in commands if c != "help"}
    own = {p: options_of(help_text(build, p)) for p in ("brelin-monitor", "brelin-sim")}
    every = set(cli_global) | {o for opts in cli_command.values() for o in opts} | \
        {o for opts in own.values() for o in opts}
    failures = []

    def check_line(where, words):
        program = os.path.basename(words[0])
        rest = words[1:]
        if program != "brelin-cli":
            for w in rest:
                name = w.split("=")[0]
                if name.startswith("--") and name not in own[program]:
                    failures.append(f"{where}: {program} has no {name}")
            return
        command, i = None, 0
        while i < len(rest):
            w = rest[i]
            name = w.split("=")[0]
            if w.startswith("#"):
                break
            if name.startswith("--"):
                known = dict(cli_global, **cli_command.get(command, {}))
                if re.fullmatch(r"--[\w-]+", name) is None:
                    pass
                elif name not in known:
                    failures.append(f"{where}: brelin-cli {command or ''} has no {name}".replace("  ", " "))
                elif known[name] and "=" not in w:
                    i += 1   # its value
            elif command is None and re.fullmatch(r"[a-z]+", w):
                if w not in commands:
                    failures.append(f"{where}: brelin-cli has no command {w}")
                command = w
            i += 1

    for document in documents:
        text = open(document, encoding="utf-8").read()
        code, block = [], False
        for number, line in enumerate(text.splitlines(), 1):
            where = f"{os.path.basename(document)}:{number}"
            if line.startswith("```"):
                block = not block
                continue
            if block or line.startswith("    "):
                code.append((where, line.strip()))
                continue
            # Text: a span in backticks that starts with a program is a command line; one that
            # starts with an option names an option of some program.
            for span in re.findall(r"`([^`]+)`", line):
                first = span.split()[0] if span.split() else ""
                if os.path.basename(first) in PROGRAMS:
                    try:
                        check_line(where, shlex.split(span))
                    except ValueError:
                        pass
                elif first in commands:
                    try:
                        check_line(where, ["brelin-cli"] + shlex.split(span.replace("[", " ").replace("]", " ")))
                    except ValueError:
                        pass
                elif first.startswith("--"):
                    name = re.match(r"--[\w-]+", first)
                    if name and name.group(0) not in every:
                        failures.append(f"{where}: no program has {name.group(0)}")
        joined = []
        for where, line in code:   # continued lines (a trailing backslash) as one
            if joined and joined[-1][1].endswith("\\"):
                joined[-1] = (joined[-1][0], joined[-1][1][:-1] + " " + line)
            else:
                joined.append((where, line))
        for where, line in joined:
            for part in re.split(r"&&|\|\||;|\||\(|\)|&(?!\w)", line):
                try:
                    words = shlex.split(part, comments=True)
                except ValueError:
                    continue
                if words and os.path.basename(words[0]) in PROGRAMS:
                    check_line(where, words)
    for f in failures:
        print("FAIL " + f)
    if failures:
        return 1
    print(f"documents: every option named is in the programs' help ({', '.join(documents)})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
