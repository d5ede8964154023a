#!/usr/bin/env bash
# compila --osserva on real files and real signals: a save in place, by
# writing a new file and renaming it over the old one, the files deleted and
# written again, renamed away and back, truncated to nothing, the compiled
# files' folder made read-only, a burst of 100 saves, the folder deleted or
# moved away and brought back, a file missing at the start; each change is compiled (the compiled files the same as a one-shot
# compila of that state) and the loop goes on; SIGINT and SIGTERM end it
# with exit status 0, no lock file and no temporary file left.
# compila --html writes ispeziona --html's page of the compiled files with
# the diagnostics added.
# Usage: osserva.sh COMPILA ISPEZIONA
set -euo pipefail
lavoro=$(mktemp -d)
pid=
fine() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  chmod -R u+w "$lavoro" 2>/dev/null || true
  rm -rf "$lavoro"
}
trap fine EXIT
mkdir "$lavoro/bin" "$lavoro/d" "$lavoro/out" "$lavoro/v"
cp "$1" "$lavoro/bin/compila"
ispeziona=$(realpath "$2")
compila=$lavoro/bin/compila
# Root writes into a read-only folder: the loop runs as an unprivileged
# user owning the folders then.
come=()
if [ "$(id -u)" = 0 ]; then come=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
cd "$lavoro/d"
"$compila" --esempio . >/dev/null 2>&1
L=Velmorano_RocchedorianaC_linea.txt T=Velmorano_RocchedorianaC_4471-.txt
cp "$L" ../v/linea; cp "$T" ../v/treno
# Version K of the line file: the first curve K metres long.
versione() { sed "s/^curvad5,  400,  200\(\r\?\)$/curvad5,  400,  $1\1/" ../v/linea; }
# A save in place as an editor makes it: the file opened, emptied and
# written at once (by the shell itself, so that no program start comes
# between the emptying and the writing).
in_luogo() {
  local c
  c=$(versione "$1"; echo .)
  printf '%s' "${c%.}" >"$L"
}
[ "$(versione 123 | grep -c '^curvad5,  400,  123')" = 1 ] || { echo "FAILED: no version made"; exit 1; }

# The page: ispeziona's for the same files, with a table of the diagnostics
# (the built-in route gives one note) before the page's navigation.
"$compila" --lingua en --cartella ../out --html ../pagina.html "$L" "$T" >/dev/null 2>&1 ||
  { echo "FAILED: compila --html"; exit 1; }
