#!/usr/bin/env bash
# compila.exe --lsp under wine, driven through its pipes by the same client
# as the Linux server's test: every method and every bad input. Its standard
# streams are binary: the client reads each header's CR LF exactly, so a CR
# added before a LF stops it.
# Usage: lsp.sh COMPILA_EXE SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/comune.sh"
compila_w="$1"; sorgenti="$2"
lavoro=$(mktemp -d)
fine() {
  trap_wine
  rm -rf "$lavoro"
}
trap fine EXIT
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$compila_w" >"$lavoro/compila"
chmod +x "$lavoro/compila"
# The first answer, byte for byte: no CR added to the header's line ends.
corpo='{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}'
fine_sessione='{"jsonrpc":"2.0","method":"exit"}'
printf 'Content-Length: %d\r\n\r\n%sContent-Length: %d\r\n\r\n%s' "${#corpo}" "$corpo" "${#fine_sessione}" \
  "$fine_sessione" >"$lavoro/sessione"
timeout 120 wine "$compila_w" --lsp <"$lavoro/sessione" >"$lavoro/risposta" || true
inizio=$(head -c 24 "$lavoro/risposta" | od -An -c | tr -d '\n' | tr -s ' ')
case "$inizio" in
  " C o n t e n t - L e n g t h : "[0-9]*" \r \n \r \n {"*) ;;
  *) echo "FAILED: the first answer does not begin with its header and CR LF CR LF: $inizio"; exit 1 ;;
esac
# The scenario's folders are on drive Z:, wine's for the whole Unix tree.
python3 "$sorgenti/tests/lsp.py" "$lavoro/compila" Z
