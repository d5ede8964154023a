#!/usr/bin/env bash
# Benchmark of the authors' compile on the largest scenario the formats
# allow, against copying the same number of output bytes with cp, for two
# route lengths. Prints the best of several runs, the peak resident memory
# and the ratio to cp. Needs a release build (cmake --preset release).
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
compila="${COMPILA:-$qui/../build/release/compila}"
giri="${GIRI:-7}"
lavoro="$(mktemp -d)"
trap 'rm -rf "$lavoro"' EXIT

ms() { echo $(( ($2 - $1) / 1000000 )); }
migliore() {  # best wall time in ms of running "$@" $giri times
  local best=999999 s e
  for _ in $(seq "$giri"); do
    s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
    (( $(ms "$s" "$e") < best )) && best=$(ms "$s" "$e")
  done
  echo "$best"
}

printf '%-10s %12s %10s %10s %12s %8s %10s\n' length bytes_out compila_ms cp_ms cp+sync_ms ratio peak_kB
for L in 100000 1000000; do
  cd "$lavoro"
  nome=$(python3 "$qui/genera_scenario.py" "$L" "$lavoro")
  "$compila" "${nome}_linea.txt" "${nome}_1-.txt" --cartella "$lavoro" >/dev/null
  cat "${nome}_linea.dat" "${nome}_1.sim" "${nome}_1.dat" > uscita.bin
  byte=$(stat -c %s uscita.bin)
  t_compila=$(migliore "$compila" "${nome}_linea.txt" "${nome}_1-.txt" --cartella "$lavoro")
  t_cp=$(migliore cp uscita.bin copia.bin)
  t_cps=$(migliore sh -c 'cp uscita.bin copia.bin && sync copia.bin')
  picco=$( ( /usr/bin/time -f '%M' "$compila" "${nome}_linea.txt" "${nome}_1-.txt" --cartella "$lavoro" >/dev/null 2>"$lavoro/tempo" ); tail -1 "$lavoro/tempo")
  rapporto=$(awk -v a="$t_compila" -v b="$t_cps" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-10s %12s %10s %10s %12s %8s %10s\n' "$L" "$byte" "$t_compila" "$t_cp" "$t_cps" "$rapporto" "$picco"
done
