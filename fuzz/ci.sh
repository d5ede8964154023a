#!/usr/bin/env bash
# Builds the AddressSanitizer fuzz targets and runs them for SECONDS in all
# (default 60) on their kept corpora, each growing a scratch copy in
# build/fuzz/ci: the compile (fuzz_compila, on fuzz/corpus and fuzz/semi)
# for half of the time, then the inspector's readers (fuzz_ispeziona, on
# fuzz/semi_ispeziona) and compila's language server (fuzz_lsp, on
# fuzz/semi_lsp) for a quarter each; first every kept input once, then new
# ones. Fails on a crash or a failed check; the input is left in
# build/fuzz/ci/trovati/.
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
radice="$qui/.."
secondi="${1:-60}"
secondi_ispeziona=$((secondi / 4))
secondi_lsp=$((secondi / 4))
secondi_compila=$((secondi - secondi_ispeziona - secondi_lsp))
build="$radice/build/fuzz"
"$qui/costruisci.sh" asan &
a=$!
"$qui/costruisci.sh" ispeziona &
b=$!
"$qui/costruisci.sh" lsp &
c=$!
wait "$a"
wait "$b"
wait "$c"
rm -rf "$build/ci"
mkdir -p "$build/ci/corpus" "$build/ci/corpus_ispeziona" "$build/ci/corpus_lsp" "$build/ci/trovati"
"$build/fuzz_compila" -max_total_time="$secondi_compila" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -dict="$qui/descrizioni.dict" -artifact_prefix="$build/ci/trovati/" -print_final_stats=1 -close_fd_mask=1 \
  "$build/ci/corpus" "$qui/corpus" "$qui/semi"
"$build/fuzz_ispeziona" -max_total_time="$secondi_ispeziona" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$build/ci/trovati/" -print_final_stats=1 -close_fd_mask=1 \
  "$build/ci/corpus_ispeziona" "$qui/semi_ispeziona"
"$build/fuzz_lsp" -max_total_time="$secondi_lsp" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -dict="$qui/descrizioni.dict" -artifact_prefix="$build/ci/trovati/" -print_final_stats=1 -close_fd_mask=1 \
  "$build/ci/corpus_lsp" "$qui/semi_lsp"
