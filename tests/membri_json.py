#!/usr/bin/env python3
"""The JSON members a rendered man page shows against those its tool writes.
The page's schema is its first block that opens with {": a member is a
quoted name in an object that no ':' or '|' comes before; a member shown
with members of its own ({...} spelt out, or [{...}] for an array of
objects) is looked into, one shown as [...] or {...} is not. Every member
shown must be written by one of the objects given, and every member written,
as deep as the page looks, must be shown.
Usage: membri_json.py TOOL FILE_OF_JSON_LINES < RENDERED_PAGE"""
import json
import re
import sys

strumento, oggetti = sys.argv[1], sys.argv[2]

# The schema block: from the line that opens with {" to where its braces close.
righe, aperte = [], 0
for riga in sys.stdin.read().split("\n"):
    if not righe and not riga.strip().startswith('{"'):
        continue
    righe.append(riga)
    aperte += riga.count("{") - riga.count("}")
    if aperte <= 0:
        break
if not righe:
    print("FAILED: %s.1 shows no JSON object" % strumento)
    sys.exit(1)

mostrati = set()
pila, nome, prima = [], None, None
for t in re.findall(r'"[^"]*"|\.\.\.|[{}\[\]:,|]|[^\s{}\[\]:,|"]+', " ".join(righe)):
    if t in "{[":
        # The container is the value of the member named just before it, or
        # an element of the array that holds it.
        pila.append((t, nome if prima == ":" else None))
    elif t in "}]":
        pila.pop()
    elif t.startswith('"') and pila and pila[-1][0] == "{" and prima not in (":", "|"):
        nome = t[1:-1]
        mostrati.add(".".join([n for _, n in pila if n] + [nome]))
    prima = t
guardati = {m.rsplit(".", 1)[0] for m in mostrati if "." in m}

scritti = set()


def raccogli(valore, percorso):
    if isinstance(valore, list):
        for v in valore:
            raccogli(v, percorso)
    elif isinstance(valore, dict):
        for k, v in valore.items():
            p = percorso + [k]
            scritti.add(".".join(p))
            if ".".join(p) in guardati:
                raccogli(v, p)


n = 0
for riga in open(oggetti, encoding="utf-8"):
    if riga.strip():
        raccogli(json.loads(riga), [])
        n += 1
esito = 0
for m in sorted(mostrati - scritti):
    print("FAILED: %s.1 shows the member %s, which %s never wrote" % (strumento, m, strumento))
    esito = 1
for m in sorted(scritti - mostrati):
    print("FAILED: %s writes the member %s, which %s.1 does not show" % (strumento, m, strumento))
    esito = 1
if n < 3 or len(mostrati) < 5:
    print("FAILED: too little read (%d objects, %d members shown)" % (n, len(mostrati)))
    esito = 1
print("%s: %d JSON members shown, as %d objects wrote them" % (strumento, len(mostrati), n))
sys.exit(esito)
