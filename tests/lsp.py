#!/usr/bin/env python3
"""compila --lsp driven through its pipes by a small client of the test's
own: the lifecycle, the documents' synchronisation and their diagnostics
(both files of a scenario, the partner from its buffer or from the disk,
related records, UTF-16 columns, each file at the URI its editor spells),
and every kind of bad input a server must bear. Nothing may be written in
the scenario's folder.

Usage: lsp.py COMPILA [DRIVE]: with DRIVE (the letter the scenario's folder
is on, for a Windows build) the URIs spell it as editors do."""
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

COMPILA = os.path.abspath(sys.argv[1]) if __name__ == "__main__" else None
UNITA = sys.argv[2] if __name__ == "__main__" and len(sys.argv) > 2 else None
ATTESA = 20  # seconds for any one answer

fallimenti = []


def verifica(condizione, cosa):
    if not condizione:
        fallimenti.append(cosa)
        print("FAILED:", cosa, flush=True)


class Client:
    def __init__(self, cartella, compila=None):
        self.p = subprocess.Popen([compila or COMPILA, "--lsp"], cwd=cartella, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  env=dict(os.environ, LC_ALL="C"))
        self.buffer = b""
        self.ricevuti = []
        self.prossimo_id = 1

    def grezzo(self, b):
        self.p.stdin.write(b)
        self.p.stdin.flush()

    def manda(self, m):
        b = json.dumps(m).encode()
        self.grezzo(b"Content-Length: %d\r\n\r\n" % len(b) + b)

    def notifica(self, metodo, params):
        self.manda({"jsonrpc": "2.0", "method": metodo, "params": params})

    def richiesta(self, metodo, params=None):
        i = self.prossimo_id
        self.prossimo_id += 1
        m = {"jsonrpc": "2.0", "id": i, "method": metodo}
        if params is not None:
            m["params"] = params
        self.manda(m)
        return self.attendi(lambda r: r.get("id") == i and "method" not in r)

    def leggi_uno(self, fine):
        while True:
            t = self.buffer.find(b"\r\n\r\n", 0, 256)
            if t >= 0:
                n = int(self.buffer[:t].split(b":")[1])
                if len(self.buffer) >= t + 4 + n:
                    corpo = self.buffer[t + 4:t + 4 + n]
                    self.buffer = self.buffer[t + 4 + n:]
                    return json.loads(corpo)
            resto = fine - time.monotonic()
            if resto <= 0:
                raise TimeoutError("no answer from the server")
            pronti, _, _ = select.select([self.p.stdout], [], [], resto)
            if pronti:
                pezzo = os.read(self.p.stdout.fileno(), 1 << 20)
                if not pezzo:
                    raise EOFError("the server closed its output")
                self.buffer += pezzo

    def attendi(self, cosa):
        fine = time.monotonic() + ATTESA
        for i, r in enumerate(self.ricevuti):
            if cosa(r):
                return self.ricevuti.pop(i)
        while True:
            r = self.leggi_uno(fine)
            if cosa(r):
                return r
            self.ricevuti.append(r)

    def diagnostiche(self, uri):
        return self.attendi(lambda r: r.get("method") == "textDocument/publishDiagnostics"
                            and r["params"]["uri"] == uri)["params"]["diagnostics"]

    def inizia(self):
        r = self.richiesta("initialize", {"processId": None, "capabilities": {}, "locale": "en"})
        self.notifica("initialized", {})
        return r

    def fine(self, con_spegnimento=True):
        if con_spegnimento:
            verifica(self.richiesta("shutdown").get("result", "x") is None, "shutdown answers null")
        self.notifica("exit", None)
        try:
            codice = self.p.wait(timeout=ATTESA)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()
            codice = None
        self.p.stdin.close()
        self.p.stdout.close()
        self.p.stderr.close()
        return codice


def uri_di(cartella, nome):
    return "file://" + os.path.join(cartella, nome)


LINEA = ("[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n"
         "cartello_indicatore, 2100, (F)\r\n[fine]\r\n")
TRENO = "[generale]\r\nrallentamento, 2000, 30, 100, 0,0,0\r\n[fine]\r\n"


def istantanea(cartella):
    return sorted((n, os.stat(os.path.join(cartella, n)).st_mtime_ns) for n in os.listdir(cartella))


