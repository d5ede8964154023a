"""The live viewer end to end: compila --osserva --porta 0 on the built-in
route's description files, headless Chromium on its page. A station moved
as editors save (in place, and a new file renamed over the old) is drawn at
its new place with no reload, zoom and scroll kept, nothing logged; a
mistake shows its diagnostic over the route kept, fixing it removes it;
clicking an object or a diagnostic shows its record's FILE:LINE and text,
read again from each compile after (closed when the record is gone), and the
reading bar under a pointer that stays still is read again for each new
route; board labels keep every space of their texts.
The server refuses what is not for it and goes on serving; a browser closed
and opened again, and 20 pages at once, are all kept up to date. A port in
use is an error naming it.
Usage: vista_viva.py COMPILA CHROMIUM [SCREENSHOT_DIR]"""
import json, os, re, shutil, socket, subprocess, sys, tempfile, time, urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vista_cdp import Browser, Osserva, scrivi_e_rinomina, scrivi_sul_posto

compila, chromium = sys.argv[1], sys.argv[2]
schermate = sys.argv[3] if len(sys.argv) > 3 else None
fallito = []


def verifica(cosa, ok):
    print(("ok: " if ok else "FAILED: ") + cosa, flush=True)
    if not ok: fallito.append(cosa)


def chiedi(porta, richiesta, host="127.0.0.1"):
    """One raw request; the status and the response's head."""
    s = socket.create_connection((host, porta), timeout=10)
    try:
        try: s.sendall(richiesta)
        except (BrokenPipeError, ConnectionResetError): pass
        r = b""
        while b"\r\n\r\n" not in r:
            try: c = s.recv(65536)
            except ConnectionResetError: break
            if not c: break
            r += c
    finally:
        s.close()
    m = re.match(rb"HTTP/1\.[01] (\d+)", r)
    return (int(m.group(1)) if m else None), r.split(b"\r\n\r\n")[0].decode("latin-1")


def get(porta, percorso=b"/", host=None, altro=b""):
    h = (host or "127.0.0.1:%d" % porta).encode()
    return chiedi(porta, b"GET " + percorso + b" HTTP/1.1\r\nHost: " + h + b"\r\nConnection: close\r\n" + altro + b"\r\n")


def rifiuti(porta):
    casi = [
        ("Host: example.com", get(porta, b"/", "example.com"), 421),
        ("Host: example.com at the port", get(porta, b"/", "example.com:%d" % porta), 421),
        ("Host: the port of another server", get(porta, b"/", "127.0.0.1:%d" % (porta + 1)), 421),
        ("no Host", chiedi(porta, b"GET / HTTP/1.1\r\nConnection: close\r\n\r\n"), 421),
        ("/../", get(porta, b"/../"), 404),
        ("/etc/passwd", get(porta, b"/etc/passwd"), 404),
        ("/../../etc/passwd", get(porta, b"/../../etc/passwd"), 404),
        ("%2e%2e encoded", get(porta, b"/%2e%2e/%2e%2e/etc/passwd"), 404),
        ("%2E%2E%2F encoded", get(porta, b"/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"), 404),
        ("a route with a tail", get(porta, b"/dati/../dati"), 404),
        ("a name of a compiled file", get(porta, b"/Velmorano_RocchedorianaC_4471.dat"), 404),
        ("a request line of 5000 bytes", get(porta, b"/" + b"a" * 5000), 414),
        ("a header of 6000 bytes", get(porta, b"/", altro=b"X-Lungo: " + b"b" * 6000 + b"\r\n"), 400),
        ("a body of 100 kB", chiedi(porta, b"POST / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n"
                                           b"Content-Length: 100000\r\n\r\n" % porta + b"c" * 100000), 413),
    ]
    for cosa, (stato, testa), atteso in casi:
        verifica("refused, %s: %s (expected %d)" % (cosa, stato, atteso), stato == atteso)
        verifica("still serving after: " + cosa, get(porta)[0] == 200)
    # Another site's page is refused, and is given no CORS header.
    stato, testa = get(porta, b"/dati", altro=b"Origin: http://example.com\r\n")
    verifica("another origin refused, with no CORS header", stato == 403 and "access-control" not in testa.lower())
    # Not reachable at the machine's other addresses.
    altri = []
    try:
        uscita = subprocess.run(["ip", "-o", "addr"], capture_output=True, text=True).stdout
        altri = [a for a in re.findall(r"inet6? ([0-9a-f.:]+)/", uscita)
                 if not a.startswith("127.") and a != "::1" and not a.startswith("fe80")]
    except FileNotFoundError:
        pass
    for a in altri:
        try:
            socket.create_connection((a, porta), timeout=3).close()
            verifica("not reachable at %s" % a, False)
        except OSError:
            verifica("not reachable at %s" % a, True)
    if not altri: print("note: no non-loopback address to try")


