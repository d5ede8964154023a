#!/usr/bin/env bash
# The editors' support files (editors/).
# Usage: editor.sh grammatiche|colori|vsix|neovim|neovim_hover|neovim_converti|neovim_completa GRAMMATICA COMPILA SOURCE_DIR
#   grammatiche  the grammars kept in editors/vscode/syntaxes are what
#                GRAMMATICA makes now from the reader's tables of records;
#   colori       the grammars in the editor's TextMate engine colour the
#                built-in scenario's files, a file of every record and a few
#                keys that name nothing as the tables read them;
#   vsix         the extension packages into a .vsix holding the grammars,
#                the client and its modules;
#   neovim       Neovim's own client, set up by the snippet of
#                editors/neovim, on compila --lsp: a mistake typed into the
#                built-in line file gets compila's diagnostic, at its line
#                and column, and loses it when mended;
#   neovim_hover the same client's hover on a record shows its values.
#   neovim_converti  a line file saved as UTF-8: the same client's code
#                action converts it and Neovim saves it as Windows-1252.
#   neovim_completa  <C-x><C-o> in the train file: a head line completes as
#                that line with its first record below it, a key as its
#                record, the values named as the reader's tables name them.
# neovim needs Debian's neovim, colori and vsix Node and the extension's modules (npm ci in
# editors/vscode): without them they exit 77 (skipped), unless
# PROVE_EDITOR_OBBLIGATORIE is set.
set -euo pipefail
modo="$1"; grammatica="$2"; compila="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"; sorgenti="$4"
vscode="$sorgenti/editors/vscode"
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

manca() {
  if [ -n "${PROVE_EDITOR_OBBLIGATORIE:-}" ]; then echo "FAILED: $1"; exit 1; fi
  echo "skipped: $1"; exit 77
}
richiedi_node() {
  command -v node >/dev/null || manca "node is not installed"
  [ -d "$vscode/node_modules/vscode-textmate" ] || manca "the extension's modules are not installed (npm ci in editors/vscode)"
}

case "$modo" in
grammatiche)
  esito=0
  for f in linea treno; do
    "$grammatica" "$f" >"$lavoro/$f.json"
    if ! cmp -s "$lavoro/$f.json" "$vscode/syntaxes/descrizione-$f.tmLanguage.json"; then
      echo "FAILED: editors/vscode/syntaxes/descrizione-$f.tmLanguage.json is not what the tables of records make;"
      echo "  make it anew: grammatica_descrizioni $f > editors/vscode/syntaxes/descrizione-$f.tmLanguage.json"
      diff "$vscode/syntaxes/descrizione-$f.tmLanguage.json" "$lavoro/$f.json" | head -20 || true
      esito=1
    fi
  done
  exit $esito
  ;;
colori)
  richiedi_node
  "$compila" --esempio "$lavoro/esempio" >"$lavoro/esempio.txt" 2>&1 || { cat "$lavoro/esempio.txt"; exit 1; }
  "$grammatica" tabella >"$lavoro/tabella.json"
  # A file of every record of the tables, each with a value a field (a
  # number, or a text: plain in the line file, quoted in the train file).
  node - "$lavoro/tabella.json" "$lavoro" <<'EOF'
