#!/usr/bin/env python3
"""Memory and time of the authors' tools on two outsized line files, each a
mistake on every line: a million lines of `;` (3 MB) and a 52 MB file of
a million lines of 50 `;` each (its message is 54 MB: a body over 64 MB
would not be read at all). For each: compila (its peak resident memory
and wall time), and compila --lsp with the document opened, then changed
five times in full (the server's peak resident memory, and the time from
the first message to the last publishDiagnostics; the bytes of diagnostics
it sent). A file's problems are told up to a bound, so both stay small.
Usage: grandi_documenti.py [COMPILA]"""
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

qui = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(qui, "..", "tests"))
import lsp  # noqa: E402

compila = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(qui, "..", "build", "release", "compila"))
lsp.ATTESA = 600


def picco(pid):
    for r in open("/proc/%d/status" % pid):
        if r.startswith("VmHWM:"):
            return int(r.split()[1]) // 1024
    return 0


def prova_compila(cartella, linea, treno):
    prima = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    inizio = time.perf_counter()
    p = subprocess.run([compila, linea, treno], cwd=cartella, capture_output=True)
    tempo = time.perf_counter() - inizio
    dopo = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    # ru_maxrss of the children is the largest of any child so far: the
    # files are measured from the smaller to the larger, so it is this one.
    return p.returncode, max(prima, dopo) // 1024, tempo, len(p.stdout) + len(p.stderr)


def prova_lsp(cartella, linea, treno, testo, riga, modifiche):
    ul = "file://" + os.path.join(cartella, linea)
    c = lsp.Client(cartella, compila)
    inviati = 0
    try:
        c.inizia()
        inizio = time.perf_counter()
        c.notifica("textDocument/didOpen", {"textDocument": {"uri": ul, "languageId": "x", "version": 1, "text": testo}})
        d = c.diagnostiche(ul)
        inviati += len(json.dumps(d))
        for k in range(modifiche):
            # Each change moves the mistakes by one line, so every publication is new.
            nuovo = testo.replace("\r\n" + riga, ("\r\n" + riga) * (k + 2), 1)
            c.notifica("textDocument/didChange", {"textDocument": {"uri": ul, "version": k + 2},
                                                  "contentChanges": [{"text": nuovo}]})
            d = c.diagnostiche(ul)
            inviati += len(json.dumps(d))
        tempo = time.perf_counter() - inizio
        memoria = picco(c.p.pid)
        quante = len(d)
    finally:
        c.fine()
    return memoria, tempo, inviati, quante


def main():
    lavoro = tempfile.mkdtemp(prefix="grandi_")
    try:
        linea, treno = "Grande_linea.txt", "Grande_1-.txt"
        with open(os.path.join(lavoro, treno), "wb") as f:
            f.write(b"[generale]\r\n[fine]\r\n")
        print("| file | compila: exit, peak, time, output | language server: peak, open + 5 changes, diagnostics sent |")
        print("|---|---|---|")
        for nome, riga in (("1 000 000 lines of `;`", ";"), ("52 MB, 1 000 000 lines of 50 `;`", ";" * 50)):
            testo = "[generale]\r\nlunghezza percorso, 5000\r\n" + (riga + "\r\n") * 1000000 + "[fine]\r\n"
            with open(os.path.join(lavoro, linea), "wb") as f:
                f.write(testo.encode())
            uscita, memoria_c, tempo_c, uscito = prova_compila(lavoro, linea, treno)
            memoria_l, tempo_l, inviati, quante = prova_lsp(lavoro, linea, treno, testo, riga, 5)
            print("| %s | %d, %d MB, %.2f s, %d kB | %d MB, %.2f s, %d kB (%d diagnostics each) |" %
                  (nome, uscita, memoria_c, tempo_c, uscito // 1024, memoria_l, tempo_l, inviati // 1024, quante))
    finally:
        shutil.rmtree(lavoro)


if __name__ == "__main__":
    main()
