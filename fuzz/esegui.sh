#!/usr/bin/env bash
# Builds a target's AddressSanitizer fuzz build (fuzz/costruisci.sh) and runs
# one job for the given number of seconds (default 300) on its seeds and kept
# corpus and the corpus it grows in build/fuzz/corpus (the compile's) or
# build/fuzz/corpus_TARGET, with the options of fuzz/bersagli.sh (the
# compile's with the dictionary fuzz/descrizioni.dict). Crashes go to
# fuzz/trovati/. For several jobs at once: fuzz/parallelo.sh (the compile)
# and fuzz/campagna.sh (any target).
#   fuzz/esegui.sh [SECONDS] [compila|ispeziona|lsp|http]
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
radice="$qui/.."
secondi="${1:-300}"
bersaglio="${2:-compila}"
build="$radice/build/fuzz"
source "$qui/bersagli.sh"
opzioni_di "$bersaglio"
case "$bersaglio" in
compila) costruzione=asan eseguibile=fuzz_compila cresciuto="$build/corpus" ;;
*) costruzione="$bersaglio" eseguibile="fuzz_$bersaglio" cresciuto="$build/corpus_$bersaglio" ;;
esac
"$qui/costruisci.sh" "$costruzione"
mkdir -p "$cresciuto" "$qui/trovati"
cd "$build"
"./$eseguibile" -max_total_time="$secondi" "${opzioni[@]}" -artifact_prefix="$qui/trovati/" -print_final_stats=1 \
  "$cresciuto" "${ingressi[@]}"