"$ispeziona" --html ../ispeziona.html ../out/*.dat ../out/*.sim >/dev/null
diagnostica=$(awk '/<h2 id="t-diagnostica">/, /<\/table><\/section>/' ../pagina.html)
grep -q '^<tr><td>note</td><td>Velmorano_RocchedorianaC_linea.txt</td><td>187</td><td>1</td>' <<<"$diagnostica" ||
  { echo "FAILED: no diagnostic in the page"; exit 1; }
awk '/<h2 id="t-diagnostica">/, /<\/table><\/section>/ {next} {print}' ../pagina.html | cmp -s - ../ispeziona.html ||
  { echo "FAILED: the page is not ispeziona's with the diagnostics"; exit 1; }
rm -r ../out/* ../pagina.html ../ispeziona.html

if [ ${#come[@]} -gt 0 ]; then chown -R 65534:65534 "$lavoro"; fi

fallito() { echo "FAILED: $*"; echo "--- stderr:"; cat "$lavoro/err" 2>/dev/null | tail -40; exit 1; }
avvia() {
  "${come[@]}" "$compila" --osserva --lingua en --cartella ../out "$L" "$T" >"$lavoro/outj" 2>"$lavoro/err" &
  pid=$!
}
compilazioni() { grep -cE '^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\] compile [0-9]+: ' "$lavoro/err" || true; }
# Waits (at most 10 s) for the Nth compile's header and its JSON line.
attendi() {
  local i
  for ((i = 0; i < 200; i++)); do
    if [ "$(compilazioni)" -ge "$1" ] && [ "$(wc -l <"$lavoro/outj")" -ge "$1" ]; then return 0; fi
    kill -0 "$pid" 2>/dev/null || fallito "the loop ended before compile $1"
    sleep 0.05
  done
  fallito "no compile $1 within 10 s"
}
# The compiled files equal those of a one-shot compile of the files as they are.
come_una_volta() {
  rm -rf ../rif; mkdir ../rif
  "$compila" --lingua en --cartella ../rif "$L" "$T" >/dev/null 2>&1 || true
  local f
  for f in Velmorano_RocchedorianaC_linea.dat Velmorano_RocchedorianaC_4471.sim Velmorano_RocchedorianaC_4471.dat; do
    cmp -s "../rif/$f" "../out/$f" || fallito "$1: ../out/$f is not the one-shot compile's"
  done
}
# The last compile's stderr (from its header on) holds the text.
ultima_dice() { awk '/^\[[0-9:.]+\] compile [0-9]+: /{t=""} {t=t $0 "\n"} END{printf "%s", t}' "$lavoro/err" | grep -qF -- "$1"; }
nessun_resto() {
  [ ! -e ../out/pacchetto.lock ] || fallito "$1: the lock file is left"
  ! ls -a . ../out | grep -q temporaneo || fallito "$1: a temporary file is left"
}
ferma() {
  local segnale=$1 i rc
  kill "-$segnale" "$pid"
  for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fallito "still running 5 s after SIG$segnale"
  rc=0; wait "$pid" || rc=$?
  pid=
  [ "$rc" = 0 ] || fallito "exit status $rc after SIG$segnale"
  grep -q "^watching ended after" "$lavoro/err" || fallito "no closing line after SIG$segnale"
  nessun_resto "SIG$segnale"
}

avvia
attendi 1
come_una_volta "first compile"
n=1
# Each fault: what is done, what the compile after it says (empty: clean and
# the compiled files are the one-shot compile's).
passo() {
  eval "$1"
  n=$((n + 1)); attendi "$n"
  if [ -z "$2" ]; then
    ultima_dice "compile $n: 0 errors" || fallito "$1: compile $n not clean"
    come_una_volta "$1"
  else
    ultima_dice "$2" || fallito "$1: compile $n does not say: $2"
  fi
}
passo "in_luogo 150" ""
passo "versione 160 >x.tmp && mv x.tmp $L" ""
passo "rm $T" "the train description file is missing"
passo "cp ../v/treno $T" ""
passo "mv $L via.txt" "no line description file (status 101)"
passo "mv via.txt $L" ""
prima=$(md5sum ../out/*)
passo ": >$L" "error"
[ "$(md5sum ../out/*)" = "$prima" ] || fallito "a failed compile changed the last good build"
passo "in_luogo 170" ""
chmod 555 ../out
passo "in_luogo 180" "Errore di esecuzione 70"
chmod 755 ../out
nessun_resto "read-only folder"
passo "in_luogo 181" ""
# 100 saves in a burst, alternately in place and by rename: one compile, of
# the last.
for ((k = 101; k <= 200; k++)); do versione $k >../v/$k; done
prima=$(compilazioni)
# One process makes them all, so that no start of a program comes between
# two saves.
# It counts the pauses between two saves long enough (35 ms, near the
# loop's 40 ms of quiet) for a machine that stalls it to split the burst:
# each may add one compile; with none, exactly one compile.
pause=$(python3 -c '
import os, sys, time
pause, prima = 0, None
for k in range(101, 201):
    d = open("../v/%d" % k, "rb").read()
    with open(sys.argv[1] if k % 2 else "x.tmp", "wb") as f:
        f.write(d)
    if k % 2 == 0:
        os.rename("x.tmp", sys.argv[1])
    ora = time.monotonic()
    if prima is not None and ora - prima >= 0.035:
        pause += 1
    prima = ora
print(pause)
' "$L")
n=$((n + 1)); attendi "$n"
sleep 0.5
fatte=$(($(compilazioni) - prima))
[ "$fatte" -ge 1 ] && [ "$fatte" -le $((1 + pause)) ] ||
  fallito "100 saves gave $fatte compiles, not 1 (with $pause pauses of 35 ms or more among them)"
n=$((prima + fatte))
come_una_volta "the burst's last save"
# The watched folder (here the current folder) deleted, then moved away: its
# going is told, nothing is compiled while it is gone, and once it is back
# with its files it is watched and compiled again.
qui=$(pwd -P)
andate() { grep -cxF "the folder $qui has been deleted or moved away: waiting for it to come back" "$lavoro/err" || true; }
attendi_andata() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(andate)" -ge "$1" ] && return 0
    sleep 0.05
  done
  fallito "the folder's going ($1) not told within 5 s"
}
cp "$L" ../v/ultima
cd "$lavoro"
rm -r d
attendi_andata 1
sleep 0.5
[ "$(compilazioni)" = "$n" ] || fallito "a compile while the folder was gone"
mkdir d
cp v/ultima "d/$L"
cp v/treno "d/$T"
cd d
n=$((n + 1)); attendi "$n"
ultima_dice "compile $n: 0 errors" || fallito "compile $n after the folder came back not clean"
come_una_volta "the folder made again"
passo "in_luogo 190" ""
mv "$qui" ../via
attendi_andata 2
passo "mv ../via $qui" ""
ferma INT

# A file missing at the start is told, then picked up when it comes.
rm "$T"
avvia
attendi 1
ultima_dice "the train description file is missing" || fallito "the missing file at the start not told"
n=1
passo "cp ../v/treno $T" ""
# Ended while its folder is gone.
rm -r "$qui"
attendi_andata 1
ferma TERM
mkdir "$qui"
cd "$qui"
# One compile: the closing line counts it in the singular.
cp ../v/linea "$L"; cp ../v/treno "$T"
avvia
attendi 1
ferma TERM
grep -qx "watching ended after 1 compile" "$lavoro/err" || fallito "the closing line after one compile: $(tail -n 1 "$lavoro/err")"
# A folder that cannot be watched is told, with exit status 2.
rc=0; "$compila" --osserva --lingua en --cartella ../out nessuna/"$L" "$T" >/dev/null 2>"$lavoro/err" || rc=$?
[ "$rc" = 2 ] && grep -q "^compila: error: the description files cannot be watched: .*nessuna" "$lavoro/err" ||
  fallito "a folder that cannot be watched: exit status $rc"
echo "compila --osserva: all cases passed"
