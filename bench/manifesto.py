#!/usr/bin/env python3
"""Prints a hash manifest of what the tools make of every scenario at hand:
the package's own run, the test scenario, bench's generated routes and every
fuzz input (split at its first NUL byte into a line file and a train file).
For each: the compiled files' bytes, compila's standard output, standard
error and exit status, in English with --scrivi-sempre and in Italian with
--celle. Two manifests of two builds compared with diff show any byte that
changed.

    bench/manifesto.py BUILD_DIR > before.txt
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

qui = os.path.dirname(os.path.abspath(__file__))
radice = os.path.dirname(qui)


def h(b):
    return hashlib.sha256(b).hexdigest()[:16]


def compila_caso(compila, lavoro, nome, linea, treno, nome_linea, nome_treno, righe):
    cartella = os.path.join(lavoro, "c")
    for giro, argomenti in (("en", ["--lingua", "en", "--scrivi-sempre"]),
                            ("it", ["--lingua", "it", "--celle"]),
                            ("ng", ["--lingua", "en", "--senza-griglia"])):
        shutil.rmtree(cartella, ignore_errors=True)
        os.makedirs(cartella)
        fl = os.path.join(cartella, nome_linea + "_linea.txt")
        ft = os.path.join(cartella, "%s_%s-.txt" % (nome_linea, nome_treno))
        with open(fl, "wb") as f:
            f.write(linea)
        with open(ft, "wb") as f:
            f.write(treno)
        p = subprocess.run([compila] + argomenti + [fl, ft], cwd=cartella, capture_output=True)
        out = p.stdout.replace(cartella.encode(), b"@")
        err = p.stderr.replace(cartella.encode(), b"@")
        parti = ["out=" + h(out), "err=" + h(err), "exit=%d" % p.returncode]
        for f in sorted(os.listdir(cartella)):
            if f.endswith(".txt"):
                continue
            with open(os.path.join(cartella, f), "rb") as g:
                parti.append("%s=%s" % (f, h(g.read())))
        righe.append("%s %s %s" % (nome, giro, " ".join(parti)))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(radice, "build", "release"))
    compila = os.path.join(build, "compila")
    righe = []
    lavoro = tempfile.mkdtemp()
    try:
        # The package's own run, in a folder of its own.
        pac = os.path.join(lavoro, "pacchetto")
        os.makedirs(pac)
        shutil.copy(os.path.join(build, "pacchetto"), pac)
        p = subprocess.run([os.path.join(pac, "pacchetto")], cwd=pac, capture_output=True)
        parti = ["out=" + h(p.stdout), "err=" + h(p.stderr), "exit=%d" % p.returncode]
        for f in sorted(os.listdir(pac)):
            if f != "pacchetto":
                with open(os.path.join(pac, f), "rb") as g:
                    parti.append("%s=%s" % (f, h(g.read())))
        righe.append("pacchetto " + " ".join(parti))

        # The test scenario.
        prova = os.path.join(radice, "tests", "scenario_prova")
        with open(os.path.join(prova, "Fontanile_Serralta_linea.txt"), "rb") as f:
            linea = f.read()
        with open(os.path.join(prova, "Fontanile_Serralta_2207-.txt"), "rb") as f:
            treno = f.read()
        compila_caso(compila, lavoro, "scenario_prova", linea, treno, "Fontanile_Serralta", "2207", righe)

        # bench's routes.
        for lunghezza in (10000, 100000, 1000000):
            g = os.path.join(lavoro, "g%d" % lunghezza)
            os.makedirs(g)
            subprocess.run([sys.executable, os.path.join(qui, "genera_scenario.py"), str(lunghezza), g], check=True,
                           capture_output=True)
            nome = "Massimo%d" % lunghezza
            with open(os.path.join(g, nome + "_linea.txt"), "rb") as f:
                linea = f.read()
            with open(os.path.join(g, nome + "_1-.txt"), "rb") as f:
                treno = f.read()
            compila_caso(compila, lavoro, "bench%d" % lunghezza, linea, treno, nome, "1", righe)

        # Every fuzz input.
        for cartella in ("semi", "corpus"):
            d = os.path.join(radice, "fuzz", cartella)
            for f in sorted(os.listdir(d)):
                with open(os.path.join(d, f), "rb") as g:
                    b = g.read()
                linea, _, treno = b.partition(b"\0")
                compila_caso(compila, lavoro, "%s/%s" % (cartella, f), linea, treno, "f", "t", righe)
    finally:
        shutil.rmtree(lavoro, ignore_errors=True)
    print("\n".join(righe))


if __name__ == "__main__":
    main()
