#!/usr/bin/env python3
"""Every link and picture of every markdown file under a folder points at a
file under that folder, or at a heading or an <a id="..."> of the same file
(#anchor) or of another markdown file (FILE.md#anchor): no address on the
network, no path that leaves the folder, no file or anchor that is not there. Code (fenced blocks and `spans`) is not looked into.
Usage: collegamenti.py FOLDER"""
import os
import re
import sys

radice = os.path.realpath(sys.argv[1])


def ancora(titolo):
    # A heading's anchor as markdown viewers make it: lower case, no
    # punctuation, spaces as hyphens.
    t = re.sub(r"[^\w\- ]", "", titolo.strip().lower())
    return t.replace(" ", "-")


def senza_blocchi(testo):
    return re.sub(r"^(```|~~~).*?^\1[^\n]*$", "", testo, flags=re.S | re.M)


def senza_codice(testo):
    return re.sub(r"`[^`\n]*`", "", senza_blocchi(testo))


def ancore_di(file):
    # A heading's anchor is made from its whole text, code spans too; an
    # anchor of its own is an <a id="..."> (or name) anywhere in the text.
    intero = senza_blocchi(open(file, encoding="utf-8").read())
    ancore = {ancora(m) for m in re.findall(r"^#+\s+(.*)$", intero, flags=re.M)}
    return ancore | set(re.findall(r"<a\s[^>]*?(?:id|name)\s*=\s*[\"']([^\"']+)[\"']",
                                   senza_codice(intero), flags=re.I))


falliti, visti = [], 0
for cartella, _, nomi in os.walk(radice):
    for nome in sorted(nomi):
        if not nome.endswith(".md"):
            continue
        file = os.path.join(cartella, nome)
        relativo = os.path.relpath(file, radice)
        testo = senza_codice(open(file, encoding="utf-8").read())
        ancore = ancore_di(file)
        obiettivi = re.findall(r"\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)", testo)
        obiettivi += re.findall(r"^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)", testo, flags=re.M)
        obiettivi += re.findall(r"<(?:img|a)\s[^>]*?(?:src|href)\s*=\s*[\"']([^\"']*)[\"']", testo, flags=re.I)
        for o in obiettivi:
            visti += 1
            if re.match(r"^[a-z][a-z0-9+.-]*:", o, flags=re.I) or o.startswith("//"):
                falliti.append("%s: %s leads outside the archive" % (relativo, o))
            elif o.startswith("#"):
                if o[1:] not in ancore:
                    falliti.append("%s: %s names no heading of the file" % (relativo, o))
            else:
                percorso = os.path.realpath(os.path.join(cartella, o.split("#")[0]))
                if not (percorso + os.sep).startswith(radice + os.sep):
                    falliti.append("%s: %s leads outside the archive" % (relativo, o))
                elif not os.path.isfile(percorso):
                    falliti.append("%s: %s is not in the archive" % (relativo, o))
                elif "#" in o and percorso.endswith(".md") and o.split("#", 1)[1] not in ancore_di(percorso):
                    falliti.append("%s: %s names no heading of that file" % (relativo, o))
print("%d links and pictures in the markdown files" % visti)
for f in falliti:
    print("FAILED: " + f)
sys.exit(1 if falliti or visti == 0 else 0)
