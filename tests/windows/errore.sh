#!/usr/bin/env bash
# The message box of a failed finishing check, answered by pressing Return:
# the program ends with a non-zero status and writes no compiled file.
# Usage: errore.sh ERRORE_PROVA_EXE
set -euo pipefail
source "$(dirname "$0")/comune.sh"
lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
cp "$1" "$lavoro/errore_prova.exe"
cat > "$lavoro/prova.sh" <<'INNER'
set -u
cd "$1"
wine ./errore_prova.exe &
pid=$!
id=""
for _ in $(seq 120); do
  id=$(xdotool search --name '^pacchetto$' 2>/dev/null | head -1 || true)
  [ -n "$id" ] && break
  sleep 0.5
done
[ -n "$id" ] || { echo "FAILED: no message box"; kill $pid; exit 1; }
sleep 1
xdotool windowactivate --sync "$id" 2>/dev/null || true
xdotool key --window "$id" Return
wait $pid
echo "exit status $?" > stato
INNER
xvfb-run -a bash "$lavoro/prova.sh" "$lavoro"
trap_wine
stato=$(cat "$lavoro/stato")
echo "$stato"
[ "$stato" != "exit status 0" ] || { echo "FAILED: exit status 0"; exit 1; }
for f in L_linea.dat L_T.sim L_T.dat; do
  [ ! -e "$lavoro/$f" ] || { echo "FAILED: $f written"; exit 1; }
done
for f in L_linea.txt L_T-.txt; do
  [ ! -e "$lavoro/$f" ] || { echo "FAILED: description file $f left"; exit 1; }
done
echo "message box answered, no compiled file"
