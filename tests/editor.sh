#!/usr/bin/env bash
# The editors' support files (editors/).
# Usage: editor.sh grammatiche|colori|vsix GRAMMATICA COMPILA SOURCE_DIR
#   grammatiche  the grammars kept in editors/vscode/syntaxes are what
#                GRAMMATICA makes now from the reader's tables of records;
#   colori       the grammars in the editor's TextMate engine colour the
#                built-in scenario's files, a file of every record and a few
#                keys that name nothing as the tables read them;
#   vsix         the extension packages into a .vsix holding the grammars,
#                the client and its modules.
# colori and vsix need Node and the extension's modules (npm ci in
# editors/vscode): without them they exit 77 (skipped), unless
# PROVE_EDITOR_OBBLIGATORIE is set.
set -euo pipefail
modo="$1"; grammatica="$2"; compila="$3"; sorgenti="$4"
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
  ! grep -E '^extension/node_modules/(@vscode/vsce|vscode-textmate|vscode-oniguruma)/' "$lavoro/elenco.txt" | head -3 | grep . ||
    { echo "FAILED: the package holds the build's modules"; esito=1; }
  # The packaged grammars are the sources'.
  for f in linea treno; do
    python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' \
      "$lavoro/descrizioni.vsix" "extension/syntaxes/descrizione-$f.tmLanguage.json" >"$lavoro/$f.json"
    cmp -s "$lavoro/$f.json" "$vscode/syntaxes/descrizione-$f.tmLanguage.json" || { echo "FAILED: the packaged $f grammar differs"; esito=1; }
  done
  [ $esito = 0 ] && echo "packaged: $(wc -l <"$lavoro/elenco.txt") files"
  exit $esito
  ;;
*)
  echo "usage: editor.sh grammatiche|colori|vsix GRAMMATICA COMPILA SOURCE_DIR"
  exit 2
  ;;
esac
