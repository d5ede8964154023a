#!/usr/bin/env bash
# Builds the fuzz target with clang into build/fuzz (needs clang and
# libclang-rt-14-dev):
#   fuzz_compila     AddressSanitizer and UndefinedBehaviorSanitizer, -O1,
#                    coverage feedback with comparison tracing;
#   fuzz_compila_o2  UndefinedBehaviorSanitizer only, -O2, edge coverage
#                    without comparison tracing (most of the time went into
#                    tracing the comparisons of the loops over every cell and
#                    grid point): the same checks after every input, but a
#                    bad memory access shows only if it crashes;
#   fuzz_compila_sg  as fuzz_compila_o2, never building the plan grid, whose
#                    points are nearly all the time of a long route;
#   fuzz_ispeziona   the inspector's readers and what it shows of what they
#                    read, built as fuzz_compila;
#   fuzz_lsp         compila's language server: its message reader and
#                    dispatcher, and the compile they run, built as
#                    fuzz_compila;
#   fuzz_http        the live viewer's server on one connection's bytes,
#                    without a socket, built as fuzz_compila;
#   fuzz_ispeziona_o2, fuzz_lsp_o2, fuzz_http_o2
#                    those three built as fuzz_compila_o2.
# The jobs of one target share one corpus, so what the traced jobs find
# feeds the fast ones. With an argument, builds only that one ("asan", "o2",
# "sg", "ispeziona", "lsp", "http", "ispeziona_o2", "lsp_o2" or "http_o2").
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
radice="$qui/.."
build="${FUZZ_BUILD:-$radice/build/fuzz}"
quale="${1:-tutti}"
libreria=($(ls "$radice"/src/*/*.cc | grep -v -e finestra -e _windows))
sorgenti=("$qui/fuzz_compila.cc" "$radice/tools/ispeziona/leggi_compilati.cc" "${libreria[@]}")
sorgenti_lsp=("$qui/fuzz_lsp.cc"
  $(ls "$radice"/tools/lsp/*.cc)
  "${libreria[@]}")
sorgenti_ispeziona=("$qui/fuzz_ispeziona.cc" $(ls "$radice"/tools/ispeziona/*.cc) "${libreria[@]}")
sorgenti_http=("$qui/fuzz_http.cc" "$radice/tools/osserva/vista_viva.cc" $(ls "$radice"/tools/ispeziona/*.cc)
  "${libreria[@]}")
# The live server's HTTP library, and its threads.
con_http=(-isystem "$radice/third_party/cpp-httplib" -pthread)
# The viewer page's style and scripts, as the build embeds them.
incorporati="$build/incorporati"
mkdir -p "$incorporati/ispeziona"
cmake -DUSCITA="$incorporati/ispeziona/testi_pagina.h" -DSPAZIO=scenario::ispeziona::testi \
  -P "$radice/cmake/incorpora.cmake" stile "$radice/tools/ispeziona/pagina.css" \
  script "$radice/tools/ispeziona/pagina.js" script_vivo "$radice/tools/ispeziona/vivo.js"
comuni=(-std=c++20 -g -ffp-contract=off -fno-sanitize-recover=undefined -I "$radice/src" -I "$radice/tools"
  -I "$incorporati")
# The target itself, the reader, the model's accessors and the writer compare
# nothing that comes from the input's text, only every cell and grid point
# with its copy: tracing their comparisons costs most of the time of a long
# route and tells the fuzzer nothing, so none of the builds traces them.
senza_tracce='fuzz_compila.cc|fuzz_ispeziona.cc|fuzz_lsp.cc|leggi_compilati.cc|modello.cc|scrittore.cc'

# At most FUZZ_JOBS compiles at once (default: one per processor), so that
# building every target together stays within a shared machine's share.
lavori="${FUZZ_JOBS:-$(nproc)}"

# costruisci NAME FLAGS...: every source (of `sorgenti`, or of the array
# named by $fonti) to an object, at most $lavori at once, then the link.
costruisci() {
  local nome="$1"
  shift
  local -n elenco="${fonti:-sorgenti}"
  local obj="$build/obj_$nome"
  mkdir -p "$obj"
  local oggetti=() s o fallito=0
  for s in "${elenco[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$lavori" ]; do wait -n || fallito=1; done
    o="$obj/$(basename "$(dirname "$s")")_$(basename "$s" .cc).o"
    oggetti+=("$o")
    if [[ "$(basename "$s")" =~ ^($senza_tracce)$ ]]; then
      clang++ "${comuni[@]}" "$@" -fno-sanitize-coverage=trace-cmp -c "$s" -o "$o" &
    else
      clang++ "${comuni[@]}" "$@" -c "$s" -o "$o" &
    fi
  done
  while [ -n "$(jobs -rp)" ]; do wait -n || fallito=1; done
  [ "$fallito" = 0 ]
  clang++ "$@" "${oggetti[@]}" -o "$build/$nome"
}

if [ "$quale" = tutti ] || [ "$quale" = asan ]; then
  costruisci fuzz_compila -O1 -fsanitize=fuzzer,address,undefined &
  a=$!
fi
if [ "$quale" = tutti ] || [ "$quale" = o2 ]; then
  costruisci fuzz_compila_o2 -O2 -fsanitize=fuzzer,undefined -fno-sanitize-coverage=trace-cmp &
  b=$!
fi
if [ "$quale" = tutti ] || [ "$quale" = sg ]; then
  costruisci fuzz_compila_sg -O2 -fsanitize=fuzzer,undefined -fno-sanitize-coverage=trace-cmp -DSENZA_GRIGLIA &
  c=$!
fi
if [ "$quale" = tutti ] || [ "$quale" = ispeziona ]; then
  fonti=sorgenti_ispeziona costruisci fuzz_ispeziona -O1 -fsanitize=fuzzer,address,undefined &
  d=$!
fi
if [ "$quale" = tutti ] || [ "$quale" = lsp ]; then
  fonti=sorgenti_lsp costruisci fuzz_lsp -O1 -fsanitize=fuzzer,address,undefined -DPACCHETTO_VERSIONE='"fuzz"' &
  e=$!
fi
if [ "$quale" = tutti ] || [ "$quale" = ispeziona_o2 ]; then
  fonti=sorgenti_ispeziona costruisci fuzz_ispeziona_o2 -O2 -fsanitize=fuzzer,undefined -fno-sanitize-coverage=trace-cmp &
  f=$!
fi
if [ "$quale" = tutti ] || [ "$quale" = lsp_o2 ]; then
  fonti=sorgenti_lsp costruisci fuzz_lsp_o2 -O2 -fsanitize=fuzzer,undefined -fno-sanitize-coverage=trace-cmp \
    -DPACCHETTO_VERSIONE='"fuzz"' &
  g=$!
fi
[ -z "${a:-}" ] || wait "$a"
[ -z "${b:-}" ] || wait "$b"
[ -z "${c:-}" ] || wait "$c"
[ -z "${d:-}" ] || wait "$d"
if [ "$quale" = tutti ] || [ "$quale" = http ]; then
  fonti=sorgenti_http costruisci fuzz_http -O1 -fsanitize=fuzzer,address,undefined "${con_http[@]}" &
  h=$!
fi
if [ "$quale" = tutti ] || [ "$quale" = http_o2 ]; then
  fonti=sorgenti_http costruisci fuzz_http_o2 -O2 -fsanitize=fuzzer,undefined -fno-sanitize-coverage=trace-cmp \
    "${con_http[@]}" &
  i=$!
fi
[ -z "${e:-}" ] || wait "$e"
[ -z "${f:-}" ] || wait "$f"
[ -z "${g:-}" ] || wait "$g"
[ -z "${h:-}" ] || wait "$h"
[ -z "${i:-}" ] || wait "$i"
