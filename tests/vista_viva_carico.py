"""The live viewer under slow and many clients: compila --osserva --porta 0
on the built-in route, a page in headless Chromium. While 200 connections
send their request one byte every 2 s, and while 500 connections arrive at
once, the page still gets each save's update and its data; the slow ones
are cut off. A request of endless header lines is cut off with the
server's memory kept small. A page whose event stream is refused (all
streams taken) asks again by itself and is updated once one is free. A
second signal while a client that reads nothing holds the viewer's close
ends the process at once.
Usage: vista_viva_carico.py COMPILA CHROMIUM"""
import os, re, select, shutil, signal, socket, subprocess, sys, tempfile, threading, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vista_cdp import Browser, Osserva, scrivi_sul_posto

compila, chromium = sys.argv[1], sys.argv[2]
fallito = []


def verifica(cosa, ok):
    print(("ok: " if ok else "FAILED: ") + cosa, flush=True)
    if not ok: fallito.append(cosa)


def memoria_kb(pid):
    for riga in open("/proc/%d/status" % pid):
        if riga.startswith("VmRSS:"): return int(riga.split()[1])
    return 0


lavoro = tempfile.mkdtemp()
browser, server = [], []
try:
    cartella = os.path.join(lavoro, "scenario")
    subprocess.run([compila, "--esempio", cartella], check=True, capture_output=True)
    linea, treno = "Velmorano_RocchedorianaC_linea.txt", "Velmorano_RocchedorianaC_4471-.txt"
    file_treno = os.path.join(cartella, treno)
    originale = open(file_treno, encoding="cp1252", newline="").read()
    con = lambda a: originale.replace("stazione,    9750,", "stazione,    %d," % a)
    stazione = "D.stazioni.find((x) => x.nome === 'BORGOFIORITO').m"
    osserva = Osserva(compila, cartella, linea, treno)
    server.append(osserva)
    porta, url = osserva.porta, osserva.url
    testa = b"GET /dati HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n" % porta
    b = Browser(chromium, os.path.join(lavoro, "profilo1"))
    browser.append(b)
    s = b.apri(url)
    b.attendi(s, "document.body.dataset.versione >= 1 && D && D.stazioni.length > 1", 20, "the first compile's page")
    metri = [10000]

    def salva_e_attendi(cosa, pagina=(b, s), secondi=10):
        metri[0] += 250
        t0 = time.time()
        scrivi_sul_posto(file_treno, con(metri[0]))
        pagina[0].attendi(pagina[1], "%s === %d" % (stazione, metri[0]), secondi, "the update " + cosa)
        return time.time() - t0

    def dati_dalla_pagina():
        t0 = time.time()
        stato = b.valuta(s, "Promise.race([fetch('/dati', {cache: 'no-store'}).then((r) => r.status), "
                            "new Promise((f) => setTimeout(() => f(0), 10000))])")
        return stato, time.time() - t0

    # 200 slow connections: one byte of the request every 2 s.
    lenti = [socket.create_connection(("127.0.0.1", porta), timeout=10) for _ in range(200)]
    fine_gocce = threading.Event()

    def gocce():
        i = 0
        while not fine_gocce.is_set() and i < len(testa):
            for c in lenti:
                try: c.send(testa[i:i + 1])
                except OSError: pass
            i += 1
            fine_gocce.wait(2)
    filo = threading.Thread(target=gocce)
    filo.start()
    time.sleep(1)
    t = salva_e_attendi("while 200 slow connections are open")
    verifica("200 slow connections: the page updated after a save in %.2f s" % t, t < 10)
    stato, t = dati_dalla_pagina()
    verifica("200 slow connections: the page's fetch('/dati') answered %s in %.2f s" % (stato, t), stato == 200 and t < 2)
    # Each is cut off within the time bound (5 s), with 408.
    fino, risposte = time.time() + 15, {}
    while time.time() < fino and len(risposte) < len(lenti):
        pronti = select.select([c for c in lenti if c not in risposte], [], [], 1)[0]
        for c in pronti:
            try: risposte[c] = c.recv(4096)
            except OSError: risposte[c] = b""
    fine_gocce.set()
    filo.join()
    cortesi = sum(1 for r in risposte.values() if r.startswith(b"HTTP/1.1 408 "))
    verifica("200 slow connections: all cut off (%d, %d of them with 408)" % (len(risposte), cortesi),
             len(risposte) == 200 and cortesi == 200)
    for c in lenti: c.close()

    # 500 connections at once, each with a whole request.
    t0 = time.time()
    molti = []
    for _ in range(500):
        c = socket.socket()
        c.setblocking(False)
        c.connect_ex(("127.0.0.1", porta))
        molti.append(c)
    t = salva_e_attendi("while 500 connections arrive at once")
    attese, risposte = set(molti), {}
    inviate = set()
    while time.time() < t0 + 30 and len(risposte) < 500:
        leggibili, scrivibili, _ = select.select(list(attese - set(risposte)), list(attese - inviate), [], 1)
        for c in scrivibili:
            try: c.send(testa); inviate.add(c)
            except OSError: inviate.add(c)
        for c in leggibili:
            try: risposte[c] = c.recv(64)
            except OSError: risposte[c] = b""
    tutte = time.time() - t0
    risposte_200 = sum(1 for r in risposte.values() if r.startswith(b"HTTP/1.1 200 "))
    verifica("500 connections at once: %d answered 200, all within %.2f s" % (risposte_200, tutte), risposte_200 == 500 and tutte < 30)
    verifica("500 connections at once: the page updated after a save in %.2f s" % t, t < 10)
    for c in molti: c.close()

    # Endless header lines: cut off, the memory kept.
    prima = memoria_kb(osserva.p.pid)
    c = socket.create_connection(("127.0.0.1", porta), timeout=10)
    c.sendall(testa[:-2])
    inviati = 0
    riga = b"X-Riga: " + b"r" * 60 + b"\r\n"
    try:
        while inviati < 200 * 1024 * 1024:
            c.sendall(riga * 1000)
            inviati += len(riga) * 1000
    except OSError: pass
    c.close()
    dopo = memoria_kb(osserva.p.pid)
    verifica("endless header lines cut off after %d kB sent, memory %d kB to %d kB" % (inviati // 1024, prima, dopo),
             inviati < 200 * 1024 * 1024 and dopo - prima < 16 * 1024)
    stato, t = dati_dalla_pagina()
    verifica("still serving after the header lines (%s)" % stato, stato == 200)

    # Every stream taken: a page opened then is refused its stream, asks
    # again by itself, and is updated once a stream is free.
    # One more than the bound (30), whether or not the page holds one now:
    # the streams are served in the order their requests arrive whole, so
    # which of them is refused is not known, only that the bound holds.
    flussi = []
    for _ in range(31):
        f = socket.create_connection(("127.0.0.1", porta), timeout=10)
        f.sendall(b"GET /eventi HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % porta)
        flussi.append(f)
    teste = [f.recv(4096).split(b"\r\n")[0] for f in flussi]
    aperti = sum(1 for t in teste if b" 200 " in t)
    rifiutati = sum(1 for t in teste if b" 503 " in t)
    verifica("the streams beyond the bound refused: %d open, %d refused with 503" % (aperti, rifiutati),
             aperti <= 30 and rifiutati >= 1 and aperti + rifiutati == 31)
    b2 = Browser(chromium, os.path.join(lavoro, "profilo2"))
    browser.append(b2)
    s2 = b2.apri(url)
    b2.attendi(s2, "D && D.stazioni.length > 1", 20, "the page opened while every stream is taken")
    time.sleep(2)
    for f in flussi: f.close()
    t = salva_e_attendi("of the page refused its stream, once one is free", (b2, s2), 20)
    chiesti = sum(1 for u in b2.richieste if u.endswith("/eventi"))
    verifica("a page refused its stream asked again (%d times) and was updated %.2f s after the save" % (chiesti, t),
             chiesti >= 2)
    for x in browser: x.chiudi()
    verifica("Ctrl-C ends the loop with exit 0", osserva.fine() == 0)

    # A second Ctrl-C, SIGTERM or SIGHUP while the viewer closes, which a
    # client that reads nothing of a large answer holds for seconds: the
    # first ends the loop cleanly, the second then ends the process at once,
    # by that signal.
    grande = os.path.join(lavoro, "grande")
    os.mkdir(grande)
    genera = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench", "genera_scenario.py")
    nome = subprocess.run([sys.executable, genera, "1000000", grande], check=True, capture_output=True,
                          text=True).stdout.strip()
    for primo, secondo in ((signal.SIGINT, signal.SIGINT), (signal.SIGTERM, signal.SIGTERM),
                           (signal.SIGINT, signal.SIGHUP)):
        cosa = "%s then %s while the viewer closes" % (primo.name, secondo.name)
        o = Osserva(compila, grande, nome + "_linea.txt", nome + "_1-.txt")
        server.append(o)
        # The large route's data asked for once the viewer has it, its head
        # read and nothing more.
        fino, lungo = time.time() + 20, 0
        while time.time() < fino and lungo < 1 << 20:
            lettore = socket.socket()
            lettore.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
            lettore.settimeout(10)
            lettore.connect(("127.0.0.1", o.porta))
            lettore.sendall(b"GET /dati HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % o.porta)
            testa = lettore.recv(512)
            m = re.search(rb"^HTTP/1.1 200 .*?\r\nContent-Length: (\d+)\r\n", testa, re.S | re.I)
            lungo = int(m.group(1)) if m else 0
            if lungo < 1 << 20: lettore.close(); time.sleep(0.1)
        verifica(cosa + ": a client holds an answer of %d bytes" % lungo, lungo >= 1 << 20)
        time.sleep(0.5)
        os.killpg(o.p.pid, primo)
        fino = time.time() + 5
        while time.time() < fino and not re.search(r"^(watching ended|osservazione finita)", o.testo(), re.M):
            time.sleep(0.02)
        finito = o.p.poll() is None and re.search(r"^(watching ended|osservazione finita)", o.testo(), re.M)
        verifica(cosa + ": the loop ended, the viewer still closing", bool(finito))
        time.sleep(0.2)
        t0 = time.time()
        os.killpg(o.p.pid, secondo)
        try: o.p.wait(3)
        except subprocess.TimeoutExpired: pass
        verifica(cosa + ": ended by it in %.2f s (status %s)" % (time.time() - t0, o.p.returncode),
                 o.p.returncode == -secondo)
        lettore.close()
finally:
    for x in browser: x.chiudi()
    for x in server: x.fine(); x.togli()
    shutil.rmtree(lavoro, ignore_errors=True)
print("FAILED: %d checks" % len(fallito) if fallito else "all checks passed")
sys.exit(1 if fallito else 0)
