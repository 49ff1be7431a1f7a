"""What the package tests share: failures collected rather than stopping at
the first, and the value of one option in a package script's arguments."""
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def option(args, name):
    return args[args.index(name) + 1]


def finish():
    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)
