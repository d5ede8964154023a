#!/usr/bin/env bash
# The authors' tools built for Windows, under wine, against the same tools
# built for Linux: the built-in scenario's description files in a folder whose
# name has accented, Cyrillic and space characters, compiled with names in
# Windows-1252 letters, then inspected. Standard output, standard error and
# the exit status of every run must be the same bytes on both, and so must
# the compiled files and the pictures. The one difference allowed is where the
# work folder is: compila names the files it wrote by their full paths, on
# Windows from the drive with backslashes; from the work folder on they must
# be the same.
# The page the Windows viewer wrote in that folder is kept, with a screenshot
# of it when Chromium is there.
# Usage: strumenti.sh COMPILA_EXE ISPEZIONA_EXE LINUX_BUILD_DIR [OUT_DIR]
set -euo pipefail
source "$(dirname "$0")/comune.sh"
compila_w="$1"; ispeziona_w="$2"; nativi="$3"; schermate="${4:-}"
for t in compila ispeziona; do
  [ -x "$nativi/$t" ] || { echo "no Linux $t in $nativi: build the release preset first"; exit 1; }
done

lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
cartella="Città Проба 1"
uscita="$cartella/Выход è/"
for lato in win linux; do mkdir -p "$lavoro/$lato/$uscita"; done
# The starter folder, written by the Windows compila into that folder: the
# two description files and the three crew documents.
(cd "$lavoro/win" && wine "$compila_w" --esempio "$cartella" >/dev/null)
cp "$lavoro/win/$cartella/"*.txt "$lavoro/linux/$cartella/"
[ "$(ls "$lavoro/linux/$cartella/" | grep -c '\.txt$')" -eq 5 ] || { echo "FAILED: not the five starter files"; exit 1; }

falliti=0
# The full paths of the files written, from the work folder on, as on Linux:
# the Windows form (Z:\...\win\..., doubled backslashes in the JSON) and the
# Linux one (/.../linux/...) both become @/...
normalizza() {
  python3 - "$1" "$2" "$lavoro" <<'PY'
import re, sys
testo, lato, lavoro = open(sys.argv[1], "rb").read().decode("utf-8", "surrogateescape"), sys.argv[2], sys.argv[3]
if lato == "win":
    base = "Z:" + lavoro.replace("/", "\\") + "\\win\\"
    for b, barra in ((base, "\\"), (base.replace("\\", "\\\\"), "\\\\")):
        testo = re.sub(re.escape(b) + r'([^,\n"]*)', lambda m: "@/" + m.group(1).replace(barra, "/"), testo)
else:
    testo = testo.replace(lavoro + "/linux/", "@/")
open(sys.argv[1], "wb").write(testo.encode("utf-8", "surrogateescape"))
PY
}
# One run of each build of a tool with the same arguments, from the same
# relative place, compared byte for byte.
prova() {
  local nome="$1" strumento="$2"; shift 2
  local exe_w; [ "$strumento" = compila ] && exe_w="$compila_w" || exe_w="$ispeziona_w"
  local sw=0 sl=0
  (cd "$lavoro/win" && wine "$exe_w" "$@" >"$lavoro/$nome.w.out" 2>"$lavoro/$nome.w.err") || sw=$?
  (cd "$lavoro/linux" && "$nativi/$strumento" "$@" >"$lavoro/$nome.l.out" 2>"$lavoro/$nome.l.err") || sl=$?
  for f in out err; do normalizza "$lavoro/$nome.w.$f" win; normalizza "$lavoro/$nome.l.$f" linux; done
  local esito="ok"
  [ "$sw" = "$sl" ] || esito="exit status $sw on Windows, $sl on Linux"
  cmp -s "$lavoro/$nome.w.out" "$lavoro/$nome.l.out" || esito="standard output differs"
  cmp -s "$lavoro/$nome.w.err" "$lavoro/$nome.l.err" || esito="standard error differs"
  echo "$nome: status $sl, $(wc -c <"$lavoro/$nome.l.out") + $(wc -c <"$lavoro/$nome.l.err") bytes: $esito"
  if [ "$esito" != ok ]; then
    falliti=$((falliti + 1))
    diff <(od -c "$lavoro/$nome.l.out") <(od -c "$lavoro/$nome.w.out") | head -20 || true
    diff "$lavoro/$nome.l.err" "$lavoro/$nome.w.err" | head -20 || true
  fi
}
desc=("$cartella/Velmorano_RocchedorianaC_linea.txt" "$cartella/Velmorano_RocchedorianaC_4471-.txt")
linea="Città_Ærø-Œuvre"; treno="Ñ44ß"
prova compila_nomi_dai_file compila "${desc[@]}" --cartella "$uscita"
prova compila_nomi_1252 compila "${desc[@]}" --linea "$linea" --treno "$treno" --cartella "$uscita"
prova compila_cirillico compila "${desc[@]}" --linea "Проба" --cartella "$uscita"
# Names --esempio refuses as the compile does: told the same, nothing written.
prova esempio_nome_rifiutato compila --esempio "$cartella/Начало" --linea "ферма"
[ ! -e "$lavoro/win/$cartella/Начало" ] || { echo "FAILED: --esempio wrote for a refused name"; exit 1; }
prova esempio_cartella compila --esempio "$cartella/Начало è" --linea "Esempio" --treno 5
prova compila_file_assente compila "$cartella/Нет_linea.txt" "${desc[1]}" --linea "$linea" --treno 1 --cartella "$uscita"
# Names Windows cannot have in a file name: both modes refuse them alike,
# before anything is written.
for nome in 'a\b' 'c:d' 'e*f' 'g?h' 'i|j'; do
  for modo in esempio compila; do
    arg=(--esempio "$cartella/Нет"); [ "$modo" = compila ] && arg=("${desc[@]}" --cartella "$cartella/Нет" --treno 1)
    s=0; (cd "$lavoro/win" && wine "$compila_w" "${arg[@]}" --linea "$nome" --lingua en >"$lavoro/n.out" 2>"$lavoro/n.err") || s=$?
    atteso="compila: \"$nome\" cannot be part of a file name"
    if [ "$s" != 64 ] || [ "$(head -1 "$lavoro/n.err")" != "$atteso" ] || [ -e "$lavoro/win/$cartella/Нет" ]; then
      echo "FAILED: $modo --linea $nome: status $s, $(head -1 "$lavoro/n.err")"; falliti=$((falliti + 1))
    fi
  done
