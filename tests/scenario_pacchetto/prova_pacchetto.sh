#!/usr/bin/env bash
# A package built for an author's scenario, run in a folder of its own: it
# must leave the author's three crew documents and the three compiled files
# compila writes for the author's two description files, and nothing else.
# The author's files are taken as the build takes them: a file in UTF-8 (a
# byte-order mark, or non-ASCII bytes that all form UTF-8 characters) is
# converted to Windows-1252, and every line is ended by CR LF. A Windows
# package (.exe) runs under wine.
# Usage: prova_pacchetto.sh PACCHETTO SCENARIO_DIR COMPILA
set -euo pipefail
pacchetto="$1"; scenario="$2"; compila="$3"
lavoro=$(mktemp -d)
if [[ "$pacchetto" == *.exe ]]; then
  source "$(dirname "$0")/../windows/comune.sh"
  trap 'trap_wine; rm -rf "$lavoro"' EXIT
else
  trap 'rm -rf "$lavoro"' EXIT
fi
mkdir "$lavoro/pacchetto" "$lavoro/autore" "$lavoro/compila"

# The author's files as the package writes text: UTF-8 converted to
# Windows-1252 (without the byte-order mark), every line ended by CR LF.
for f in "$scenario"/*.txt; do
  testo="$lavoro/autore/$(basename "$f").letto"
  perl -0777 -pe 's/\A\xEF\xBB\xBF//' "$f" > "$testo"
  if ! cmp -s "$f" "$testo" || { LC_ALL=C grep -q $'[\x80-\xFF]' "$testo" && iconv -f UTF-8 -t UTF-8 "$testo" >/dev/null 2>&1; }; then
    iconv -f UTF-8 -t WINDOWS-1252 "$testo" > "$testo.1252"
    mv "$testo.1252" "$testo"
  fi
  perl -0777 -pe 's/\r\n|\r|\n/\r\n/g; s/(?<!\r\n)\z/\r\n/ if length' "$testo" > "${testo%.letto}"
  rm "$testo"
done
linea=$(cd "$lavoro/autore" && ls *_linea.txt)
nome=${linea%_linea.txt}
treno=$(cd "$lavoro/autore" && ls "${nome}"_*-.txt)
numero=${treno#"${nome}_"}; numero=${numero%-.txt}
"$compila" "$lavoro/autore/$linea" "$lavoro/autore/$treno" --cartella "$lavoro/compila" >/dev/null

nome_exe=$(basename "$pacchetto")
cp "$pacchetto" "$lavoro/pacchetto/$nome_exe"
if [[ "$nome_exe" == *.exe ]]; then
  (cd "$lavoro" && xvfb-run -a wine "$lavoro/pacchetto/$nome_exe") || { echo "FAILED: exit status $?"; exit 1; }
else
  (cd "$lavoro" && "$lavoro/pacchetto/$nome_exe") || { echo "FAILED: exit status $?"; exit 1; }
fi

attesi=$(printf '%s\n' "${nome}_${numero}_note.txt" "${nome}_${numero}_rallentamenti.txt" \
  "${nome}_${numero}_scheda_treno.txt" "${nome}_linea.dat" "${nome}_${numero}.sim" "${nome}_${numero}.dat" | sort)
ottenuti=$(cd "$lavoro/pacchetto" && ls | grep -v -x "$nome_exe" | sort)
[ "$attesi" = "$ottenuti" ] || { echo "FAILED: the package left"; echo "$ottenuti"; echo "expected"; echo "$attesi"; exit 1; }
for d in note rallentamenti scheda_treno; do
  f="${nome}_${numero}_${d}.txt"
  cmp "$lavoro/autore/$f" "$lavoro/pacchetto/$f" || { echo "FAILED: $f differs from the author's"; exit 1; }
done
for f in "${nome}_linea.dat" "${nome}_${numero}.sim" "${nome}_${numero}.dat"; do
  cmp "$lavoro/compila/$f" "$lavoro/pacchetto/$f" || { echo "FAILED: $f differs from compila's"; exit 1; }
done
echo "$nome_exe for $nome $numero: the author's crew documents and compila's compiled files, byte for byte"
