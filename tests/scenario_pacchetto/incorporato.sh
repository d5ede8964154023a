#!/usr/bin/env bash
# The built-in scenario's five text files, given to the build as an author's
# scenario, make a package whose run leaves the same six files, byte for
# byte, as the built-in package's.
# Usage: incorporato.sh SCRIVI_INCORPORATO PACCHETTO_INCORPORATO SOURCE_DIR BUILD_DIR [CMAKE_OPTION...]
set -euo pipefail
scrivi="$1"; incorporato="$2"; sorgente="$3"; build="$4"; shift 4
lavoro=$(mktemp -d); trap 'rm -rf "$lavoro"' EXIT
mkdir "$lavoro/scenario" "$lavoro/incorporato" "$lavoro/autore"
"$scrivi" "$lavoro/scenario"
bash "$(dirname "$0")/costruisci_pacchetto.sh" "$sorgente" "$build" "$lavoro/scenario" "$@"
cp "$incorporato" "$lavoro/incorporato/pacchetto"
cp "$build/pacchetto" "$lavoro/autore/pacchetto"
"$lavoro/incorporato/pacchetto" >/dev/null
"$lavoro/autore/pacchetto" >/dev/null
rm "$lavoro/incorporato/pacchetto" "$lavoro/autore/pacchetto"
[ "$(ls "$lavoro/autore" | wc -l)" -eq 6 ] || { echo "FAILED: not six files"; ls "$lavoro/autore"; exit 1; }
diff -r "$lavoro/incorporato" "$lavoro/autore" || { echo "FAILED: the packages' files differ"; exit 1; }
echo "the built-in scenario built from its own files: the same six files"
