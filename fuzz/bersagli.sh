# What each fuzz target is run with, for the scripts that run them (sourced):
# `opzioni_di TARGET` sets `opzioni` (libFuzzer's options: the bounds of an
# input, its time and memory, the dictionary), `ingressi` (the kept
# corpus and the seeds, read but not written) and `riduzione` (the options
# with which fuzz/riduci.sh minimises its kept corpus).
opzioni_di() {
  local qui_b
  qui_b="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  local build_b="${FUZZ_BUILD:-$qui_b/../build/fuzz}"
  opzioni=(-timeout=20 -rss_limit_mb=2048)
  riduzione=()
  case "$1" in
  compila)
    opzioni+=(-max_len=65536 -dict="$qui_b/descrizioni.dict")
    ingressi=("$qui_b/corpus" "$qui_b/semi")
    # Kept for the edges they reach, as the inspector's: 7 MB otherwise.
    riduzione=(-use_counters=0)
    ;;
  ispeziona)
    opzioni+=(-max_len=65536)
    ingressi=("$qui_b/corpus_ispeziona" "$qui_b/semi_ispeziona")
    # Long inputs, nearly each of which runs some loop a number of times of
    # its own: kept for the edges they reach, the corpus is a tenth of the
    # size.
    riduzione=(-use_counters=0)
    ;;
  lsp)
    # Messages a few hundred kilobytes long (deep nesting, long documents),
    # reached early: the input bound grows ten times as fast as by default.
    # The dictionary: the protocol's members and the documents' words.
    mkdir -p "$build_b"
    cat "$qui_b/protocollo_lsp.dict" "$qui_b/descrizioni.dict" >"$build_b/lsp.dict"
    opzioni+=(-max_len=524288 -len_control=10 -dict="$build_b/lsp.dict")
    ingressi=("$qui_b/corpus_lsp" "$qui_b/semi_lsp")
    # Kept for the edges they reach, as the inspector's.
    riduzione=(-use_counters=0)
    ;;
  http)
    opzioni+=(-max_len=131072 -dict="$qui_b/http.dict")
    ingressi=("$qui_b/corpus_http" "$qui_b/semi_http")
    ;;
  *)
    echo "unknown fuzz target: $1" >&2
    return 1
    ;;
  esac
  mkdir -p "${ingressi[@]}"
}

# `riepilogo LOG...`: the last progress line of every run's log (executions,
# coverage, features), the executions in all and what was found.
riepilogo() {
  local totale=0 f riga n
  for f in "$@"; do
    [ -f "$f" ] || continue
    riga=$(grep -a -E '^#[0-9]+' "$f" | tail -1 || true)
    n=$(echo "$riga" | sed -E 's/^#([0-9]+).*/\1/')
    [ -n "$n" ] || n=0
    totale=$((totale + n))
    echo "$(basename "$f"): $riga"
  done
  echo "executions in all: $totale"
  ls "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/trovati" 2>/dev/null | sed 's/^/found: /' || true
}
