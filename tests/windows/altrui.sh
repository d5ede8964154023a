#!/usr/bin/env bash
# Another program in a run's way, under wine: a crew document, a compiled
# file or the lock file held open without sharing (altrui_prova), for the
# package and for compila; held only for a moment, the run waits it out; and
# the wait window answers while another run holds the folder.
# Usage: altrui.sh ALTRUI_PROVA_EXE PACCHETTO_EXE COMPILA_EXE TESTO_MESSAGGIO_EXE
set -euo pipefail
source "$(dirname "$0")/comune.sh"
lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
mkdir "$lavoro/p" "$lavoro/c" "$lavoro/segni"
cp "$1" "$lavoro/altrui_prova.exe"
cp "$2" "$lavoro/p/pacchetto.exe"
cp "$3" "$lavoro/c/compila.exe"
cp "$4" "$lavoro/testo_messaggio.exe"
cat > "$lavoro/prova.sh" <<'INNER'
set -uo pipefail
cd "$1"
falliti=0
fallito() { echo "FAILED: $*"; falliti=$((falliti + 1)); }
# The Windows path of a file here, as the programs see it.
w() { printf 'Z:%s' "$(realpath -m "$1" | sed 's|/|\\|g')"; }
n=0
# Starts the holder (MODE FILE MS) and waits until it holds.
altrui() {
  n=$((n + 1))
  wine ./altrui_prova.exe "$1" "$(w "$2")" "$3" "$(w segni/$n)" >"segni/$n.out" &
  altrui_pid=$!
  for _ in $(seq 300); do [ -e "segni/$n" ] && return 0; sleep 0.1; done
  fallito "the holder of $2 did not start"
}
basta() { kill "$altrui_pid" 2>/dev/null; wait "$altrui_pid" 2>/dev/null; }
impronte() { (cd p && sha256sum $(ls | grep -v '^pacchetto') ); }
# The package with the message box read and answered; sets stato, testo.
pacchetto() {
  wine p/pacchetto.exe & local pid=$!
  wine ./testo_messaggio.exe "$(w testo_box)"; testo=$(cat testo_box 2>/dev/null); rm -f testo_box
  wait $pid; stato=$?
}

wine p/pacchetto.exe || fallito "the first run, exit status $?"
prima=$(impronte); elenco=$(ls -A p)
[ "$(echo "$prima" | wc -l)" -eq 6 ] || fallito "not six files: $prima"
note=$(ls p | grep '_note\.txt$'); sim=$(ls p | grep '\.sim$')

# The other two compiled files made unlike what the run writes, so that a
# replaced one shows.
segna_compilati() { for c in $(ls p | grep -E '(_linea|[0-9])\.dat$'); do echo "vecchio $c" > "p/$c"; done; }

# Held until the run has given up: named in the box, nothing replaced (the
# compiled set neither: the grid before the scenario file stays the old one).
for f in "$note" "$sim"; do
  [ "$f" = "$sim" ] && segna_compilati
  attese=$(impronte)
  altrui tieni "p/$f" 0
  pacchetto
  basta
  atteso="Errore di esecuzione 70: un altro programma ha aperto $(w "p/$f"): chiudetelo (il simulatore?) e riprovate"
  [ "$testo" = "$atteso" ] || fallito "$f held: the message box says '$testo'"
  [ "$stato" = 2 ] || fallito "$f held: exit status $stato"
  [ "$(impronte)" = "$attese" ] || fallito "$f held: files changed"
  [ "$(ls -A p)" = "$elenco" ] || fallito "$f held: files left: $(ls -A p)"
  echo "$f held: $testo"
done

# Held for a moment once the run tries to replace it (as a virus scanner
# does): the run waits it out.
for f in "$note" "$sim"; do
  altrui cede "p/$f" 300
  # A message box nobody answers would hold it: bounded.
  timeout 30 wine p/pacchetto.exe; stato=$?
  basta
  [ "$stato" = 0 ] || fallito "$f held for 300 ms: exit status $stato"
  grep -q "temporary file seen" "segni/$n.out" || fallito "$f held for 300 ms: the run never tried to replace it"
  [ "$(impronte)" = "$prima" ] || fallito "$f held for 300 ms: not the same six files"
  echo "$f held for 300 ms while the run replaced it: exit status $stato, the same six files"
done