const fs = require('fs');
const [tabella, cartella] = process.argv.slice(2);
const t = JSON.parse(fs.readFileSync(tabella, 'utf8'));
const righe = (rr, testo) => rr.map((r) => [r.nome, ...r.valori.map((v, i) => (v.larghezza === 't' ? testo : String(50 * (i + 1))))].join(', '));
fs.writeFileSync(cartella + '/Tutti_linea.txt', ['[generale]', ...righe(t.generale, 'X'), '[curve]', ...righe(t.percorso, '(P.L. )(Km 1+2)'), '[fine]', ''].join('\r\n'));
fs.writeFileSync(cartella + '/Tutti_1-.txt', ['[generale]', ...righe(t.treno, '"SAN FELMERO, BIVIO"'), '[fine]', ''].join('\r\n'));
EOF
  # Keys that a record's words are in but that the reader takes for none, or
  # for another: letter case, the wrong part of the file, a hyphen.
  printf '%s\r\n' 'prima, 1' '[Generale]' 'Lunghezza Percorso, 1000' 'Sfondo Uno, 1' 'pendenza, 0, 1' '----------' \
    '[curve]' 'CURVAS3, 100, 50' 'lunghezza percorso, 5' 'cartello-indicatore, 700, (A)' \
    'cartello_indicatore, 750, "(A, B)" resto' 'montagnola, 1, 2, 11' '[fine]' >"$lavoro/Casi_linea.txt"
  printf '%s\r\n' '[generale]' 'numero vetture, 4' '  Velocità massima, 0, 100' 'stazioni, 0' '- remark' \
    'segnale di prova,  1000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10' '[fine]' >"$lavoro/Casi_2-.txt"
  node "$sorgenti/tests/editor_colori.js" "$vscode/node_modules" "$vscode/syntaxes" "$lavoro/tabella.json" \
    "$lavoro"/esempio/*_linea.txt "$lavoro"/esempio/*-.txt "$lavoro"/Tutti_linea.txt "$lavoro"/Tutti_1-.txt \
    "$lavoro"/Casi_linea.txt "$lavoro"/Casi_2-.txt
  ;;
vsix)
  richiedi_node
  [ -x "$vscode/node_modules/.bin/vsce" ] || manca "vsce is not installed (npm ci in editors/vscode)"
  # Packaged from a copy, so that nothing is written into the sources.
  cp -r "$vscode" "$lavoro/estensione"
  (cd "$lavoro/estensione" && node_modules/.bin/vsce package --skip-license -o "$lavoro/descrizioni.vsix") >"$lavoro/vsce.txt" 2>&1 ||
    { echo "FAILED: vsce package"; cat "$lavoro/vsce.txt"; exit 1; }
  python3 -m zipfile -l "$lavoro/descrizioni.vsix" | awk 'NR > 1 {print $1}' >"$lavoro/elenco.txt"
  esito=0
  for f in extension/package.json extension/extension.js extension/language-configuration.json \
    extension/syntaxes/descrizione-linea.tmLanguage.json extension/syntaxes/descrizione-treno.tmLanguage.json \
    extension/node_modules/vscode-languageclient/node.js extension.vsixmanifest; do
    grep -qxF "$f" "$lavoro/elenco.txt" || { echo "FAILED: $f is not in the package"; esito=1; }
  done
  # The tools of the build and of the tests stay out of it.
  if grep -qE '^extension/node_modules/(@vscode/vsce|vscode-textmate|vscode-oniguruma)/' "$lavoro/elenco.txt"; then
    echo "FAILED: the package holds the build's modules"; esito=1
  fi
  # The packaged grammars are the sources'.
  for f in linea treno; do
    python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' \
      "$lavoro/descrizioni.vsix" "extension/syntaxes/descrizione-$f.tmLanguage.json" >"$lavoro/$f.json"
    cmp -s "$lavoro/$f.json" "$vscode/syntaxes/descrizione-$f.tmLanguage.json" || { echo "FAILED: the packaged $f grammar differs"; esito=1; }
  done
  [ $esito = 0 ] && echo "packaged: $(wc -l <"$lavoro/elenco.txt") files"
  exit $esito
  ;;
neovim | neovim_hover | neovim_converti | neovim_completa)
  command -v nvim >/dev/null || manca "neovim is not installed"
  "$compila" --esempio "$lavoro/esempio" >"$lavoro/esempio.txt" 2>&1 || { cat "$lavoro/esempio.txt"; exit 1; }
  linea=$(cd "$lavoro/esempio" && echo *_linea.txt); treno=$(cd "$lavoro/esempio" && echo *-.txt)
  # Neovim's own configuration, data and state are this test's.
  export XDG_CONFIG_HOME="$lavoro/xdg" XDG_DATA_HOME="$lavoro/xdg" XDG_STATE_HOME="$lavoro/xdg" XDG_CACHE_HOME="$lavoro/xdg"
  if [ "$modo" = neovim_completa ]; then
    # What is typed, then the lines it must give: the record written with
    # its values' names, from the reader's own tables.
    "$grammatica" tabella | python3 -c '
import json, sys
treno = {r["nome"]: r for r in json.load(sys.stdin)["treno"]}
def record(nome):
    return ", ".join([nome] + [v["nome"] for v in treno[nome]["valori"]])
for scritto, testa, nome in (("[segn", "[segnali]", "segnale"), ("[staz", "[stazioni]", "stazione"),
                             ("[rall", "[rallentamenti]", "rallentamento"), ("veloc", None, "velocita")):
    print("\t".join([scritto] + ([testa] if testa else []) + [record(nome)]))
' >"$lavoro/casi.txt"
    SNIPPET="$sorgenti/editors/neovim/descrizioni.lua" COMPILA="$compila" FILE="$lavoro/esempio/$treno" RIGA=1 \
      CASI="$lavoro/casi.txt" CASO=completamento \
      timeout 60 nvim --headless --clean -n -i NONE -c "luafile $sorgenti/tests/editor_neovim.lua" </dev/null
    echo "neovim: $(wc -l <"$lavoro/casi.txt") completions in $treno"
    exit 0
  fi
  if [ "$modo" = neovim_converti ]; then
    # The line file with an accented letter, saved as UTF-8; what the
    # conversion must save: the same in Windows-1252.
    riga=$(grep -n '(Cavalcavia)' "$lavoro/esempio/$linea" | head -1 | cut -d: -f1)
    [ -n "$riga" ] || { echo "FAILED: the built-in line file has no (Cavalcavia)"; exit 1; }
    sed -i "${riga}s/(Cavalcavia)/(Citt\xc3\xa0)/" "$lavoro/esempio/$linea"
    sed "${riga}s/(Citt\xc3\xa0)/(Citt\xe0)/" "$lavoro/esempio/$linea" >"$lavoro/atteso.txt"
    SNIPPET="$sorgenti/editors/neovim/descrizioni.lua" COMPILA="$compila" FILE="$lavoro/esempio/$linea" RIGA="$riga" \
      ATTESO="$lavoro/atteso.txt" CASO=converti \
      timeout 60 nvim --headless --clean -n -i NONE -c "luafile $sorgenti/tests/editor_neovim.lua" </dev/null
    echo "neovim: converti at $linea:$riga"
    exit 0
  fi
  # The mistake: a gradient record's value with a letter after its digits,
  # on the fifth gradient record.
  riga=$(grep -n '^pendenza,' "$lavoro/esempio/$linea" | sed -n 5p | cut -d: -f1)
  nuova="$(sed -n "${riga}p" "$lavoro/esempio/$linea" | tr -d '\r')x"
  # What compila says of the line file as it is and with the mistake, named
  # by its full path as the editor names it; the file is then as it was.
  cp "$lavoro/esempio/$linea" "$lavoro/originale.txt"
  attese() {
    [ -z "${1:-}" ] || sed -i "${riga}s/.*/$1\r/" "$lavoro/esempio/$linea"
    "$compila" --lingua en "$lavoro/esempio/$linea" "$lavoro/esempio/$treno" 2>&1 >/dev/null |
      awk -v p="$lavoro/esempio/$linea:" 'index($0, p) == 1 {print substr($0, length(p) + 1)}'
    cp "$lavoro/originale.txt" "$lavoro/esempio/$linea"
  }
  attese >"$lavoro/prima.txt"
  attese "$nuova" >"$lavoro/dopo.txt"
  cmp -s "$lavoro/prima.txt" "$lavoro/dopo.txt" && { echo "FAILED: the mistake gives compila nothing to say"; exit 1; }
  grep -q "^$riga:" "$lavoro/dopo.txt" || { echo "FAILED: compila says nothing at line $riga"; exit 1; }
  # For the hover: each of the record's values named as the tables name it,
  # with the number on its line.
  sed -n "${riga}p" "$lavoro/esempio/$linea" >"$lavoro/riga.txt"
  "$grammatica" tabella | python3 -c '
