#!/usr/bin/env bash
# The Windows package end to end under wine, in a folder of its own and
# started from another folder: the same six files as the Linux package, byte
# for byte; then four copies started at once in that folder, which take
# turns and leave the same six files. Also checks that the executable needs
# no DLL beyond the system's.
# Usage: e2e.sh PACCHETTO_EXE PACCHETTO_LINUX
set -euo pipefail
source "$(dirname "$0")/comune.sh"
exe="$1"; nativo="$2"
[ -x "$nativo" ] || { echo "no Linux build at $nativo: build the release preset first"; exit 1; }

dll=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print $3}' | sort -u)
echo "DLLs: $(echo $dll)"
for d in $dll; do
  case "${d,,}" in
    kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|advapi32.dll|shell32.dll|ole32.dll|api-ms-win-*) ;;
    *) echo "FAILED: the executable needs $d"; exit 1 ;;
  esac
done

lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
mkdir "$lavoro/win" "$lavoro/linux" "$lavoro/altrove"
cp "$exe" "$lavoro/win/pacchetto.exe"
cp "$nativo" "$lavoro/linux/pacchetto"
(cd "$lavoro/altrove" && xvfb-run -a wine "$lavoro/win/pacchetto.exe") || { echo "FAILED: exit status $?"; exit 1; }
(cd "$lavoro/altrove" && "$lavoro/linux/pacchetto" >/dev/null)
[ -z "$(ls -A "$lavoro/altrove")" ] || { echo "FAILED: files in the current folder"; ls "$lavoro/altrove"; exit 1; }
attesi=$(cd "$lavoro/linux" && ls | grep -v '^pacchetto$')
ottenuti=$(cd "$lavoro/win" && ls | grep -v '^pacchetto.exe$')
[ "$attesi" = "$ottenuti" ] || { echo "FAILED: files differ:"; echo "$ottenuti"; exit 1; }
[ "$(echo "$attesi" | wc -l)" -eq 6 ] || { echo "FAILED: not six files"; exit 1; }
for f in $attesi; do
  cmp "$lavoro/linux/$f" "$lavoro/win/$f" || { echo "FAILED: $f differs"; exit 1; }
done
echo "six files, byte for byte the same as on Linux"

# Four copies at once in one folder: each waits for the folder's lock and runs.
cat > "$lavoro/quattro.sh" <<'INNER'
cd "$1/altrove"
pid=()
for k in 1 2 3 4; do wine "$1/win/pacchetto.exe" & pid+=($!); done
esiti=""
for p in "${pid[@]}"; do wait "$p"; esiti="$esiti $?"; done
echo "$esiti" > "$1/esiti"
INNER
xvfb-run -a bash "$lavoro/quattro.sh" "$lavoro"
[ "$(cat "$lavoro/esiti")" = " 0 0 0 0" ] || { echo "FAILED: exit statuses$(cat "$lavoro/esiti")"; exit 1; }
ottenuti=$(cd "$lavoro/win" && ls | grep -v '^pacchetto.exe$')
[ "$attesi" = "$ottenuti" ] || { echo "FAILED: after four at once the files differ:"; echo "$ottenuti"; exit 1; }
for f in $attesi; do
  cmp "$lavoro/linux/$f" "$lavoro/win/$f" || { echo "FAILED: after four at once $f differs"; exit 1; }
done
echo "four copies at once: each ran, the same six files"