# The lock file held by a program that is not a run: said so, within a few
# seconds rather than the 30 s a run is waited for.
altrui tieni p/pacchetto.lock 0
inizio=$(date +%s)
pacchetto
basta
durata=$(( $(date +%s) - inizio ))
atteso="Errore di esecuzione 70: un altro programma, non un'esecuzione del pacchetto, ha aperto il file di blocco $(w p/pacchetto.lock): chiudetelo e riprovate"
[ "$testo" = "$atteso" ] || fallito "lock file held: the message box says '$testo'"
[ "$stato" = 2 ] || fallito "lock file held: exit status $stato"
[ "$durata" -lt 20 ] || fallito "lock file held: $durata s before the message"
rm -f p/pacchetto.lock
[ "$(impronte)" = "$prima" ] || fallito "lock file held: files changed"
[ "$(ls -A p)" = "$elenco" ] || fallito "lock file held: files left: $(ls -A p)"
echo "lock file held: $testo (after $durata s)"

# Another run holds the folder for 8 s: the wait window answers, within 1 s
# each time, and a close asked meanwhile changes nothing; then the run runs.
rm p/V*
altrui blocco p 8000
timeout 60 wine p/pacchetto.exe & pid=$!
risposta=$(wine ./altrui_prova.exe risponde 3000) || fallito "the wait window: $risposta"
wait $pid; stato=$?
basta
[ "$stato" = 0 ] || fallito "after the wait: exit status $stato"
[ "$(impronte)" = "$prima" ] || fallito "after the wait: not the same six files"
echo "wait window while another run holds the folder: $risposta; then exit status $stato"

# compila: a compiled file held, held for a moment, and the lock file held.
(cd c && wine ./compila.exe --esempio es >/dev/null) || fallito "compila --esempio"
out=$(w c/out)
compila() { (cd c && wine ./compila.exe es/Velmorano_RocchedorianaC_linea.txt es/Velmorano_RocchedorianaC_4471-.txt \
  --cartella "$out" >../c.out 2>../c.err); stato=$?; }
mkdir -p c/out
compila
[ "$stato" = 0 ] || fallito "compila: exit status $stato: $(cat c.err)"
# The message in stderr and in the JSON.
nel_json() { python3 -c 'import json, sys
def testi(x):
    if isinstance(x, dict):
        for v in x.values(): yield from testi(v)
    elif isinstance(x, list):
        for v in x: yield from testi(v)
    elif isinstance(x, str): yield x
print(any(sys.argv[1] in t for t in testi(json.load(open("c.out")))))' "$1"; }
for caso in "c/out/Velmorano_RocchedorianaC_4471.sim|another program has $(w c/out/Velmorano_RocchedorianaC_4471.sim) open: close it (the simulator?) and run again" \
            "c/out/pacchetto.lock|another program, not a run of the package, has the lock file $(w c/out/pacchetto.lock) open: close it and run again"; do
  f=${caso%%|*}; atteso=${caso#*|}
  for c in c/out/*.dat c/out/*.sim; do echo "vecchio $c" > "$c"; done
  vecchi=$(cd c/out && sha256sum *.dat *.sim)
  altrui tieni "$f" 0
  compila
  basta
  rm -f c/out/pacchetto.lock
  [ "$(cd c/out && sha256sum *.dat *.sim)" = "$vecchi" ] || fallito "compila, $f held: a compiled file replaced"
  [ -z "$(ls -A c/out | grep '^\.')" ] || fallito "compila, $f held: left $(ls -A c/out)"
  [ "$stato" = 2 ] || fallito "compila, $f held: exit status $stato"
  grep -qF "Errore di esecuzione 70: $atteso" c.err || fallito "compila, $f held: stderr says $(cat c.err)"
  [ "$(nel_json "$atteso")" = True ] || fallito "compila, $f held: not in the JSON: $(cat c.out)"
  echo "compila, $f held: $(grep -F 'Errore di esecuzione' c.err)"
done
altrui cede c/out/Velmorano_RocchedorianaC_4471.sim 300
compila
basta
[ "$stato" = 0 ] || fallito "compila, held for 300 ms: exit status $stato: $(cat c.err)"
grep -q "temporary file seen" "segni/$n.out" || fallito "compila, held for 300 ms: it never tried to replace it"
echo "compila, a compiled file held for 300 ms while replaced: exit status $stato"
exit $falliti
INNER
esito=0
xvfb-run -a bash "$lavoro/prova.sh" "$lavoro" || esito=$?
trap_wine
[ "$esito" -eq 0 ] || { echo "FAILED: $esito checks"; exit 1; }
echo "another program in the way is named, waited out for a moment, and the wait window answers"