def prova_diagnostiche(cartella):
    with open(os.path.join(cartella, "Rt_linea.txt"), "wb") as f:
        f.write(LINEA.encode("cp1252"))
    with open(os.path.join(cartella, "Rt_77-.txt"), "wb") as f:
        f.write(TRENO.encode("cp1252"))
    prima = istantanea(cartella)
    ul, ut = uri_di(cartella, "Rt_linea.txt"), uri_di(cartella, "Rt_77-.txt")
    c = Client(cartella)
    r = c.inizia()
    cap = r["result"]["capabilities"]
    verifica(cap["textDocumentSync"]["change"] == 1 and cap["positionEncoding"] == "utf-16",
             "initialize: full sync in UTF-16")
    verifica(c.richiesta("initialize", {"capabilities": {}})["error"]["code"] == -32600,
             "a second initialize is an invalid request")

    # The train file opened, its line file read from the disk: the slowdown
    # ends on the board's cell, which the line file's record put there.
    c.notifica("textDocument/didOpen", {"textDocument": {"uri": ut, "languageId": "x", "version": 1,
                                                         "text": TRENO}})
    d = c.diagnostiche(ut)
    verifica(len(d) == 1 and d[0]["code"] == 19 and d[0]["severity"] == 1
             and d[0]["range"]["start"] == {"line": 1, "character": 0}
             and d[0]["message"].startswith("\"rallentamento\" at 2000 m: slowdown end cell occupied"),
             "the train file's status 19 at its record: %s" % d)
    rel = d[0].get("relatedInformation", [{}])[0]
    verifica(rel.get("location", {}).get("uri") == ul
             and rel["location"]["range"]["start"] == {"line": 3, "character": 0}
             and rel.get("message") == "cartello_indicatore",
             "the related record is the board in the line file: %s" % rel)
    verifica(c.diagnostiche(ul) == [], "the line file from the disk is told too, with nothing of its own")

    # The line file opened and changed: the board moved, the train file's
    # diagnostics go too.
    c.notifica("textDocument/didOpen", {"textDocument": {"uri": ul, "languageId": "x", "version": 1,
                                                         "text": LINEA}})
    verifica(c.diagnostiche(ul) == [], "the line file has nothing of its own")
    verifica(len(c.diagnostiche(ut)) == 1, "its train file is told again")
    c.notifica("textDocument/didChange", {"textDocument": {"uri": ul, "version": 2},
                                          "contentChanges": [{"text": LINEA.replace("2100", "2500")}]})
    verifica(c.diagnostiche(ul) == [], "the changed line file is clean")
    verifica(c.diagnostiche(ut) == [], "a change to the line file clears the train file's status")

    # Columns in UTF-16 code units: the character with no Windows-1252 byte
    # takes two of them, and the range runs over it.
    testo = LINEA.replace("(F)", "(\u20ac\U0001F600)")
    c.notifica("textDocument/didChange", {"textDocument": {"uri": ul, "version": 3},
                                          "contentChanges": [{"text": testo}]})
    d = c.diagnostiche(ul)
    senza_byte = [x for x in d if x.get("code") == "file_carattere_non_1252"]
    verifica(len(senza_byte) == 1 and senza_byte[0]["range"] == {"start": {"line": 3, "character": 29},
                                                                  "end": {"line": 3, "character": 32}},
             "the character with no byte at its UTF-16 column: %s" % d)
    d = c.diagnostiche(ut)
    verifica(len(d) == 1 and d[0]["code"] == 19, "the board back at 2100 m, told on the train file: %s" % d)

    # Saved with the text: a mistake at its line and column, in the same
    # words as compila's.
    guasto = LINEA.replace("cartello_indicatore", "pendnza, 300, 2\r\ncartello_indicatore")
    c.notifica("textDocument/didSave", {"textDocument": {"uri": ul}, "text": guasto})
    d = c.diagnostiche(ul)
    verifica(len(d) == 1 and d[0]["severity"] == 2 and d[0]["range"]["start"] == {"line": 3, "character": 0}
             and d[0]["range"]["end"] == {"line": 3, "character": 7} and "did you mean \"pendenza\"?" in d[0]["message"],
             "the unknown key at its place: %s" % d)
    c.diagnostiche(ut)

    # Closed: its diagnostics cleared, the train file compiled with the line
    # file from the disk again.
    c.notifica("textDocument/didClose", {"textDocument": {"uri": ul}})
    verifica(c.diagnostiche(ul) == [], "a closed document's diagnostics are cleared")
    verifica(len(c.diagnostiche(ut)) == 1, "the train file back on the line file of the disk")
    verifica(c.diagnostiche(ul) == [], "the line file told again, from the disk")

    # A mistake in the line file on the disk, the train file open: told at
    # the line file's place, without a version (no editor holds it); the
    # train file closed, it goes.
    with open(os.path.join(cartella, "Rt_linea.txt"), "wb") as f:
        f.write(LINEA.replace("[curve]", "[curve]\r\npendnza, 300, 2").encode("cp1252"))
    c.notifica("textDocument/didSave", {"textDocument": {"uri": ut}})
    c.diagnostiche(ut)
    m = c.attendi(lambda r: r.get("method") == "textDocument/publishDiagnostics" and r["params"]["uri"] == ul)
    d = m["params"]["diagnostics"]
    verifica(len(d) == 1 and d[0]["range"]["start"] == {"line": 3, "character": 0}
             and "did you mean \"pendenza\"?" in d[0]["message"] and "version" not in m["params"],
             "the line file's mistake on the disk, told at its place: %s" % m)
    c.notifica("textDocument/didClose", {"textDocument": {"uri": ut}})
    verifica(c.diagnostiche(ut) == [] and c.diagnostiche(ul) == [],
             "the train file closed: its diagnostics and those it told of the disk's line file cleared")
    with open(os.path.join(cartella, "Rt_linea.txt"), "wb") as f:
        f.write(LINEA.encode("cp1252"))
    prima = istantanea(cartella)  # the test's own writes
    c.notifica("textDocument/didOpen", {"textDocument": {"uri": ut, "languageId": "x", "version": 5,
                                                         "text": TRENO}})
    c.diagnostiche(ut)
    c.diagnostiche(ul)

    # A didChange for a file never opened, and one with wrong types, are
    # dropped; the server goes on.
    c.notifica("textDocument/didChange", {"textDocument": {"uri": uri_di(cartella, "Altro_linea.txt"), "version": 2},
                                          "contentChanges": [{"text": LINEA}]})
    c.notifica("textDocument/didChange", {"textDocument": {"uri": ut, "version": "due"},
                                          "contentChanges": [{"text": 5}]})
    c.notifica("textDocument/didOpen", {"textDocument": 7})
    r = c.richiesta("textDocument/rename", {"textDocument": {"uri": ut}, "position": {"line": 0, "character": 0}, "newName": "x"})
    verifica(r.get("error", {}).get("code") == -32601, "an unknown method: MethodNotFound: %s" % r)
    verifica(not [m for m in c.ricevuti if m.get("method") == "textDocument/publishDiagnostics"],
             "nothing told for the dropped notifications: %s" % c.ricevuti)
    verifica(c.fine() == 0, "exit after shutdown: status 0")
    verifica(istantanea(cartella) == prima, "no file written or changed in the folder")


