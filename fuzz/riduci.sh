#!/usr/bin/env bash
# Minimises the grown corpus build/fuzz/corpus into the kept corpus
# fuzz/corpus (libFuzzer's -merge=1 with fuzz_compila_o2, which builds the
# plan grid as the input asks): first JOBS pieces in parallel (default 8),
# then their union together with what fuzz/corpus already keeps.
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
build="$qui/../build/fuzz"
pezzi="${1:-8}"
lavoro="$build/riduci"
rm -rf "$lavoro"
mkdir -p "$lavoro" "$qui/corpus"
n=0
for f in "$build"/corpus/*; do
  d="$lavoro/in$((n % pezzi))"
  mkdir -p "$d"
  ln "$f" "$d/" 2>/dev/null || cp "$f" "$d/"
  n=$((n + 1))
done
pid=()
for i in $(seq 0 $((pezzi - 1))); do
  [ -d "$lavoro/in$i" ] || continue
  mkdir -p "$lavoro/out$i"
  "$build/fuzz_compila_o2" -merge=1 -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    "$lavoro/out$i" "$lavoro/in$i" >"$lavoro/log$i" 2>&1 &
  pid+=($!)
done
for p in "${pid[@]}"; do wait "$p"; done
mkdir -p "$lavoro/nuovo"
"$build/fuzz_compila_o2" -merge=1 -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  "$lavoro/nuovo" "$qui/corpus" "$lavoro"/out* >"$lavoro/log" 2>&1
rm -rf "$qui/corpus"
mv "$lavoro/nuovo" "$qui/corpus"
echo "kept: $(ls "$qui/corpus" | wc -l) inputs, $(du -sh "$qui/corpus" | cut -f1)"
