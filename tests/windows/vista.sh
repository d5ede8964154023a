#!/usr/bin/env bash
# compila.exe --osserva --porta 0 under wine, in a folder whose name has
# accented and Cyrillic characters: its live viewer answers on wine's
# 127.0.0.1 at the port it prints, with the page and the compile's data; a
# station moved in the train file reaches the data; a request naming another
# host is refused and the server goes on serving.
# Usage: vista.sh COMPILA_EXE
set -euo pipefail
source "$(dirname "$0")/comune.sh"
compila_w="$1"
lavoro=$(mktemp -d)
pid=""
fine() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  trap_wine
  rm -rf "$lavoro"
}
trap fine EXIT
cartella="$lavoro/Città Проба"
mkdir -p "$cartella"
(cd "$cartella" && wine "$compila_w" --esempio . >/dev/null)
linea=Velmorano_RocchedorianaC_linea.txt treno=Velmorano_RocchedorianaC_4471-.txt
(cd "$cartella" && exec wine "$compila_w" --osserva --porta 0 "$linea" "$treno" >/dev/null 2>"$lavoro/err") &
pid=$!

# HTTP from Linux: GET PATH [HOST] prints the status and the body.
chiedi() {
  /usr/bin/python3 - "$porta" "$@" <<'PY'
import http.client, os, sys
porta, percorso = int(sys.argv[1]), sys.argv[2]
c = http.client.HTTPConnection("127.0.0.1", porta, timeout=10)
c.putrequest("GET", percorso, skip_host=True)
c.putheader("Host", sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1:%d" % porta)
c.endheaders()
r = c.getresponse()
corpo = r.read().decode("utf-8", "replace")
try:
    print(r.status)
    sys.stdout.write(corpo)
    sys.stdout.flush()
except BrokenPipeError:
    # The reader had what it looked for (grep -q) and closed the pipe
    # before the whole page was written: no fault of the answer's.
    os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
PY
}

porta=""
for _ in $(seq 600); do
  porta=$(grep -ao 'http://127\.0\.0\.1:[0-9]*/' "$lavoro/err" | head -1 | sed 's/.*://; s/\///') || true
  [ -n "$porta" ] && break
  sleep 0.1
done
[ -n "$porta" ] || { echo "FAILED: no address printed"; cat "$lavoro/err"; exit 1; }
echo "viewer at port $porta"

falliti=0
controlla() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; falliti=$((falliti + 1)); fi
}
attendi() {
  for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
attendi 'chiedi /dati | grep -q "\"versione\":1"' || true
controlla "the page served" 'chiedi / | sed -n 1p | grep -qx 200 && chiedi / | grep -q "Route Velmorano_RocchedorianaC"'
controlla "the first compile's data" 'chiedi /dati | grep -q "\"versione\":1,\"scritti\":true"'
controlla "another host refused" '[ "$(chiedi / example.com | sed -n 1p)" = 421 ]'
controlla "a path outside the routes refused" '[ "$(chiedi /../etc/passwd | sed -n 1p)" = 404 ]'
sed -i 's/^stazione,    9750,/stazione,   10250,/' "$cartella/$treno"
controlla "the station moved reaches the data" 'attendi "chiedi /dati | grep -q \"\\\"nome\\\":\\\"BORGOFIORITO\\\",\\\"m\\\":10250\""'
controlla "still serving" '[ "$(chiedi / | sed -n 1p)" = 200 ]'
[ "$falliti" -eq 0 ] || { cat "$lavoro/err"; exit 1; }
echo "all checks passed"
