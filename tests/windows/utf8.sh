#!/usr/bin/env bash
# compila built for Windows, under wine, on description files saved as an
# editor on Windows saves them: Windows-1252, UTF-8, and UTF-8 with a
# byte-order mark. The two UTF-8 pairs compile to the same bytes as the
# Windows-1252 pair, each converted file named by a note; a UTF-8 file with a
# character Windows-1252 has no byte for is refused at its line and column
# and no compiled file is written. All in a folder with accented letters.
# Usage: utf8.sh COMPILA_EXE
set -euo pipefail
source "$(dirname "$0")/comune.sh"
compila_w="$1"

lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
# A new prefix is set up by the first run, which says so on standard error.
wine "$compila_w" --version >/dev/null 2>&1 || true
falliti=0
fallito() { echo "FAILED: $*"; falliti=$((falliti + 1)); }

# The two files in Windows-1252: stations "Città" and "Forlì", a board "2 €".
linea_1252() {
  printf '[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n'
  printf 'cartello_indicatore, 1000, (Citt\xe0)\r\ncartello_indicatore, 2000, (2 \x80)\r\n[fine]\r\n'
}
treno_1252() {
  printf '[generale]\r\n'
  printf 'stazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0, Citt\xe0\r\n'
  printf 'stazione, 3000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,9,0, Forl\xec\r\n[fine]\r\n'
}
a_utf8() { iconv -f WINDOWS-1252 -t UTF-8; }
con_bom() { printf '\xef\xbb\xbf'; cat; }

# One folder a way of saving; compila.exe run in it, its outputs kept there.
compila_in() {
  local d="$lavoro/$1 è"
  (cd "$d" && wine "$compila_w" Rt_linea.txt Rt_77-.txt >uscita.json 2>errori.txt) && echo 0 >"$d/stato" ||
    echo $? >"$d/stato"
}
# The closing line's list of the compiled files written into folder $1, as
# compila.exe names them (wine's Z: drive, backslashes).
scritti_in() {
  local w; w="Z:$(printf '%s' "$1" | tr / '\\')"
  printf '; files written: %s\\Rt_linea.dat, %s\\Rt_77.sim, %s\\Rt_77.dat' "$w" "$w" "$w"
}
for modo in 1252 utf8 bom; do mkdir -p "$lavoro/$modo è"; done
linea_1252 >"$lavoro/1252 è/Rt_linea.txt"
treno_1252 >"$lavoro/1252 è/Rt_77-.txt"
linea_1252 | a_utf8 >"$lavoro/utf8 è/Rt_linea.txt"
treno_1252 | a_utf8 >"$lavoro/utf8 è/Rt_77-.txt"
linea_1252 | a_utf8 | con_bom >"$lavoro/bom è/Rt_linea.txt"
treno_1252 | a_utf8 | con_bom >"$lavoro/bom è/Rt_77-.txt"
cmp -s "$lavoro/1252 è/Rt_77-.txt" "$lavoro/utf8 è/Rt_77-.txt" && fallito "the UTF-8 file is the Windows-1252 one"

compila_in 1252
base="$lavoro/1252 è"
[ "$(cat "$base/stato")" = 0 ] || fallito "the Windows-1252 pair: status $(cat "$base/stato"): $(cat "$base/errori.txt")"
[ "$(cat "$base/errori.txt")" = "0 errors, 0 warnings$(scritti_in "$base")" ] ||
  fallito "the Windows-1252 pair: $(cat "$base/errori.txt")"
grep -q $'Forl\xec' "$base/Rt_77.sim" || fallito "no Forl\\xEC in the Windows-1252 pair's Rt_77.sim"
nota="note: UTF-8 text: read converted to Windows-1252, one byte a character, as a package's build reads it"
for modo in utf8 bom; do
  compila_in $modo
  d="$lavoro/$modo è"
  [ "$(cat "$d/stato")" = 0 ] || fallito "$modo: status $(cat "$d/stato"): $(cat "$d/errori.txt")"
  for f in Rt_linea.dat Rt_77.sim Rt_77.dat; do
    cmp "$base/$f" "$d/$f" || fallito "$modo: $f differs from the Windows-1252 pair's"
  done
  atteso=$(printf 'Rt_linea.txt: %s\nRt_77-.txt: %s\n0 errors, 0 warnings, 2 notes%s' "$nota" "$nota" "$(scritti_in "$d")")
  [ "$(cat "$d/errori.txt")" = "$atteso" ] || fallito "$modo: standard error: $(cat "$d/errori.txt")"
  grep -q '"regola":"file_convertito"' "$d/uscita.json" || fallito "$modo: no note in the JSON: $(cat "$d/uscita.json")"
  echo "$modo: status $(cat "$d/stato"), the compiled files of the Windows-1252 pair"
done

# "ферма" on line 4 at column 35: refused there, nothing written.
mkdir -p "$lavoro/rifiuto è"
printf '[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\ncartello_indicatore, 1000, (Citt\xc3\xa0 \xd1\x84\xd0\xb5\xd1\x80\xd0\xbc\xd0\xb0)\r\n[fine]\r\n' \
  >"$lavoro/rifiuto è/Rt_linea.txt"
treno_1252 >"$lavoro/rifiuto è/Rt_77-.txt"
compila_in rifiuto
d="$lavoro/rifiuto è"
[ "$(cat "$d/stato")" = 1 ] || fallito "refused: status $(cat "$d/stato")"
grep -q '^Rt_linea.txt:4:35: error: the character U+0444 "ф" has no Windows-1252 byte' "$d/errori.txt" ||
  fallito "refused: standard error: $(cat "$d/errori.txt")"
grep -q '"files":\[\]' "$d/uscita.json" || fallito "refused: files in the JSON: $(cat "$d/uscita.json")"
ls "$d" | grep -qE '\.(dat|sim)$' && fallito "refused: compiled files written: $(ls "$d")"
echo "refused: status $(cat "$d/stato"), $(head -1 "$d/errori.txt" | cut -c1-60)..."

[ "$falliti" -eq 0 ] || { echo "FAILED: $falliti checks"; exit 1; }
