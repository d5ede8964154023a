#!/usr/bin/env bash
# The route viewer in a real browser: headless Chromium opens the page from a
# file with no network, and must log nothing (no script error, no blocked
# fetch); the page's script must have run to its end, and its text must hold
# every station and every indication board of the route, and no two labels
# of the drawings may overlap. In a copy of the page with pagina_coperte.js
# added, the browser must find every text of the drawings on top along its
# length (no station zone band, curve band or other drawing over a label).
# Done for the built-in route, for a route whose stations stand as close as
# they may (each label wider than the gap to the next zone) and for the
# benchmark's largest-kind scenario (slowdowns,
# mountain stretches, many boards), the latter with the cell planner's output
# (compila --celle --json): every drawn signal, station, slowdown, board and
# mountain stretch then carries its record's FILE:LINE and cells as the
# tooltip that hovering shows. The screenshots are kept.
# Usage: pagina.sh PACCHETTO COMPILA ISPEZIONA CHROMIUM SOURCE_DIR OUT_DIR
set -euo pipefail
pacchetto="$1"; compila="$2"; ispeziona="$3"; chromium="$4"; sorgenti="$5"; uscita="$6"
[ -x "$chromium" ] || { echo "FAILED: no Chromium ($chromium): install Debian's chromium"; exit 1; }
lavoro=$(mktemp -d); trap 'rm -rf "$lavoro"' EXIT
mkdir -p "$uscita"

# One page: the texts it must hold come from the summary in JSON; with a
# fourth argument, the cell planner's file it shows on hover.
apri() {
  local nome="$1" base="$2" piano="${4:-}"
  local pagina="$lavoro/$nome.html"
  local celle=()
  [ -n "$piano" ] && celle=(--celle "$piano")
  "$ispeziona" --html "$pagina" "${celle[@]}" "$base.dat" "$base.sim" "$(dirname "$base")/$3_linea.dat" >/dev/null
  "$ispeziona" --json "$base.dat" "$base.sim" >"$lavoro/$nome.json"
  # Nothing in the page may point outside it.
  if grep -Eo '(src|href|action)="[^#"][^"]*"|url\([^#)]' "$pagina"; then echo "FAILED: $nome refers outside itself"; exit 1; fi
  local opzioni=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
                 --disable-sync --disable-quic --disable-extensions --no-default-browser-check
                 --host-resolver-rules="MAP * ~NOTFOUND" --proxy-server=127.0.0.1:9
                 --user-data-dir="$lavoro/profilo-$nome" --enable-logging=stderr --v=0 --window-size=1400,3200)
  # Chromium's sandbox cannot start as root; users run it as themselves.
  [ "$(id -u)" -eq 0 ] && opzioni+=(--no-sandbox)
  timeout 120 "$chromium" "${opzioni[@]}" --dump-dom "file://$pagina" >"$lavoro/$nome.dom" 2>"$lavoro/$nome.log"
  timeout 120 "$chromium" "${opzioni[@]}" --screenshot="$uscita/$nome.png" "file://$pagina" >/dev/null 2>>"$lavoro/$nome.log"
  python3 -c 'import sys; p = open(sys.argv[1], encoding="utf-8").read(); i = p.rindex("</body>")
open(sys.argv[3], "w", encoding="utf-8").write(p[:i] + "<script>" + open(sys.argv[2], encoding="utf-8").read() + "</script>\n" + p[i:])' \
    "$pagina" "$sorgenti/tests/pagina_coperte.js" "$lavoro/$nome-coperte.html"
  timeout 120 "$chromium" "${opzioni[@]}" --dump-dom "file://$lavoro/$nome-coperte.html" >"$lavoro/$nome-coperte.dom" 2>>"$lavoro/$nome.log"
  python3 - "$lavoro/$nome.dom" "$lavoro/$nome.json" "$lavoro/$nome.log" "$nome" "$piano" "$lavoro/$nome-coperte.dom" <<'PY'
