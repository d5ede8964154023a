#!/usr/bin/env bash
# The wait window under Xvfb; the screenshot is kept as a test artifact.
# Usage: finestra.sh FINESTRA_PROVA_EXE SCREENSHOT.bmp
set -uo pipefail
source "$(dirname "$0")/comune.sh"
xvfb-run -a -s "-screen 0 1024x768x24" wine "$1" "Z:$2"
stato=$?
trap_wine
exit $stato
