#!/usr/bin/env bash
# The Windows executables as a user's system sees them: the subsystem (a
# window program or a console program), the resources (version information,
# manifest, and the package's icon), the version string, the manifest's
# settings, no DLL beyond the system's (Winsock, ws2_32.dll, for compila's live
# viewer), no symbols left, and a size bound.
# Usage: risorse.sh VERSION PACCHETTO_EXE COMPILA_EXE ISPEZIONA_EXE
set -euo pipefail
versione="$1"; shift
falliti=0
fallisci() { echo "FAILED: $*"; falliti=$((falliti + 1)); }

controlla() {
  local exe="$1" genere="$2" massimo="$3"
  local nome; nome=$(basename "$exe")
  local p; p=$(x86_64-w64-mingw32-objdump -p "$exe")
  # Top-level resource types: 3 icon, 14 icon group, 16 version, 24 manifest.
  local tipi; tipi=$(echo "$p" | sed -nE 's/^[0-9a-f]{3}   Entry: ID: 0x0*([0-9a-f]+),.*/\1/p' | sort | tr '\n' ' ')
  local sottosistema; sottosistema=$(echo "$p" | awk '/^Subsystem/ {print $3, $4}')
  local dll; dll=$(echo "$p" | awk '/DLL Name/ {print tolower($3)}' | sort -u | tr '\n' ' ')
  local dimensione; dimensione=$(stat -c %s "$exe")
  echo "$nome: $sottosistema; resource types: $tipi; DLLs: $dll; $dimensione bytes"
  local attesi
  case "$genere" in
    finestra) attesi="10 18 3 e "; [ "$sottosistema" = "(Windows GUI)" ] || fallisci "$nome is not a window program" ;;
    console) attesi="10 18 "; [ "$sottosistema" = "(Windows CUI)" ] || fallisci "$nome is not a console program" ;;
  esac
  [ "$tipi" = "$attesi" ] || fallisci "$nome has resource types '$tipi', expected '$attesi'"
  for d in $dll; do
    case "$d" in
      kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|advapi32.dll|shell32.dll|ole32.dll|ws2_32.dll|api-ms-win-*) ;;
      *) fallisci "$nome needs $d" ;;
    esac
  done
  [ "$dimensione" -le "$massimo" ] || fallisci "$nome is $dimensione bytes, more than $massimo"
  x86_64-w64-mingw32-objdump -t "$exe" | grep -q '^no symbols' || fallisci "$nome is not stripped"
  local testi; testi=$(strings -el "$exe")
  for v in "FileVersion" "ProductVersion"; do
    echo "$testi" | grep -A1 -x "$v" | tail -1 | grep -qx "$versione" || fallisci "$nome: $v is not $versione"
  done
  echo "$testi" | grep -qx "${nome%.exe}.exe" || fallisci "$nome: OriginalFilename is not $nome"
  # The manifest is stored as it is written (UTF-8).
  local manifesto; manifesto=$(strings "$exe" | sed -n '/<assembly/,/<\/assembly>/p')
  echo "$manifesto" | grep -q 'requestedExecutionLevel level="asInvoker"' || fallisci "$nome: no asInvoker manifest"
  # Paths longer than MAX_PATH, for the package and the tools alike.
  echo "$manifesto" | grep -q '<longPathAware[^>]*>true</longPathAware>' || fallisci "$nome: not long-path aware"
  if [ "$genere" = finestra ]; then
    echo "$manifesto" | grep -q '<dpiAwareness[^>]*>PerMonitorV2' || fallisci "$nome: not DPI-aware"
  else
    echo "$manifesto" | grep -q 'dpiAware' && fallisci "$nome: a console program that claims DPI awareness"
  fi
  return 0
}

controlla "$1" finestra 2097152
controlla "$2" console 4194304
controlla "$3" console 4194304
[ "$falliti" -eq 0 ] || exit 1
echo "resources, subsystems, DLLs, symbols and sizes as expected"
