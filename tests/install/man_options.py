#!/usr/bin/env python3
"""The man page and --help name the same options.

    man_options.py MAN_PAGE PROGRAM

--help lists each option at the start of a line ("  -h,--help  ..."); the man
page gives each one a .TP entry in its OPTIONS section, named on the entry's tag
line (".BR \\-h ", " \\-\\-help", ".BI \\-\\-keys " READ = CODE ,...").
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z0-9-]*")


def help_options(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    options = set()
    for line in text.splitlines():
        match = re.match(r"\s+(-[^\s]+)", line)
        if match:
            options.update(OPTION.findall(match.group(1)))
    return options


def man_options(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    start = lines.index(".SH OPTIONS")
    options = set()
    for i in range(start + 1, len(lines)):
        if lines[i].startswith(".SH"):
            break
        if lines[i] == ".TP":
            _macro, _, tag = lines[i + 1].replace("\\-", "-").partition(" ")
            options.update(OPTION.findall(tag))
    return options


def main():
    man, program = sys.argv[1], sys.argv[2]
    in_help, in_man = help_options(program), man_options(man)
    if not in_help or not in_man:
        print(f"FAIL: found no options (--help: {sorted(in_help)}, man page: {sorted(in_man)})")
        return 1
    if in_help == in_man:
        print(f"the man page and --help name the same {len(in_man)} options")
        return 0
    if in_help - in_man:
        print("FAIL: in --help, not in the man page:", " ".join(sorted(in_help - in_man)))
    if in_man - in_help:
        print("FAIL: in the man page, not in --help:", " ".join(sorted(in_man - in_help)))
    return 1


if __name__ == "__main__":
    sys.exit(main())