import json, re, sys
riga = open(sys.argv[1], encoding="latin-1").read()
valori = [r["valori"] for r in json.load(sys.stdin)["percorso"] if r["nome"] == "pendenza"][0]
numeri = re.findall(r"-?[0-9]+", riga.split(",", 1)[1])
assert len(numeri) == len(valori), (riga, valori)
for v, n in zip(valori, numeri):
    print("`%s` = %s" % (v["nome"], n))
' "$lavoro/riga.txt" >"$lavoro/parole.txt"
  caso=diagnostiche; [ "$modo" = neovim_hover ] && caso=hover
  SNIPPET="$sorgenti/editors/neovim/descrizioni.lua" COMPILA="$compila" FILE="$lavoro/esempio/$linea" RIGA="$riga" \
    NUOVA="$nuova" ATTESE_PRIMA="$lavoro/prima.txt" ATTESE_DOPO="$lavoro/dopo.txt" CASO="$caso" PAROLE="$lavoro/parole.txt" \
    timeout 60 nvim --headless --clean -n -i NONE -c "luafile $sorgenti/tests/editor_neovim.lua" </dev/null
  echo "neovim: $caso at $linea:$riga"
  ;;
*)
  echo "usage: editor.sh grammatiche|colori|vsix|neovim|neovim_hover|neovim_converti|neovim_completa GRAMMATICA COMPILA SOURCE_DIR"
  exit 2
  ;;
esac
