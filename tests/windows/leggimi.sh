#!/usr/bin/env bash
# The zip's README followed under wine, as a Windows user types it in a
# command prompt: the zip (made by CPack) is unpacked into the README's
# folder C:\Scenari (here a folder of the check's own), and every command of
# the README's code blocks runs in wine's cmd.exe, in order, each needing
# exit status 0; only the PowerShell unzip line and "start" (which opens a
# browser) are left out. What the commands leave must then be there: the
# starter folders, the compiled files (the same bytes as the Linux compila
# writes for the starter files), the viewer pages, the pictures and the
# plan of the cells.
# Usage: leggimi.sh WINDOWS_BUILD_DIR VERSION LINUX_BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/comune.sh"
build="$1"; versione="$2"; nativi="$3"
[ -x "$nativi/compila" ] || { echo "no Linux compila in $nativi: build the release preset first"; exit 1; }
lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
(cd "$build" && cpack -B "$lavoro/cpack" >"$lavoro/cpack.log") || { cat "$lavoro/cpack.log"; echo "FAILED: cpack"; exit 1; }
scenari="$lavoro/Scenari"
mkdir "$scenari"
(cd "$scenari" && cmake -E tar xf "$lavoro/cpack/pacchetto-$versione-windows.zip")
leggimi="$scenari/pacchetto-$versione-windows/README.md"
[ -f "$leggimi" ] || { echo "FAILED: no README.md in the zip"; exit 1; }

# The commands of the code blocks, C:\Scenari made the check's folder, each
# followed by a stop on a non-zero exit status.
dove=$(winepath -w "$scenari")
python3 - "$leggimi" "$dove" >"$lavoro/readme.bat" <<'PY'
import re, sys
testo = open(sys.argv[1], encoding="utf-8").read()
righe = ["@echo off"]
for blocco in re.findall(r"^```\n(.*?)^```$", testo, flags=re.S | re.M):
    for riga in blocco.splitlines():
        if not riga.strip() or riga.startswith(("Expand-Archive ", "start ")):
            continue
        riga = riga.replace("C:\\Scenari", sys.argv[2])
        righe += ["echo ^> " + riga.replace(">", "^>"), riga,
                  "if errorlevel 1 (echo FAILED: exit status %errorlevel% & exit /b 1)"]
righe.append("exit /b 0")
sys.stdout.write("\r\n".join(righe) + "\r\n")
PY
[ "$(grep -c '^if errorlevel' "$lavoro/readme.bat")" -ge 8 ] || { cat "$lavoro/readme.bat"; echo "FAILED: too few commands in the README"; exit 1; }
esito=0
wine cmd /c "$(winepath -w "$lavoro/readme.bat")" >"$lavoro/uscita.txt" 2>"$lavoro/errori.txt" || esito=$?
tr -d '\r' <"$lavoro/uscita.txt" | grep -E "^(> |FAILED|compila )" | sed "s/^/  /"
[ "$esito" -eq 0 ] || { sed 's/^/  stderr: /' "$lavoro/errori.txt"; echo "FAILED: the README's commands stopped ($esito)"; exit 1; }
grep -qx "compila $versione" <(tr -d '\r' <"$lavoro/uscita.txt") || { echo "FAILED: compila.exe --version"; exit 1; }

# What the commands leave.
mio="$scenari/mio"
for f in Velmorano_RocchedorianaC_linea.dat Velmorano_RocchedorianaC_4471.sim Velmorano_RocchedorianaC_4471.dat \
         percorso.html piano.json immagini/pianta.svg immagini/profilo.svg; do
  [ -s "$mio/$f" ] || { echo "FAILED: no $f in C:\\Scenari\\mio"; exit 1; }
done
for f in linea.txt 81-.txt 81_note.txt 81_rallentamenti.txt 81_scheda_treno.txt; do
  [ -s "$scenari/valle/Valle_$f" ] || { echo "FAILED: no Valle_$f in C:\\Scenari\\valle"; exit 1; }
done
diff -r -x '*.dat' -x '*.sim' -x '*.html' -x '*.json' -x immagini "$mio" "$scenari/pacchetto-$versione-windows/esempio" ||
  { echo "FAILED: the starter folder differs from the zip's"; exit 1; }
mkdir "$lavoro/linux"
(cd "$lavoro/linux" && "$nativi/compila" "$mio/Velmorano_RocchedorianaC_linea.txt" \
  "$mio/Velmorano_RocchedorianaC_4471-.txt" >/dev/null 2>&1)
for f in Velmorano_RocchedorianaC_linea.dat Velmorano_RocchedorianaC_4471.sim Velmorano_RocchedorianaC_4471.dat; do
  cmp "$mio/$f" "$lavoro/linux/$f" || { echo "FAILED: $f differs from the Linux compila's"; exit 1; }
done
grep -q 'Velmorano_RocchedorianaC_4471-.txt' "$mio/percorso.html" || { echo "FAILED: the viewer page holds no plan of the cells"; exit 1; }
echo "the zip's README works as written"
