#!/usr/bin/env bash
# The tools in a real console under wine (console_prova.cc): what the console
# shows is read back and every letter must be whole. The console is wine's
# own window (conhost), so the check runs under Xvfb: without a display the
# console wine makes cannot be read back.
# Usage: console.sh CONSOLE_PROVA_EXE COMPILA_EXE ISPEZIONA_EXE
set -uo pipefail
source "$(dirname "$0")/comune.sh"
lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
xvfb-run -a -s "-screen 0 1024x768x24" wine "$1" "Z:$(realpath "$2")" "Z:$(realpath "$3")" "Z:$lavoro" </dev/null
stato=$?
cat "$lavoro/console_esito.txt" 2>/dev/null || echo "FAILED: no result from the console check"
exit $stato
