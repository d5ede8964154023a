#!/usr/bin/env bash
# The built-in scenario's folder as `compila --esempio` writes it, given to
# the build as an author's scenario as it is, makes a package whose run leaves
# the same six files, byte for byte, as the built-in package's; so does the
# same folder with its texts in UTF-8 and LF line ends, which the build
# converts back. prova_pacchetto.sh checks each package against its folder.
# Usage: incorporato.sh COMPILA PACCHETTO_INCORPORATO SOURCE_DIR BUILD_DIR [CMAKE_OPTION...]
set -euo pipefail
compila="$1"; incorporato="$2"; sorgente="$3"; build="$4"; shift 4
qui=$(dirname "$0")
lavoro=$(mktemp -d); trap 'rm -rf "$lavoro"' EXIT
mkdir "$lavoro/incorporato"
cp "$incorporato" "$lavoro/incorporato/pacchetto"
"$lavoro/incorporato/pacchetto" >/dev/null
rm "$lavoro/incorporato/pacchetto"

"$compila" --esempio "$lavoro/scenario" >/dev/null
# The same texts in UTF-8, the notes with a byte-order mark, every line
# ended by LF.
mkdir "$lavoro/utf8"
for f in "$lavoro/scenario"/*.txt; do
  iconv -f WINDOWS-1252 -t UTF-8 "$f" | perl -pe 's/\r\n/\n/' > "$lavoro/utf8/$(basename "$f")"
done
note=$(ls "$lavoro/utf8"/*_note.txt)
{ printf '\xEF\xBB\xBF'; cat "$note"; } > "$note.bom" && mv "$note.bom" "$note"
LC_ALL=C grep -q $'\xC3\xA8' "$note" || { echo "FAILED: the notes are not UTF-8"; exit 1; }

for caso in scenario utf8; do
  bash "$qui/costruisci_pacchetto.sh" "$sorgente" "$build/$caso" "$lavoro/$caso" "$@"
  bash "$qui/prova_pacchetto.sh" "$build/$caso/pacchetto" "$lavoro/$caso" "$compila"
  mkdir "$lavoro/$caso.run"
  cp "$build/$caso/pacchetto" "$lavoro/$caso.run/pacchetto"
  "$lavoro/$caso.run/pacchetto" >/dev/null
  rm "$lavoro/$caso.run/pacchetto"
  [ "$(ls "$lavoro/$caso.run" | wc -l)" -eq 6 ] || { echo "FAILED: not six files"; ls "$lavoro/$caso.run"; exit 1; }
  diff -r "$lavoro/incorporato" "$lavoro/$caso.run" || { echo "FAILED: the packages' files differ ($caso)"; exit 1; }
  echo "the built-in scenario built from its own files ($caso): the same six files"
done
