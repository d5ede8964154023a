#!/usr/bin/env bash
# compila.exe --osserva under wine, in a folder whose name has accented and
# Cyrillic letters and a space: a save in place and one by writing a new
# file and renaming it over the old are each compiled (the compiled files
# the same as the Linux compila's of that state), and so is the folder
# deleted and made again; Ctrl-C (SIGINT, which
# wine gives the console program as its Ctrl-C event) ends the loop with
# exit status 0, no lock file and no temporary file left.
# Usage: osserva.sh COMPILA_EXE LINUX_COMPILA
set -euo pipefail
source "$(dirname "$0")/comune.sh"
compila_w="$1"; nativo="$2"
[ -x "$nativo" ] || { echo "no Linux compila at $nativo: build the release preset first"; exit 1; }
lavoro=$(mktemp -d)
pid=
fine() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  trap_wine
  rm -rf "$lavoro"
}
trap fine EXIT
cartella="$lavoro/Città Проба 1"
mkdir -p "$cartella" "$lavoro/rif"
cd "$cartella"
"$nativo" --esempio . >/dev/null 2>&1
L=Velmorano_RocchedorianaC_linea.txt T=Velmorano_RocchedorianaC_4471-.txt
cp "$L" ../linea
fallito() { echo "FAILED: $*"; echo "--- stderr:"; tail -30 "$lavoro/err"; exit 1; }
compilazioni() { grep -cE '^\[[0-9:.]+\] compile [0-9]+: ' "$lavoro/err" || true; }
# Waits (at most 60 s: wine starts slowly) for the Nth compile.
attendi() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(compilazioni)" -ge "$1" ] && [ "$(wc -l <"$lavoro/out")" -ge "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || fallito "the loop ended before compile $1"
    sleep 0.1
  done
  fallito "no compile $1 within 60 s"
}
come_linux() {
  rm -f ../rif/*
  "$nativo" --cartella ../rif "$L" "$T" >/dev/null 2>&1 || true
  local f
  for f in Velmorano_RocchedorianaC_linea.dat Velmorano_RocchedorianaC_4471.sim Velmorano_RocchedorianaC_4471.dat; do
    cmp -s "../rif/$f" "$f" || fallito "$1: $f is not the Linux compila's"
  done
}
versione() { sed "s/^curvad5,  400,  200\(\r\?\)$/curvad5,  400,  $1\1/" ../linea; }
# A save in place as an editor makes it: the file opened, emptied and
# written at once (by the shell itself, so that no program start comes
# between the emptying and the writing).
in_luogo() {
  local c
  c=$(versione "$1"; echo .)
  printf '%s' "${c%.}" >"$L"
}

wine "$compila_w" --osserva --lingua en "$L" "$T" >"$lavoro/out" 2>"$lavoro/err" &
pid=$!
attendi 1
come_linux "first compile"
in_luogo 150
attendi 2
come_linux "save in place"
versione 160 >../nuovo && mv ../nuovo "$L"
attendi 3
come_linux "save by rename"
# The folder deleted, then made again with its files: its going is told,
# and once it is back it is compiled again (the compiled files, written in
# it, made anew).
mkdir ../salvati
cp "$L" "$T" ../salvati/
cd "$lavoro"
rm -r "$cartella"
for ((i = 0; i < 200; i++)); do
  grep -qF "Проба 1 has been deleted or moved away: waiting for it to come back" "$lavoro/err" && break
  sleep 0.1
done
[ "$i" -lt 200 ] || fallito "the folder's going not told within 20 s"
mkdir "$cartella"
cp salvati/* "$cartella/"
cd "$cartella"
attendi 4
come_linux "the folder made again"
kill -INT "$pid"
for ((i = 0; i < 200; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fallito "still running 20 s after Ctrl-C"
rc=0; wait "$pid" || rc=$?
pid=
[ "$rc" = 0 ] || fallito "exit status $rc after Ctrl-C"
[ "$(compilazioni)" = 4 ] || fallito "$(compilazioni) compiles, not 4"
grep -q "^watching ended after 4 compiles" "$lavoro/err" || fallito "no closing line"
[ ! -e pacchetto.lock ] || fallito "the lock file is left"
! ls -a | grep -q temporaneo || fallito "a temporary file is left"
echo "compila.exe --osserva: all cases passed"
