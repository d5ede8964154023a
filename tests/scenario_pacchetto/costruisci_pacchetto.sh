#!/usr/bin/env bash
# Configures and builds, in a build folder of its own, only the package for
# the scenario in SCENARIO_DIR; further arguments go to the configure step.
# Usage: costruisci_pacchetto.sh SOURCE_DIR BUILD_DIR SCENARIO_DIR [CMAKE_OPTION...]
set -euo pipefail
sorgente="$1"; build="$2"; scenario="$3"; shift 3
cmake -S "$sorgente" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPACCHETTO_STRUMENTI=OFF \
  "-DPACCHETTO_SCENARIO=$scenario" "$@" >/dev/null
cmake --build "$build" --target pacchetto -j 2 >/dev/null
