#!/usr/bin/env bash
# Builds the AddressSanitizer fuzz target (fuzz/costruisci.sh) and runs one
# job for the given number of seconds (default 300) on the seeds of fuzz/semi,
# the kept corpus fuzz/corpus and the corpus it grows in build/fuzz/corpus,
# with the dictionary fuzz/descrizioni.dict. Crashes go to fuzz/trovati/.
# For several jobs at once: fuzz/parallelo.sh.
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
radice="$qui/.."
secondi="${1:-300}"
build="$radice/build/fuzz"
"$qui/costruisci.sh" asan
mkdir -p "$build/corpus" "$qui/trovati"
cd "$build"
./fuzz_compila -max_total_time="$secondi" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -dict="$qui/descrizioni.dict" -artifact_prefix="$qui/trovati/" -print_final_stats=1 \
  "$build/corpus" "$qui/corpus" "$qui/semi"