def prova_uri_degli_editor(cartella):
    """The train file opened at each spelling an editor gives its folder's
    URI: its diagnostics at that very URI, the line file read from the disk
    at its name in the folder as the editor spelled it, never at a spelling
    of the server's own."""
    with open(os.path.join(cartella, "Rt_linea.txt"), "wb") as f:
        f.write(LINEA.encode("cp1252"))
    if UNITA:
        # The drive as VS Code spells it (lower case, the colon escaped)
        # and as other editors do (as written).
        grafie = ["file:///%s%%3A" % UNITA.lower(), "file:///%s:" % UNITA.upper()]
    else:
        grafie = ["file://localhost", "file://"]
    for inizio in grafie:
        # Escapes in either case, and none.
        for piega in (str.upper, str.lower, None):
            radice = inizio + (cartella.replace("_", piega("%5f")) if piega else cartella)
            ut, ul = radice + "/Rt_77-.txt", radice + "/Rt_linea.txt"
            c = Client(cartella)
            c.inizia()
            c.notifica("textDocument/didOpen", {"textDocument": {"uri": ut, "languageId": "x", "version": 1,
                                                                 "text": TRENO}})
            d = c.diagnostiche(ut)
            rel = d[0].get("relatedInformation", [{}])[0] if d else {}
            verifica(len(d) == 1 and rel.get("location", {}).get("uri") == ul,
                     "opened at %s: the related record at the editor's spelling: %s" % (ut, d))
            verifica(c.diagnostiche(ul) == [], "opened at %s: the line file told at %s" % (ut, ul))
            verifica(c.fine() == 0, "exit after shutdown: status 0")
            verifica(not [m for m in c.ricevuti if m.get("method") == "textDocument/publishDiagnostics"],
                     "opened at %s: no other URI told: %s" % (ut, c.ricevuti))