done
echo "names Windows refuses: refused by --esempio and the compile alike"
# Each names the files written, from the work folder on.
for nome in compila_nomi_dai_file compila_nomi_1252 esempio_cartella; do
  grep -q "; files written: @/$cartella/" "$lavoro/$nome.w.err" || { echo "FAILED: $nome names no file written"; exit 1; }
  grep -q "\"files\":\[\"@/$cartella/" "$lavoro/$nome.w.out" || { echo "FAILED: $nome: no full path in files"; exit 1; }
done
compilati=("$uscita${linea}_$treno.dat" "$uscita${linea}_$treno.sim" "$uscita${linea}_linea.dat")
prova ispeziona_testo ispeziona "${compilati[@]}"
prova ispeziona_json ispeziona --json --svg "$cartella/Рисунки é" "${compilati[@]}"
prova ispeziona_confronta ispeziona --confronta "${compilati[0]}" "${uscita}Velmorano_RocchedorianaC_4471.dat"
prova ispeziona_assente ispeziona "$cartella/Нет_1.dat"
prova ispeziona_pagina ispeziona --html "$cartella/Вид è.html" "${compilati[@]}"
prova versione_compila compila --version
prova versione_ispeziona ispeziona --version

# The same files, of the same names, byte for byte.
attesi=$(cd "$lavoro/linux" && find . -type f | LC_ALL=C sort)
ottenuti=$(cd "$lavoro/win" && find . -type f | LC_ALL=C sort)
if [ "$attesi" != "$ottenuti" ]; then
  echo "FAILED: the files differ:"; diff <(echo "$attesi") <(echo "$ottenuti") || true; exit 1
fi
[ "$(echo "$attesi" | grep -c "${linea}_")" -eq 3 ] || { echo "FAILED: not the three compiled files of $linea"; exit 1; }
[ -s "$lavoro/linux/$cartella/Рисунки é/pianta.svg" ] || { echo "FAILED: no picture"; exit 1; }
grep -q "<h1>Route ${linea}, train ${treno}</h1>" "$lavoro/win/$cartella/Вид è.html" || { echo "FAILED: the page has not the names"; exit 1; }
while IFS= read -r f; do
  cmp "$lavoro/linux/$f" "$lavoro/win/$f" || falliti=$((falliti + 1))
done <<<"$attesi"
echo "$(echo "$attesi" | wc -l) files, the same on both"
[ "$falliti" -eq 0 ] || { echo "FAILED: $falliti differences"; exit 1; }

if [ -n "$schermate" ]; then
  mkdir -p "$schermate"
  cp "$lavoro/win/$cartella/Вид è.html" "$schermate/cartella_non_ascii.html"
  if command -v chromium >/dev/null; then
    opzioni=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
             --disable-sync --user-data-dir="$lavoro/profilo" --window-size=1400,1800)
    [ "$(id -u)" -eq 0 ] && opzioni+=(--no-sandbox)
    timeout 120 chromium "${opzioni[@]}" --screenshot="$schermate/cartella_non_ascii.png" \
      "file://$lavoro/win/$cartella/Вид è.html" >/dev/null 2>&1 || true
    echo "screenshot: $schermate/cartella_non_ascii.png"
  fi
fi