lavoro = tempfile.mkdtemp()
browser, server = [], []
try:
    cartella = os.path.join(lavoro, "scenario")
    subprocess.run([compila, "--esempio", cartella], check=True, capture_output=True)
    linea, treno = "Velmorano_RocchedorianaC_linea.txt", "Velmorano_RocchedorianaC_4471-.txt"
    file_treno = os.path.join(cartella, treno)
    originale = open(file_treno, encoding="cp1252", newline="").read()
    riga_stazione = originale.split("\n").index(next(r for r in originale.split("\n") if "BORGOFIORITO" in r)) + 1
    con = lambda a: originale.replace("stazione,    9750,", "stazione,    %s," % a)

    osserva = Osserva(compila, cartella, linea, treno)
    server.append(osserva)
    porta, url = osserva.porta, osserva.url
    rifiuti(porta)

    # A second viewer on the same port.
    altro = Osserva(compila, cartella, linea, treno, porta=str(porta), attendi=False)
    try: altro.p.wait(20)
    except subprocess.TimeoutExpired: pass
    server.append(altro)
    uscita_altro = altro.fine()
    verifica("a port in use: exit 2 (%s), the port named" % uscita_altro, uscita_altro == 2 and str(porta) in altro.testo())

    b = Browser(chromium, os.path.join(lavoro, "profilo1"))
    browser.append(b)
    s = b.apri(url)
    b.attendi(s, "document.body.dataset.versione >= 1 && D && D.stazioni.length > 1", 20, "the first compile's page")
    stazione = "D.stazioni.find((x) => x.nome === 'BORGOFIORITO')"
    etichetta = "[...document.querySelectorAll('#profilo text.e-stazione')].find((t) => t.textContent.startsWith('BORGOFIORITO')).getAttribute('x')"
    tacche = "[...document.querySelectorAll('#profilo text.e-asse')].map((t) => t.textContent).filter((t) => / m$/.test(t)).join('|')"
    b.valuta(s, "window.segno = 'still here'")
    tutta = b.valuta(s, tacche)
    # Zoomed once about the middle, the station and its label stay in view.
    b.valuta(s, "document.querySelector(\"button[data-vista='profilo'][data-azione='+']\").click()")
    b.valuta(s, "window.scrollTo(0, 400)")
    zoom = b.valuta(s, tacche)
    verifica("the profile zoomed in", zoom != tutta)
    x0 = float(b.valuta(s, etichetta))

    for nome, scrivi, metri in (("in place", scrivi_sul_posto, 10250), ("by a new file renamed", scrivi_e_rinomina, 10750)):
        scrivi(file_treno, con(str(metri)))
        b.attendi(s, "%s.m === %d" % (stazione, metri), 10, "the station at %d m (%s)" % (metri, nome))
        verifica("saved %s: the station at %d m, no reload" % (nome, metri), b.valuta(s, "window.segno") == "still here")
        verifica("saved %s: the zoom kept" % nome, b.valuta(s, tacche) == zoom)
        verifica("saved %s: the scroll kept" % nome, b.valuta(s, "window.scrollY") == 400)
        x = float(b.valuta(s, etichetta))
        verifica("saved %s: its label moved right (%.1f to %.1f)" % (nome, x0, x), x > x0)
        x0 = x

    # The boards' labels with every space of their texts, on both drawings.
    spazi = b.valuta(s, """[...document.querySelectorAll('svg.vista text.e-cartello')].map((t) =>
        [t.textContent, t.getNumberOfChars(), t.getComputedTextLength()])""")
    verifica("board labels with inner spaces drawn (%d)" % len([t for t in spazi if "  " in t[0]]),
             any("  " in t[0] for t in spazi))
    verifica("every board label keeps its spaces: %r" % [t[0] for t in spazi if t[1] != len(t[0])][:3],
             all(t[1] == len(t[0]) for t in spazi))

    # The reading bar under a pointer that stays where it is: read again for
    # each new route, the adhesion there one less.
    b.valuta(s, "document.getElementById('profilo').scrollIntoView()")
    px, py = b.valuta(s, "(() => { const r = document.getElementById('profilo').getBoundingClientRect(); "
                         "return [r.left + r.width * 0.6, r.top + Math.min(r.height / 2, 200)]; })()")
    b.invia("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": px, "y": py}, s)
    b.attendi(s, "/adhesion \\d+ %/.test(document.getElementById('lettura').textContent)", 5, "the pointer's reading")
    prima_lettura = b.valuta(s, "document.getElementById('lettura').textContent")
    aderenza = int(re.search(r"adhesion (\d+) %", prima_lettura).group(1))
    versione = b.valuta(s, "Number(document.body.dataset.versione)")
    scrivi_sul_posto(file_treno, re.sub(r"(?m)^(aderenza,\s*\d+,\s*)(\d+)",
                                        lambda m: m.group(1) + str(int(m.group(2)) - 1), con("10750")))
    b.attendi(s, "Number(document.body.dataset.versione) > %d && D.aderenza[0] === %d" % (versione, 99), 10,
              "the compile with one less adhesion")
    lettura = b.valuta(s, "document.getElementById('lettura').textContent")
    verifica("the reading bar read again for the new route, the pointer still: %r, was %r" % (lettura, prima_lettura),
             "adhesion %d %%" % (aderenza - 1) in lettura and lettura.split(" \u00b7 ")[0] == prima_lettura.split(" \u00b7 ")[0])

    # A mistake: the diagnostic at its line, over the route kept.
    marchi = "document.querySelectorAll('.diagnostica').length"
    prima = b.valuta(s, marchi)
    scrivi_sul_posto(file_treno, con("107x0"))
    b.attendi(s, "document.getElementById('esito').className === 'fallito'", 10, "the failed compile")
    voce = ":%d:" % riga_stazione
    verifica("the error listed at its line",
             b.valuta(s, "[...document.querySelectorAll('#diagnostiche li.d-error')].some((l) => l.textContent.includes('%s%s'))" % (treno, voce)))
    verifica("the route kept", b.valuta(s, "%s.m" % stazione) == 10750 and b.valuta(s, "window.segno") == "still here")
    verifica("the diagnostic marked on the profile and the plan",
             b.valuta(s, "document.querySelectorAll('#profilo .diagnostica').length > 0 && document.querySelectorAll('#pianta .diagnostica').length > 0"))
    b.valuta(s, "document.querySelector('#diagnostiche li.d-error').click()")
    scheda = b.valuta(s, "document.getElementById('record').textContent")
    verifica("clicking the diagnostic shows its record", treno + voce.rstrip(":") in scheda and "107x0" in scheda)
    if schermate:
        os.makedirs(schermate, exist_ok=True)
        b.valuta(s, "window.scrollTo(0, 0)")
        b.schermata(s, os.path.join(schermate, "vista_viva.png"))
    # Each kind of object drawn: its record's FILE:LINE and the line's text.
    righe = {linea: open(os.path.join(cartella, linea), encoding="cp1252").read().split("\n"),
             treno: con("10750").split("\n")}
    for gruppo in ("stazioni", "segnali", "cartelli", "curve", "montagne"):
        r = b.valuta(s, """(() => { const o = D.%s.find((x) => x.p !== undefined); if (!o) return null;
            document.querySelector('svg [data-piano="' + o.p + '"]').dispatchEvent(new MouseEvent('click', { bubbles: true }));
            return [D.piano[o.p].file, D.piano[o.p].riga, document.getElementById('record').textContent]; })()""" % gruppo)
        verifica("clicking one of the %s shows its record" % gruppo,
                 r is not None and ("%s:%d" % (r[0], r[1])) in r[2] and righe[r[0]][r[1] - 1].strip() in r[2])
    # Lines ended by a lone CR: the page has every line as the compile read
    # it, the one the diagnostic names among them.
    solo_cr = con("107x0").replace("\r\n", "\r")
    attese = solo_cr.rstrip("\r").split("\r")
    scrivi_e_rinomina(file_treno, solo_cr)
    fine, testi = time.time() + 10, []
    while time.time() < fine and len(testi) != len(attese):
        testi = json.loads(urllib.request.urlopen(url + "dati", timeout=10).read())["testi"].get(treno, [])
        time.sleep(0.05)
    verifica("lines ended by a lone CR: every line on the page (%d of %d)" % (len(testi), len(attese)), testi == attese)
    verifica("lines ended by a lone CR: the diagnostic's line has its text",
             len(testi) >= riga_stazione and "107x0" in testi[riga_stazione - 1])
    b.valuta(s, "document.querySelector('#diagnostiche li.d-error').click()")
    verifica("the diagnostic's record shown", not b.valuta(s, "document.getElementById('record').hidden"))
    scrivi_e_rinomina(file_treno, con("10750"))
    b.attendi(s, "document.getElementById('esito').className !== 'fallito' && !document.querySelector('#diagnostiche li.d-error')", 10, "the fix")
    verifica("the fix removes the diagnostic and its markers", b.valuta(s, marchi) == prima)
    verifica("the fix closes the record panel of the diagnostic it removed: %r" % b.valuta(s, "document.getElementById('record').textContent"),
             b.valuta(s, "document.getElementById('record').hidden"))
    # A record clicked is shown as each compile has it: the station's line
    # as saved next.
    b.valuta(s, """document.querySelector('#profilo [data-piano="' + %s.p + '"]').dispatchEvent(new MouseEvent('click', { bubbles: true }))""" % stazione)
    scheda = b.valuta(s, "document.getElementById('record').textContent")
    verifica("the station's record shown", ("%s:%d" % (treno, riga_stazione)) in scheda and "10750" in scheda)
    scrivi_e_rinomina(file_treno, con("10250"))
    b.attendi(s, "%s.m === 10250" % stazione, 10, "the station moved back")
    scheda = b.valuta(s, "document.getElementById('record').textContent")
    verifica("the record panel read again from the new compile: %r" % scheda,
             ("%s:%d" % (treno, riga_stazione)) in scheda and "10250" in scheda and "10750" not in scheda)
    scrivi_e_rinomina(file_treno, con("10750"))
    b.attendi(s, "%s.m === 10750" % stazione, 10, "the station at 10750 m again")
    verifica("nothing logged by the page: %r" % b.errori[:3], not b.errori)
    fuori = [u for u in b.richieste if not re.fullmatch(re.escape(url[:-1]) + r"/(dati|eventi)?", u)]
    verifica("nothing asked for but the page, its data and its events: %r" % fuori[:3], not fuori)

    # The browser closed and opened again.
    b.chiudi()
    b = Browser(chromium, os.path.join(lavoro, "profilo2"))
    browser.append(b)
    s = b.apri(url)
    b.attendi(s, "%s && %s.m === 10750" % ("D", stazione), 20, "the page in the browser opened again")
    scrivi_sul_posto(file_treno, con("11250"))
    b.attendi(s, "%s.m === 11250" % stazione, 10, "the reopened browser's update")
    verifica("the browser closed and opened again is kept up to date", True)

    # 20 pages at once, in two browsers (a browser keeps at most six
    # connections to one host, so each spreads its pages over the loopback names).
    nomi = ["127.0.0.1"] * 4 + ["localhost"] * 3 + ["[::1]"] * 3
    try: socket.create_connection(("::1", porta), timeout=3).close()
    except OSError: nomi = ["127.0.0.1"] * 5 + ["localhost"] * 5
    b2 = Browser(chromium, os.path.join(lavoro, "profilo3"))
    browser.append(b2)
    pagine = [(b, s)] + [(b, b.apri("http://%s:%d/" % (n, porta))) for n in nomi[1:]] + \
             [(b2, b2.apri("http://%s:%d/" % (n, porta))) for n in nomi]
    for i, (x, p) in enumerate(pagine):
        try: x.attendi(p, "%s.m === 11250" % stazione, 30, "each of the 20 pages")
        except AssertionError:
            print(i, x.valuta(p, "location.href + ' ' + document.body.innerText.slice(0, 200)")); raise
    scrivi_e_rinomina(file_treno, con("11750"))
    for x, p in pagine: x.attendi(p, "%s.m === 11750" % stazione, 15, "each of the 20 pages updated")
    verifica("20 pages open at once all updated", True)
    verifica("nothing logged by the 20 pages", not b.errori and not b2.errori)

    # The event streams are bounded too: 20 open, the server takes 10 more.
    flussi, risposte = [], []
    for _ in range(11):
        c = socket.create_connection(("127.0.0.1", porta), timeout=10)
        c.sendall(b"GET /eventi HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % porta)
        risposte.append(c.recv(4096).split(b"\r\n")[0])
        flussi.append(c)
    verifica("the streams beyond the bound refused: %r" % risposte[-1], all(b" 200 " in r for r in risposte[:10]) and b" 503 " in risposte[10])
    for c in flussi: c.close()
    verifica("still serving", get(porta)[0] == 200)
    for x in browser: x.chiudi()
    verifica("Ctrl-C ends the loop with exit 0", osserva.fine() == 0)
    rimasti = [f for f in os.listdir(cartella) if f.endswith("~") or ".tmp" in f]
    verifica("no temporary file left: %r" % rimasti, not rimasti)
finally:
    for x in browser: x.chiudi()
    for x in server: x.fine(); x.togli()
    shutil.rmtree(lavoro, ignore_errors=True)
print("FAILED: %d checks" % len(fallito) if fallito else "all checks passed")
sys.exit(1 if fallito else 0)
