#!/usr/bin/env bash
# Minimises a target's grown corpus into its kept corpus (libFuzzer's
# -merge=1 with the target's O2 build and the options of fuzz/bersagli.sh;
# the compile's, fuzz_compila_o2, builds the plan grid as the input asks):
# first JOBS pieces in parallel (default 8), then their union together with
# what the kept corpus already holds.
# Grown: build/fuzz/corpus (the compile's, of fuzz/parallelo.sh) or
# build/fuzz/corpus_TARGET (of fuzz/esegui.sh), and
# build/fuzz/campagna/TARGET (of fuzz/campagna.sh). Kept: fuzz/corpus (the
# compile's) or fuzz/corpus_TARGET.
#   fuzz/riduci.sh [JOBS] [compila|ispeziona|lsp|http]
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
build="$qui/../build/fuzz"
pezzi="${1:-8}"
bersaglio="${2:-compila}"
source "$qui/bersagli.sh"
opzioni_di "$bersaglio"
case "$bersaglio" in
compila) tenuto="$qui/corpus" cresciuti=("$build/corpus") ;;
*) tenuto="$qui/corpus_$bersaglio" cresciuti=("$build/corpus_$bersaglio") ;;
esac
cresciuti+=("$build/campagna/$bersaglio")
eseguibile="$build/fuzz_${bersaglio}_o2"
lavoro="$build/riduci_$bersaglio"
rm -rf "$lavoro"
mkdir -p "$lavoro" "$tenuto"
n=0
for c in "${cresciuti[@]}"; do
  [ -d "$c" ] || continue
  for f in "$c"/*; do
    [ -f "$f" ] || continue
    d="$lavoro/in$((n % pezzi))"
    mkdir -p "$d"
    # A file the fuzzer has just replaced is skipped.
    ln "$f" "$d/" 2>/dev/null || cp "$f" "$d/" 2>/dev/null || true
    n=$((n + 1))
  done
done
pid=()
for i in $(seq 0 $((pezzi - 1))); do
  [ -d "$lavoro/in$i" ] || continue
  mkdir -p "$lavoro/out$i"
  "$eseguibile" -merge=1 "${opzioni[@]}" ${riduzione[@]+"${riduzione[@]}"} "$lavoro/out$i" "$lavoro/in$i" >"$lavoro/log$i" 2>&1 &
  pid+=($!)
done
for p in "${pid[@]}"; do wait "$p"; done
mkdir -p "$lavoro/nuovo"
"$eseguibile" -merge=1 "${opzioni[@]}" ${riduzione[@]+"${riduzione[@]}"} "$lavoro/nuovo" "$tenuto" "$lavoro"/out* >"$lavoro/log" 2>&1
rm -rf "$tenuto"
mv "$lavoro/nuovo" "$tenuto"
echo "kept: $(ls "$tenuto" | wc -l) inputs, $(du -sh "$tenuto" | cut -f1)"
