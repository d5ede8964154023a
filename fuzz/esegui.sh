#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds
# (default 300) on the seeds of fuzz/semi and the corpus it grows in build/fuzz/corpus. Crashes go to
# fuzz/trovati/. Needs clang and libclang-rt-14-dev.
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
radice="$qui/.."
secondi="${1:-300}"
build="$radice/build/fuzz"
mkdir -p "$build/corpus" "$qui/trovati"
clang++ -std=c++20 -O1 -g -ffp-contract=off -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$radice/src" "$qui/fuzz_compila.cc" $(ls "$radice"/src/*/*.cc | grep -v -e finestra -e _windows) -o "$build/fuzz_compila"
cd "$build"
./fuzz_compila -max_total_time="$secondi" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$qui/trovati/" -print_final_stats=1 "$build/corpus" "$qui/semi"