def prova_ingressi_cattivi(cartella):
    ul = uri_di(cartella, "Rt_linea.txt")
    c = Client(cartella)
    # Before initialize: requests refused, notifications dropped.
    r = c.richiesta("textDocument/hover", {})
    verifica(r.get("error", {}).get("code") == -32002, "a request before initialize: ServerNotInitialized")
    c.notifica("textDocument/didOpen", {"textDocument": {"uri": ul, "languageId": "x", "version": 1, "text": LINEA}})
    r = c.richiesta("initialize", "not an object")
    verifica(r.get("error", {}).get("code") == -32602, "initialize with a string: InvalidParams: %s" % r)
    c.inizia()
    verifica(not c.ricevuti, "the didOpen before initialize was dropped: %s" % c.ricevuti)

    def errore_di(grezzo):
        c.grezzo(grezzo)
        return c.attendi(lambda m: "error" in m)["error"]["code"]

    # A body that is not JSON, one of invalid UTF-8, a header without
    # Content-Length, a header that is not one, a JSON that is no request.
    verifica(errore_di(b"Content-Length: 9\r\n\r\n{not json") == -32700, "a body that is not JSON: ParseError")
    cattivo = b'{"jsonrpc":"2.0","id":5,"method":"\xff\xfe"}'
    verifica(errore_di(b"Content-Length: %d\r\n\r\n" % len(cattivo) + cattivo) == -32700,
             "invalid UTF-8: ParseError")
    verifica(errore_di(b"Content-Type: x\r\n\r\n") == -32700, "no Content-Length: an error")
    verifica(errore_di(b"Content-Length: dieci\r\n\r\n") == -32700, "a Content-Length that is no number")
    verifica(errore_di(b"nonsense\r\n\r\n") == -32700, "a header line that is not one")
    verifica(errore_di(b"Content-Length: 2\r\n\r\n[]") == -32600, "a JSON array: InvalidRequest")
    verifica(errore_di(b'Content-Length: 19\r\n\r\n{"id":1,"method":3}') == -32600, "a method that is no string")
    verifica(errore_di(b"Content-Length: 99999999999999999999\r\n\r\n") == -32700, "a length too large to read")

    # A document of 10 MB: compiled, its diagnostics told, in time.
    grande = LINEA.replace("(F)", "(F" + "x" * (10 << 20) + ")")
    inizio = time.monotonic()
    c.notifica("textDocument/didOpen", {"textDocument": {"uri": ul, "languageId": "x", "version": 1, "text": grande}})
    d = c.diagnostiche(ul)
    print("10 MB document: diagnostics in %.2f s" % (time.monotonic() - inizio))
    verifica(len(d) == 1 and d[0]["code"] == 25 and d[0]["range"]["start"] == {"line": 3, "character": 27}
             and d[0]["range"]["end"]["character"] == len(grande.splitlines()[3]),
             "the 10 MB text refused at its place: %s" % str(d)[:300])

    r = c.richiesta("shutdown")
    r = c.richiesta("textDocument/hover", {})
    verifica(r.get("error", {}).get("code") == -32600, "a request after shutdown: InvalidRequest")
    verifica(c.fine(con_spegnimento=False) == 0, "exit after shutdown: status 0")

    # Exit without shutdown: status 1; the input's end: status 1.
    c = Client(cartella)
    c.inizia()
    verifica(c.fine(con_spegnimento=False) == 1, "exit without shutdown: status 1")
    c = Client(cartella)
    c.p.stdin.close()
    verifica(c.p.wait(timeout=ATTESA) == 1, "the input's end without exit: status 1")
    c.p.stdout.close()
    c.p.stderr.close()


def main():
    cartella = tempfile.mkdtemp(prefix="lsp_")
    try:
        prova_diagnostiche(cartella)
        prova_uri_degli_editor(cartella)
        prova_ingressi_cattivi(cartella)
    finally:
        shutil.rmtree(cartella, ignore_errors=True)
    if fallimenti:
        print("%d check(s) failed" % len(fallimenti))
        sys.exit(1)
    print("all checks passed")


if __name__ == "__main__":
    main()
