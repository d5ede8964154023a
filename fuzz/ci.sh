#!/usr/bin/env bash
# Builds the AddressSanitizer fuzz targets and runs them for SECONDS in all
# (default 80) on their kept corpora, each growing a scratch copy in
# build/fuzz/ci: the compile (fuzz_compila, on fuzz/corpus and fuzz/semi)
# for two fifths of the time, then the inspector's readers (fuzz_ispeziona),
# compila's language server (fuzz_lsp) and the live viewer's server
# (fuzz_http) for a fifth each, with the options of fuzz/bersagli.sh; first
# every kept input once, then new ones. Fails on a crash or a failed check;
# the input is left in build/fuzz/ci/trovati/.
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
secondi="${1:-80}"
build="${FUZZ_BUILD:-$qui/../build/fuzz}"
export FUZZ_BUILD="$build"
source "$qui/bersagli.sh"
pid=()
for b in asan ispeziona lsp http; do
  "$qui/costruisci.sh" "$b" &
  pid+=($!)
done
for p in "${pid[@]}"; do wait "$p"; done
rm -rf "$build/ci"
mkdir -p "$build/ci/trovati"
# gira TARGET BINARY SECONDS
gira() {
  opzioni_di "$1"
  mkdir -p "$build/ci/$1"
  "$build/$2" -max_total_time="$3" "${opzioni[@]}" -artifact_prefix="$build/ci/trovati/" -print_final_stats=1 \
    -close_fd_mask=1 "$build/ci/$1" "${ingressi[@]}"
}
quinto=$((secondi / 5))
gira compila fuzz_compila $((secondi - 3 * quinto))
gira ispeziona fuzz_ispeziona "$quinto"
gira lsp fuzz_lsp "$quinto"
gira http fuzz_http "$quinto"
