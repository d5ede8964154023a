#!/usr/bin/env bash
# The tools' man pages render without a warning, and every option that a
# tool's --help names is in its man page and completed by its bash
# completion.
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
  echo "$strumento: $(echo $opzioni | wc -w) options, in the man page and the completion"
done
exit $esito
