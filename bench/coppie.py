#!/usr/bin/env python3
"""Paired, alternating runs of two commands: A, then B, repeated, one pair
not counted first. Prints one line of JSON: each command's wall time in ms
(median, first and third quartile, min, max), the ratio A/B pair by pair
(same figures). Before each run, untimed, the dirty pages of the system are
written out, so that no run pays for the one before it.

usage: coppie.py RUNS 'COMMAND A' 'COMMAND B'

A command is split as a shell splits words (no shell is started); '&&'
between words runs the parts one after the other, stopping at a failure.
Standard output and error of the commands are thrown away."""
import json
import os
import shlex
import subprocess
import sys
import time


def parti(testo):
    out, cur = [], []
    for w in shlex.split(testo):
        if w == "&&":
            out.append(cur)
            cur = []
        else:
            cur.append(w)
    out.append(cur)
    return out


def esegui(comando):
    """Wall time in ms of the whole command."""
    os.sync()
    inizio = time.perf_counter_ns()
    for argv in comando:
        stato = subprocess.call(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # 1: compiled with a status, the files written all the same.
        if stato not in (0, 1):
            sys.exit("%s: exit status %d" % (argv[0], stato))
    return (time.perf_counter_ns() - inizio) / 1e6


def quartili(v):
    v = sorted(v)
    def q(f):
        x = f * (len(v) - 1)
        i = int(x)
        return v[i] if i + 1 >= len(v) else v[i] + (v[i + 1] - v[i]) * (x - i)
    return {"mediana": q(0.5), "q1": q(0.25), "q3": q(0.75), "min": v[0], "max": v[-1]}


def main():
    giri = int(sys.argv[1])
    a, b = parti(sys.argv[2]), parti(sys.argv[3])
    esegui(a), esegui(b)
    ta, tb = [], []
    for _ in range(giri):
        ta.append(esegui(a))
        tb.append(esegui(b))
    print(json.dumps({"a": quartili(ta), "b": quartili(tb),
                      "rapporto": quartili([x / y for x, y in zip(ta, tb)])}))


main()
