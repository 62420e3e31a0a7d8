#!/usr/bin/env python3
"""Checks that the man page names every command of kvt, each in its own
section, and every option of the program and of each command in its section,
as the program's own --help lists them.

    check_man_page.py KVT MAN_PAGE
"""
import re
import subprocess
import sys


def help_text(kvt, *command):
    return subprocess.run([kvt, *command, '--help'], check=True, capture_output=True, text=True).stdout


def options(text):
    return set(re.findall(r'(?<![\w-])(--[a-z][a-z-]*)', text)) - {'--help'}


def subcommands(text):
    listing = text.split('Subcommands:', 1)[1] if 'Subcommands:' in text else ''
    return re.findall(r'^  ([a-z][a-z-]*)\s', listing, re.MULTILINE)


def sections(page):
    """Top-level (.SH) and command (.SS) sections, text by title."""
    found, title, lines = {}, None, []
    for line in page.splitlines():
        heading = re.match(r'\.S[HS] (.*)', line)
        if heading:
            if title:
                found[title] = '\n'.join(lines)
            title, lines = heading.group(1).strip('"'), []
        else:
            lines.append(line)
    if title:
        found[title] = '\n'.join(lines)
    return found


def main():
    kvt, man_page = sys.argv[1], sys.argv[2]
    page = open(man_page, encoding='utf-8').read().replace('\\-', '-')
    parts = sections(page)
    missing = []
    top = help_text(kvt)
    for option in sorted(options(top.split('Subcommands:', 1)[0])):
        if option not in parts.get('OPTIONS', ''):
            missing.append(f'{option} under OPTIONS')
    for command in subcommands(top):
        section = parts.get(f'kvt {command}')
        if section is None:
            missing.append(f'a section "kvt {command}" under COMMANDS')
            continue
        for option in sorted(options(help_text(kvt, command))):
            if option not in section:
                missing.append(f'{option} in the section "kvt {command}"')
    for title in ('EXIT STATUS', 'FILES'):
        if title not in parts:
            missing.append(f'a section {title}')
    if missing:
        print(f'{man_page} lacks:\n  ' + '\n  '.join(missing), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