import html, html.parser, json, re, sys
dom, riepilogo, log, nome, piano, dom_coperte = sys.argv[1:7]
class Testo(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.parti = []; self.stato = None; self.errori = None; self.dentro = None; self.svg = 0
        self.titoli = []; self.con_piano = 0; self.in_svg = 0
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "body": self.stato = a.get("data-stato"); self.sovrapposte = a.get("data-sovrapposte")
        if a.get("id") == "errori": self.errori = "hidden" in a; self.dentro = "errori"
        if tag in ("script", "style"): self.dentro = tag
        if tag == "svg": self.svg += 1; self.in_svg += 1
        if "data-piano" in a: self.con_piano += 1
        if tag == "title" and self.in_svg: self.dentro = "title"; self.titoli.append("")
    def handle_endtag(self, tag):
        if tag == "svg": self.in_svg -= 1
        if tag in ("script", "style", "pre", "title"): self.dentro = None
    def handle_data(self, d):
        if self.dentro == "title": self.titoli[-1] += d
        elif self.dentro not in ("script", "style"): self.parti.append(d)
t = Testo(); t.feed(open(dom, encoding="utf-8").read())
testo = "".join(t.parti)
r = json.load(open(riepilogo, encoding="utf-8"))["riepilogo"]
fallito = []
righe = [l for l in open(log, encoding="utf-8", errors="replace") if "CONSOLE" in l or "Uncaught" in l or "Refused" in l]
if righe: fallito.append("the browser logged: " + "".join(righe[:5]))
if t.stato != "pronto": fallito.append("the page's script did not run to its end (data-stato %r)" % t.stato)
if t.sovrapposte != "0": fallito.append("%s pairs of labels overlap" % t.sovrapposte)
if t.errori is not True: fallito.append("the page shows script errors")
if t.svg < 2: fallito.append("the drawings are missing")
# Every text of the drawings on top of what is drawn there.
corpo = re.search(r'<body[^>]*>', open(dom_coperte, encoding="utf-8").read()).group(0)
coperte, punti = re.search(r'data-coperte="([^"]*)"', corpo), re.search(r'data-punti="(\d+)"', corpo)
if not coperte or not punti or int(punti.group(1)) == 0: fallito.append("the check of covered labels did not run")
else:
    for c in json.loads(html.unescape(coperte.group(1))): fallito.append("covered: " + c)
voci = [s["nome"] for s in r["stazioni"]] + [c["testo"] for c in r["cartelli"]]
mancano = [v for v in voci if v not in testo]
if mancano: fallito.append("missing from the page's text: %r" % mancano)
disegnati = len(re.findall(r'class="e-stazione"', open(dom, encoding="utf-8").read()))
if disegnati < len(r["stazioni"]): fallito.append("only %d station labels drawn of %d" % (disegnati, len(r["stazioni"])))
# The planner's records on hover: each drawn object's tooltip is its
# record's FILE:LINE, key and cells; the records of every kind drawn are
# all there, and nothing is hovered without a plan.
suggeriti = 0
if piano:
    celle = json.load(open(piano, encoding="utf-8"))["celle"]
    titoli = set(t.split(": ")[0] + ": " + t.split(": ")[1] for t in t.titoli if ": " in t)
    for x in celle:
        if x["record"] not in ("segnale", "stazione", "rallentamento", "cartello_indicatore", "indicatori_vmax"): continue
        testa = "%s:%d: %s" % (x["file"], x["riga"], x["chiave"])
        if testa not in titoli: fallito.append("no tooltip for " + testa); continue
        atteso = testa + ": " + "; ".join(u["testo"] for u in x["usi"])
        if atteso not in t.titoli: fallito.append("the tooltip of %s is not its cells" % testa)
        suggeriti += 1
    if suggeriti == 0: fallito.append("no record of the plan shown on hover")
    if t.con_piano != len(t.titoli): fallito.append("%d objects hovered, %d tooltips" % (t.con_piano, len(t.titoli)))
elif t.con_piano or t.titoli: fallito.append("hover texts without a plan")
print("%s: %d stations and %d boards in the page, %d station labels drawn, %d records on hover, %s" %
      (nome, len(r["stazioni"]), len(r["cartelli"]), disegnati, suggeriti, "FAILED" if fallito else "ok"))
for f in fallito: print("FAILED: " + f)
sys.exit(1 if fallito else 0)
PY
  [ -s "$uscita/$nome.png" ] || { echo "FAILED: no screenshot of $nome"; exit 1; }
  echo "screenshot: $uscita/$nome.png"
}

mkdir "$lavoro/incorporato"
cp "$pacchetto" "$lavoro/incorporato/"
(cd "$lavoro/incorporato" && "./$(basename "$pacchetto")" >/dev/null)
apri vista_percorso "$lavoro/incorporato/Velmorano_RocchedorianaC_4471" Velmorano_RocchedorianaC

# Stations 350 m apart from zone to zone (the least the format allows) on the
# test scenario's route, with names wider than that on the drawing.
mkdir "$lavoro/vicine"
cp "$sorgenti/tests/scenario_prova/Fontanile_Serralta_linea.txt" "$lavoro/vicine/Vicine_linea.txt"
sed '/^stazione,/d; /^\[stazioni\]/a\
stazione,       0, 12,  600,  1, 0, 0,  4,1,0,  2,1,1,    1,   9,20, 0, FONTANILE ALTA\
stazione,     950, 22,  600,  0, 0, 0,  1,1,0,  2,1,1,    0,   9,22, 0, BORGO DI MEZZO\
stazione,    1900, 22,  600,  0, 0, 0,  1,1,0,  2,1,1,    0,   9,24, 0, CASE NUOVE SCALO\
stazione,    2850,  1,  600,  0, 0, 0,  1,1,0,  2,1,1,    0,   9,26, 0, SERRALTA' \
  "$sorgenti/tests/scenario_prova/Fontanile_Serralta_2207-.txt" >"$lavoro/vicine/Vicine_5-.txt"
(cd "$lavoro/vicine" && "$compila" Vicine_linea.txt Vicine_5-.txt >/dev/null)
apri stazioni_vicine "$lavoro/vicine/Vicine_5" Vicine

mkdir "$lavoro/massimo"
python3 "$sorgenti/bench/genera_scenario.py" 100000 "$lavoro/massimo" >/dev/null
(cd "$lavoro/massimo" && "$compila" --celle --json Massimo100000_linea.txt Massimo100000_1-.txt >"$lavoro/piano.json")
apri vista_massimo "$lavoro/massimo/Massimo100000_1" Massimo100000 "$lavoro/piano.json"
