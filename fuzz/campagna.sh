#!/usr/bin/env bash
# The long campaign of one target: for SECONDS, the given builds of it
# (BUILD=JOBS, each a binary of build/fuzz that fuzz/costruisci.sh makes)
# as that many jobs sharing one grown corpus, build/fuzz/campagna/TARGET,
# seeded from the target's seeds and kept corpus, with its dictionary and
# input bound. A job that finds something leaves it in fuzz/trovati/ and
# starts again. Logs: build/fuzz/campagna/log/, kept from campaign to
# campaign. At the end it prints the last progress line of every run of the
# target there (this campaign's and those before) and the executions in all.
#   fuzz/campagna.sh compila|ispeziona|lsp|http SECONDS BUILD=JOBS...
# e.g. fuzz/campagna.sh lsp 3600 fuzz_lsp=1 fuzz_lsp_o2=2
# fuzz/riduci.sh TARGET then keeps the grown corpus, minimised.
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
build="${FUZZ_BUILD:-$qui/../build/fuzz}"
bersaglio="$1"
secondi="$2"
shift 2
source "$qui/bersagli.sh"
opzioni_di "$bersaglio"
mkdir -p "$build/campagna/$bersaglio" "$build/campagna/log" "$qui/trovati"
inizio=$(date +%s)
fine=$((inizio + secondi))

# lavoro NAME BINARY: runs the binary until the time is up, again after each finding.
lavoro() {
  local nome="$1" eseguibile="$2" giro=0 resta
  while resta=$((fine - $(date +%s))) && [ "$resta" -gt 5 ]; do
    giro=$((giro + 1))
    "$build/$eseguibile" -max_total_time="$resta" "${opzioni[@]}" -artifact_prefix="$qui/trovati/" \
      -print_final_stats=1 -close_fd_mask=1 "$build/campagna/$bersaglio" "${ingressi[@]}" \
      >"$build/campagna/log/$nome.$inizio.$giro.log" 2>&1 || true
  done
}

pid=()
for lavori in "$@"; do
  eseguibile="${lavori%=*}"
  for n in $(seq 1 "${lavori#*=}"); do
    lavoro "$bersaglio.$eseguibile.$n" "$eseguibile" &
    pid+=($!)
  done
done
for p in "${pid[@]}"; do wait "$p"; done

riepilogo "$build/campagna/log/$bersaglio".*.log
