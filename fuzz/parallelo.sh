#!/usr/bin/env bash
# Runs several fuzzing jobs at once for SECONDS (default 3600), sharing one
# corpus folder (build/fuzz/corpus, seeded from fuzz/corpus and fuzz/semi)
# with the dictionary fuzz/descrizioni.dict: ASAN jobs of fuzz_compila
# (default 2), O2 jobs of fuzz_compila_o2 (default 4) and SG jobs of
# fuzz_compila_sg (default 4); fuzz/costruisci.sh tells them apart. Each job
# picks up what the others found. A job that finds a crash leaves it in
# fuzz/trovati/ and starts again. Logs: build/fuzz/log/. At the end it prints
# the last progress line of every run and the executions in all.
#   fuzz/parallelo.sh [SECONDS] [ASAN] [O2] [SG]
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
source "$qui/bersagli.sh"
radice="$qui/.."
secondi="${1:-3600}"
asan="${2:-2}"
o2="${3:-4}"
sg="${4:-4}"
build="$radice/build/fuzz"
[ -n "${SENZA_COSTRUZIONE:-}" ] || "$qui/costruisci.sh"
mkdir -p "$build/corpus" "$build/log" "$qui/trovati"
fine=$(($(date +%s) + secondi))

# lavoro NAME BINARY: runs the binary until the time is up, again after each crash.
lavoro() {
  local nome="$1" eseguibile="$2" giro=0 resta
  while resta=$((fine - $(date +%s))) && [ "$resta" -gt 5 ]; do
    giro=$((giro + 1))
    "$build/$eseguibile" -max_total_time="$resta" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
      -dict="$qui/descrizioni.dict" -artifact_prefix="$qui/trovati/" -print_final_stats=1 \
      -close_fd_mask=1 "$build/corpus" "$qui/semi" $( [ -d "$qui/corpus" ] && echo "$qui/corpus") \
      >"$build/log/$nome.$giro.log" 2>&1 || true
  done
}

pid=()
for n in $(seq 1 "$asan"); do lavoro "asan$n" fuzz_compila & pid+=($!); done
for n in $(seq 1 "$o2"); do lavoro "o2_$n" fuzz_compila_o2 & pid+=($!); done
for n in $(seq 1 "$sg"); do lavoro "sg$n" fuzz_compila_sg & pid+=($!); done
for p in "${pid[@]}"; do wait "$p"; done

riepilogo "$build"/log/*.log
