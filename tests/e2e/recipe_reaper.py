#!/usr/bin/env python3
"""Runs a command in this process as one that takes in the processes left
behind below it (a child subreaper), so that a program the command starts
that leaves its parent (a daemon that forks away, a command sway starts
through a parent that ends at once) stays below it, found by its id.

  recipe_reaper.py PROGRAM ARGUMENTS...

The command replaces this process: it keeps this process's id.
"""
import ctypes
import os
import sys

PR_SET_CHILD_SUBREAPER = 36


def main():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("recipe_reaper.py: prctl: %s" % os.strerror(ctypes.get_errno()))
    os.execvp(sys.argv[1], sys.argv[1:])


if __name__ == "__main__":
    main()
