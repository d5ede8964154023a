"""ispeziona in each language, and its pages in headless Chromium.
The summary of the test scenario (and of its track with another route's
scenario table and grid, which gives problems) is compared whole with its
expected text in English and in Italian, --lingua it and LANG=it_IT.UTF-8
alike; the JSON's problems, the pictures' labels and the static pages'
visible text (ispeziona --html, compila --html) hold no word of the other
language. In Chromium the Italian static page and the live viewer of
compila --osserva under an Italian locale show Italian headings, controls,
lanes, reading bar and diagnostics, with lang="it", nothing logged.
Usage: ispeziona_lingue.py COMPILA ISPEZIONA CHROMIUM SOURCE_DIR"""
import html.parser, json, os, re, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vista_cdp import Browser, Osserva, scrivi_sul_posto

compila, ispeziona, chromium, sorgenti = (os.path.abspath(a) for a in sys.argv[1:5])
attesi = os.path.join(sorgenti, "tests", "ispeziona_lingue")
fallito = []


def verifica(cosa, ok):
    print(("ok: " if ok else "FAILED: ") + cosa, flush=True)
    if not ok: fallito.append(cosa)


# Words of each language that the other's output must not hold (whole
# words, case as written).
inglesi = ["Route", "route", "train", "cell", "cells", "Stations", "Signals", "Slowdowns", "Boards", "boards", "Curves",
           "Checks", "PROBLEM", "Problem", "stamp", "left", "right", "kind", "entry", "flags", "vehicles", "Gradient",
           "Adhesion", "Speed", "Mountain", "plan", "value", "none", "whole", "drag", "Ground", "Profile", "Level",
           "Message", "Column", "Position", "Stop", "Time", "Start", "End", "Advance", "Approach", "stretches",
           "waiting", "limit", "gradient", "adhesion", "past", "error", "warning", "Elevation", "metres", "slowdown"]
italiani = ["celle", "cella", "percorso", "treno", "Stazioni", "Segnali", "Rallentamenti", "Curve", "Controlli",
            "PROBLEMA", "Problema", "timbro", "sinistra", "destra", "voce", "tipo", "vetture", "Pendenza", "Aderenza",
            "Tratti", "griglia", "valore", "nessuna", "Pianta", "Profilo", "Livello", "Riga", "Cartelli", "Quota",
            "limite", "pendenza", "aderenza", "oltre", "errore", "avviso", "Posizione", "Sosta", "Inizio", "Fine"]


def estranee(testo, parole):
    return sorted({p for p in parole if re.search(r"(?<![\w-])" + re.escape(p) + r"(?![\w-])", testo)})


def esegui(argomenti, ambiente=None, uscita=0):
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(ambiente or {})
    r = subprocess.run(argomenti, capture_output=True, env=env)
    verifica("%s: exit %d (expected %d)" % (" ".join(os.path.basename(a) for a in argomenti), r.returncode, uscita),
             r.returncode == uscita)
    return r.stdout.decode("utf-8")


class Visibile(html.parser.HTMLParser):
    """A page's text as a reader sees it, with its lang and no script."""

    def __init__(self):
        super().__init__(); self.parti = []; self.dentro = 0; self.lang = None

    def handle_starttag(self, tag, attrs):
        if tag == "html": self.lang = dict(attrs).get("lang")
        if tag in ("script", "style"): self.dentro += 1
        for k, v in attrs:
            if k in ("aria-label", "title") and v: self.parti.append(v)

    def handle_endtag(self, tag):
        if tag in ("script", "style"): self.dentro -= 1

    def handle_data(self, d):
        if not self.dentro: self.parti.append(d)


def visibile(file):
    v = Visibile()
    v.feed(open(file, encoding="utf-8").read())
    return v.lang, "\n".join(v.parti)


def senza_nomi(testo):
    """The text without the scenario's own names (stations, boards)."""
    for n in ("FONTANILE", "SERRALTA", "Fontanile_Serralta", "Cavalcavia", "P.L.", "Km 11+400"):
        testo = testo.replace(n, "")
    return testo


