#!/usr/bin/env python3
"""Latency of the live viewer: from the save of the train file (a new file
renamed over the old, as editors save) to the page in headless Chromium
showing the new route (the station at its new place drawn, read by the page
itself at the moment it has redrawn). compila --osserva --porta 0 serves it;
20 saves, each moving a station by 50 m and back, on the built-in route, on
a 50 km route and on the largest route the formats allow (1 000 000 m), the
last two written by genera_scenario.py. Prints the median and the spread
(minimum, first and third quartile, maximum) in milliseconds.
Usage: latenza_vista.py [COMPILA [CHROMIUM]]; SALVATAGGI sets the number of saves,
PERCORSI which routes (default "incorporato,50000,1000000")."""
import os, re, shutil, statistics, subprocess, sys, tempfile, time

qui = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(qui, "..", "tests"))
from vista_cdp import Browser, Osserva, scrivi_e_rinomina

compila = sys.argv[1] if len(sys.argv) > 1 else os.path.join(qui, "..", "build", "release", "compila")
chromium = sys.argv[2] if len(sys.argv) > 2 else shutil.which("chromium")
salvataggi = int(os.environ.get("SALVATAGGI", "20"))
percorsi = os.environ.get("PERCORSI", "incorporato,50000,1000000").split(",")


def misura(nome, cartella, linea, treno):
    file_treno = os.path.join(cartella, treno)
    testo = open(file_treno, encoding="cp1252", newline="").read()
    righe = testo.split("\n")
    # The second station: its position, the first value after the key.
    i = [k for k, r in enumerate(righe) if r.startswith("stazione,")][1]
    m = re.match(r"stazione,(\s*)(\d+),", righe[i])
    metri, nome_stazione = int(m.group(2)), righe[i].rsplit(",", 1)[1].strip()
    lavoro = tempfile.mkdtemp()
    osserva, b = Osserva(compila, cartella, linea, treno), None
    try:
        b = Browser(chromium, os.path.join(lavoro, "profilo"))
        s = b.apri(osserva.url)
        b.attendi(s, "D && document.body.dataset.versione >= 1", 120, "the first page")
        b.valuta(s, """window.tempi = {}; new MutationObserver(() => { window.tempi[document.body.dataset.versione] = Date.now(); })
                       .observe(document.body, { attributes: true, attributeFilter: ["data-versione"] })""")
        tempi, parti = [], []
        for n in range(salvataggi):
            nuovi = metri + (50 if n % 2 == 0 else 0)
            righe[i] = righe[i][:m.start(2)] + str(nuovi) + righe[i][m.end(2):]
            versione = b.valuta(s, "Number(document.body.dataset.versione)")
            scrivi_e_rinomina(file_treno, "\n".join(righe))
            salvato = time.time() * 1000
            b.attendi(s, "D.stazioni.find((x) => x.nome === %r).m === %d" % (nome_stazione, nuovi), 60, "save %d" % n)
            v = b.valuta(s, "Number(document.body.dataset.versione)")
            visto = b.valuta(s, "window.tempi[%d]" % v)
            # The data's fetch, which the page starts on the server's event.
            f = b.valuta(s, "(() => { const e = performance.getEntriesByType('resource').filter((x) => x.name.endsWith('/dati')).pop();"
                            " return [performance.timeOrigin + e.startTime, performance.timeOrigin + e.responseEnd]; })()")
            parti.append((f[0] - salvato, f[1] - f[0], visto - f[1]))
            if v != versione + 1: print("note: save %d took %d compiles" % (n, v - versione))
            tempi.append(visto - salvato)
            time.sleep(0.3)
        if b.errori: print("the page logged: %r" % b.errori[:3])
        q = statistics.quantiles(tempi, n=4)
        print("%-28s median %6.1f ms  (min %.1f, quartiles %.1f to %.1f, max %.1f) over %d saves" %
              (nome, statistics.median(tempi), min(tempi), q[0], q[2], max(tempi), len(tempi)), flush=True)
        print("%-28s medians: %.1f ms to the server's event (watch, compile, viewer), %.1f ms the data's fetch, %.1f ms the redraw" %
              ("", *(statistics.median(p[k] for p in parti) for k in range(3))), flush=True)
    finally:
        if b: b.chiudi()
        osserva.fine()
        osserva.togli()
        shutil.rmtree(lavoro, ignore_errors=True)


lavoro = tempfile.mkdtemp()
try:
    incorporato = os.path.join(lavoro, "incorporato")
    subprocess.run([compila, "--esempio", incorporato], check=True, capture_output=True)
    if "incorporato" in percorsi: misura("built-in route (32.85 km)", incorporato, "Velmorano_RocchedorianaC_linea.txt",
           "Velmorano_RocchedorianaC_4471-.txt")
    for metri, nome in ((50000, "50 km route"), (1000000, "largest route (1000 km)")):
        if str(metri) not in percorsi: continue
        c = os.path.join(lavoro, str(metri))
        os.makedirs(c)
        subprocess.run([sys.executable, os.path.join(qui, "genera_scenario.py"), str(metri), c], check=True,
                       capture_output=True)
        treno = os.path.join(c, "Massimo%d_1-.txt" % metri)
        # At 50 km the generator puts some stations two by two at one place:
        # one of each pair is kept.
        righe, prima = [], None
        for r in open(treno, encoding="cp1252", newline="").read().split("\n"):
            if r.startswith("stazione,"):
                if r.split(",")[1].strip() == prima: continue
                prima = r.split(",")[1].strip()
            righe.append(r)
        open(treno, "w", encoding="cp1252", newline="").write("\n".join(righe))
        misura(nome, c, "Massimo%d_linea.txt" % metri, "Massimo%d_1-.txt" % metri)
finally:
    shutil.rmtree(lavoro, ignore_errors=True)
