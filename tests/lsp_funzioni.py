#!/usr/bin/env python3
# compila --lsp through the protocol, over pipes: hover, completion, the
# outline and the code actions on a copy of the test scenario, and the
# conversion of a file saved as UTF-8. Usage: lsp_funzioni.py COMPILA SCENARIO_DIR
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading

COMPILA, SCENARIO = sys.argv[1], sys.argv[2]
ATTESA = 10  # seconds for any one answer
LINEA, TRENO = "Fontanile_Serralta_linea.txt", "Fontanile_Serralta_2207-.txt"


class Client:
    def __init__(self, cartella):
        self.p = subprocess.Popen([COMPILA, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, cwd=cartella, env=dict(os.environ, LC_ALL="C"))
        self.arrivati = queue.Queue()
        self.id = 0
        threading.Thread(target=self._leggi, daemon=True).start()

    def _leggi(self):
        while True:
            lunghezza = None
            while True:
                riga = self.p.stdout.readline()
                if not riga:
                    return
                if riga == b"\r\n":
                    break
                nome, _, valore = riga.decode("ascii").partition(":")
                if nome.lower() == "content-length":
                    lunghezza = int(valore)
            self.arrivati.put(json.loads(self.p.stdout.read(lunghezza)))

    def manda(self, m):
        corpo = json.dumps(m).encode("utf-8")
        self.p.stdin.write(b"Content-Length: %d\r\n\r\n" % len(corpo) + corpo)
        self.p.stdin.flush()

    def notifica(self, metodo, params):
        self.manda({"jsonrpc": "2.0", "method": metodo, "params": params})

    def risposta(self, metodo, params):
        self.id += 1
        self.manda({"jsonrpc": "2.0", "id": self.id, "method": metodo, "params": params})
        while True:
            m = self.arrivati.get(timeout=ATTESA)
            if m.get("id") == self.id:
                return m

    def chiedi(self, metodo, params):
        m = self.risposta(metodo, params)
        assert "error" not in m, m
        return m["result"]

    def chiudi(self):
        self.chiedi("shutdown", None)
        self.notifica("exit", None)
        assert self.p.wait(timeout=ATTESA) == 0

    def uccidi(self):
        if self.p.poll() is None:
            self.p.kill()
            self.p.wait()

    def diagnostiche(self, uri):
        while True:
            m = self.arrivati.get(timeout=ATTESA)
            if m.get("method") == "textDocument/publishDiagnostics" and m["params"]["uri"] == uri:
                return m["params"]["diagnostics"]


def uri_di(percorso):
    return "file://" + percorso


def apri(c, percorso, testo, versione=1):
    c.notifica("textDocument/didOpen", {"textDocument": {"uri": uri_di(percorso), "languageId": "plaintext",
                                                         "version": versione, "text": testo}})
    return c.diagnostiche(uri_di(percorso))


def doc(percorso):
    return {"textDocument": {"uri": uri_di(percorso)}}


def principale(cartella):
    for nome in (LINEA, TRENO):
        shutil.copy(os.path.join(SCENARIO, nome), cartella)
    treno = os.path.join(cartella, TRENO)
    linea = os.path.join(cartella, LINEA)
    c = Client(cartella)
    try:
        capacita = c.chiedi("initialize", {"processId": None, "rootUri": uri_di(cartella), "capabilities": {}})[
            "capabilities"]
        for k in ("hoverProvider", "completionProvider", "documentSymbolProvider", "codeActionProvider"):
            assert k in capacita, (k, capacita)
        c.notifica("initialized", {})
        testo_treno = open(treno, "rb").read().decode("cp1252")
        apri(c, treno, testo_treno)

        # Hover: the station's values, zone and stop cell; a signal's marks.
        h = c.chiedi("textDocument/hover", {**doc(treno), "position": {"line": 13, "character": 2}})
        v = h["contents"]["value"]
        for atteso in ("**stazione**", "- `posizione` = 0 m", "- `nome` = FONTANILE", "station zone, cells ",
                       "stop cell, cell "):
            assert atteso in v, (atteso, v)
        v = c.chiedi("textDocument/hover", {**doc(treno), "position": {"line": 17, "character": 0}})["contents"]["value"]
        assert "- signal approach mark 4, cell " in v, v
        assert c.chiedi("textDocument/hover", {**doc(treno), "position": {"line": 12, "character": 1}}) is None

        # Completion in a key's field; none among the values.
        voci = c.chiedi("textDocument/completion", {**doc(treno), "position": {"line": 15, "character": 0}})
        per_nome = {x["label"]: x for x in voci}
        assert per_nome["aderenza"]["textEdit"]["newText"] == "aderenza, ${1:posizione}, ${2:valore}", per_nome
        assert per_nome["aderenza"]["insertTextFormat"] == 2
        assert "[stazioni]" in per_nome and "pendenza" not in per_nome
        assert c.chiedi("textDocument/completion", {**doc(treno), "position": {"line": 17, "character": 12}}) == []

        # The outline.
        simboli = c.chiedi("textDocument/documentSymbol", doc(treno))
        figli = {t["name"]: [x["name"] for x in t.get("children", [])] for t in simboli}
        assert figli["[stazioni]"] == ["stazione FONTANILE", "stazione SERRALTA"], figli
        assert figli["[segnali]"] == ["segnale", "segnale"], figli

        # A misspelt key: its diagnostic, and the fix the check suggests,
        # which names that diagnostic.
        righe = testo_treno.split("\n")
        righe[17] = righe[17].replace("segnale", "segnalle", 1)
        c.notifica("textDocument/didChange", {"textDocument": {"uri": uri_di(treno), "version": 2},
                                              "contentChanges": [{"text": "\n".join(righe)}]})
        diag = [d for d in c.diagnostiche(uri_di(treno)) if d.get("code") == "chiave_sconosciuta"]
        assert len(diag) == 1 and diag[0]["range"]["start"]["line"] == 17, diag
        azioni = c.chiedi("textDocument/codeAction", {**doc(treno), "range": diag[0]["range"],
                                                      "context": {"diagnostics": diag}})
        correzioni = [a for a in azioni if a.get("kind") == "quickfix"]
        assert len(correzioni) == 1, azioni
        modifica = correzioni[0]["edit"]["changes"][uri_di(treno)][0]
        assert modifica["newText"] == "segnale", modifica
        assert modifica["range"] == {"start": {"line": 17, "character": 0}, "end": {"line": 17, "character": 8}}
        assert correzioni[0]["diagnostics"] == diag
        assert not [a for a in azioni if a.get("kind") == "source"], "the file is Windows-1252 already"

        # The line file saved as UTF-8 with a character Windows-1252 has, and
        # open in an editor that reads these files as Windows-1252 (so "à"
        # shows as its two bytes, "Ã "): the compile tells it converted, and
        # the conversion is offered as an edit of the whole text, which the
        # editor then saves one byte a character. The server writes nothing.
        testo_linea = open(linea, "rb").read().decode("cp1252").replace("(Cavalcavia)", "(Città)")
        su_disco = testo_linea.encode("utf-8")
        open(linea, "wb").write(su_disco)
        come_letto = su_disco.decode("cp1252")
        diag = [d for d in apri(c, linea, come_letto) if d.get("code") == "file_convertito"]
        assert len(diag) == 1, diag
        fine = come_letto.split("\r\n")
        azioni = c.chiedi("textDocument/codeAction", {**doc(linea), "range": diag[0]["range"],
                                                      "context": {"diagnostics": diag}})
        conversioni = [a for a in azioni if a.get("kind") == "source"]
        assert len(conversioni) == 1, azioni
        assert conversioni[0]["diagnostics"] == diag
        assert "command" not in conversioni[0]
        modifica = conversioni[0]["edit"]["changes"][uri_di(linea)]
        assert modifica == [{"range": {"start": {"line": 0, "character": 0},
                                       "end": {"line": len(fine) - 1, "character": len(fine[-1])}},
                             "newText": testo_linea}], modifica
        assert open(linea, "rb").read() == su_disco
        c.notifica("textDocument/didChange", {"textDocument": {"uri": uri_di(linea), "version": 2},
                                              "contentChanges": [{"text": testo_linea}]})
        assert not [d for d in c.diagnostiche(uri_di(linea)) if d.get("code") == "file_convertito"]
        azioni = c.chiedi("textDocument/codeAction", {**doc(linea), "range": {
            "start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}}, "context": {"diagnostics": []}})
        assert not [a for a in azioni if a.get("kind") == "source"], azioni

        # Two values with a space between them, no comma: the compile reads
        # both, and the hover shows them as the compile read them.
        assert "pendenza,  1500,   -3\r\n" in testo_linea
        c.notifica("textDocument/didChange", {"textDocument": {"uri": uri_di(linea), "version": 3},
                                              "contentChanges": [{"text": testo_linea.replace(
                                                  "pendenza,  1500,   -3", "pendenza,  1500 20")}]})
        c.diagnostiche(uri_di(linea))
        v = c.chiedi("textDocument/hover", {**doc(linea), "position": {"line": 15, "character": 1}})["contents"]["value"]
        for atteso in ("- `posizione` = 1500 m", "- `valore` = 20 per mille", "gradient begins, cell 30,"):
            assert atteso in v, (atteso, v)

        # Parameters of the wrong types: InvalidParams; a document not open:
        # nothing to say.
        for metodo, params in (("textDocument/hover", {**doc(treno), "position": {"line": "13", "character": 0}}),
                               ("textDocument/completion", {**doc(treno)}),
                               ("textDocument/codeAction", {**doc(treno), "range": 7})):
            assert c.risposta(metodo, params)["error"]["code"] == -32602, metodo
        altro = os.path.join(cartella, "Altro_linea.txt")
        assert c.chiedi("textDocument/hover", {**doc(altro), "position": {"line": 0, "character": 0}}) is None
        assert c.chiedi("textDocument/documentSymbol", doc(altro)) == []

        c.chiudi()
    finally:
        c.uccidi()


def in_italiano(cartella):
    """An editor whose locale is Italian reads every word in Italian."""
    treno = os.path.join(cartella, TRENO)
    c = Client(cartella)
    try:
        c.chiedi("initialize", {"processId": None, "rootUri": uri_di(cartella), "capabilities": {}, "locale": "it"})
        c.notifica("initialized", {})
        apri(c, treno, open(treno, "rb").read().decode("cp1252"))
        v = c.chiedi("textDocument/hover", {**doc(treno), "position": {"line": 13, "character": 2}})["contents"]["value"]
        for atteso in ("valori:\n", "- `posizione` = 0 m (un multiplo di 50)", "(fino alla fine della riga)",
                       "celle:\n", "zona della stazione, celle da ", "cella di fermata, cella "):
            assert atteso in v, (atteso, v)
        v = c.chiedi("textDocument/hover", {**doc(treno), "position": {"line": 17, "character": 0}})["contents"]["value"]
        assert "- segno di avvicinamento 4 del segnale, cella " in v, v
        voci = c.chiedi("textDocument/completion", {**doc(treno), "position": {"line": 15, "character": 0}})
        per_nome = {x["label"]: x for x in voci}
        assert per_nome["aderenza"]["detail"] == "posizione (m), valore (per cento)", per_nome["aderenza"]
        inglesi = re.compile(r"\b(cells?|signal|station|stop|mark|multiple|per cent|at least|to|of)\b")
        for testo in [v] + [x.get("detail", "") for x in voci]:
            assert not inglesi.search(testo), testo
        c.chiudi()
    finally:
        c.uccidi()


with tempfile.TemporaryDirectory() as cartella:
    principale(cartella)
with tempfile.TemporaryDirectory() as cartella:
    for nome in (LINEA, TRENO):
        shutil.copy(os.path.join(SCENARIO, nome), cartella)
    in_italiano(cartella)
print("ok")
