#!/usr/bin/env bash
# The tools' man pages render without a warning and without a broken quote,
# every option that a tool's --help names is in its man page and completed by
# its bash completion, every option of a man page's OPTIONS is in --help, and
# the JSON members a man page shows are those the tool writes.
# Usage: manuali.sh MAN1_DIR COMPILA ISPEZIONA SOURCE_DIR
# Exit status 77 (skipped) where groff is not installed.
set -euo pipefail
# man renders in the locale's character set and warns of a locale the system
# does not have: the pages are rendered in C (English) in UTF-8, whatever the
# caller's.
export LC_ALL=C.UTF-8
man1="$1"; compila="$2"; ispeziona="$3"; sorgenti="$4"
command -v groff >/dev/null || { echo "groff is not installed"; exit 77; }
esito=0
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

# What the tools write as JSON, one object a line: compila on the built-in
# scenario (clean), with --celle --json, on files with an error that names
# another record and a note, and for bad usage; ispeziona --json on every
# compiled file together and on each alone.
mkdir "$lavoro/s"
(
  cd "$lavoro/s"
  "$compila" --esempio . >/dev/null 2>&1
  linea=Velmorano_RocchedorianaC_linea.txt treno=Velmorano_RocchedorianaC_4471-.txt
  "$compila" "$linea" "$treno" 2>/dev/null
  "$compila" --celle --json "$linea" "$treno" 2>/dev/null
  printf '[generale]\r\nlunghezza percorso, 12000\r\n[segnali]\r\n' >B_linea.txt
  printf '[generale]\r\n[stazioni]\r\nstazione, 1000, 1, 300, 0, 0, 0, Citt\303\240,\r\nstazione, 2000, 1, 300, 0, 0, 0, B,\r\n' >B_1-.txt
  "$compila" B_linea.txt B_1-.txt 2>/dev/null || true
  "$compila" --opzione-che-non-esiste 2>/dev/null || true
  dat=Velmorano_RocchedorianaC_4471.dat sim=Velmorano_RocchedorianaC_4471.sim griglia=Velmorano_RocchedorianaC_linea.dat
  for f in "$dat $sim $griglia" "$dat" "$sim" "$griglia"; do
    # shellcheck disable=SC2086
    "$ispeziona" --json $f | tr -d '\n' >>"$lavoro/ispeziona.json"; echo >>"$lavoro/ispeziona.json"
  done
) >"$lavoro/compila.json"
for strumento in compila ispeziona; do
  pagina="$man1/$strumento.1"
  eseguibile=$compila; [ "$strumento" = ispeziona ] && eseguibile=$ispeziona
  # Rendered with every warning on: nothing may be said.
  avvisi=$(groff -man -Tutf8 -ww -z "$pagina" 2>&1)
  [ -z "$avvisi" ] || { echo "FAILED: $pagina: groff warns:"; echo "$avvisi"; esito=1; }
  if command -v man >/dev/null; then
    avvisi=$(MANWIDTH=80 man --warnings -l "$pagina" 2>&1 >/dev/null)
    [ -z "$avvisi" ] || { echo "FAILED: $pagina: man warns:"; echo "$avvisi"; esito=1; }
  fi
  ! grep -q '@' "$pagina" || { echo "FAILED: $pagina: a value was not filled in"; esito=1; }
  testo=$(groff -man -Tascii -P-cbou -rLL=250n "$pagina" 2>/dev/null)
  grep -q "^$(echo "$strumento" | tr a-z A-Z)(1)" <<<"$testo" || { echo "FAILED: $pagina: no heading"; esito=1; }
  # The options of --help: those of its usage lines (up to the first empty
  # line) and of its table (lines that begin "  -").
  opzioni=$("$eseguibile" --help | awk 'NR == 1, /^$/ {print; next} /^  -/' |
    grep -oE -- '(^|[][ |,])--?[a-z][a-z-]*' | sed 's/^[][ |,]//' | sort -u)
  [ -n "$opzioni" ] || { echo "FAILED: no option read from $strumento --help"; esito=1; }
  completate=$(bash -c 'source "$1"; COMP_WORDS=("$2" -); COMP_CWORD=1; "_$2"; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$sorgenti/tools/completamento/$strumento.bash" "$strumento")
  for o in $opzioni; do
    grep -qE -- "(^|[^a-z-])$o([^a-z-]|\$)" <<<"$testo" || { echo "FAILED: $strumento.1 does not name $o"; esito=1; }
    grep -qx -- "$o" <<<"$completate" || { echo "FAILED: the completion of $strumento does not offer $o"; esito=1; }
  done
  # A quote doubled or run into the text around it ("";files ...), as an
  # argument of .RI or .BR quoted wrongly renders, is no sentence of the page.
  ! grep -n '""' <<<"$testo" || { echo "FAILED: $pagina: a broken quote (above)"; esito=1; }
  # The options the page's OPTIONS list are options of --help.
  nella_pagina=$(awk '/^OPTIONS/ {dentro = 1; next} /^[A-Z]/ {dentro = 0} dentro && /^       -/' <<<"$testo" |
    grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]//' | sort -u)
  # (-h and --help themselves pass when both print this help.)
  for o in $nella_pagina; do
    case $o in -h | --help) cmp -s <("$eseguibile" "$o") <("$eseguibile" --help) && continue ;; esac
    grep -qx -- "$o" <<<"$opzioni" || { echo "FAILED: $strumento.1 names $o, which --help does not"; esito=1; }
  done
  # The JSON members the page shows (its first block that opens with {")
  # against those the tool writes.
  python3 "$sorgenti/tests/membri_json.py" "$strumento" "$lavoro/$strumento.json" <<<"$testo" || esito=1
  echo "$strumento: $(echo $opzioni | wc -w) options, in the man page and the completion"
done
exit $esito