lavoro = tempfile.mkdtemp()
browser, server = [], []
try:
    scenario = os.path.join(sorgenti, "tests", "scenario_prova")
    linea, treno = "Fontanile_Serralta_linea.txt", "Fontanile_Serralta_2207-.txt"
    uscita = os.path.join(lavoro, "out")
    esegui([compila, "--cartella", uscita, os.path.join(scenario, linea), os.path.join(scenario, treno)])
    altra = os.path.join(lavoro, "altra")
    esegui([compila, "--esempio", os.path.join(lavoro, "es")])
    es = os.path.join(lavoro, "es")
    esegui([compila, "--cartella", altra, os.path.join(es, "Velmorano_RocchedorianaC_linea.txt"),
            os.path.join(es, "Velmorano_RocchedorianaC_4471-.txt")])
    file = [os.path.join(uscita, f) for f in ("Fontanile_Serralta_2207.dat", "Fontanile_Serralta_2207.sim",
                                              "Fontanile_Serralta_linea.dat")]
    misti = [file[0], os.path.join(altra, "Velmorano_RocchedorianaC_4471.sim"),
             os.path.join(altra, "Velmorano_RocchedorianaC_linea.dat")]

    # The whole summary in each language, against its expected text.
    for nome, argomenti, codice in (("riepilogo", file, 0), ("problemi", misti, 1)):
        for lingua in ("en", "it"):
            atteso = open(os.path.join(attesi, "%s_%s.txt" % (nome, lingua)), encoding="utf-8").read()
            dato = esegui([ispeziona, "--lingua", lingua] + argomenti, uscita=codice)
            verifica("%s in %s as expected" % (nome, lingua), dato == atteso)
            if dato != atteso:
                for a, b in zip(atteso.splitlines(), dato.splitlines()):
                    if a != b: print("  expected: %s\n  got:      %s" % (a, b)); break
            altre = estranee(senza_nomi(dato), inglesi if lingua == "it" else italiani)
            verifica("%s in %s holds no word of the other language %s" % (nome, lingua, altre), not altre)
        verifica(nome + ": LANG=it_IT.UTF-8 as --lingua it",
                 esegui([ispeziona] + argomenti, {"LANG": "it_IT.UTF-8"}, codice) ==
                 esegui([ispeziona, "--lingua", "it"] + argomenti, uscita=codice))
        verifica(nome + ": no locale as English",
                 esegui([ispeziona] + argomenti, uscita=codice) ==
                 esegui([ispeziona, "--lingua", "en"] + argomenti, uscita=codice))

    # Two builds compared: in Italian, its lines name cells and entries
    # in Italian (the members keep the files' names).
    confronto = esegui([ispeziona, "--confronta", "--lingua", "it", file[0],
                        os.path.join(altra, "Velmorano_RocchedorianaC_4471.dat")], uscita=1)
    righe = confronto.splitlines()
    altre = estranee(confronto, inglesi)
    verifica("--confronta in Italian: %r ... %r, no English word %s" % (righe[:2], righe[-1:], altre),
             righe[0].startswith("celle: ") and righe[1].startswith("cella ") and
             re.fullmatch(r"\.\.\. e altre \d+ differenze", righe[-1]) is not None and not altre)

    # The JSON's problems, the pictures and the pages.
    for lingua, altre_parole in (("en", italiani), ("it", inglesi)):
        problemi = json.loads(esegui([ispeziona, "--json", "--lingua", lingua] + misti, uscita=1))["riepilogo"]["problemi"]
        altre = estranee(" ".join(problemi), altre_parole)
        verifica("JSON problems in %s (%d) hold no word of the other language %s" % (lingua, len(problemi), altre),
                 len(problemi) == 2 and not altre)
        svg = os.path.join(lavoro, "svg_" + lingua)
        pagina = os.path.join(lavoro, "pagina_%s.html" % lingua)
        esegui([ispeziona, "--lingua", lingua, "--svg", svg, "--html", pagina] + file)
        for disegno in ("pianta.svg", "profilo.svg"):
            testi = " ".join(re.findall(r"<(?:text|title)[^>]*>([^<]*)<", open(os.path.join(svg, disegno),
                                                                                encoding="utf-8").read()))
            altre = estranee(senza_nomi(testi), altre_parole)
            verifica("%s in %s holds no word of the other language %s" % (disegno, lingua, altre), not altre)
        cartella_compila = os.path.join(lavoro, "compila_" + lingua)
        pagina_compila = os.path.join(lavoro, "compila_%s.html" % lingua)
        esegui([compila, "--lingua", lingua, "--cartella", cartella_compila, "--html", pagina_compila,
                os.path.join(scenario, linea), os.path.join(scenario, treno)])
        for p in (pagina, pagina_compila):
            lang, testo = visibile(p)
            altre = estranee(senza_nomi(testo), altre_parole)
            verifica("%s: lang=%s, no word of the other language %s" % (os.path.basename(p), lang, altre),
                     lang == lingua and not altre)

    # The Italian page in Chromium: what its script draws and writes too.
    b = Browser(chromium, os.path.join(lavoro, "profilo"))
    browser.append(b)
    s = b.apri("file://" + os.path.join(lavoro, "pagina_it.html"))
    b.attendi(s, "document.body.dataset.stato === 'pronto'", 30, "the Italian page drawn")
    testi = lambda sel: b.valuta(s, "[...document.querySelectorAll(%s)].map((e) => e.textContent)" % json.dumps(sel))
    casi = [
        ("lang", b.valuta(s, "document.documentElement.lang"), "it"),
        ("headings", testi("h2"), ["Pianta", "Profilo longitudinale", "Stazioni", "Segnali", "Rallentamenti",
                                   "Cartelli indicatori", "Indicatori di velocità massima", "Curve",
                                   "Tratti di montagna", "Punti \"abbattimento\""]),
        ("navigation", testi("nav a"), ["Pianta", "Profilo", "Stazioni", "Segnali", "Rallentamenti", "Cartelli", "Curve",
                                        "Tratti di montagna"]),
        ("buttons", testi("button"), ["+", "\u2212", "tutto il percorso"] * 2),
        ("the profile's lanes and panels", testi("#profilo text.e-titolo"),
         ["Stazioni", "Cartelli", "Segnali", "Rallentamenti", "Curve", "Montagna", "Quota dalle pendenze (m)",
          "Limite di velocità (km/h)", "Aderenza (%)"]),
        ("the route's end", testi("#profilo text.e-fine"), ["fine del percorso 4\u2009200 m"]),
        ("the curves' labels", testi("#profilo text.e-curva"), ["D4", "S3", "D5"]),
    ]
    for cosa, dato, atteso in casi:
        verifica("Italian page, %s: %r" % (cosa, dato), dato == atteso)
    lettura = b.valuta(s, "document.getElementById('lettura').textContent")
    verifica("Italian reading bar: %r" % lettura, lettura.startswith("0 m \u00b7 km 12.300 \u00b7 cella 0 \u00b7 limite 70 km/h"))
    altre = estranee(senza_nomi(b.valuta(s, "document.body.innerText")), inglesi)
    verifica("Italian page as shown holds no English word %s" % altre, not altre)
    verifica("nothing logged by the Italian page: %r" % b.errori[:3], not b.errori)

    # The live viewer under an Italian locale: its panel, and a failed
    # compile's diagnostics over the route kept.
    vivo = os.path.join(lavoro, "vivo")
    os.makedirs(vivo)
    for f in (linea, treno):
        open(os.path.join(vivo, f), "wb").write(open(os.path.join(scenario, f), "rb").read())
    for k in ("LC_ALL", "LC_MESSAGES"): os.environ.pop(k, None)
    os.environ["LANG"] = "it_IT.UTF-8"
    osserva = Osserva(compila, vivo, linea, treno)
    server.append(osserva)
    v = b.apri(osserva.url)
    b.attendi(v, "document.body.dataset.versione >= 1 && D && D.stazioni.length === 2", 30, "the live page's route")
    testo_vivo = lambda sel: b.valuta(v, "[...document.querySelectorAll(%s)].map((e) => e.textContent)" % json.dumps(sel))
    verifica("live page: lang it", b.valuta(v, "document.documentElement.lang") == "it")
    verifica("live page: Italian headings %r" % testo_vivo("h2")[:3], testo_vivo("h2")[:3] == ["Pianta", "Profilo longitudinale", "Stazioni"])
    originale = open(os.path.join(vivo, linea), encoding="cp1252", newline="").read()
    scrivi_sul_posto(os.path.join(vivo, linea), originale.replace("lunghezza percorso,    4200", "lunghezza percorso,    99999999"))
    b.attendi(v, "document.body.dataset.versione >= 2", 30, "the failed compile shown")
    esito = b.valuta(v, "document.getElementById('esito-testo').textContent")
    verifica("live page, failed compile: %r" % esito, "il percorso mostrato è quello dell'ultima compilazione" in esito)
    voci = testo_vivo("#diagnostiche li")
    verifica("live page, diagnostics by their Italian level: %r" % voci[:2],
             bool(voci) and all(re.search(r": (errore|avviso|nota): ", x) for x in voci))
    altre = estranee(senza_nomi(b.valuta(v, "document.body.innerText")), inglesi)
    verifica("live page as shown holds no English word %s" % altre, not altre)
    verifica("nothing logged by the live page: %r" % b.errori[:3], not b.errori)
finally:
    for o in server: o.fine(); o.togli()
    for x in browser: x.chiudi()
    subprocess.run(["rm", "-rf", lavoro])
print("FAILED: %d checks" % len(fallito) if fallito else "all passed")
sys.exit(1 if fallito else 0)
