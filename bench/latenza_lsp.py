#!/usr/bin/env python3
"""Latency of compila --lsp: from a didChange of the train file (the second
station moved by 50 m and back, full text) to the publishDiagnostics of
both files, over EDIT edits (default 50), on the built-in route, a 50 km
route and the largest route (1 000 000 m), the last two written by
genera_scenario.py; with the line file and the train file both open. Prints
the median and the spread (minimum, first and third quartile, maximum) in
milliseconds, and the server's resident memory after 10 and after 1 000
edits of the built-in route.
Usage: latenza_lsp.py [COMPILA]; EDIT sets the number of edits, PERCORSI
which routes (default "incorporato,50000,1000000")."""
import os, re, shutil, statistics, subprocess, sys, tempfile, time

qui = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(qui, "..", "tests"))
from lsp import Client

compila = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(qui, "..", "build", "release", "compila"))
modifiche = int(os.environ.get("EDIT", "50"))
percorsi = os.environ.get("PERCORSI", "incorporato,50000,1000000").split(",")


def residente(pid):
    for r in open("/proc/%d/status" % pid):
        if r.startswith("VmRSS:"):
            return int(r.split()[1])
    return 0


def sessione(cartella, linea, treno, quante, memoria_a=()):
    """Opens both files, makes `quante` edits; returns the times (ms) and
    the resident memory (kB) after each edit counted in `memoria_a`."""
    ul, ut = "file://" + os.path.join(cartella, linea), "file://" + os.path.join(cartella, treno)
    testo_l = open(os.path.join(cartella, linea), encoding="cp1252", newline="").read()
    testo_t = open(os.path.join(cartella, treno), encoding="cp1252", newline="").read()
    righe = testo_t.split("\n")
    i = [k for k, r in enumerate(righe) if r.startswith("stazione,")][1]
    m = re.match(r"stazione,(\s*)(\d+),", righe[i])
    spostata = list(righe)
    spostata[i] = righe[i].replace(m.group(0), "stazione,%s%d," % (m.group(1), int(m.group(2)) + 50), 1)
    testi = [testo_t, "\n".join(spostata)]
    c = Client(cartella, compila)
    tempi, memoria = [], {}
    try:
        c.inizia()
        c.notifica("textDocument/didOpen", {"textDocument": {"uri": ul, "languageId": "x", "version": 1, "text": testo_l}})
        c.diagnostiche(ul)
        c.notifica("textDocument/didOpen", {"textDocument": {"uri": ut, "languageId": "x", "version": 1, "text": testo_t}})
        c.diagnostiche(ut)
        for k in range(1, quante + 1):
            inizio = time.perf_counter()
            c.notifica("textDocument/didChange", {"textDocument": {"uri": ut, "version": k + 1},
                                                  "contentChanges": [{"text": testi[k % 2]}]})
            c.diagnostiche(ul)
            c.diagnostiche(ut)
            tempi.append((time.perf_counter() - inizio) * 1000)
            if k in memoria_a:
                memoria[k] = residente(c.p.pid)
    finally:
        c.fine()
    return tempi, memoria


def main():
    lavoro = tempfile.mkdtemp()
    try:
        for percorso in percorsi:
            c = os.path.join(lavoro, percorso)
            os.mkdir(c)
            if percorso == "incorporato":
                subprocess.run([compila, "--esempio", c], check=True, capture_output=True)
            else:
                subprocess.run([sys.executable, os.path.join(qui, "genera_scenario.py"), percorso, c], check=True,
                               capture_output=True)
            linea = [f for f in os.listdir(c) if f.endswith("_linea.txt")][0]
            treno = [f for f in os.listdir(c) if f.endswith("-.txt")][0]
            tempi, _ = sessione(c, linea, treno, modifiche)
            q = statistics.quantiles(tempi, n=4)
            print("%-12s didChange -> publishDiagnostics over %d edits: median %.1f ms "
                  "(min %.1f, q1 %.1f, q3 %.1f, max %.1f)"
                  % (percorso, len(tempi), statistics.median(tempi), min(tempi), q[0], q[2], max(tempi)), flush=True)
            if percorso == "incorporato":
                _, memoria = sessione(c, linea, treno, 1000, (10, 1000))
                print("%-12s resident memory after 10 edits %d kB, after 1000 edits %d kB (%+.1f %%)"
                      % (percorso, memoria[10], memoria[1000], 100.0 * (memoria[1000] - memoria[10]) / memoria[10]),
                      flush=True)
    finally:
        shutil.rmtree(lavoro, ignore_errors=True)


if __name__ == "__main__":
    main()
