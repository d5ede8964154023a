"""Headless Chromium driven through the DevTools protocol (python3-websocket),
and compila --osserva --porta run as a process: what the live viewer's test
and its latency benchmark share."""
import json, os, re, signal, subprocess, tempfile, time

import websocket


class Browser:
    """One Chromium with its own profile; pages are attached sessions. Every
    script error, console error and request is recorded."""

    def __init__(self, chromium, profilo):
        opzioni = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--disable-extensions", "--no-default-browser-check",
                   "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1, EXCLUDE ::1", "--proxy-server=127.0.0.1:9",
                   "--remote-debugging-port=0", "--remote-allow-origins=*",
                   "--user-data-dir=" + profilo, "--window-size=1400,1000", "about:blank"]
        # Chromium's sandbox cannot start as root; users run it as themselves.
        if os.getuid() == 0: opzioni.insert(1, "--no-sandbox")
        self.p = subprocess.Popen(opzioni, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                  start_new_session=True)
        fine = time.time() + 30
        url = None
        while time.time() < fine:
            riga = self.p.stderr.readline()
            m = re.search(r"DevTools listening on (ws://\S+)", riga)
            if m: url = m.group(1); break
            if not riga and self.p.poll() is not None: break
        if not url: self.chiudi(); raise RuntimeError("Chromium gave no DevTools address")
        self.ws = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self.n = 0
        self.errori, self.richieste = [], []

    def invia(self, metodo, parametri=None, sessione=None):
        self.n += 1
        m = {"id": self.n, "method": metodo, "params": parametri or {}}
        if sessione: m["sessionId"] = sessione
        self.ws.send(json.dumps(m))
        while True:
            r = json.loads(self.ws.recv())
            if r.get("id") == self.n:
                if "error" in r: raise RuntimeError("%s: %s" % (metodo, r["error"]))
                return r.get("result", {})
            self.evento(r)

    def evento(self, r):
        m, p = r.get("method"), r.get("params", {})
        if m == "Runtime.exceptionThrown": self.errori.append(p["exceptionDetails"].get("text", "") + " " + json.dumps(p["exceptionDetails"].get("exception", {}).get("description", "")))
        elif m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "warning", "assert"):
            self.errori.append("console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"]))
        elif m == "Log.entryAdded" and p["entry"]["level"] in ("error", "warning"): self.errori.append("log: " + p["entry"]["text"])
        elif m == "Network.requestWillBeSent": self.richieste.append(p["request"]["url"])

    def apri(self, url):
        t = self.invia("Target.createTarget", {"url": "about:blank"})["targetId"]
        s = self.invia("Target.attachToTarget", {"targetId": t, "flatten": True})["sessionId"]
        for d in ("Runtime.enable", "Log.enable", "Network.enable", "Page.enable"): self.invia(d, sessione=s)
        self.invia("Page.navigate", {"url": url}, s)
        return s

    def valuta(self, sessione, espressione):
        r = self.invia("Runtime.evaluate", {"expression": espressione, "returnByValue": True, "awaitPromise": True},
                       sessione)
        if "exceptionDetails" in r: raise RuntimeError("%s: %s" % (espressione, r["exceptionDetails"]))
        return r["result"].get("value")

    def attendi(self, sessione, espressione, secondi=10, cosa=None):
        fine = time.time() + secondi
        while time.time() < fine:
            try:
                if self.valuta(sessione, espressione): return
            except RuntimeError:
                pass
            time.sleep(0.02)
        raise AssertionError("timed out waiting for " + (cosa or espressione))

    def schermata(self, sessione, file):
        import base64
        d = self.invia("Page.captureScreenshot", {"format": "png"}, sessione)["data"]
        open(file, "wb").write(base64.b64decode(d))

    def chiudi(self):
        try: self.ws.close()
        except Exception: pass
        if self.p.poll() is None:
            os.killpg(self.p.pid, signal.SIGTERM)
            try: self.p.wait(10)
            except subprocess.TimeoutExpired: os.killpg(self.p.pid, signal.SIGKILL); self.p.wait()


class Osserva:
    """compila --osserva --porta 0 on two description files in `cartella`;
    its address read from standard error."""

    def __init__(self, compila, cartella, linea, treno, porta="0", attendi=True):
        # Standard error in a file of its own, appended to, read from the start.
        d, self.file_err = tempfile.mkstemp(suffix=".err")
        os.close(d)
        with open(self.file_err, "ab") as err:
            self.p = subprocess.Popen([compila, "--osserva", "--porta", porta, linea, treno], cwd=cartella,
                                      stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)
        self.url = None
        fine = time.time() + 20
        while attendi and time.time() < fine and self.p.poll() is None:
            m = re.search(r"http://127\.0\.0\.1:(\d+)/", self.testo())
            if m: self.url, self.porta = m.group(0), int(m.group(1)); break
            time.sleep(0.02)
        if attendi and not self.url:
            testo = self.testo()
            self.fine()
            raise RuntimeError("no address from compila: " + testo)

    def testo(self):
        try:
            with open(self.file_err, encoding="utf-8", errors="replace") as f: return f.read()
        except FileNotFoundError:
            return ""

    def fine(self):
        """Ctrl-C; returns the exit status."""
        if self.p.poll() is None:
            os.killpg(self.p.pid, signal.SIGINT)
            try: self.p.wait(15)
            except subprocess.TimeoutExpired: os.killpg(self.p.pid, signal.SIGKILL); self.p.wait()
        return self.p.returncode

    def togli(self):
        """Removes the file of standard error."""
        try: os.remove(self.file_err)
        except FileNotFoundError: pass


def scrivi_sul_posto(file, testo):
    """An editor that writes the file in place."""
    with open(file, "w", encoding="cp1252", newline="") as f: f.write(testo)


def scrivi_e_rinomina(file, testo):
    """An editor that writes a new file and renames it over the old one."""
    nuovo = file + ".nuovo~"
    with open(nuovo, "w", encoding="cp1252", newline="") as f: f.write(testo)
    os.replace(nuovo, file)
