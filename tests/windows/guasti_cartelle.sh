#!/usr/bin/env bash
# Run-time failures in folders whose names are not ASCII, under a French
# system whose reasons have accented letters: each part of the message shows
# right, the package's in its own message box (read from the box), compila's
# on standard error and in the JSON.
# Usage: guasti_cartelle.sh PACCHETTO_EXE TESTO_MESSAGGIO_EXE COMPILA_EXE
set -euo pipefail
source "$(dirname "$0")/comune.sh"
pacchetto=$(realpath "$1"); testo_messaggio=$(realpath "$2"); compila=$(realpath "$3")
lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
# Wine speaks the language of the locale it is started in, and reads names
# in that locale's charset: the French UTF-8 locale, made here when the
# system has not got it.
locale_utf8 fr_FR "$lavoro"
francese() { env LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 "$@"; }
falliti=0
confronta() {
  if [ "$2" = "$3" ]; then echo "ok: $1"; else
    echo "FAILED: $1"; echo "  expected: $3"; echo "  got:      $2"; falliti=1
  fi
}
# The Windows spelling of a Linux path under wine's Z: drive.
windows() { printf 'Z:%s' "${1//\//\\}"; }

# compila with its output in "uscita è ферма", where the track file is
# read-only.
autore="$lavoro/Città"
mkdir -p "$autore/uscita è ферма"
(cd "$autore" && francese wine "$compila" --esempio . >/dev/null)
for f in Velmorano_RocchedorianaC_linea.dat Velmorano_RocchedorianaC_4471.sim Velmorano_RocchedorianaC_4471.dat; do
  echo "di una run precedente: $f" > "$autore/uscita è ферма/$f"
done
vecchi=$(cd "$autore/uscita è ферма" && sha256sum *)
chmod 444 "$autore/uscita è ферма/Velmorano_RocchedorianaC_4471.sim"
stato=0
(cd "$autore" && francese wine "$compila" --cartella "uscita è ферма" Velmorano_RocchedorianaC_linea.txt \
  Velmorano_RocchedorianaC_4471-.txt >"$lavoro/out" 2>"$lavoro/err") || stato=$?
confronta "compila's exit status" "$stato" 2
messaggio="Errore di esecuzione 70: Accès refusé: impossibile sostituire il file in sola lettura uscita è ферма\\Velmorano_RocchedorianaC_4471.sim (the run stopped; no further file is written)"
confronta "compila's standard error" "$(grep '^compila: error: ' "$lavoro/err")" "compila: error: $messaggio"
confronta "compila's JSON" "$(python3 -c '
import json, sys
j = json.load(open(sys.argv[1], encoding="utf-8"))
print([d["messaggio"] for d in j["diagnostica"] if d["livello"] == "error"][0])
print(j["files"])' "$lavoro/out")" "$messaggio
[]"
# None of the three replaced, nothing left beside them.
confronta "the old compiled files" "$(cd "$autore/uscita è ферма" && sha256sum *)" "$vecchi"
confronta "what the folder holds" "$(ls -A "$autore/uscita è ферма" | tr '\n' ' ')" \
  "Velmorano_RocchedorianaC_4471.dat Velmorano_RocchedorianaC_4471.sim Velmorano_RocchedorianaC_linea.dat "

# The package in "Scenari è ферма", with a read-only crew document an earlier
# run left: the box names the system's reason and the file.
cartella="$lavoro/Scenari è ферма"
mkdir -p "$cartella"
cp "$pacchetto" "$cartella/pacchetto.exe"
cp "$testo_messaggio" "$lavoro/testo_messaggio.exe"
nota=Velmorano_RocchedorianaC_4471_note.txt
echo "di una run precedente" > "$cartella/$nota"
chmod 444 "$cartella/$nota"
cat > "$lavoro/prova.sh" <<'INNER'
set -u
cd "$1"
env LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 wine "$2/pacchetto.exe" &
pid=$!
env LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 wine ./testo_messaggio.exe testo_riquadro
echo "$?" > stato_lettore
wait $pid
echo "$?" > stato_pacchetto
INNER
# A wine server started without a display would keep the windows off it.
trap_wine
wineserver -w 2>/dev/null || true
xvfb-run -a bash "$lavoro/prova.sh" "$lavoro" "$cartella"
trap_wine
confronta "the box was read and answered" "$(cat "$lavoro/stato_lettore")" 0
[ "$(cat "$lavoro/stato_pacchetto")" != 0 ] || { echo "FAILED: the package ended with status 0"; falliti=1; }
confronta "the message box's text" "$(cat "$lavoro/testo_riquadro" 2>/dev/null)" \
  "Errore di esecuzione 70: Accès refusé: impossibile sostituire il file in sola lettura $(windows "$cartella")\\$nota"
exit $falliti
