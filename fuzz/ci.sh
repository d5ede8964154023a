#!/usr/bin/env bash
# Builds the AddressSanitizer fuzz target and runs it for SECONDS (default 60)
# on the kept corpus (fuzz/corpus, fuzz/semi), growing a scratch copy in
# build/fuzz/ci: first every kept input once, then new ones. Fails on a
# crash or a failed check; the input is left in build/fuzz/ci/trovati/.
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
radice="$qui/.."
secondi="${1:-60}"
build="$radice/build/fuzz"
"$qui/costruisci.sh" asan
rm -rf "$build/ci"
mkdir -p "$build/ci/corpus" "$build/ci/trovati"
"$build/fuzz_compila" -max_total_time="$secondi" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -dict="$qui/descrizioni.dict" -artifact_prefix="$build/ci/trovati/" -print_final_stats=1 -close_fd_mask=1 \
  "$build/ci/corpus" "$qui/corpus" "$qui/semi"
