#!/usr/bin/env python3
"""The man page and --help name the same options, and the man page and the README
give the same table of exit statuses, word for word.

    man_options.py MAN_PAGE PROGRAM README

--help lists each option at the start of a line ("  -h,--help  ..."); the man
page gives each one a .TP entry in its OPTIONS section, named on the entry's tag
line (".BR \\-h ", " \\-\\-help", ".BI \\-\\-keys " READ = CODE ,...").
Its EXIT STATUS section gives each status a .TP entry too; the README's "Exit
statuses" table a row ("| 0 | The intro ended ... |"). Both are compared as plain
text: roff's fonts and markdown's backticks set aside.
"""
import re
import shlex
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


def plain(text):
    return " ".join(text.split())


def roff_text(line):
    """A line of the man page as it reads: ".BR \\-\\-a ," is "--a,"."""
    line = line.replace("\\-", "-").replace("\\(mu", "×")
    if not line.startswith("."):
        return line
    macro, _, rest = line[1:].partition(" ")
    words = shlex.split(rest)
    # One font for all its words (.B, .I) keeps their spaces; alternating fonts
    # (.BR, .IR, .BI...) join them.
    return " ".join(words) if len(macro) == 1 else "".join(words)


def man_statuses(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    start = lines.index(".SH EXIT STATUS")
    statuses, current = {}, None
    for i in range(start + 1, len(lines)):
        if lines[i].startswith(".SH"):
            break
        if lines[i] == ".TP":
            current = plain(roff_text(lines[i + 1]))
            statuses[current] = []
        elif lines[i] in (".PP", ".P", ".LP"):  # the table has ended
            current = None
        elif current is not None and lines[i - 1] != ".TP":
            statuses[current].append(roff_text(lines[i]))
    return {status: plain(" ".join(text)) for status, text in statuses.items()}


def readme_statuses(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    start = lines.index("### Exit statuses")
    statuses = {}
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) == 2 and cells[0] not in ("Status", "---") and not set(cells[0]) <= {"-"}:
            statuses[plain(cells[0].replace("`", ""))] = plain(cells[1].replace("`", ""))
    return statuses


def compare_statuses(man, readme):
    in_man, in_readme = man_statuses(man), readme_statuses(readme)
    if not in_man or not in_readme:
        print(f"FAIL: found no exit statuses (man page: {sorted(in_man)}, README: {sorted(in_readme)})")
        return 1
    failed = 0
    for status in sorted(set(in_man) | set(in_readme)):
        if in_man.get(status) != in_readme.get(status):
            print(f"FAIL: exit status {status}:\n  man page: {in_man.get(status)}\n  README:   {in_readme.get(status)}")
            failed = 1
    if not failed:
        print(f"the man page and the README give the same {len(in_man)} exit statuses")
    return failed


def compare_options(man, program):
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


def main():
    man, program, readme = sys.argv[1], sys.argv[2], sys.argv[3]
    return compare_options(man, program) | compare_statuses(man, readme)


if __name__ == "__main__":
    sys.exit(main())
